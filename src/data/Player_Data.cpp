/*
 * Loads the profile at start-up and keeps the figures in memory, the wealth display and the save
 * in step as they change. Wealth, stage and hero loads either read a continuing player's values
 * with range checks or set a new player's defaults and save them at once. Test flags can replace
 * the loaded values. The hero's figures are not stored: they are rebuilt from the catalogue, the
 * level and the trophies at each level change.
 */
#include "data/Player_Data.h"

#include <algorithm>
#include <cmath>

#include "data/DataBase_Manager.h"
#include "data/PlayerWealth_Script.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"

Player_Data* Player_Data::Instance = nullptr;

// Dereferences the save manager's Instance unchecked, so that object must exist before any load,
// payment or level change here.
SaveSystem_Manager& Player_Data::Save() const { return *SaveSystem_Manager::Instance; }
bool Player_Data::IsContinuePlayer() const { return Save().isContinuePlayer; }

// Turns a float into a whole level in 0..hi, cutting the fraction: 7.9 gives 7 and -3 gives 0. NaN
// keeps the current level. Both bounds are tested before the cast, because casting a float that
// does not fit is undefined.
std::int32_t Player_Data::LevelOf(float value, std::int32_t current, std::int32_t hi) {
    if (std::isnan(value)) return current;
    if (value <= 0) return 0;
    if (value >= static_cast<float>(hi)) return hi;
    return static_cast<std::int32_t>(value);
}

// Adds in 64 bits and then clamps, so the sum cannot wrap: with hi at INT32_MAX, 2147483000 + 1000
// gives 2147483647. Taking b as 64-bit also lets a caller negate any 32-bit price. Needs lo <= hi.
std::int32_t Player_Data::SaturatedAdd(std::int32_t a, std::int64_t b, std::int32_t lo, std::int32_t hi) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, lo, hi));
}

// Saves one numbered record under the name SetRename_Func makes from the type and the id.
void Player_Data::SaveInt(SaveType type, int id, int value) {
    Save().SaveData_Func(std::string_view(SaveSystem_Manager::SetRename_Func(type, id)), value);
}

Routine Player_Data::Init_Cor() {
    Instance = this;
    // The hero load writes through heroClass, so it needs a target even when none was assigned.
    if (!heroClass) heroClass = &ownHero_;
    co_await LoadWealth_Cor();
    co_await LoadTrophy_Cor();
    co_await LoadStage_Cor();
    co_await LoadParty_Cor();
    co_await LoadUnit_Cor();
    // Comes after the stage load, because a new player's test start derives the hero level from
    // m_stageID_Normal.
    co_await LoadHero_Cor();
    co_await LoadInventory_Cor();
    co_await LoadSetTrophy_Cor();
    co_await LoadSkill_Cor();
    co_await LoadDrink_Cor();
    // Stays behind the loads that branch on IsContinuePlayer: it ends a first run, after which
    // they would no longer take the new player's branch.
    co_await LoadPlayData_Cor();
    co_await LoadTutorialData_Cor();
}

// ---- Wealth ----

Routine Player_Data::LoadWealth_Cor() {
    // Tested first, so the test amounts also overwrite a continuing player's saved wealth.
    if (isTest_Wealth) {
        goldValue = 999999;
        mineralValue = 100000;
        Save().SaveData_Func(SaveType::Wealth_Gold, goldValue);
        Save().SaveData_Func(SaveType::Wealth_Mineral, mineralValue);
    } else if (IsContinuePlayer()) {
        goldValue = Save().LoadCheckedInt_Func(SaveType::Wealth_Gold, 0, INT32_MAX, 0);
        mineralValue = Save().LoadCheckedInt_Func(SaveType::Wealth_Mineral, 0, INT32_MAX, 0);
    } else {
        goldValue = 1000;
        mineralValue = 20;
        Save().SaveData_Func(SaveType::Wealth_Gold, goldValue);
        Save().SaveData_Func(SaveType::Wealth_Mineral, mineralValue);
    }
    if (playerWealthClass) {
        playerWealthClass->PrintWealth_Func(WealthType::Gold, goldValue);
        playerWealthClass->PrintWealth_Func(WealthType::Mineral, mineralValue);
    }
    co_return;
}

// Changes memory, display and save together, all with the clamped amount. Wealth types other than
// Gold and Mineral are ignored.
void Player_Data::AddWealth_Func(WealthType wealthType, std::int32_t value) {
    std::int32_t* held = wealthType == WealthType::Gold ? &goldValue : wealthType == WealthType::Mineral ? &mineralValue : nullptr;
    if (!held) return;
    *held = SaturatedAdd(*held, value);
    if (playerWealthClass) playerWealthClass->PrintWealth_Func(wealthType, *held);
    Save().SaveData_Func(wealthType == WealthType::Gold ? SaveType::Wealth_Gold : SaveType::Wealth_Mineral, *held);
}

// Returns whether the price can be paid, and takes it unless isJustCheck is set. Gold is accepted
// only from unit ids 0 to 14, the hero or the store; for minerals unitID is not looked at.
bool Player_Data::PayWealth_Func(WealthType wealthType, std::int32_t value, std::int32_t unitID, bool isJustCheck) {
    std::int32_t* held = nullptr;
    if (wealthType == WealthType::Gold) {
        bool knownPayer = (unitID >= 0 && unitID <= 14) || unitID == kHeroId || unitID == kStorePayerId;
        if (!knownPayer) return false;
        held = &goldValue;
    } else if (wealthType == WealthType::Mineral) {
        held = &mineralValue;
    } else {
        LogBug("재화 종류 선택이 잘못되었습니다.");
        return false;
    }
    // An exact match is enough: 100 held pays a price of 100 and leaves 0.
    if (*held < value) return false;
    // A mere check passes the same tests as a payment but leaves before anything is changed, shown
    // or saved.
    if (isJustCheck) return true;
    *held = SaturatedAdd(*held, -static_cast<std::int64_t>(value));
    if (playerWealthClass) playerWealthClass->PrintWealth_Func(wealthType, *held);
    Save().SaveData_Func(wealthType == WealthType::Gold ? SaveType::Wealth_Gold : SaveType::Wealth_Mineral, *held);
    return true;
}

void Player_Data::ActiveWealthUI_Func() {
    if (playerWealthClass) playerWealthClass->Active_Func();
}
void Player_Data::DeactiveWealthUI_Func() {
    if (playerWealthClass) playerWealthClass->Deactive_Func();
}

// ---- Stage progress ----

Routine Player_Data::LoadStage_Cor() {
    if (IsContinuePlayer()) {
        m_stageID_Normal = Save().LoadCheckedInt_Func(SaveType::Stage_Normal, 0, kMaxStage, 0);
        m_stageID_Special = Save().LoadCheckedInt_Func(SaveType::Stage_Special, 0, kMaxStage, 0);
        Save().LoadCheckedInt_Func("failCount", 0, SaveSystem_Manager::kMaxFailCount, 0);
    } else {
        m_stageID_Normal = m_stageID_Special = 0;
        Save().SaveData_Func(SaveType::Stage_Normal, 0);
        Save().SaveData_Func(SaveType::Stage_Special, 0);
    }
    // Runs after either branch, so test stages replace loaded progress and defaults alike, in the
    // save too. The stored number is one below the test stage: 5 gives 4, and 1 or 0 gives 0.
    if (isTest_Stage || isTest_StageOnly) {
        m_stageID_Normal = std::max(0, Test_stageID_Normal - 1);
        m_stageID_Special = std::max(0, Test_stageID_Special - 1);
        Save().SaveData_Func(SaveType::Stage_Normal, m_stageID_Normal);
        Save().SaveData_Func(SaveType::Stage_Special, m_stageID_Special);
    }
    co_return;
}

// The clamp comes first, so memory and save hold the same valid stage. Other battle types change
// nothing.
void Player_Data::SetStageID_Func(BattleType battleType, std::int32_t stageID) {
    stageID = std::clamp(stageID, 0, kMaxStage);
    if (battleType == BattleType::Special) {
        m_stageID_Special = stageID;
        Save().SaveData_Func(SaveType::Stage_Special, stageID);
    } else if (battleType == BattleType::Normal) {
        m_stageID_Normal = stageID;
        Save().SaveData_Func(SaveType::Stage_Normal, stageID);
    }
}

// ---- Hero ----

Routine Player_Data::LoadHero_Cor() {
    if (IsContinuePlayer()) {
        m_heroLevel = Save().LoadCheckedInt_Func(SaveType::Hero_Level, 0, kMaxLevel, 1);
        Hero_SetLevel_Func(static_cast<float>(m_heroLevel), true);
    } else {
        // A test start fits the hero to the stage by integer division: stage 10 gives 10 / 3 + 1 =
        // 4.
        m_heroLevel = isTest_Stage ? m_stageID_Normal / 3 + 1 : 1;
        Hero_SetLevel_Func(static_cast<float>(m_heroLevel), true);
        Save().SaveData_Func(SaveType::Hero_Level, m_heroLevel);
    }
    co_return;
}

// Rebuilds the hero's figures; -1 keeps the current level and only recalculates. The order
// matters: the base figures are restored, the level then overwrites health and attack, and
// trophies add on top.
void Player_Data::Hero_SetLevel_Func(float levelValue, bool isInit) {
    if (levelValue == -1) levelValue = static_cast<float>(m_heroLevel);
    levelValue = static_cast<float>(LevelOf(levelValue, m_heroLevel));
    Hero_SetLevel_InitUnitData_Func();
    Hero_SetLevel_Level_Func(levelValue);
    Hero_SetLevel_Trophy_Func();
    (void)isInit;  // the hero management room refreshes itself when it exists
}

// Resets all figures to the catalogue's. Without this the trophy step, which adds to the critical
// figures, would pile its bonus up on each call.
void Player_Data::Hero_SetLevel_InitUnitData_Func() {
    const Hero_Data& r = DataBase_Manager::Instance->heroData();
    *heroClass = r.Figures();
}

void Player_Data::Hero_SetLevel_Level_Func(float levelValue) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    m_heroLevel = LevelOf(levelValue, m_heroLevel);
    Save().SaveData_Func(SaveType::Hero_Level, m_heroLevel);
    // Level 1 gives a factor of 1. With a bonus of 0.1 per level, level 5 gives 4 × 0.1 + 1 = 1.4.
    float factor = (levelValue - 1) * db.hero_LevelPerBonus + 1;
    // The relative values keep health and attack as scaled by level but before trophies; the
    // trophy step takes its percentages from them.
    hero_healthPoint_RelativeLevel = db.heroData().healthPoint * factor;
    hero_attackValue_RelativeLevel = db.heroData().attackValue * factor;
    heroClass->healthPoint_Max = hero_healthPoint_RelativeLevel;
    heroClass->attackValue = hero_attackValue_RelativeLevel;
}

void Player_Data::Hero_SetLevel_Trophy_Func() {
    const Hero_Data& r = DataBase_Manager::Instance->heroData();
    CharacterFigures& h = *heroClass;
    // The effect is a percentage of the level-scaled value: 200 health with an effect of 10 gains
    // 20.
    h.healthPoint_Max += GetCalcTrophyEffect_Func(TrophyType::HealthPoint_Hero, true) * hero_healthPoint_RelativeLevel * 0.01f;
    h.attackValue += GetCalcTrophyEffect_Func(TrophyType::AttackValue_Hero, true) * hero_attackValue_RelativeLevel * 0.01f;
    // Added directly as points, not as a share of the base chance.
    h.criticalPercent += GetCalcTrophyEffect_Func(TrophyType::CriticalPercent_Hero, true);
    // A percentage of the catalogue's critical bonus, which the level does not scale.
    h.criticalBonus += GetCalcTrophyEffect_Func(TrophyType::CriticalBonus_Hero, true) * r.criticalBonus * 0.01f;
}

// ---- Settings and tutorials ----

Routine Player_Data::LoadPlayData_Cor() {
    if (IsContinuePlayer()) {
        isBgmOn = Save().LoadCheckedBool_Func(SaveType::Player_BGM, true);
        isSfxOn = Save().LoadCheckedBool_Func(SaveType::Player_SFX, true);
        LoadSettings_Func();
        Save().FinishLoad_Func();
    } else {
        isBgmOn = isSfxOn = true;
        LoadSettings_Func();  // a wiped store holds none: the defaults
        Save().SaveData_Func(SaveType::Player_BGM, true);
        Save().SaveData_Func(SaveType::Player_SFX, true);
        // The last default is written: from here on this run is a continuing player's.
        Save().FinishFirstRun_Func();
    }
    co_return;
}

// Reads the flags the same way for new and continuing players.
Routine Player_Data::LoadTutorialData_Cor() {
    SaveSystem_Manager& s = Save();
    isTutorial_FirstTutorial = s.LoadCheckedBool_Func(SaveType::Tutorial_FirstTutorial, false);
    isTutorial_ControlGuide = s.LoadCheckedBool_Func(SaveType::Tutorial_ControlGuide, false);
    isTutorial_BattleClear = s.LoadCheckedBool_Func(SaveType::Tutorial_BattleClear, false);
    isTutorial_PartySetting = s.LoadCheckedBool_Func(SaveType::Tutorial_PartySetting, false);
    isTutorial_Feeding = s.LoadCheckedBool_Func(SaveType::Tutorial_Feeding, false);
    isTutorial_SpecialBattle = s.LoadCheckedBool_Func(SaveType::Tutorial_SpecialBattle, false);
    isTutorial_Museum = s.LoadCheckedBool_Func(SaveType::Tutorial_Museum, false);
    isTutorial_Skill = s.LoadCheckedBool_Func(SaveType::Tutorial_Skill, false);
    // A test start sets all eight flags in memory only; nothing is saved here.
    if (isTest_Stage)
        isTutorial_FirstTutorial = isTutorial_ControlGuide = isTutorial_BattleClear = isTutorial_PartySetting =
            isTutorial_Feeding = isTutorial_SpecialBattle = isTutorial_Museum = isTutorial_Skill = true;
    co_return;
}
