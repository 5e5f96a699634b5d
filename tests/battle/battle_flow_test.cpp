// The battle from entry to result on the real game: stage figures as tables, then whole battles
// driven headless with a fixed seed.
#include <gtest/gtest.h>

#include "platform/routine_scheduler.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleSpawn_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/Pause_Script.h"
#include "battle/ChickenHouse_Script.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "support/game_fixture.h"

namespace {

TEST(BattleFigures, BuildingGrowthBrackets) {
    struct Case {
        int stage;
        float factor;  // p becomes p * factor, or p + 3000 from stage 400
    } cases[] = {{1, 1}, {4, 1}, {5, 3}, {9, 3}, {10, 6}, {50, 6}, {51, 12}, {99, 12}, {100, 30}, {149, 30},
                 {150, 60}, {200, 120}, {250, 300}, {300, 600}, {350, 1200}, {399, 1200}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Battle_Manager::HouseGrowth(0.5f, c.stage), 0.5f * c.factor) << c.stage;
    EXPECT_FLOAT_EQ(Battle_Manager::HouseGrowth(0.5f, 400), 3000.5f);
}

TEST(BattleFigures, WaveBonusTablesAndCaps) {
    struct Case {
        BattleType type;
        int level, stage, bonus;
        float seconds;
    } cases[] = {
        {BattleType::Normal, 0, 190, 20, 5},  {BattleType::Normal, 0, 200, 20, 5}, {BattleType::Normal, 1, 30, 2, 30},
        {BattleType::Normal, 2, 1, 2, 15},    {BattleType::Normal, 6, 1, 2, 10},   {BattleType::Normal, 5, 300, 8, 5},
        {BattleType::Special, 0, 1, 20, 5},   {BattleType::Special, 3, 300, 10, 5}, {BattleType::Special, 5, 60, 4, 20},
    };
    for (const Case& c : cases) {
        Battle_Manager::WaveBonus w = Battle_Manager::WaveBonusOf(c.type, c.level, c.stage);
        EXPECT_EQ(w.bonus, c.bonus) << c.level << "@" << c.stage;
        EXPECT_FLOAT_EQ(w.seconds, c.seconds) << c.level << "@" << c.stage;
    }
}

TEST(BattleFigures, MonsterBracketSteps) {
    EXPECT_FLOAT_EQ(BattleSpawn_Script::MonsterBracketStep(50), 0);
    EXPECT_FLOAT_EQ(BattleSpawn_Script::MonsterBracketStep(51), 0.01f);
    EXPECT_FLOAT_EQ(BattleSpawn_Script::MonsterBracketStep(100), 0.01f);
    EXPECT_FLOAT_EQ(BattleSpawn_Script::MidBossBracketStep(51), 0);
    EXPECT_FLOAT_EQ(BattleSpawn_Script::BossBracketStep(51), 0.04f);
    EXPECT_FLOAT_EQ(BattleSpawn_Script::BossBracketStep(100), 0.08f);
    EXPECT_FLOAT_EQ(BattleSpawn_Script::BossBracketStep(401), 0.48f);
}

struct BattleTest : ::testing::Test {
    TempDir dir;
    GameFixture game{dir, "en"};
    Battle_Manager& bm = *Battle_Manager::Instance;
    Player_Data& profile = *Player_Data::Instance;

    void Enter(BattleType type, int stage) {
        Game_Manager::Instance->BattleEnter_Func(type, stage - 1);
        for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
        ASSERT_EQ(bm.battleState(), BattleState::Play);
    }
    // Frames until the result panel has shown its cards (or the limit).
    void PlayUntilResult(float seconds, bool walk) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            if (walk && bm.battleState() == BattleState::Play) {
                if (bm.playerClass->GetCollideCheck_Func(-1))
                    bm.OnMoveOver_Func();
                else
                    bm.OnMoveRight_Func();
            }
            game.engine().RunFrame(20000);
            if (bm.battleState() == BattleState::Result && bm.resultClass->gameObject()->activeSelf() &&
                !bm.resultClass->isRevealing)
                return;
        }
    }
};

TEST_F(BattleTest, StageOneBuildingHealthMonsterChoiceAndFiguresAtEntry) {
    Enter(BattleType::Normal, 1);
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    float expected = db.chickenHouseHp_Default * (db.chickenHouseHp_LevelPerBonus * 1 + 1);
    EXPECT_FLOAT_EQ(bm.chickenHouseClass->healthPoint_Max, expected);
    ASSERT_FALSE(bm.spawnEnemyIDList.empty());
    EXPECT_EQ(db.GetMonsterType_Func(bm.spawnEnemyIDList[0]), MonsterType::Melee);
    for (int id : bm.spawnEnemyIDList) {
        EXPECT_LE(db.monsterDataObjArr()[id].unlockLevel, 1);
        EXPECT_NE(db.GetMonsterType_Func(id), MonsterType::Boss);
    }
    // Stage 1: monsters have exactly their base figures.
    const BattleSpawn_Script* s = bm.spawnClassArr_Enemy[bm.spawnEnemyIDList[0]];
    EXPECT_FLOAT_EQ(s->unitData.healthPoint, s->unitData.init_healthPoint);
    EXPECT_EQ(bm.activeSapwnClassList_Ally.size(), 1u);  // a new party holds unit 0 only
    EXPECT_EQ(bm.activeSpawnClassList_MidEnemy.size(), 7u);
    EXPECT_FALSE(bm.battleTimer->gameObject()->activeSelf());
}

TEST_F(BattleTest, VictoryRecordsTheStageAndRewardsArriveOnlyWithTheButton) {
    SaveSystem_Manager::Instance->SaveDataStageFailCount(3);
    Enter(BattleType::Normal, 1);
    PlayUntilResult(300, true);
    ASSERT_EQ(bm.battleState(), BattleState::Result);
    ASSERT_TRUE(bm.lastVictory);
    EXPECT_EQ(profile.stageID_Normal(), 1);
    EXPECT_EQ(profile.stageID_Special(), 0);
    EXPECT_EQ(SaveSystem_Manager::Instance->LoadDataStageFailCount(), 0);
    ASSERT_GE(bm.rewardDataList.size(), 3u);
    int gold = bm.rewardDataList[0].rewardAmount;
    EXPECT_GT(gold, 2 * 1000);  // stage gold plus performance gold, doubled
    EXPECT_EQ(profile.goldValue, 1000);  // not yet
    EXPECT_EQ(bm.resultClass->btnText_Right->text, TranslationSystem_Manager::Instance->Raid());
    bm.resultClass->OnButton_Func(false);  // next stage
    EXPECT_EQ(profile.goldValue, 1000 + gold);
    EXPECT_EQ(profile.mineralValue, 30);
    EXPECT_EQ(Game_Manager::Instance->enteredStage, 2);
}

// What another opener of the file sees is what a start after a kill would load.
std::map<std::string, int> OnDisk(const std::filesystem::path& dir, const std::vector<std::string>& keys) {
    auto after = SettingsStore::Open(dir);
    std::map<std::string, int> out;
    for (const std::string& k : keys) out[k] = after->GetInt(k, -1);
    return out;
}

TEST_F(BattleTest, ABattleOutcomeIsOneCommitWithEveryReward) {
    SaveSystem_Manager::Instance->SaveDataStageFailCount(3);
    Enter(BattleType::Normal, 1);
    const std::vector<std::string> keys{"Stage_Normal", "failCount", "Wealth_Gold", "Wealth_Mineral"};
    std::map<std::string, int> before = OnDisk(dir.path(), keys);
    int commits = game.store().Commits();
    PlayUntilResult(300, true);
    ASSERT_EQ(bm.battleState(), BattleState::Result);
    ASSERT_TRUE(bm.lastVictory);
    ASSERT_GE(bm.rewardDataList.size(), 3u);
    const Reward_Data food = bm.rewardDataList[2];
    ASSERT_EQ(food.rewardType, RewardType::Food);
    std::string foodKey = "Inventory_" + std::to_string(food.rewardID) + "_FoodLevel";
    int foodBefore = profile.inventoryFoodDataArr[static_cast<std::size_t>(food.rewardID)].count;
    int gold = bm.rewardDataList[0].rewardAmount;

    // Killed while the panel is open: the stage, the count and every reward are on disk together.
    EXPECT_EQ(game.store().Commits(), commits + 1);
    std::map<std::string, int> after = OnDisk(dir.path(), keys);
    EXPECT_EQ(before["Stage_Normal"], 0);
    EXPECT_EQ(after["Stage_Normal"], 1);
    EXPECT_EQ(after["failCount"], 0);
    EXPECT_EQ(after["Wealth_Gold"], before["Wealth_Gold"] + gold);
    EXPECT_EQ(after["Wealth_Mineral"], before["Wealth_Mineral"] + 10);
    EXPECT_EQ(OnDisk(dir.path(), {foodKey})[foodKey], foodBefore + 1);
    // Memory gets them with the button, as the player sees it; the disk already holds them.
    EXPECT_EQ(profile.goldValue, before["Wealth_Gold"]);
    bm.resultClass->OnButton_Func(false);
    EXPECT_EQ(profile.goldValue, before["Wealth_Gold"] + gold);
    EXPECT_EQ(profile.inventoryFoodDataArr[static_cast<std::size_t>(food.rewardID)].count, foodBefore + 1);
    EXPECT_EQ(game.store().Commits(), commits + 1);
}

TEST_F(BattleTest, ADefeatCountsAndPaysInOneCommit) {
    Enter(BattleType::Normal, 1);
    for (int i = 0; i < 50 * 12; ++i) game.engine().RunFrame(20000);  // past the 10 s that pay gold
    int commits = game.store().Commits();
    bm.GameOver_Func(false);
    ASSERT_EQ(bm.battleState(), BattleState::Result);
    int gold = bm.rewardDataList[0].rewardAmount;
    EXPECT_GT(gold, 0);
    EXPECT_EQ(game.store().Commits(), commits + 1);
    std::map<std::string, int> after = OnDisk(dir.path(), {"failCount", "Wealth_Gold"});
    EXPECT_EQ(after["failCount"], 1);
    EXPECT_EQ(after["Wealth_Gold"], 1000 + gold);
}

TEST_F(BattleTest, GoldRewardFollowsStageTimeAndKills) {
    struct Case {
        bool victory;
        float time;
        int kills;
        int gold;
    } cases[] = {
        {true, 40, 10, 2250},     // G 1000 + P 125, doubled
        {false, 9.5f, 10, 0},     // too short: listed, but nothing
        {false, 10, 0, 50},       // 2 x P
        {true, 5000, 900, 4000},  // performance gold never exceeds the stage gold
    };
    for (const Case& c : cases) {
        bm.battleID = 1;
        bm.battleTime = c.time;
        bm.killCount = c.kills;
        bm.goldBonus = 0;
        bm.rewardDataList.clear();
        bm.GetRewardGold_Func(c.victory);
        ASSERT_EQ(bm.rewardDataList.size(), 1u);
        EXPECT_EQ(bm.rewardDataList[0].rewardAmount, c.gold) << c.time;
    }
}

TEST_F(BattleTest, DeathCountsAFailedAttemptASurrenderDoesNot) {
    Enter(BattleType::Normal, 1);
    bm.GameOver_Func(true);
    EXPECT_EQ(bm.battleState(), BattleState::Result);
    EXPECT_EQ(SaveSystem_Manager::Instance->LoadDataStageFailCount(), 0);
    PlayUntilResult(5, false);
    bm.resultClass->OnButton_Func(false);  // retry the same stage
    EXPECT_EQ(Game_Manager::Instance->enteredStage, 1);
    for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
    bm.playerClass->Damaged_Func(1e9f);
    EXPECT_EQ(bm.battleState(), BattleState::Result);
    EXPECT_FALSE(bm.lastVictory);
    EXPECT_EQ(SaveSystem_Manager::Instance->LoadDataStageFailCount(), 1);
}

// The building stays on the field between battles; a retry must not give it a second attack
// cycle beside the first (it would strike twice as often in every battle it survives).
TEST_F(BattleTest, ABuildingThatSurvivesABattleStrikesAtTheSamePaceInTheNext) {
    Enter(BattleType::Normal, 1);
    const ChickenHouse_Script& house = *bm.chickenHouseClass;
    const int routines = RoutineScheduler::Current().CountOn(&house);
    ASSERT_GT(routines, 0);
    for (int battle = 0; battle < 3; ++battle) {
        bm.GameOver_Func(true);
        PlayUntilResult(5, false);
        bm.resultClass->OnButton_Func(false);  // retry
        for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
        ASSERT_EQ(bm.battleState(), BattleState::Play);
        EXPECT_EQ(RoutineScheduler::Current().CountOn(&house), routines) << "retry " << battle + 1;
    }
}

// A retry after a defeat and the next stage after a victory are entered from the result: the
// hero starts them at the party's door, as from the lobby, not where it fell or won.
TEST_F(BattleTest, TheHeroStartsARetryAndTheNextStageAtThePartysDoor) {
    Enter(BattleType::Normal, 1);
    const float start = bm.playerClass->transform().position().x;
    for (bool victory : {false, true}) {
        bm.playerClass->transform().SetPosition({60, 0, 0});  // deep in the field, by the monsters
        if (victory)
            bm.GameClear_Func();
        else
            bm.GameOver_Func(true);
        PlayUntilResult(5, false);
        bm.resultClass->OnButton_Func(false);  // retry, or the next stage
        for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
        ASSERT_EQ(bm.battleState(), BattleState::Play);
        EXPECT_FLOAT_EQ(bm.playerClass->transform().position().x, start) << (victory ? "next stage" : "retry");
    }
}

TEST_F(BattleTest, LosingFocusPausesAndThePauseButtonBringsItBack) {
    Enter(BattleType::Normal, 1);
    game.engine().device().SetFocusLost(true);
    EXPECT_EQ(Time::timeScale(), 0.f);
    ASSERT_NE(bm.pauseClass, nullptr);
    EXPECT_TRUE(bm.pauseClass->isShown());
    float t = bm.battleTime;
    game.engine().RunFrames(30, 20000);
    EXPECT_EQ(bm.battleTime, t);  // the clock stands still
    EXPECT_EQ(bm.battleState(), BattleState::Play);
    bm.pauseClass->Resume_Func();
    EXPECT_FALSE(bm.pauseClass->isShown());
    EXPECT_EQ(Time::timeScale(), 1.f);
    game.engine().RunFrames(5, 20000);
    EXPECT_GT(bm.battleTime, t);
}

TEST_F(BattleTest, ASpecialBattleIsWonByOutlastingItsCountdown) {
    Enter(BattleType::Special, 1);
    EXPECT_TRUE(bm.battleTimer->gameObject()->activeSelf());
    // The hero stays at the start, well away from the building; the allies hold the line.
    bm.playerClass->SetControlOut_Func(true);
    PlayUntilResult(200, false);
    ASSERT_EQ(bm.battleState(), BattleState::Result);
    EXPECT_TRUE(bm.lastVictory);
    EXPECT_NEAR(bm.battleTime, 180.f, 1.5f);
    EXPECT_EQ(bm.battleTimer->text, "00 : 00");
    EXPECT_EQ(profile.stageID_Special(), 1);
}

}  // namespace
