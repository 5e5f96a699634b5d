// The profile's unit roster, party and food inventory. A unit's battle figures are rebuilt from
// its level-1 record, its level, its four food levels and the trophies held whenever one of them
// changes; they are written into the kind's sample when the sample exists.
#include <cmath>
#include <optional>

#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"

namespace {

// The food-3 bonus by unit id: which spawn figure changes and by how much per level above 1.
struct Food3Rule {
    bool limit;  // spawn limit (true) or spawn interval (false)
    // Applied once per food level above 1. Steps for a spawn limit are cut to whole numbers in
    // RebuildUnitFigures, so a fraction would be lost there.
    float step;
};

// At food level 4, kind 1 gains 2 * 3 = 6 on its spawn limit, while kind 4 has 0.8 * 3 = 2.4 taken
// off its spawn interval.
Food3Rule Food3RuleOf(int unitId) {
    switch (unitId) {
    case 0: return {false, -0.2f};
    case 1: return {true, 2};
    case 2: case 3: case 6: case 8: case 12: return {true, 1};
    case 4: return {false, -0.8f};
    case 5: case 7: case 11: return {false, -2};
    case 9: case 13: case 14: return {false, -6};
    default: return {false, -3};  // 10 and every id from 15
    }
}

// A sample's figures back to the kind's level-1 record (none while the kind has no sample).
void ApplyRecord(const Unit_Data& r, CharacterFigures* figures) {
    // Overwrites the whole sample, earlier bonuses included, so it has to come before any bonus is
    // added.
    if (figures) *figures = r.Figures();
}

// How high the game lets each food level climb (the feeding room's "MAX").
std::int32_t FoodLevelCap(int food) {
    // Food 2 stops at level 51, which is 50 critical points above the record, and food 3 at level
    // 11, which is ten steps of its rule. Foods 0 and 1 share the limit of unit levels.
    return food == 2 ? Player_Data::kMaxFood2Level : food == 3 ? Player_Data::kMaxFood3Level : Player_Data::kMaxLevel;
}

}  // namespace

bool Player_Data::Food3RaisesSpawnLimit(std::int32_t unitId) { return Food3RuleOf(unitId).limit; }

// Fills each slot from one of three sources: empty for a test profile, the store for a continuing
// player, or the starting party, which is saved at once.
Routine Player_Data::LoadParty_Cor() {
    for (int s = 0; s < kPartySlots; ++s) {
        if (isTest_Stage) {
            // Test profiles: the first owned kinds by progress, not saved.
            partyUnitIdArr[s] = -1;
        } else if (IsContinuePlayer()) {
            int id = Save().LoadCheckedInt_Func(
                SaveSystem_Manager::SetRename_Func(SaveType::Party_Member_zzzSlotIDzzz_UnitID, s), INT32_MIN, INT32_MAX, -1);
            // -1 is a valid value and means an empty slot. Any other id outside the catalogue is
            // logged and the slot emptied, so that later lookups by unit id stay within range.
            if (id < -1 || id >= DataBase_Manager::Instance->GetUnitMaxNum_Func()) {
                LogBug("파티 슬롯 " + std::to_string(s) + "의 유닛ID가 설정치를 벗어났슴다 : " + std::to_string(id));
                id = -1;
            }
            partyUnitIdArr[s] = id;
        } else {
            // A new player's party is unit 0 in the first slot, with the other slots empty.
            partyUnitIdArr[s] = s == 0 ? 0 : -1;
            SaveInt(SaveType::Party_Member_zzzSlotIDzzz_UnitID, s, partyUnitIdArr[s]);
        }
    }
    co_return;
}

// Chooses levels and ownership for every kind, then has SetUnitLevel_Func build the figures. Stage
// progress and trophy counts should be loaded first, as ownership reads the one and the rebuild
// reads the other.
Routine Player_Data::LoadUnit_Cor() {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    int count = db.GetUnitMaxNum_Func();
    playerUnitDataArr.assign(static_cast<std::size_t>(count), PlayerUnit_ClassData{});
    for (int u = 0; u < count; ++u) {
        PlayerUnit_ClassData& d = playerUnitDataArr[static_cast<std::size_t>(u)];
        int unlockLevel = db.unitDataObjArr()[static_cast<std::size_t>(u)].unlockLevel;
        int level = 1;
        int food[4] = {1, 1, 1, 1};
        if (isTest_Stage) {
            int p = m_stageID_Normal;
            // Later kinds level more slowly with progress. At stage 30, kind 0 gets 30 / 3 + 1 =
            // 11 and kind 10 gets 30 / 5 + 1 = 7; food 2 is then 4 and food 3 is 2.
            level = food[0] = food[1] = static_cast<int>(std::floor(p / (0.2f * u + 3))) + 1;
            food[2] = p / 10 + 1;
            food[3] = p / 30 + 1;
            d.isHave = OwnedAtLoad(p, unlockLevel, u <= 1);
        } else if (IsContinuePlayer()) {
            level = Save().LoadCheckedInt_Func(SaveSystem_Manager::SetRename_Func(SaveType::Unit_zzzUnitIDzzz_Level, u), 0,
                                               kMaxLevel, 1);
            for (int k = 0; k < 4; ++k)
                food[k] = Save().LoadCheckedInt_Func(SaveSystem_Manager::FoodLevelKey(u, k), 0, FoodLevelCap(k), 1);
            // Ownership isn't read from the store but follows from progress; kinds 0 and 1 are
            // owned from the start.
            d.isHave = OwnedAtLoad(m_stageID_Normal, unlockLevel, u <= 1);
        } else {
            // A new player's kinds begin at a level that suits the stage where they are won: an
            // unlock level of 12 gives 12 / 3 + 1 = 5.
            level = unlockLevel / 3 + 1;
            SaveInt(SaveType::Unit_zzzUnitIDzzz_Level, u, level);
            for (int k = 0; k < 4; ++k) Save().SaveData_Func(SaveSystem_Manager::FoodLevelKey(u, k), 1);
            d.isHave = u == 0 || u == 1;
        }
        d.unitID = u;
        d.unitLevel = level;
        d.unitFood0Level = food[0];
        d.unitFood1Level = food[1];
        d.unitFood2Level = food[2];
        d.unitFood3Level = food[3];
        d.unitClass = db.GetUnitFigures_Func(u);
        // Comes last because the rebuild inside it reads the id, all food levels and the sample
        // pointer set above. The cast loses nothing, as a float holds every whole number up to the
        // level limit of 100,000 exactly.
        SetUnitLevel_Func(d, static_cast<float>(level), true);
    }
    co_return;
}

// Works from the level-1 record every time and never from the previous result, so it can be
// repeated without bonuses piling up. The levelled figures are kept in the roster entry even when
// the kind has no sample.
void Player_Data::RebuildUnitFigures(PlayerUnit_ClassData& d) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    const Unit_Data& r = db.unitDataArr()[static_cast<std::size_t>(d.unitID)];
    CharacterFigures* sample = d.unitClass;
    ApplyRecord(r, sample);
    if (r.groupType == GroupType::Ally) {
        float p = db.allyUnit_LevelPerBonus;
        int l = d.unitLevel;
        // Unit level and food level add to one factor and don't multiply each other. With a bonus
        // of 0.1 per level, unit level 11 and food level 6 give 1 + 0.5 + 1 = 2.5 times the
        // record's health.
        d.healthPoint_RelativeLevel = r.healthPoint * (p * (l - 1) + p * (d.unitFood0Level - 1) + 1);
        d.attackValue_RelativeLevel = r.attackValue * (p * (l - 1) + p * (d.unitFood1Level - 1) + 1);
        // One percentage point for each level of food 2 above 1.
        d.criticalPercent_RelativeLevel = r.criticalPercent + static_cast<float>(d.unitFood2Level - 1);
        Food3Rule rule = Food3RuleOf(d.unitID);
        int f3 = d.unitFood3Level - 1;
        // Only one of the two spawn figures moves with food 3; the other keeps the record's value.
        d.spawnInterval_RelativeLevel = rule.limit ? r.spawnInterval : r.spawnInterval + rule.step * static_cast<float>(f3);
        d.spawnNum_Limit_RelativeLevel = rule.limit ? r.spawnNum_Limit + static_cast<int>(rule.step) * f3 : r.spawnNum_Limit;
        if (sample) {
            sample->healthPoint_Max = d.healthPoint_RelativeLevel;
            sample->attackValue = d.attackValue_RelativeLevel;
            sample->criticalPercent = d.criticalPercent_RelativeLevel;
            sample->spawnInterval = d.spawnInterval_RelativeLevel;
            sample->spawnNum_Limit = d.spawnNum_Limit_RelativeLevel;
            // Trophies reach allies only.
            sample->healthPoint_Max += GetCalcTrophyEffect_Func(TrophyType::HealthPoint_Unit, true) * d.healthPoint_RelativeLevel * 0.01f;
            // A percentage of the levelled figure: trophies worth 20 in total on an attack of 200
            // add 40. The stored levelled figure stays free of trophies.
            sample->attackValue += GetCalcTrophyEffect_Func(TrophyType::AttackValue_Unit, true) * d.attackValue_RelativeLevel * 0.01f;
            sample->criticalPercent += GetCalcTrophyEffect_Func(TrophyType::CriticalPercent_Unit, true);
            // Added to the record's bonus, which ApplyRecord put back above. Without that reset,
            // each rebuild would add the trophies once more.
            sample->criticalBonus += GetCalcTrophyEffect_Func(TrophyType::CriticalBonus_Unit, true);
        }
    } else if (r.groupType == GroupType::Enemy) {
        // Enemies have separate per-level bonuses for health and attack, and neither foods nor
        // trophies count. Their critical and spawn figures on the sample stay as the record gives
        // them.
        int l = d.unitLevel;
        d.healthPoint_RelativeLevel = r.healthPoint * (db.enemyMonsterHP_LevelPerBonus * (l - 1) + 1);
        d.attackValue_RelativeLevel = r.attackValue * (db.enemyMonsterAttack_LevelPerBonus * (l - 1) + 1);
        if (sample) {
            sample->healthPoint_Max = d.healthPoint_RelativeLevel;
            sample->attackValue = d.attackValue_RelativeLevel;
        }
    }
}

// A NaN keeps the current level and other values are bounded. The level is set before the rebuild
// that reads it, and the bounded number is what gets saved.
void Player_Data::SetUnitLevel_Func(PlayerUnit_ClassData& d, float levelValue, bool isInit) {
    d.unitLevel = LevelOf(levelValue, d.unitLevel);
    RebuildUnitFigures(d);
    (void)isInit;  // the party room refreshes its figures when it exists
    SaveInt(SaveType::Unit_zzzUnitIDzzz_Level, d.unitID, d.unitLevel);
}

void Player_Data::SetUnitFoodLevel_Func(PlayerUnit_ClassData& d, int id, float levelValue, bool isInit) {
    const Unit_Data& r = DataBase_Manager::Instance->unitDataArr()[static_cast<std::size_t>(d.unitID)];
    // Only allies eat, and only foods 0..3 exist; in other cases no level changes and nothing is
    // saved.
    bool applies = r.groupType == GroupType::Ally && id >= 0 && id <= 3;
    if (applies) {
        // Listed in food order so that id picks the level to change. Each food is bounded by its
        // own cap: asking for 60 on food 2 gives 51.
        std::int32_t* levels[4] = {&d.unitFood0Level, &d.unitFood1Level, &d.unitFood2Level, &d.unitFood3Level};
        *levels[id] = LevelOf(levelValue, *levels[id], FoodLevelCap(id));
        RebuildUnitFigures(d);
    } else {
        ApplyRecord(r, d.unitClass);
    }
    (void)isInit;
    if (applies) Save().SaveData_Func(SaveSystem_Manager::FoodLevelKey(d.unitID, id), d.FoodLevel(id));
}

void Player_Data::UnlockUnit_Func(std::int32_t unitID) {
    if (unitID < 0 || unitID >= static_cast<std::int32_t>(playerUnitDataArr.size())) {
        LogBug("유닛ID가 설정치를 벗어났슴다");
        return;
    }
    // Changed in memory only; the next load works ownership out again from stage progress.
    playerUnitDataArr[static_cast<std::size_t>(unitID)].isHave = true;
}

void Player_Data::JoinParty_Func(std::int32_t partySlotId, std::int32_t unitId) {
    if (partySlotId < 0 || partySlotId >= kPartySlots) {
        LogBug("파티 슬롯이 설정치를 벗어났슴다 : " + std::to_string(partySlotId));
        return;
    }
    // Replaces whatever the slot held, so the slot needn't be emptied first.
    partyUnitIdArr[static_cast<std::size_t>(partySlotId)] = unitId;
    SaveInt(SaveType::Party_Member_zzzSlotIDzzz_UnitID, partySlotId, unitId);
}

void Player_Data::DisbandParty_Func(std::int32_t partySlotId, std::int32_t unitId) {
    if (partySlotId < 0 || partySlotId >= kPartySlots) {
        LogBug("파티 슬롯이 설정치를 벗어났슴다 : " + std::to_string(partySlotId));
        return;
    }
    std::int32_t& slot = partyUnitIdArr[static_cast<std::size_t>(partySlotId)];
    // A slot that is already empty skips the comparison, so emptying it again isn't logged as a
    // mismatch.
    if (slot >= 0) {
        if (slot == unitId)
            slot = -1;
        else
            LogBug("파티해제하려는 유닛과 기존 파티 유닛이 서로 정보가 다릅니다.");
    }
    SaveInt(SaveType::Party_Member_zzzSlotIDzzz_UnitID, partySlotId, -1);
}

Routine Player_Data::LoadInventory_Cor() {
    inventoryFoodDataArr.assign(kInventorySlots, PlayerFood_ClassData{});
    for (int f = 0; f < kInventorySlots; ++f) {
        PlayerFood_ClassData& e = inventoryFoodDataArr[static_cast<std::size_t>(f)];
        e.foodID = f;
        if (isTest_Inventory) {
            // Test stock, 999 of the first ten foods and 99 of the rest, takes precedence over the
            // store and isn't saved here.
            e.count = f < 10 ? 999 : 99;
        } else if (IsContinuePlayer()) {
            e.count = Save().LoadCheckedInt_Func(
                SaveSystem_Manager::SetRename_Func(SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount, f), 0, INT32_MAX, 0);
        } else {
            // A new player starts with a single piece of food 0.
            e.count = f == 0 ? 1 : 0;
            Save().SaveData_InvenFood_Func(f, e.count);
        }
    }
    co_return;
}

void Player_Data::AddFood_Func(std::int32_t foodID, std::int32_t foodCount) {
    (void)foodCount;  // always exactly one food
    if (foodID < 0 || foodID >= static_cast<std::int32_t>(inventoryFoodDataArr.size())) {
        LogBug("음식ID가 설정치를 벗어났슴다 : " + std::to_string(foodID));
        return;
    }
    std::int32_t& count = inventoryFoodDataArr[static_cast<std::size_t>(foodID)].count;
    // At INT32_MAX the count stays where it is and doesn't wrap to a negative number.
    count = SaturatedAdd(count, 1);
    SaveInvenFoodData_Func();
}

void Player_Data::SaveInvenFoodData_Func() {
    // One commit for the whole inventory; the unchanged counts cost nothing.
    SettingsStore* store = Save().store;
    // Optional because there may be no store; the loop below then runs without a group.
    std::optional<SettingsStore::Transaction> group;
    if (store) group.emplace(*store);
    for (std::size_t i = 0; i < inventoryFoodDataArr.size(); ++i)
        Save().SaveData_InvenFood_Func(static_cast<int>(i), inventoryFoodDataArr[i].count);
    // Committed only after the loop, so that all counts belong to the same group.
    if (group) group->Commit();
}
