// The rewards of a finished battle, built in the order gold, mineral, food, unit, skill, trophy,
// and granted to the profile only when a result button is pressed.
#include <cmath>

#include "battle/Battle_Manager.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "data/FoodDraw.h"
#include "data/Player_Data.h"
#include "platform/random.h"

void Battle_Manager::GetRewardGold_Func(bool isVictory) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    Player_Data* p = Player_Data::Instance;
    std::int32_t g = 200 * battleID + 800;
    stageClearGold = g;
    float perUnit = static_cast<float>(g) / 400.f;
    float perf = std::min(static_cast<float>(g), goldBonus + battleTime * perUnit + perUnit * static_cast<float>(killCount));
    goldBonus = perf;
    std::int32_t a = 0;
    if (isVictory)
        a = static_cast<std::int32_t>(static_cast<float>(g) + perf);
    else if (battleTime >= 10)
        a = static_cast<std::int32_t>(perf);
    if (p && p->CheckDrinkUse_Func(DrinkType::Gold) && !db.drinkDataArr().empty())
        a = static_cast<std::int32_t>(db.drinkDataArr()[0].effectValue * static_cast<float>(a));
    float t = p ? p->GetCalcTrophyEffect_Func(TrophyType::GoldBonus, true) : 0;
    a = static_cast<std::int32_t>((1 + 0.01f * t) * static_cast<float>(a));
    Reward_Data r;
    r.SetData_Func(RewardType::Wealth, ToValue(WealthType::Gold), 2 * a);
    rewardDataList.push_back(r);
}

void Battle_Manager::GetRewardMineral_Func(bool isVictory) {
    if (!isVictory) return;
    Reward_Data r;
    r.SetData_Func(RewardType::Wealth, ToValue(WealthType::Mineral), 10);
    rewardDataList.push_back(r);
}

void Battle_Manager::GetRewardFood_Func(bool isVictory) {
    if (!isVictory) return;
    std::int32_t id = battleType == BattleType::Special ? FoodDraw::GetFoodRandID_SpecialFunc(FoodGrade::Common)
                                                        : FoodDraw::GetFoodRandID_Func(FoodGrade::Common);
    if (id < 0) return;  // a catalogue without foods (the draw said so)
    Reward_Data r;
    r.SetData_Func(RewardType::Food, id, 1);
    rewardDataList.push_back(r);
}

void Battle_Manager::GetRewardUnit_Func(bool isVictory) {
    if (!isVictory || battleType != BattleType::Normal) return;
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    for (std::int32_t u = 0; u < db.GetUnitMaxNum_Func(); ++u) {
        if (db.unitDataObjArr()[static_cast<std::size_t>(u)].unlockLevel != battleID) continue;
        if (u == 0) return;
        Reward_Data r;
        r.SetData_Func(RewardType::Unit, u, 1);
        rewardDataList.push_back(r);
        return;
    }
}

void Battle_Manager::GetRewardSkill_Func(bool isVictory) {
    if (!isVictory || battleType != BattleType::Normal) return;
    if (battleID >= 90 || battleID % 10 != 7) return;
    Reward_Data r;
    r.SetData_Func(RewardType::Skill, battleID / 10 + 1, 1);
    rewardDataList.push_back(r);
}

void Battle_Manager::GetRewardTrophy_Func(bool isVictory) {
    if (!isVictory || battleType != BattleType::Normal || battleID % 10 != 9) return;
    Player_Data* p = Player_Data::Instance;
    if (!p) return;
    int m = static_cast<int>(DataBase_Manager::Instance->trophyDataArr().size());
    int start = Random::RangeInt(0, m);
    // Every kind at its limit: no trophy this time (the walk would never end otherwise).
    for (int i = 0; i < m; ++i) {
        int id = (start + i) % m;
        if (!p->AddTrophy_Func(id, false)) continue;
        Reward_Data r;
        r.SetData_Func(RewardType::Trophy, id, 1);
        rewardDataList.push_back(r);
        return;
    }
}

void Battle_Manager::SetRewardOnPlayer_Func() {
    Player_Data* p = Player_Data::Instance;
    if (!p) return;
    for (const Reward_Data& r : rewardDataList) {
        switch (r.rewardType) {
        case RewardType::Wealth: p->AddWealth_Func(static_cast<WealthType>(r.rewardID), r.rewardAmount); break;
        case RewardType::Food: p->AddFood_Func(r.rewardID, -1); break;
        case RewardType::Unit: p->UnlockUnit_Func(r.rewardID); break;
        case RewardType::Skill: p->UnlockSkill_Func(r.rewardID); break;
        case RewardType::Trophy: p->AddTrophy_Func(r.rewardID, true); break;
        default: break;
        }
    }
    // Granted once: a second clean-up must not pay again.
    rewardDataList.clear();
}
