// The battle speed button: x2 runs two game frames a shown frame while a battle is on, is saved
// at once, and stays through the pause, the result and a restart of the game.
#include <gtest/gtest.h>

#include "battle/BattleSpeed_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "core/Game_Manager.h"
#include "data/ProfileKeys.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "support/game_fixture.h"

namespace {

// Runs a whole game on a temporary profile and compares the speed in three places: the button's
// label, the device's frames per shown frame and the stored key. Each test enters a battle before
// it looks at the button, and restarts the game to see what a stored value becomes at load.
class BattleSpeedTest : public ::testing::Test {
protected:
    // Declared before game, whose initialiser takes it; members are built in this order and
    // destroyed in reverse.
    TempDir dir;
    GameFixture game{dir, "en"};

    Button* SpeedButton() {
        SceneObject* o = game.engine().scene().Find("Canvas/BattleUI/Speed");
        return o ? o->GetComponent<Button>() : nullptr;
    }
    std::string Label() { return game.engine().scene().Find("Canvas/BattleUI/Speed/Label")->GetComponent<Text>()->text; }
    int PerShown() { return game.engine().device().framesPerShown; }
    void Enter() {
        Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, 0);
        game.engine().RunFrames(2, 20000);
    }
};

TEST_F(BattleSpeedTest, TheButtonDoublesTheBattleAndTheChoiceStaysThroughPauseResultAndRestart) {
    Enter();
    ASSERT_NE(SpeedButton(), nullptr);
    // The UTF-8 bytes of the multiplication sign; the literal is split because a digit straight
    // after \x97 would be read as part of the escape.
    EXPECT_EQ(Label(), "\xC3\x97" "1");
    EXPECT_EQ(PerShown(), 1);
    // The default speed is not written; the key appears with the first click.
    EXPECT_FALSE(game.store().HasKey(kBattleSpeedKey));

    SpeedButton()->Click();
    EXPECT_EQ(Label(), "\xC3\x97" "2");
    EXPECT_EQ(PerShown(), 2);
    EXPECT_EQ(game.store().GetInt(kBattleSpeedKey), 2);

    Battle_Manager& bm = *Battle_Manager::Instance;
    // The cap of 600 frames ends the wait even if Play never comes.
    for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
    bm.Pause_Func();
    game.engine().RunFrames(3, 20000);
    bm.Pause_Func();  // resumed
    game.engine().RunFrames(3, 20000);
    EXPECT_EQ(PerShown(), 2);

    bm.GameOver_Func(true);  // the result panel shows at x1 ...
    game.engine().RunFrames(3, 20000);
    EXPECT_EQ(PerShown(), 1);
    // The panel's button is pressed only once the reveal has ended.
    for (int i = 0; i < 600 && bm.resultClass->isRevealing; ++i) game.engine().RunFrame(20000);
    bm.resultClass->OnButton_Func(false);  // ... and the next battle is at x2 again
    game.engine().RunFrames(2, 20000);
    EXPECT_EQ(PerShown(), 2);

    game.Restart();
    Enter();
    EXPECT_EQ(Label(), "\xC3\x97" "2");
    EXPECT_EQ(PerShown(), 2);
    SpeedButton()->Click();
    EXPECT_EQ(PerShown(), 1);
    EXPECT_EQ(game.store().GetInt(kBattleSpeedKey), 1);
}

TEST_F(BattleSpeedTest, AStoredValueTheButtonNeverWritesIsBoundedAndRepaired) {
    game.store().SetInt(kBattleSpeedKey, 7);
    game.Restart();
    Enter();
    EXPECT_EQ(Label(), "\xC3\x97" "2");
    EXPECT_EQ(game.store().GetInt(kBattleSpeedKey), 2);
    // Text under an integer key falls back to 1, not to the 2 stored just before.
    game.store().SetString(kBattleSpeedKey, "fast");
    game.Restart();
    Enter();
    EXPECT_EQ(Label(), "\xC3\x97" "1");
    EXPECT_EQ(PerShown(), 1);
    EXPECT_EQ(game.store().GetInt(kBattleSpeedKey), 1);
}

}  // namespace
