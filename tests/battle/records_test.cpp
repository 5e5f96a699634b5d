// Records and statistics: what a battle leaves in the store for the stage-select cards and the
// statistics page, and that they travel with an export.
#include <gtest/gtest.h>

#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "data/ContentData.h"
#include "data/DataBase_Manager.h"
#include "data/ProfileTransfer.h"
#include "data/SaveSystem_Manager.h"
#include "data/StageRecords.h"
#include "platform/log.h"
#include "support/game_fixture.h"

namespace {

using namespace stage_records;

TEST(StageStars, OneForTheVictoryOneForTheHerosHealthOneForThePar) {
    struct Case {
        bool victory;
        float lowest, seconds;
        int stars;
    } cases[] = {
        {false, 1.0f, 10, 0},   // a defeat earns nothing, however it went
        {true, 0.2f, 200, 1},   // won
        {true, 0.5f, 200, 2},   // won, the hero never below half (half itself counts)
        {true, 0.49f, 95, 2},   // won under par (par itself counts)
        {true, 0.8f, 60, 3},
    };
    for (const Case& c : cases) {
        BattleOutcome o;
        o.victory = c.victory;
        o.heroLowestHealth = c.lowest;
        o.seconds = c.seconds;
        EXPECT_EQ(StarsOf(o, 95), c.stars) << c.victory << " " << c.lowest << " " << c.seconds;
    }
    Tuning_Data t;
    t.parSeconds_Base = 90;
    t.parSeconds_PerStage = 5;
    t.b_min_setting = 3;
    EXPECT_EQ(ParSeconds(t, BattleType::Normal, 1), 90);
    EXPECT_EQ(ParSeconds(t, BattleType::Normal, 4), 105);
    EXPECT_EQ(ParSeconds(t, BattleType::Special, 4), 180);  // its countdown
}

class RecordsTest : public ::testing::Test {
protected:
    TempDir dir;
    GameFixture game{dir, "en"};
    Battle_Manager& bm = *Battle_Manager::Instance;
    SaveSystem_Manager& save = *SaveSystem_Manager::Instance;
    // The kills when the battle was decided: the ones the sweep of a victory adds come later.
    int killsAtEnd = -1;

    // Plays stage `stage` with the hero walking on (or standing), to the result panel.
    void Play(int stage, bool walk, float surrenderAt = 1e9f) {
        Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, stage - 1);
        killsAtEnd = -1;
        for (int i = 0; i < 50 * 900; ++i) {
            if (bm.battleState() == BattleState::Play) {
                if (walk && bm.playerClass->GetCollideCheck_Func(-1))
                    bm.OnMoveOver_Func();
                else if (walk)
                    bm.OnMoveRight_Func();
                if (bm.battleTime >= surrenderAt) bm.GameOver_Func(true);
            }
            game.engine().RunFrame(20000);
            if (bm.battleState() == BattleState::Result && killsAtEnd < 0) killsAtEnd = bm.killCount;
            if (bm.battleState() == BattleState::Result && bm.resultClass->gameObject()->activeSelf() &&
                !bm.resultClass->isRevealing)
                break;
        }
        ASSERT_EQ(bm.battleState(), BattleState::Result);
    }
    void Leave() { bm.resultClass->OnButton_Func(true); }
};

TEST_F(RecordsTest, ABattleLeavesItsStageRecordAndTheStatisticsAndOnlyBetterFiguresReplaceThem) {
    Play(1, true);
    ASSERT_TRUE(bm.lastVictory);
    const float won = bm.battleTime;
    const int kills = killsAtEnd;
    const float lowest = bm.heroLowestHealth;
    EXPECT_LE(lowest, 1.f);
    int gold = 0, minerals = 0;
    for (const Reward_Data& r : bm.rewardDataList)
        if (r.rewardType == RewardType::Wealth) (r.rewardID == 0 ? gold : minerals) += r.rewardAmount;
    Leave();

    StageRecord r = Load(save, BattleType::Normal, 1);
    EXPECT_EQ(r.bestCentis, static_cast<int>(std::lround(won * 100)));
    // The kills as the battle was decided, within the frame that decided it.
    EXPECT_LE(r.mostKills, kills);
    EXPECT_GE(r.mostKills, kills - 3);
    EXPECT_GT(r.mostKills, 0);
    BattleOutcome o{BattleType::Normal, 1, true, won, r.mostKills, lowest, 0, 0};
    EXPECT_EQ(r.stars, StarsOf(o, ParSeconds(DataBase_Manager::Instance->content().tuning, BattleType::Normal, 1)));
    EXPECT_GE(r.stars, 1);
    PlayStats s = LoadStats(save);
    EXPECT_EQ(s.battles, 1);
    EXPECT_EQ(s.victories, 1);
    EXPECT_EQ(s.kills, r.mostKills);
    EXPECT_EQ(s.goldEarned, gold);
    EXPECT_EQ(s.mineralsEarned, minerals);
    EXPECT_GT(minerals, 0);

    // A surrender on the same stage: a battle, no victory; fewer kills and no time replace nothing.
    Play(1, false, 5);
    Leave();
    StageRecord after = Load(save, BattleType::Normal, 1);
    EXPECT_EQ(after.bestCentis, r.bestCentis);
    EXPECT_EQ(after.mostKills, r.mostKills);
    EXPECT_EQ(after.stars, r.stars);
    s = LoadStats(save);
    EXPECT_EQ(s.battles, 2);
    EXPECT_EQ(s.victories, 1);
    EXPECT_FALSE(game.store().HasKey(Key(BattleType::Normal, 2, "Stars")));

    // Kept over a restart, as every saved figure.
    game.Restart();
    EXPECT_EQ(Load(*SaveSystem_Manager::Instance, BattleType::Normal, 1).bestCentis, r.bestCentis);
}

TEST_F(RecordsTest, TheBestTimeIsTheFastestVictoryAndTheStarsTheMostOfOneBattle) {
    auto won = [](float seconds, int kills, float lowest) {
        return BattleOutcome{BattleType::Special, 5, true, seconds, kills, lowest, 10, 1};
    };
    Record(save, won(100, 10, 0.9f), 90);  // two stars
    Record(save, won(80, 5, 0.1f), 90);    // faster (two stars: under par), fewer kills
    Record(save, won(120, 7, 0.2f), 90);   // slower, one star
    StageRecord r = Load(save, BattleType::Special, 5);
    EXPECT_EQ(r.bestCentis, 8000);
    EXPECT_EQ(r.mostKills, 10);
    EXPECT_EQ(r.stars, 2);
    Record(save, won(85, 1, 0.6f), 90);
    EXPECT_EQ(Load(save, BattleType::Special, 5).stars, 3);
    EXPECT_EQ(Load(save, BattleType::Normal, 5).stars, 0);  // the other type's stage is its own
    EXPECT_EQ(LoadStats(save).goldEarned, 40);
}

TEST_F(RecordsTest, TimePlayedCountsTheForegroundInWholeSecondsAndIsWrittenOnLeaving) {
    game.engine().RunFrames(1500, 20000);  // 30 s in the lobby: counted, not yet written
    EXPECT_EQ(LoadStats(save).secondsPlayed, 0);
    const auto foreground = game.engine().time().unscaledUs;
    game.engine().device().SetFocusLost(true);  // to the background: written now
    game.engine().RunFrames(1500, 20000);       // the background is not play
    const int played = static_cast<int>(foreground / 1'000'000);
    EXPECT_EQ(LoadStats(save).secondsPlayed, played);
    EXPECT_GE(played, 30);
    game.engine().device().SetFocusLost(false);
    // A battle's time goes with its outcome.
    Play(1, false, 5);
    PlayStats s = LoadStats(save);
    EXPECT_GE(s.secondsPlayed, played + 5);
    EXPECT_EQ(s.battles, 1);
    game.Restart();
    EXPECT_EQ(LoadStats(*SaveSystem_Manager::Instance).secondsPlayed, s.secondsPlayed);
}

TEST_F(RecordsTest, RecordsTravelWithAnExportAndAnImportRefusesOnesTheGameNeverWrites) {
    Play(1, true);
    Leave();
    auto table = ProfileKeyTable(ProfileShape::Of(DataBase_Manager::Instance->content()));
    ProfileValues values;
    std::string why;
    ASSERT_TRUE(profile_transfer::Read(game.store(), table, values, why)) << why;
    EXPECT_EQ(values.at(Key(BattleType::Normal, 1, "MostKills")), values.at("Stats_Kills"));
    EXPECT_GT(values.at("Stats_Kills"), 0);
    EXPECT_EQ(values.at("Stats_Battles"), 1);
    const std::string file = profile_transfer::ToJson(values, table);
    ProfileValues back;
    ASSERT_TRUE(profile_transfer::FromJson(file, table, back, why)) << why;
    EXPECT_EQ(back, values);

    for (const char* bad : {"Record_Normal_1_Stars\": 4", "Record_Normal_0_Stars\": 1", "Record_Normal_01_Stars\": 1",
                            "Record_Normal_1_Medals\": 1", "Stats_Kills\": -3"}) {
        ProfileValues v = values;
        std::string key(bad, std::string_view(bad).find('"'));
        int value = std::stoi(std::string(bad).substr(std::string(bad).find(':') + 1));
        v[key] = value;
        // Written as the game would write the file, so only the value check can refuse it.
        std::string text = profile_transfer::ToJson(v, table);
        EXPECT_FALSE(profile_transfer::FromJson(text, table, back, why)) << bad;
        EXPECT_NE(why.find(key), std::string::npos) << bad << ": " << why;
    }
}

}  // namespace
