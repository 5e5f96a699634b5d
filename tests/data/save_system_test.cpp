// The save format: first-run keys and values, flag spellings, key templates, an interrupted
// first run, and a restart that reads back what the operations wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

TEST(SaveKeys, TemplatesBuildTheirKeysAndPlainMembersGiveNone) {
    // The id takes the place of the zzz...zzz part of the member's name. FoodCount needs care: its
    // key ends in FoodLevel, and that key holds the count. A member without such a part gives an
    // empty string whatever the id; its key is the plain ToName.
    struct Case {
        SaveType type;
        int id;
        const char* key;
    } cases[] = {
        {SaveType::Party_Member_zzzSlotIDzzz_UnitID, 2, "Party_Member_2_UnitID"},
        {SaveType::Unit_zzzUnitIDzzz_Level, 14, "Unit_14_Level"},
        {SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount, 12, "Inventory_12_FoodLevel"},
        {SaveType::Inventory_zzzFoodHaveIDzzz_FoodID, 3, "Inventory_3_FoodID"},
        {SaveType::Trophy_zzzTrophyIDzzz_HaveNum, 15, "Trophy_15_HaveNum"},
        {SaveType::Skill_zzzSkillIDzzz_Level, 9, "Skill_9_Level"},
        {SaveType::Skill_zzzSlotIDzzz_SkillID, 4, "Skill_4_SkillID"},
        {SaveType::Drink_zzzDrinkIDzzz_HaveNum, 1, "Drink_1_HaveNum"},
        {SaveType::Player_zzzTutorialIDzzz_IsClear, 6, "Player_6_IsClear"},
        {SaveType::Wealth_Gold, 1, ""},
        {SaveType::Player_BGM, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveSystem_Manager::SetRename_Func(c.type, c.id), c.key) << c.key;
    // Here the unit's number leads the key and the food's comes later, so the arguments cannot be
    // swapped: unit 10 with food 0 is not unit 0 with food 10.
    EXPECT_EQ(SaveSystem_Manager::FoodLevelKey(10, 0), "10unitFood0Level");
    EXPECT_EQ(SaveSystem_Manager::FoodLevelKey(3, 2), "3unitFood2Level");
    EXPECT_STREQ(ToName(SaveType::Player_IsContinuePlayer), "Player_IsContinuePlayer");
}

// Every key of a new profile with its first-run value.
std::map<std::string, std::string> FirstRunKeys(int units, const std::vector<int>& unitUnlock, int trophies, int skills,
                                                int drinks) {
    // Values are kept as text, integers too, so that flags and numbers compare in a single map;
    // Dump turns the stored integers into the same form.
    std::map<std::string, std::string> k;
    k["Player_IsContinuePlayer"] = "T";
    k["Wealth_Gold"] = "1000";
    k["Wealth_Mineral"] = "20";
    k["Stage_Normal"] = "0";
    k["Stage_Special"] = "0";
    for (int s = 0; s < 5; ++s) k["Party_Member_" + std::to_string(s) + "_UnitID"] = s == 0 ? "0" : "-1";
    for (int u = 0; u < units; ++u) {
        // Integer division steps the starting level every three unlock levels: 2 gives level 1, 3
        // gives 2, 10 gives 4.
        k["Unit_" + std::to_string(u) + "_Level"] = std::to_string(unitUnlock[static_cast<std::size_t>(u)] / 3 + 1);
        for (int f = 0; f < 4; ++f) k[std::to_string(u) + "unitFood" + std::to_string(f) + "Level"] = "1";
    }
    k["Hero_Level"] = "1";
    // One of food 0 and none of the other nineteen. The entries are written for the empty ones
    // too, as for trophies and drinks below.
    for (int f = 0; f < 20; ++f) k["Inventory_" + std::to_string(f) + "_FoodLevel"] = f == 0 ? "1" : "0";
    for (int t = 0; t < trophies; ++t) k["Trophy_" + std::to_string(t) + "_HaveNum"] = "0";
    for (int s = 0; s < skills; ++s) k["Skill_" + std::to_string(s) + "_Level"] = "1";
    for (int g = 0; g < 5; ++g) k["Skill_" + std::to_string(g) + "_SkillID"] = g == 0 ? "0" : "-1";
    for (int d = 0; d < drinks; ++d) k["Drink_" + std::to_string(d) + "_HaveNum"] = "0";
    k["Player_BGM"] = "T";
    k["Player_SFX"] = "T";
    return k;
}

std::map<std::string, std::string> Dump(const SettingsStore& store, const std::map<std::string, std::string>& like) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : like) {
        // A missing key stays out of the result, so the comparison with the expected map fails on
        // it. Keys outside like are not looked at; the tests ask for those with HasKey.
        if (!store.HasKey(key)) continue;
        // The default \x01 is text that no expected value uses: getting it back means the value is
        // not text, and it is then read as an integer.
        std::string s = store.GetString(key, "\x01");
        out[key] = s != "\x01" ? s : std::to_string(store.GetInt(key));
    }
    return out;
}

TEST(SaveFirstRun, ANewProfileWritesExactlyTheFirstRunKeys) {
    TempDir dir;
    LogCapture log;
    std::map<std::string, std::string> want;
    {
        GameFixture game(dir);
        ASSERT_TRUE(game.built()) << game.error();
        const DataBase_Manager& db = *DataBase_Manager::Instance;
        std::vector<int> unlock;
        // In catalogue order, because FirstRunKeys takes the position in this list as the unit's
        // number.
        for (const auto& u : db.unitDataObjArr()) unlock.push_back(u.unlockLevel);
        want = FirstRunKeys(db.GetUnitMaxNum_Func(), unlock, static_cast<int>(db.trophyDataArr().size()),
                            static_cast<int>(db.skillDataArr().size()), static_cast<int>(db.drinkDataArr().size()));
        EXPECT_EQ(Dump(game.store(), want), want);
        EXPECT_FALSE(game.store().HasKey("Tutorial_FirstTutorial"));
        EXPECT_FALSE(game.store().HasKey("failCount"));
        EXPECT_TRUE(SaveSystem_Manager::Instance->isContinuePlayer);
    }
    // A second start reads the profile back and changes nothing.
    GameFixture again(dir);
    EXPECT_EQ(Dump(again.store(), want), want);
    EXPECT_TRUE(log.Bugs().empty()) << log.Bugs().front();
}

TEST(SaveFirstRun, FlagSpellingsDecideBetweenAContinuingProfileAndAWipe) {
    // Four spellings keep the profile. Lower-case true does not count as one of them and leads to
    // a wipe and a first run, as F and a missing flag do, so gold drops from 4321 to the default
    // 1000.
    struct Case {
        const char* flag;  // nullptr: no flag at all
        bool continuing;
    } cases[] = {{"T", true}, {"1", true}, {"TRUE", true}, {"True", true},
                 {"F", false}, {"true", false}, {"", false}, {nullptr, false}};
    for (const Case& c : cases) {
        TempDir dir;
        {
            auto store = SettingsStore::Open(dir.path());
            if (c.flag) store->SetString("Player_IsContinuePlayer", c.flag);
            store->SetInt("Wealth_Gold", 4321);
            // A key outside the first-run set: it survives a start that continues and goes with
            // the wipe, which shows that clearing is not limited to the keys the defaults write
            // again.
            store->SetInt("SomethingElse", 5);
        }
        GameFixture game(dir);
        std::string label = c.flag ? c.flag : "(none)";
        EXPECT_EQ(Player_Data::Instance->goldValue, c.continuing ? 4321 : 1000) << label;
        EXPECT_EQ(game.store().HasKey("SomethingElse"), c.continuing) << label;
    }
}

TEST(SaveFirstRun, AFirstRunKilledWhileWritingDefaultsLeavesNoHalfProfile) {
    TempDir dir;
    // A child process starts a first run and dies in the middle of the defaults, as a kill would
    // leave it: no destructors, no commit.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its own connection after the fork instead of inheriting one from the
        // parent.
        auto store = SettingsStore::Open(dir.path());
        Engine engine;
        SaveSystem_Manager* save = engine.scene().Create("save")->AddComponent<SaveSystem_Manager>();
        save->store = store.get();
        save->StartRoutine(save->Init_Cor());
        // These two saves fall inside the first run, before it is complete, so they must not reach
        // the disk on their own.
        save->SaveData_Func(SaveType::Wealth_Gold, 1000);
        save->SaveData_Func(SaveType::Wealth_Mineral, 20);
        // _exit also keeps the child from running on into the rest of this test and the ones after
        // it.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A crash by signal could also leave the store empty and let the checks below pass for the
    // wrong reason.
    ASSERT_TRUE(WIFEXITED(status));
    {
        auto store = SettingsStore::Open(dir.path());
        // Neither the flag nor the gold is there: defaults written before the first run completes
        // stay uncommitted.
        EXPECT_FALSE(store->HasKey("Player_IsContinuePlayer"));
        EXPECT_FALSE(store->HasKey("Wealth_Gold"));
    }
    // The next start is a first run again and writes the whole profile.
    GameFixture game(dir);
    EXPECT_EQ(game.store().GetString("Player_IsContinuePlayer"), "T");
    EXPECT_EQ(game.store().GetInt("Wealth_Gold"), 1000);
    EXPECT_EQ(game.store().GetInt("Hero_Level"), 1);
}

TEST(SaveRestart, WhatTheOperationsChangedIsReadBackAfterARestart) {
    TempDir dir;
    GameFixture game(dir);
    Player_Data& p = *Player_Data::Instance;
    p.AddWealth_Func(WealthType::Gold, 250);
    ASSERT_TRUE(p.PayWealth_Func(WealthType::Mineral, 5, Player_Data::kHeroId, false));
    p.SetStageID_Func(BattleType::Normal, 7);
    p.SetStageID_Func(BattleType::Special, 2);
    p.JoinParty_Func(3, 1);
    p.AddFood_Func(4, -1);
    p.Hero_SetLevel_Func(3, false);
    p.AddTrophy_Func(TrophyType::HealthPoint_Hero, true);
    p.LevelUpSkill_Func(0, -1);
    p.SelectSkill_Func(1, false);
    p.AddDrink_Func(ToValue(DrinkType::Mana), 2);
    SaveSystem_Manager::Instance->SaveDataStageFailCount(3);
    // Holds level 3 and the health trophy at once, so matching it after the restart shows that
    // both were saved and applied again when the figures were rebuilt.
    float heroHealth = p.heroClass->healthPoint_Max;

    game.Restart();
    Player_Data& q = *Player_Data::Instance;
    EXPECT_EQ(q.goldValue, 1250);
    EXPECT_EQ(q.mineralValue, 15);
    EXPECT_EQ(q.stageID_Normal(), 7);
    EXPECT_EQ(q.stageID_Special(), 2);
    EXPECT_EQ(q.partyUnitIdArr, (std::array<std::int32_t, 5>{0, -1, -1, 1, -1}));
    EXPECT_EQ(q.inventoryFoodDataArr[4].count, 1);
    EXPECT_EQ(q.heroLevel(), 3);
    EXPECT_FLOAT_EQ(q.heroClass->healthPoint_Max, heroHealth);
    EXPECT_EQ(q.GetTrophyNum_Func(TrophyType::HealthPoint_Hero), 1);
    EXPECT_EQ(q.GetSkillLevel_Func(0), 2);
    EXPECT_EQ(q.selectSkillIDArr[1], 3);
    EXPECT_EQ(q.GetDrinkNum_Func(DrinkType::Mana), 2);
    EXPECT_FALSE(q.CheckDrinkUse_Func(DrinkType::Mana));  // never armed at start
    EXPECT_EQ(SaveSystem_Manager::Instance->LoadDataStageFailCount(), 3);
}

TEST(SaveRestart, IdsOutsideTheCatalogueReadBackAsEmptyWithABugLine) {
    TempDir dir;
    { GameFixture game(dir); }
    {
        auto store = SettingsStore::Open(dir.path());
        // 99 lies past the catalogue and -7 below it, and neither is the -1 of an empty slot. Each
        // of the three ids gives exactly one line, so the -1 of the ordinary empty slots must stay
        // silent.
        store->SetInt("Party_Member_2_UnitID", 99);
        store->SetInt("Party_Member_4_UnitID", -7);
        store->SetInt("Skill_3_SkillID", 42);
    }
    LogCapture log;
    GameFixture game(dir);
    Player_Data& p = *Player_Data::Instance;
    EXPECT_EQ(p.partyUnitIdArr[2], -1);
    EXPECT_EQ(p.partyUnitIdArr[4], -1);
    EXPECT_EQ(p.selectSkillIDArr[3], -1);
    EXPECT_EQ(log.Bugs().size(), 3u);
}

}  // namespace

namespace {

// A sync costs milliseconds on a phone's flash: a start that changes nothing writes nothing,
// and one action is one commit.
TEST(SaveCost, AWarmStartCommitsNothingAndOneActionIsOneCommit) {
    TempDir dir;
    { GameFixture first(dir); }
    GameFixture game(dir);
    ASSERT_TRUE(game.built());
    EXPECT_EQ(game.store().Commits(), 0);
    Player_Data& p = *Player_Data::Instance;
    p.AddFood_Func(5, -1);
    EXPECT_EQ(game.store().Commits(), 1);
    p.SaveInvenFoodData_Func();  // nothing changed since
    p.JoinParty_Func(0, 0);      // the unit already there
    p.AddWealth_Func(WealthType::Gold, 0);
    // Three calls that change no value leave the count at 1, which means that saving equal values
    // does not cause a commit.
    EXPECT_EQ(game.store().Commits(), 1);
}

// Sums near the 32-bit limit saturate instead of wrapping; the figures stay in their ranges.
TEST(SaveBounds, SumsAndLevelsNearTheLimitSaturate) {
    TempDir dir;
    LogCapture log;
    GameFixture game(dir);
    Player_Data& p = *Player_Data::Instance;
    // 1000 more would pass INT32_MAX by 990, and signed overflow is undefined in C++, so the sum
    // has to be bounded beforehand or formed in a wider type.
    p.goldValue = INT32_MAX - 10;
    p.AddWealth_Func(WealthType::Gold, 1000);
    EXPECT_EQ(p.goldValue, INT32_MAX);
    p.AddWealth_Func(WealthType::Mineral, INT32_MIN);
    EXPECT_EQ(p.mineralValue, 0);
    p.inventoryFoodDataArr[2].count = INT32_MAX;
    p.AddFood_Func(2, -1);
    EXPECT_EQ(p.inventoryFoodDataArr[2].count, INT32_MAX);
    p.AddDrink_Func(0, INT32_MAX);
    p.AddDrink_Func(0, INT32_MAX);
    EXPECT_EQ(p.GetDrinkNum_Func(0), INT32_MAX);
    p.SetStageID_Func(BattleType::Normal, INT32_MAX);
    EXPECT_EQ(p.stageID_Normal(), Player_Data::kMaxStage);
    // As a float INT32_MAX rounds up to 2147483648, one more than an int32 can hold, so the level
    // must be bounded while it is still a float; converting first would be undefined. The same
    // goes for -5e9 and 3e9 below.
    p.Hero_SetLevel_Func(static_cast<float>(INT32_MAX), false);
    EXPECT_EQ(p.heroLevel(), Player_Data::kMaxLevel);
    p.Hero_SetLevel_Func(-5e9f, false);
    EXPECT_EQ(p.heroLevel(), 0);
    p.SetUnitLevel_Func(p.playerUnitDataArr[0], 3e9f, false);
    EXPECT_EQ(p.playerUnitDataArr[0].unitLevel, Player_Data::kMaxLevel);
    // The cost grows with the level, so at this one a plain 32-bit sum could wrap to a negative
    // cost.
    p.skillDataArr[0].skillLevel = INT32_MAX;
    EXPECT_GT(p.GetSkillUpCost_Func(0), 0);
    game.Restart();
    EXPECT_EQ(Player_Data::Instance->goldValue, INT32_MAX);
    EXPECT_EQ(Player_Data::Instance->stageID_Normal(), Player_Data::kMaxStage);
    EXPECT_TRUE(log.Bugs().empty()) << log.Bugs().front();
}

}  // namespace

namespace {

// A stored value of the wrong type or out of range: read as what it means where it can be, the
// default where it cannot, bounded to the game's range; one "Bug : " line naming the key, and the
// repaired value written back.
TEST(SaveRepair, WrongTypesAndOutOfRangeValuesAreReadBoundedAndNamed) {
    TempDir dir;
    // The store is declared first and so destroyed last, after the engine and the save manager
    // that holds a bare pointer to it.
    auto store = SettingsStore::Open(dir.path());
    Engine engine;
    SaveSystem_Manager* save = engine.scene().Create("save")->AddComponent<SaveSystem_Manager>();
    save->store = store.get();
    struct Case {
        std::function<void()> put;
        int expected;
        bool line;
    };
    // The checked range is 0 to 1000000 and 9 is the fallback, a value neither bound would give.
    // Text that holds a number is read, 1.5 loses its fraction, and finite numbers out of range
    // move to the nearer bound. Infinity, words and ten megabytes of digits cannot be used and
    // give 9. An absent key gives 0 without a line, not the fallback.
    const std::vector<std::pair<const char*, Case>> cases = {
        {"text", {[&] { store->SetString("k", "123456"); }, 123456, true}},
        {"padded text", {[&] { store->SetString("k", " 42 "); }, 42, true}},
        {"a fraction", {[&] { store->SetFloat("k", 1.5f); }, 1, true}},
        {"infinity", {[&] { store->SetFloat("k", INFINITY); }, 9, true}},
        {"ten megabytes", {[&] { store->SetString("k", std::string(10 << 20, '7')); }, 9, true}},
        {"words", {[&] { store->SetString("k", "lots"); }, 9, true}},
        {"below", {[&] { store->SetInt("k", -1000); }, 0, true}},
        {"above", {[&] { store->SetInt("k", 2000000); }, 1000000, true}},
        {"in range", {[&] { store->SetInt("k", 77); }, 77, false}},
        {"absent", {[&] { store->DeleteKey("k"); }, 0, false}},
    };
    for (const auto& [name, c] : cases) {
        // A new capture for each case, so that the count of lines belongs to this one load.
        LogCapture log;
        c.put();
        EXPECT_EQ(save->LoadCheckedInt_Func("k", 0, 1000000, 9), c.expected) << name;
        EXPECT_EQ(log.Bugs().size(), c.line ? 1u : 0u) << name;
        if (c.line && !log.Bugs().empty()) {
            EXPECT_NE(log.Bugs()[0].find("(k)"), std::string::npos) << log.Bugs()[0];
        }
        if (std::string(name) != "absent") {
            EXPECT_EQ(store->GetInt("k", -1), c.expected) << name << ": the repair is written back";
        }
    }
}

// A flag of the wrong type: 0 and 1 read as the flag, the rest as the flag's default, with one
// "Bug : " line naming the key and the flag written back as "T" or "F".
TEST(SaveRepair, FlagsOfTheWrongTypeAreReadAndNamed) {
    TempDir dir;
    auto store = SettingsStore::Open(dir.path());
    Engine engine;
    SaveSystem_Manager* save = engine.scene().Create("save")->AddComponent<SaveSystem_Manager>();
    save->store = store.get();
    const std::string key = ToName(SaveType::Player_BGM);
    struct Case {
        const char* name;
        std::function<void()> put;
        // Where the stored value can be read, fallback is the opposite of expected, so a load that
        // just returned the default would fail; where it cannot, the two are equal.
        bool fallback, expected, line;
        const char* stored;  // what the store holds afterwards
    };
    // Accepted text stays as it is stored, so TRUE is not rewritten to T. Only a repaired value
    // changes, with 7 and 0.5 treated like X: neither is 0 or 1, so the default decides.
    const std::vector<Case> cases = {
        {"T", [&] { store->SetString(key, "T"); }, false, true, false, "T"},
        {"F", [&] { store->SetString(key, "F"); }, true, false, false, "F"},
        {"an old spelling", [&] { store->SetString(key, "TRUE"); }, false, true, false, "TRUE"},
        {"the integer 1", [&] { store->SetInt(key, 1); }, false, true, true, "T"},
        {"the integer 0", [&] { store->SetInt(key, 0); }, true, false, true, "F"},
        {"X", [&] { store->SetString(key, "X"); }, true, true, true, "T"},
        {"X, default off", [&] { store->SetString(key, "X"); }, false, false, true, "F"},
        {"a fraction", [&] { store->SetFloat(key, 0.5f); }, true, true, true, "T"},
        {"the integer 7", [&] { store->SetInt(key, 7); }, false, false, true, "F"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.put();
        EXPECT_EQ(save->LoadCheckedBool_Func(SaveType::Player_BGM, c.fallback), c.expected) << c.name;
        // ASSERT, because the next check reads the first entry and needs it to exist.
        ASSERT_EQ(log.Bugs().size(), c.line ? 1u : 0u) << c.name;
        if (c.line) {
            EXPECT_NE(log.Bugs()[0].find("(" + key + ")"), std::string::npos) << log.Bugs()[0];
        }
        EXPECT_EQ(store->GetString(key, "?"), c.stored) << c.name;
    }
    store->DeleteKey(key);
    // The fallback is for values that cannot be read; a missing key gives false even with true as
    // the default.
    EXPECT_FALSE(save->LoadCheckedBool_Func(SaveType::Player_BGM, true)) << "absent reads false, as always";
}

}  // namespace
