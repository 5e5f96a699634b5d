#include "data/SaveSystem_Manager.h"

#include "core/Vintrel_Library.h"
#include "data/ProfileKeys.h"
#include "platform/log.h"

SaveSystem_Manager* SaveSystem_Manager::Instance = nullptr;

const char* ToName(SaveType type) {
    switch (type) {
#define CASE(m) \
    case SaveType::m: return #m;
        CASE(Wealth_Gold) CASE(Wealth_Mineral) CASE(Stage_Normal) CASE(Stage_Special)
        CASE(Party_Member_zzzSlotIDzzz_UnitID) CASE(Unit_zzzUnitIDzzz_Level) CASE(Hero_Level)
        CASE(Inventory_zzzFoodHaveIDzzz_FoodID) CASE(Inventory_zzzFoodHaveIDzzz_FoodCount)
        CASE(Trophy_zzzTrophyIDzzz_HaveNum) CASE(Skill_zzzSkillIDzzz_Level) CASE(Skill_zzzSlotIDzzz_SkillID)
        CASE(Drink_zzzDrinkIDzzz_HaveNum) CASE(Player_IsContinuePlayer) CASE(Player_zzzTutorialIDzzz_IsClear)
        CASE(Player_BGM) CASE(Player_SFX) CASE(Tutorial_FirstTutorial) CASE(Tutorial_ControlGuide)
        CASE(Tutorial_BattleClear) CASE(Tutorial_PartySetting) CASE(Tutorial_Feeding)
        CASE(Tutorial_SpecialBattle) CASE(Tutorial_Museum) CASE(Tutorial_Skill)
#undef CASE
    case SaveType::None: break;
    }
    return "None";
}

Routine SaveSystem_Manager::Init_Cor() {
    Instance = this;
    if (isTestInit) WipeAll();
    if (isDeleteAll) WipeAll();
    CheckContinuePlayer_Func();
    co_return;
}

void SaveSystem_Manager::WipeAll() {
    if (store) store->DeleteAll();
}

void SaveSystem_Manager::CheckContinuePlayer_Func() {
    isContinuePlayer = LoadDataBool_Func(SaveType::Player_IsContinuePlayer);
    if (!store) return;
    if (isContinuePlayer) {
        MigrateLayout_Func();
        return;
    }
    // Held open until the defaults are written; the flag goes in last (FinishFirstRun_Func).
    firstRun_ = std::make_unique<SettingsStore::Transaction>(*store);
    WipeAll();
    store->SetInt(kSaveVersionKey, kSaveVersion);
}

int SaveSystem_Manager::LayoutVersion_Func() const {
    if (!store || !store->HasKey(kSaveVersionKey)) return 1;  // version 1 had no version key
    return store->GetInt(kSaveVersionKey, 0);
}

void SaveSystem_Manager::MigrateLayout_Func() {
    int version = LayoutVersion_Func();
    if (version == kSaveVersion) return;
    if (version > kSaveVersion || version < 1) {
        // Written by a newer game (or damaged): read what this one knows and leave the mark alone.
        LogWarning("Save store: the save has layout version " + std::to_string(version) + "; this game knows 1 to " +
                   std::to_string(kSaveVersion) + " and reads only the keys it knows");
        return;
    }
    // Each step brings one version to the next; all of them land in one commit.
    SettingsStore::Transaction group(*store);
    // 1 -> 2: the layout gains the version key; every key of version 1 keeps its meaning.
    if (version < 2) store->SetInt(kSaveVersionKey, 2);
    group.Commit();
    Log("Save store: brought the save from layout version " + std::to_string(version) + " to " +
        std::to_string(kSaveVersion));
}

void SaveSystem_Manager::FinishFirstRun_Func() {
    isContinuePlayer = true;
    SaveData_Func(SaveType::Player_IsContinuePlayer, true);
    if (firstRun_) {
        firstRun_->Commit();
        firstRun_.reset();
    }
}

std::string SaveSystem_Manager::SetRename_Func(SaveType saveType, int id) {
    const char* prefix = nullptr;
    const char* suffix = nullptr;
    switch (saveType) {
    case SaveType::Party_Member_zzzSlotIDzzz_UnitID: prefix = "Party_Member_", suffix = "_UnitID"; break;
    case SaveType::Unit_zzzUnitIDzzz_Level: prefix = "Unit_", suffix = "_Level"; break;
    case SaveType::Inventory_zzzFoodHaveIDzzz_FoodID: prefix = "Inventory_", suffix = "_FoodID"; break;
    case SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount: prefix = "Inventory_", suffix = "_FoodLevel"; break;
    case SaveType::Trophy_zzzTrophyIDzzz_HaveNum: prefix = "Trophy_", suffix = "_HaveNum"; break;
    case SaveType::Skill_zzzSkillIDzzz_Level: prefix = "Skill_", suffix = "_Level"; break;
    case SaveType::Skill_zzzSlotIDzzz_SkillID: prefix = "Skill_", suffix = "_SkillID"; break;
    case SaveType::Drink_zzzDrinkIDzzz_HaveNum: prefix = "Drink_", suffix = "_HaveNum"; break;
    case SaveType::Player_zzzTutorialIDzzz_IsClear: prefix = "Player_", suffix = "_IsClear"; break;
    default: return {};
    }
    return prefix + std::to_string(id) + suffix;
}

std::string SaveSystem_Manager::FoodLevelKey(int unitId, int foodIndex) {
    return std::to_string(unitId) + "unitFood" + std::to_string(foodIndex) + "Level";
}

void SaveSystem_Manager::SaveData_Func(SaveType type, bool value) { SaveData_Func(std::string_view(ToName(type)), value); }
void SaveSystem_Manager::SaveData_Func(SaveType type, int value) { SaveData_Func(std::string_view(ToName(type)), value); }
void SaveSystem_Manager::SaveData_Func(SaveType type, float value) { SaveData_Func(std::string_view(ToName(type)), value); }
void SaveSystem_Manager::SaveData_Func(SaveType type, std::string_view value) {
    SaveData_Func(std::string_view(ToName(type)), value);
}

void SaveSystem_Manager::SaveData_Func(std::string_view key, bool value) {
    SaveData_Func(key, std::string_view(value ? "T" : "F"));
}
void SaveSystem_Manager::SaveData_Func(std::string_view key, int value) {
    if (!store) return;
    store->SetInt(key, value);
    store->Flush();
}
void SaveSystem_Manager::SaveData_Func(std::string_view key, float value) {
    if (!store) return;
    store->SetFloat(key, value);
    store->Flush();
}
void SaveSystem_Manager::SaveData_Func(std::string_view key, std::string_view value) {
    if (!store) return;
    store->SetString(key, value);
    store->Flush();
}

void SaveSystem_Manager::SaveData_InvenFood_Func(int invenFoodID, int count) {
    SaveData_Func(std::string_view(SetRename_Func(SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount, invenFoodID)), count);
}

int SaveSystem_Manager::LoadDataInt_Func(SaveType type) const { return LoadDataInt_Func(std::string_view(ToName(type))); }
int SaveSystem_Manager::LoadDataInt_Func(std::string_view key) const { return store ? store->GetInt(key, 0) : 0; }
float SaveSystem_Manager::LoadDataFloat_Func(SaveType type) const {
    return LoadDataFloat_Func(std::string_view(ToName(type)));
}
float SaveSystem_Manager::LoadDataFloat_Func(std::string_view key) const { return store ? store->GetFloat(key, 0) : 0; }
bool SaveSystem_Manager::LoadDataBool_Func(SaveType type) const { return LoadDataBool_Func(std::string_view(ToName(type))); }
bool SaveSystem_Manager::LoadDataBool_Func(std::string_view key) const {
    return store && Vintrel_Library::ToBool(store->GetString(key));
}
std::string SaveSystem_Manager::LoadDataString_Func(std::string_view key) const {
    return store ? store->GetString(key) : std::string();
}

void SaveSystem_Manager::SaveDataStageFailCount(int value) { SaveData_Func(std::string_view("failCount"), value); }
int SaveSystem_Manager::LoadDataStageFailCount() const { return LoadDataInt_Func(std::string_view("failCount")); }
