// Start-up and the game-state entries, driven through the real scene headless.
#include <gtest/gtest.h>

#include <utility>

#include "core/Game_Manager.h"
#include "core/TranslationSystem_Manager.h"
#include "core/Vintrel_Library.h"
#include "data/Player_Data.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

// Members are destroyed in reverse order: the scene goes before the engine it was built in, and
// the store before the folder it was opened on. Keep that order when adding members.
struct StartUp : ::testing::Test {
    TempDir dir;
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir.path());
    Engine engine{3};
    GameScene scene;
    // Returns void because ASSERT_TRUE can only be used in such a function. An empty lang is not
    // used here; each test names its language, so the result does not depend on the machine's
    // locale.
    void Build(const std::string& lang) {
        std::string error;
        ASSERT_TRUE(scene.Build(engine, {"", lang, store.get()}, error)) << error;
        // The object pool builds one pool per frame; the rest of start-up follows at once.
        ASSERT_TRUE(GameFixture::RunUntilLobby(engine));
    }
};

TEST_F(StartUp, TheLobbyIsEnteredInTheFrameLoadingEndsAndTheCaptionBlinks) {
    Build("en");
    EXPECT_EQ(Game_Manager::Instance->gameState, GameState::Lobby);
    EXPECT_TRUE(scene.loadingBtn->interactable);
    EXPECT_EQ(scene.loadingText->text, scene.translation().PressToStartArr());
    EXPECT_EQ(scene.translation().languageTypeID, 1);
    // One frame of zero length runs before time is measured. The 15 frames of 16667 microseconds
    // then add up to 0.25 s and the next 30 bring the total to 0.75 s, so the two alpha samples
    // lie on either side of the turn at 0.5 s.
    engine.RunFrame(0);
    engine.RunFrames(15, 16667);  // 0.25 s into the fade-out of the caption
    float a = scene.loadingText->color.a;
    EXPECT_GT(a, 0.1f);
    EXPECT_LT(a, 0.5f);
    engine.RunFrames(30, 16667);  // past 0.5 s it comes back
    EXPECT_GT(scene.loadingText->color.a, a);
    scene.loadingBtn->Click();
    EXPECT_FALSE(scene.loadingBtn->gameObject()->activeSelf());
}

// The last check matters because two empty strings would also compare equal.
TEST_F(StartUp, KoreanCaptionsWhenAskedFor) {
    Build("ko");
    EXPECT_EQ(scene.translation().languageTypeID, 0);
    EXPECT_EQ(scene.loadingText->text, scene.translation().PressToStartArr());
    EXPECT_NE(scene.translation().PressToStartArr(), "");
}

TEST_F(StartUp, BattleEntryPlaysTheStageAfterTheProgress) {
    Build("en");
    Game_Manager& gm = *Game_Manager::Instance;
    Player_Data& p = *Player_Data::Instance;
    // With next at -1 the stage is the progress of the chosen type plus one: Normal with progress
    // 7 enters 8, Special with progress 2 enters 3. A given next replaces the progress, so 4
    // enters 5 although the progress is 7. BattleType::None enters stage 0 whatever the progress.
    struct Case {
        BattleType type;
        int progressNormal, progressSpecial, next, stage;
    } cases[] = {
        {BattleType::Normal, 0, 0, -1, 1},
        {BattleType::Normal, 7, 0, -1, 8},
        {BattleType::Special, 7, 2, -1, 3},
        {BattleType::Normal, 7, 0, 4, 5},
        {BattleType::None, 7, 2, -1, 0},
    };
    for (const Case& c : cases) {
        // Both counters are written for each case, since the same player data serves the whole
        // loop and would otherwise carry over the previous figures.
        p.SetStageID_Func(BattleType::Normal, c.progressNormal);
        p.SetStageID_Func(BattleType::Special, c.progressSpecial);
        gm.BattleEnter_Func(c.type, c.next);
        EXPECT_EQ(gm.gameState, GameState::Battle);
        EXPECT_EQ(gm.enteredStage, c.stage);
        gm.LobbyEnter_Func();
        EXPECT_EQ(gm.gameState, GameState::Lobby);
    }
}

TEST_F(StartUp, TheWiringIsWholeAfterBuildingAndEachMissingReferenceIsNamed) {
    Build("en");
    Game_Manager& gm = *Game_Manager::Instance;
    EXPECT_EQ(gm.CheckWiring_Func(), "");
    // Clears one reference, asks for the report, then puts the reference back before returning, so
    // each call sees exactly one gap. The parameter is auto& because the references have different
    // pointer types and the member itself must change.
    auto missing = [&gm](auto& reference) {
        auto kept = std::exchange(reference, nullptr);
        std::string line = gm.CheckWiring_Func();
        reference = kept;
        return line;
    };
    EXPECT_EQ(missing(gm.translationSystem), "Game_Manager.translationSystem is not set");
    EXPECT_EQ(missing(gm.databaseClass), "Game_Manager.databaseClass is not set");
    EXPECT_EQ(missing(gm.battleClass), "Game_Manager.battleClass is not set");
    EXPECT_EQ(missing(gm.soundManager), "Game_Manager.soundManager is not set");
    EXPECT_EQ(missing(gm.content), "Game_Manager.content is not set");
    // Shows that the helper restored everything; a reference left null would be named here.
    EXPECT_EQ(gm.CheckWiring_Func(), "");
}

TEST(Vintrel, TextConversions) {
    EXPECT_TRUE(Vintrel_Library::ToBool("T"));
    EXPECT_TRUE(Vintrel_Library::ToBool("1"));
    EXPECT_TRUE(Vintrel_Library::ToBool("TRUE"));
    EXPECT_TRUE(Vintrel_Library::ToBool("True"));
    // Only certain spellings count as true: all lower case does not, although TRUE and True do.
    EXPECT_FALSE(Vintrel_Library::ToBool("true"));
    EXPECT_FALSE(Vintrel_Library::ToBool(""));
    EXPECT_FALSE(Vintrel_Library::ToBool("F"));
    EXPECT_EQ(Vintrel_Library::ToInt(""), 0);
    EXPECT_EQ(Vintrel_Library::ToInt(" -3 "), -3);
    EXPECT_FLOAT_EQ(Vintrel_Library::ToFloat("abc"), 0);
    EXPECT_FLOAT_EQ(Vintrel_Library::ToFloat("1,000.5"), 1000.5f);
    // Enum names are matched without regard to case.
    EXPECT_EQ(Vintrel_Library::ToEnum<LobbyState>("storeroom"), LobbyState::StoreRoom);
    // Capturing begins only now, so the two bugs expected below belong to the two calls that
    // follow: a fraction given to ToInt yields 0, and an unknown enum name yields the value -1.
    LogCapture log;
    EXPECT_EQ(Vintrel_Library::ToInt("4.0"), 0);
    EXPECT_EQ(ToValue(Vintrel_Library::ToEnum<LobbyState>("nowhere")), -1);
    EXPECT_EQ(log.Bugs().size(), 2u);
}

TEST(Vintrel, FadeRoutinesStepPerFixedStepAndOvershootByOneStep) {
    Engine engine;
    SceneObject* o = engine.scene().Create("fade");
    Image* image = o->AddComponent<Image>();
    // The routine has to be started from a component, and this empty one exists only for that.
    struct Host : Cloneable<Host> {};
    Host* host = o->AddComponent<Host>();
    host->StartRoutine(Vintrel_Library::SetFadeIn_Cor(0.1f, image, 1.f));  // 0.2 per step
    engine.RunFrame(0);
    int steps = 0;
    // The limit of 20 steps ends the loop if the alpha never reaches 1. Each frame of 20000
    // microseconds is 0.02 s, and 0.02 / 0.1 gives the 0.2 per step.
    while (image->color.a < 1.f && steps < 20) {
        engine.RunFrame(20000);
        ++steps;
    }
    EXPECT_NEAR(image->color.a, 1.2f, 1e-4);  // tests before stepping: one step past the bound
}

}  // namespace
