// The save store: the key names, the value encodings and the first-run rule, on the settings
// store. Every value is written the moment it changes. A first run is one transaction: the wipe,
// every default and finally the profile flag commit together, so a run killed half-way leaves
// the old store untouched and the next start is a first run again. A first run over a store that
// holds other keys copies it aside first. The loading of a continuing profile is one transaction
// too, holding whatever the loaders repaired.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/routine.h"
#include "platform/settings_store.h"

// Member names are the keys, or key templates where an id goes in place of "zzz...zzz".
enum class SaveType : std::int32_t {
    None = -1,
    Wealth_Gold = 0,
    Wealth_Mineral = 1,
    Stage_Normal = 3,
    Stage_Special = 4,
    Party_Member_zzzSlotIDzzz_UnitID = 5,
    Unit_zzzUnitIDzzz_Level = 6,
    Hero_Level = 7,
    Inventory_zzzFoodHaveIDzzz_FoodID = 8,
    Inventory_zzzFoodHaveIDzzz_FoodCount = 9,
    Trophy_zzzTrophyIDzzz_HaveNum = 10,
    Skill_zzzSkillIDzzz_Level = 11,
    Skill_zzzSlotIDzzz_SkillID = 12,
    Drink_zzzDrinkIDzzz_HaveNum = 13,
    Player_IsContinuePlayer = 15,
    Player_zzzTutorialIDzzz_IsClear = 16,
    Player_BGM = 17,
    Player_SFX = 18,
    Tutorial_FirstTutorial = 19,
    Tutorial_ControlGuide = 20,
    Tutorial_BattleClear = 21,
    Tutorial_PartySetting = 22,
    Tutorial_Feeding = 23,
    Tutorial_SpecialBattle = 24,
    Tutorial_Museum = 25,
    Tutorial_Skill = 26,
};
const char* ToName(SaveType type);

class SaveSystem_Manager : public Cloneable<SaveSystem_Manager> {
public:
    static SaveSystem_Manager* Instance;
    ~SaveSystem_Manager() override {
        if (Instance == this) Instance = nullptr;
    }

    SaveSystem_Manager() = default;
    // A copy takes the authored switches; an open first run stays with the original.
    SaveSystem_Manager(const SaveSystem_Manager& o)
        : Cloneable(o), store(o.store), isDeleteAll(o.isDeleteAll), isTestInit(o.isTestInit) {}

    SettingsStore* store = nullptr;  // set by the scene builder
    bool isDeleteAll = false;        // test switch: wipe at every start
    bool isTestInit = false;         // test switch: wipe at every start
    // The store's profile was replaced under the running game (an import from the settings
    // panel): the profile in memory is the old one, so from now on nothing of it is written.
    bool profileReplaced = false;
    bool isContinuePlayer = false;

    Routine Init_Cor();
    void CheckContinuePlayer_Func();
    // The profile's last first-run loader calls this: the flag is written and the first run's
    // writes are committed as one.
    void FinishFirstRun_Func();
    // The profile's loading is over: what the loaders repaired is committed as one.
    void FinishLoad_Func();
    // The store's layout version (kSaveVersion in data/ProfileKeys.h); 1 for a store without the key.
    int LayoutVersion_Func() const;

    static std::string SetRename_Func(SaveType saveType, int id);
    static std::string FoodLevelKey(int unitId, int foodIndex);  // 3 -> "3unitFood2Level"

    void SaveData_Func(SaveType type, bool value);
    void SaveData_Func(SaveType type, int value);
    void SaveData_Func(SaveType type, float value);
    void SaveData_Func(SaveType type, std::string_view value);
    void SaveData_Func(std::string_view key, bool value);
    void SaveData_Func(std::string_view key, int value);
    void SaveData_Func(std::string_view key, float value);
    void SaveData_Func(std::string_view key, const char* value) { SaveData_Func(key, std::string_view(value)); }
    void SaveData_Func(std::string_view key, std::string_view value);
    void SaveData_InvenFood_Func(int invenFoodID, int count);

    int LoadDataInt_Func(SaveType type) const;
    int LoadDataInt_Func(std::string_view key) const;
    float LoadDataFloat_Func(SaveType type) const;
    float LoadDataFloat_Func(std::string_view key) const;
    bool LoadDataBool_Func(SaveType type) const;
    bool LoadDataBool_Func(std::string_view key) const;
    std::string LoadDataString_Func(std::string_view key) const;

    // A stored integer as the profile's loaders read it. Absent reads 0, as always. A number held
    // as another type (the text "123", 1.5) reads as that number; what cannot be read (text that
    // is no number, infinity) reads `fallback`; a value outside lo..hi is bounded. Each of these
    // logs one "Bug : " line naming the key and writes the repaired value back.
    int LoadCheckedInt_Func(std::string_view key, int lo, int hi, int fallback);
    int LoadCheckedInt_Func(SaveType type, int lo, int hi, int fallback) {
        return LoadCheckedInt_Func(std::string_view(ToName(type)), lo, hi, fallback);
    }

    // A stored flag as the loaders read it. Absent reads false, as always; "T"/"F" and the old
    // spellings ("TRUE", "1", "False"...) are read as they were. The integers 0 and 1 read as the
    // flag; anything else reads `fallback`. Each repair logs one "Bug : " line and is written back.
    bool LoadCheckedBool_Func(SaveType type, bool fallback) { return LoadCheckedBool_Func(std::string_view(ToName(type)), fallback); }
    bool LoadCheckedBool_Func(std::string_view key, bool fallback);

    static constexpr int kMaxFailCount = 5;
    void SaveDataStageFailCount(int value);
    int LoadDataStageFailCount() const;
    void SaveDataAll_Func() {}  // every value is already saved when it changes

private:
    void WipeAll();
    void MigrateLayout_Func();  // a continuing profile of an older layout is brought up to this one
    std::unique_ptr<SettingsStore::Transaction> loading_;  // the first run's, or the repairs of a load
};
