// The player profile: the in-memory copy of everything the player owns and has done. Every
// change goes through an operation here, which updates memory, refreshes what depends on it
// (the wealth display, the hero's and samples' figures) and saves the changed value at once.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/CharacterFigures.h"
#include "data/Enums.h"
#include "data/PlayerRecords.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class PlayerWealth_Script;
class SceneObject;
class Skill_Parent;
class SaveSystem_Manager;
enum class SaveType : std::int32_t;

class Player_Data : public Cloneable<Player_Data> {
public:
    static Player_Data* Instance;
    ~Player_Data() override {
        if (Instance == this) Instance = nullptr;
    }
    static constexpr int kPartySlots = 5;
    static constexpr int kSkillGrades = 5;
    static constexpr int kInventorySlots = 20;
    static constexpr int kHeroId = 999;
    static constexpr int kStorePayerId = 1000;
    // The ranges the game itself can produce. Stored values outside them are bounded at load
    // (with a "Bug : " line) and every sum saturates at their ends.
    static constexpr std::int32_t kMaxStage = 9'999'999;
    static constexpr std::int32_t kMaxLevel = 100'000;  // hero and unit levels, food levels 0 and 1
    static constexpr std::int32_t kMaxFood2Level = 51, kMaxFood3Level = 11;
    static constexpr std::int32_t kMaxUnlimitedTrophies = 999'999;  // a kind without an authored limit
    static constexpr std::int32_t kMaxSkillLevel = 20;
    // The whole number of a level as the game stores it: NaN keeps `current`, the rest is bounded.
    static std::int32_t LevelOf(float value, std::int32_t current, std::int32_t hi = kMaxLevel);
    // a + b held within lo..hi (no 32-bit overflow on the way).
    static std::int32_t SaturatedAdd(std::int32_t a, std::int64_t b, std::int32_t lo = 0,
                                     std::int32_t hi = INT32_MAX);
    std::int32_t TrophyCap(std::int32_t trophyID) const;

    // Wealth and progress.
    std::int32_t goldValue = 0;
    std::int32_t mineralValue = 0;
    PlayerWealth_Script* playerWealthClass = nullptr;  // authored
    // Makes this profile's own copy of every skill template under the given parent, by skill id.
    // The profile sits below the skills, so the scene builder hands it over.
    std::function<std::vector<Skill_Parent*>(SceneObject* parent)> createSkillCopies;
    std::int32_t stageID_Normal() const { return m_stageID_Normal; }
    std::int32_t stageID_Special() const { return m_stageID_Special; }
    std::int32_t heroLevel() const { return m_heroLevel; }

    // The hero: figures after the level bonus, before trophies, and the live figures.
    float hero_healthPoint_RelativeLevel = 0;
    float hero_attackValue_RelativeLevel = 0;
    CharacterFigures* heroClass = nullptr;  // the live hero; the profile's own copy until one is set

    // Roster, party and inventory.
    std::array<std::int32_t, kPartySlots> partyUnitIdArr{-1, -1, -1, -1, -1};
    std::vector<PlayerUnit_ClassData> playerUnitDataArr;
    std::vector<PlayerFood_ClassData> inventoryFoodDataArr;

    // Trophies, skills and drinks.
    std::vector<PlayerTrophy_Data> trophyDataArr;
    std::vector<PlayerSkill_Data> skillDataArr;
    std::array<std::int32_t, kSkillGrades> selectSkillIDArr{-1, -1, -1, -1, -1};
    std::vector<PlayerDrink_Data> drinkDataArr;

    // Settings and lobby flags.
    bool isTutorial_FirstTutorial = false, isTutorial_ControlGuide = false, isTutorial_BattleClear = false,
         isTutorial_PartySetting = false, isTutorial_Feeding = false, isTutorial_SpecialBattle = false,
         isTutorial_Museum = false, isTutorial_Skill = false;
    bool isBgmOn = true, isSfxOn = true;
    // The settings panel's choices (Player_Data_Settings.cpp). A volume is the last level above 0;
    // the switch above says whether it is heard.
    static constexpr std::int32_t kMaxVolume = 100;
    std::int32_t musicVolume = kMaxVolume, effectVolume = kMaxVolume;
    std::int32_t languageChoice = -1;  // 0 Korean, 1 English, -1 never chosen (the device decides)
    bool isLargeText = false;
    static constexpr float kLargeTextScale = 1.2f;
    bool isReducedMotion = false;
    bool mainLobbyActive = false;
    bool storePopupActive = false;

    // Test switches (authored settings, off in play).
    bool isTest_Wealth = false;
    bool isTest_Stage = false, isTest_StageOnly = false;
    std::int32_t Test_stageID_Normal = 1, Test_stageID_Special = 1;
    bool isTest_Inventory = false;

    Routine Init_Cor();
    Routine LoadWealth_Cor();
    Routine LoadTrophy_Cor();
    Routine LoadStage_Cor();
    Routine LoadParty_Cor();
    Routine LoadUnit_Cor();
    Routine LoadHero_Cor();
    Routine LoadInventory_Cor();
    Routine LoadSetTrophy_Cor();
    Routine LoadSkill_Cor();
    Routine LoadDrink_Cor();
    Routine LoadPlayData_Cor();
    Routine LoadTutorialData_Cor();

    // Settings: each changes memory and saves at once; what they mean for sound, texts and the
    // battle view is applied by those who read them.
    // A switch turned on is heard at the last level; a level of 0 turns the switch off and keeps
    // the last level, one above 0 becomes the level and turns the switch on. Levels 0..100.
    void SetBgmOn_Func(bool on);
    void SetSfxOn_Func(bool on);
    void SetMusicVolume_Func(std::int32_t level);
    void SetEffectVolume_Func(std::int32_t level);
    std::int32_t HeardMusicVolume() const { return isBgmOn ? musicVolume : 0; }
    std::int32_t HeardEffectVolume() const { return isSfxOn ? effectVolume : 0; }
    void SetLanguageChoice_Func(std::int32_t languageID);
    void SetLargeText_Func(bool large);
    void SetReducedMotion_Func(bool reduced);
    // The choices of the panel as the store holds them (defaults where it holds none), bounded.
    void LoadSettings_Func();

    void AddWealth_Func(WealthType wealthType, std::int32_t value);
    bool PayWealth_Func(WealthType wealthType, std::int32_t value, std::int32_t unitID, bool isJustCheck);
    void ActiveWealthUI_Func();
    void DeactiveWealthUI_Func();
    void SetStageID_Func(BattleType battleType, std::int32_t stageID);
    void Hero_SetLevel_Func(float levelValue, bool isInit);

    // Owned at load: a kind or skill is won on the victory of its unlockLevel stage, so it is owned
    // once progress (cleared normal stages) reaches it; what a new player starts with stays owned.
    static bool OwnedAtLoad(std::int32_t progress, std::int32_t unlockLevel, bool starting) {
        return starting || progress >= unlockLevel;
    }

    // Roster (figure rebuilds of the samples join with the characters).
    void UnlockUnit_Func(std::int32_t unitID);
    void JoinParty_Func(std::int32_t partySlotId, std::int32_t unitId);
    void DisbandParty_Func(std::int32_t partySlotId, std::int32_t unitId);
    void AddFood_Func(std::int32_t foodID, std::int32_t foodCount);
    void SaveInvenFoodData_Func();
    // A unit's level or one food level (0..3): rebuilds the figures, then saves.
    void SetUnitLevel_Func(PlayerUnit_ClassData& unit, float levelValue, bool isInit);
    void SetUnitFoodLevel_Func(PlayerUnit_ClassData& unit, int foodIndex, float levelValue, bool isInit);
    // Whether a unit kind's fourth food raises its spawn limit (else it shortens its spawn interval).
    static bool Food3RaisesSpawnLimit(std::int32_t unitId);

    // Trophies.
    float GetCalcTrophyEffect_Func(TrophyType trophyType, bool isAll) const;
    float GetCalcTrophyEffect_Func(std::int32_t trophyID, bool isAll) const;
    std::int32_t GetTrophyRandID_Func() const;
    bool AddTrophy_Func(TrophyType trophyType, bool isAdd);
    bool AddTrophy_Func(std::int32_t trophyID, bool isAdd);
    std::int32_t GetTrophyNum_Func(TrophyType trophyType) const { return GetTrophyNum_Func(ToValue(trophyType)); }
    std::int32_t GetTrophyNum_Func(std::int32_t trophyID) const;
    void SetTrophyEffect_Func(std::int32_t trophyID, std::int32_t calcNum);

    // Skills.
    void UnlockSkill_Func(std::int32_t skillID);
    void LevelUpSkill_Func(std::int32_t skillID, std::int32_t fixedLevel);
    std::int32_t GetSkillLevel_Func(std::int32_t skillID) const;
    std::int32_t GetSkillUpCost_Func(std::int32_t skillID) const;
    void SelectSkill_Func(std::int32_t grade, bool isUpSkill);

    // Drinks; by type and by id are the same, as the type's value is the id.
    void AddDrink_Func(std::int32_t drinkID, std::int32_t addNum);
    bool SetDrinkUse_Func(DrinkType drinkType, bool isOn) { return SetDrinkUse_Func(ToValue(drinkType), isOn); }
    bool SetDrinkUse_Func(std::int32_t drinkID, bool isOn);
    void UseDrink_Func(DrinkType drinkType) { UseDrink_Func(ToValue(drinkType)); }
    void UseDrink_Func(std::int32_t drinkID);
    bool CheckDrinkUse_Func(DrinkType drinkType) const { return CheckDrinkUse_Func(ToValue(drinkType)); }
    bool CheckDrinkUse_Func(std::int32_t drinkID) const;
    std::int32_t GetDrinkNum_Func(DrinkType drinkType) const { return GetDrinkNum_Func(ToValue(drinkType)); }
    std::int32_t GetDrinkNum_Func(std::int32_t drinkID) const;

private:
    SaveSystem_Manager& Save() const;
    bool IsContinuePlayer() const;
    void Hero_SetLevel_InitUnitData_Func();
    void Hero_SetLevel_Level_Func(float levelValue);
    void Hero_SetLevel_Trophy_Func();
    void SaveInt(SaveType type, int id, int value);
    void RebuildUnitFigures(PlayerUnit_ClassData& unit);
    PlayerTrophy_Data* Trophy(std::int32_t id, const char* what);
    const PlayerTrophy_Data* Trophy(std::int32_t id) const;
    PlayerSkill_Data* Skill(std::int32_t id);
    const PlayerSkill_Data* Skill(std::int32_t id) const;
    PlayerDrink_Data* Drink(std::int32_t id);
    const PlayerDrink_Data* Drink(std::int32_t id) const;

    std::int32_t m_stageID_Normal = 0;
    std::int32_t m_stageID_Special = 0;
    std::int32_t m_heroLevel = 1;
    CharacterFigures ownHero_;
};
