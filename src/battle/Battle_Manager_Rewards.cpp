// The rewards of a finished battle, built in the order gold, mineral, food, unit, skill, trophy,
// and granted to the profile only when a result button is pressed.
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "battle/Battle_Manager.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "data/FoodDraw.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/random.h"

namespace {
// A figure made in floating point, as a whole number that fits: NaN is 0, the rest saturates.
std::int32_t Whole(double v) {
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}
}  // namespace

// Builds one gold entry from a stage base and a performance share. At battleID 3 the base is 1400
// and perUnit 3.5; with battleTime 60, 40 kills and no goldBonus the share is 350. A victory gives
// 1750 and a defeat 350, before the drink, the trophy percentage and the final doubling.
void Battle_Manager::GetRewardGold_Func(bool isVictory) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    Player_Data* p = Player_Data::Instance;
    std::int32_t g = Whole(200.0 * battleID + 800);
    stageClearGold = g;
    float perUnit = static_cast<float>(g) / 400.f;
    // The share is capped at the base, so a victory yields at most twice the base before the
    // multipliers. With goldBonus at 0, the cap is reached once battleTime and killCount add up to
    // 400.
    float perf = std::min(static_cast<float>(g), goldBonus + battleTime * perUnit + perUnit * static_cast<float>(killCount));
    // goldBonus now holds the whole capped share, so a second call without a reset would count
    // time and kills again.
    goldBonus = perf;
    std::int32_t a = 0;
    if (isVictory)
        a = Whole(static_cast<float>(g) + perf);
    else if (battleTime >= 10)
        a = Whole(perf);
    if (p && p->CheckDrinkUse_Func(DrinkType::Gold) && !db.drinkDataArr().empty())
        a = Whole(db.drinkDataArr()[0].effectValue * static_cast<float>(a));
    float t = p ? p->GetCalcTrophyEffect_Func(TrophyType::GoldBonus, true) : 0;
    // The trophy effect is a percentage applied after the drink: 10 turns 1000 into 1100. Each
    // stage is cut to a whole number before the next.
    a = Whole((1 + 0.01f * t) * static_cast<float>(a));
    Reward_Data r;
    // Doubling in floating point lets Whole saturate a large amount, where an integer
    // multiplication could overflow.
    r.SetData_Func(RewardType::Wealth, ToValue(WealthType::Gold), Whole(2.0 * a));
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
    // Takes the lowest unit index whose unlockLevel equals the stage, so at most one unit is given
    // per victory.
    for (std::int32_t u = 0; u < db.GetUnitMaxNum_Func(); ++u) {
        if (db.unitDataObjArr()[static_cast<std::size_t>(u)].unlockLevel != battleID) continue;
        // A match on unit 0 ends the search with no reward, even if a later unit shares that
        // unlockLevel.
        if (u == 0) return;
        Reward_Data r;
        r.SetData_Func(RewardType::Unit, u, 1);
        rewardDataList.push_back(r);
        return;
    }
}

void Battle_Manager::GetRewardSkill_Func(bool isVictory) {
    if (!isVictory || battleType != BattleType::Normal) return;
    // Stage 7 gives skill 1, stage 17 skill 2, and so on to stage 87 with skill 9; 97 is shut out
    // by the first test.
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
        // Wraps round from the random start so that each kind is tried once: with 5 kinds and
        // start 3 the order is 3, 4, 0, 1, 2.
        int id = (start + i) % m;
        if (!p->AddTrophy_Func(id, false)) continue;
        Reward_Data r;
        r.SetData_Func(RewardType::Trophy, id, 1);
        rewardDataList.push_back(r);
        return;
    }
}

// Needs the finished reward list, so it must run before SetRewardOnPlayer_Func empties it. It
// works on copies of the profile's figures and must mirror the rules of the grant, or the later
// grant would write different values.
void Battle_Manager::SaveRewardsAhead_Func() {
    Player_Data* p = Player_Data::Instance;
    SaveSystem_Manager* save = SaveSystem_Manager::Instance;
    if (!p || !save) return;
    // Each reward as the profile's operation will store it, counted on from what memory holds.
    std::map<std::string, std::int32_t> after;
    // Memory seeds a key only on its first use; later rewards for that key build on the running
    // figure. With 500 gold held, entries of 300 and 200 give 800, then 1000. Map references stay
    // valid as other keys are added.
    auto held = [&](const std::string& key, std::int32_t inMemory) -> std::int32_t& {
        return after.try_emplace(key, inMemory).first->second;
    };
    std::map<std::int32_t, bool> skillUnlocked;
    for (const Reward_Data& r : rewardDataList) {
        switch (r.rewardType) {
        case RewardType::Wealth:
            if (r.rewardID == ToValue(WealthType::Gold)) {
                std::int32_t& g = held(ToName(SaveType::Wealth_Gold), p->goldValue);
                g = Player_Data::SaturatedAdd(g, r.rewardAmount);
            } else if (r.rewardID == ToValue(WealthType::Mineral)) {
                std::int32_t& m = held(ToName(SaveType::Wealth_Mineral), p->mineralValue);
                m = Player_Data::SaturatedAdd(m, r.rewardAmount);
            }
            break;
        case RewardType::Food:
            if (r.rewardID >= 0 && r.rewardID < static_cast<std::int32_t>(p->inventoryFoodDataArr.size())) {
                std::int32_t& c = held(SaveSystem_Manager::SetRename_Func(SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount, r.rewardID),
                                       p->inventoryFoodDataArr[static_cast<std::size_t>(r.rewardID)].count);
                c = Player_Data::SaturatedAdd(c, 1);
            }
            break;
        case RewardType::Skill:
            if (r.rewardID >= 0 && r.rewardID < static_cast<std::int32_t>(p->skillDataArr.size())) {
                bool& done = skillUnlocked.try_emplace(r.rewardID, p->skillDataArr[static_cast<std::size_t>(r.rewardID)].isUnlock).first->second;
                // A skill already unlocked gets no write, so its saved level is not put back to 1.
                if (!done) held(SaveSystem_Manager::SetRename_Func(SaveType::Skill_zzzSkillIDzzz_Level, r.rewardID), 1) = 1;
                done = true;
            }
            break;
        case RewardType::Trophy:
            if (r.rewardID >= 0 && r.rewardID < static_cast<std::int32_t>(p->trophyDataArr.size())) {
                std::int32_t& n = held(SaveSystem_Manager::SetRename_Func(SaveType::Trophy_zzzTrophyIDzzz_HaveNum, r.rewardID),
                                       p->trophyDataArr[static_cast<std::size_t>(r.rewardID)].haveNum);
                std::int32_t limit = DataBase_Manager::Instance->trophyDataArr()[static_cast<std::size_t>(r.rewardID)].amountLimit;
                // An amountLimit of 0 sets no limit of its own, but TrophyCap still applies. A
                // full trophy keeps its count, which is then written unchanged.
                bool full = (limit != 0 && n >= limit) || n >= p->TrophyCap(r.rewardID);
                if (!full) ++n;
            }
            break;
        default: break;  // a unit is owned by progress, which the stage already holds
        }
    }
    for (const auto& [key, value] : after) save->SaveData_Func(std::string_view(key), value);
}

void Battle_Manager::SetRewardOnPlayer_Func() {
    Player_Data* p = Player_Data::Instance;
    if (!p) return;
    // Already on disk since the result (SaveRewardsAhead_Func); one commit should anything differ.
    std::optional<SettingsStore::Transaction> group;
    // The transaction is opened before the first grant so that it spans them all; without a store
    // the grants still reach the profile, just ungrouped.
    if (SaveSystem_Manager::Instance && SaveSystem_Manager::Instance->store) group.emplace(*SaveSystem_Manager::Instance->store);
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
    if (group) group->Commit();
}
