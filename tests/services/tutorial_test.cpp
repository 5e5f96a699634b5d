// The tutorials on the real game headless: a new player's first sequence through the window's tap
// area, the start and advance rules, a step without a speech box, a step a tap cannot advance,
// flags saved across a restart, windows framing the real widgets, texts inside the box in both
// languages, and the step files the loader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lobby/LobbyUI_Parent.h"
#include "lobby/QuestRoom_Script.h"
#include "lobby/StageSelect_Script.h"
#include "lobby/TrophyRoom_Script.h"
#include "data/ContentLoader.h"
#include "lobby/lobby_game.h"
#include "lobby/room_fixture.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/utf8.h"
#include "platform/sdl/offscreen.h"
#include "scene/TutorialBuilder.h"
#include "services/TutorialBox_Script.h"
#include "services/TutorialPannel_Script.h"
#include "services/TutorialSystem_Manager.h"

namespace {

TutorialSystem_Manager& T() { return *TutorialSystem_Manager::Instance; }

CanvasRect Bounds(LobbyGame& g, const std::string& path) {
    CanvasRect r;
    SceneObject* o = g.Widget(path);
    EXPECT_NE(o, nullptr) << path;
    if (o) {
        EXPECT_TRUE(CanvasBoundsOf(*o, r)) << path;
    }
    return r;
}

Vector2 Middle(const CanvasRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

bool Inside(const CanvasRect& inner, const CanvasRect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

// The button a finger at that canvas point reaches, as the pointer router finds it.
Button* ButtonAt(LobbyGame& g, Vector2 at) {
    CanvasLayout layout;
    layout.Build(g.engine().scene(), nullptr);
    return layout.HitButton(at);
}

// A tap in the middle of the highlighted window, through whatever takes it there.
void TapWindow(LobbyGame& g) {
    Button* b = ButtonAt(g, Middle(Bounds(g, "Tutorial/Window")));
    ASSERT_NE(b, nullptr);
    b->Press();
    b->Release();
    b->Click();
    g.Frames(2);
}

bool Shown(LobbyGame& g, const std::string& path) {
    SceneObject* o = g.Widget(path);
    return o && o->activeInHierarchy();
}

}  // namespace

TEST(Tutorial, ANewPlayerIsLedFromTheLobbyIntoTheFirstBattleByThreeTaps) {
    LobbyGame g("en", false);
    ASSERT_EQ(T().activeTutorialType, TutorialType::FirstTutorial);
    EXPECT_EQ(T().tutorialID, 0);
    EXPECT_TRUE(Shown(g, "Tutorial/Window"));
    EXPECT_EQ(g.TextOf("Tutorial/Box/Text"), T().tutorialDataArr_FirstTutorial[0].chatContent[1]);
    // The dims swallow a press beside the window: the room buttons do not open.
    CanvasRect window = Bounds(g, "Tutorial/Window");
    CanvasRect trophy = Bounds(g, "MenuGroup/MainLobby/TrophyRoom");
    ASSERT_FALSE(Inside(trophy, window));
    EXPECT_EQ(ButtonAt(g, Middle(trophy)), nullptr);

    TapWindow(g);
    EXPECT_EQ(T().tutorialID, 1);
    // The window frames the real raid button, wherever the lobby's layout put it.
    EXPECT_TRUE(Inside(Bounds(g, "MenuGroup/MainLobby/StageSelect"), Bounds(g, "Tutorial/Window")));
    EXPECT_FALSE(Shown(g, "MenuGroup/StageSelect"));

    TapWindow(g);
    EXPECT_EQ(T().tutorialID, 2);
    EXPECT_TRUE(g.lobby().stageSelectClass->SceneActive);
    g.Seconds(1);  // the room's opening: the window follows the Start button as it grows
    EXPECT_TRUE(Inside(Bounds(g, "MenuGroup/StageSelect/Normal/Start"), Bounds(g, "Tutorial/Window")));
    EXPECT_FALSE(g.profile().isTutorial_FirstTutorial);

    TapWindow(g);
    EXPECT_TRUE(g.profile().isTutorial_FirstTutorial);
    EXPECT_EQ(g.store().GetString("Tutorial_FirstTutorial"), "T");
    EXPECT_EQ(T().activeTutorialType, TutorialType::None);
    EXPECT_FALSE(Shown(g, "Tutorial"));
    EXPECT_EQ(g.battle().battleType, BattleType::Normal);
    // The hero's entry into the first battle brings the control guide.
    for (int i = 0; i < 900 && g.battle().battleState() != BattleState::Play; ++i) g.Frames(1);
    EXPECT_EQ(T().activeTutorialType, TutorialType::ControlGuide);
    // Nothing else was completed or saved on the way.
    EXPECT_FALSE(g.profile().isTutorial_ControlGuide);
    EXPECT_EQ(g.store().GetString("Tutorial_ControlGuide", "absent"), "absent");
}

TEST(Tutorial, AStartWhileAnotherShowsIsIgnoredAndAnAdvanceWithNothingShowingCompletesNothing) {
    LobbyGame g("ko", false);
    Player_Data& p = g.profile();
    T().Deactive_Func();
    // Past the first two sequences (in memory only: the store keeps none of the flags).
    p.isTutorial_FirstTutorial = p.isTutorial_PartySetting = true;
    T().OnTutorial_Func(TutorialType::Skill, true);
    T().OnButton_Func();
    ASSERT_EQ(T().activeTutorialType, TutorialType::Skill);
    ASSERT_EQ(T().tutorialID, 1);
    // The trophy room's own tutorial does not start over the showing one, nor resets it.
    g.lobby().Enter_Func("TrophyRoom");
    EXPECT_EQ(T().activeTutorialType, TutorialType::Skill);
    EXPECT_EQ(T().tutorialID, 1);
    T().OnButton_Func();
    EXPECT_TRUE(p.isTutorial_Skill);
    EXPECT_FALSE(p.isTutorial_Museum);
    g.lobby().Exit_Func(LobbyState::TrophyRoom);
    g.Seconds(0.5f);
    // A later entry starts it.
    g.lobby().Enter_Func("TrophyRoom");
    EXPECT_EQ(T().activeTutorialType, TutorialType::Museum);
    EXPECT_EQ(T().tutorialID, 0);
    T().Deactive_Func();

    // Advances with nothing showing: the step number moves, nothing shows, nothing completes.
    for (int i = 0; i < 5; ++i) T().OnButton_Func();
    EXPECT_EQ(T().activeTutorialType, TutorialType::None);
    EXPECT_EQ(T().tutorialID, 5);
    EXPECT_FALSE(Shown(g, "Tutorial"));
    EXPECT_FALSE(p.isTutorial_Museum);
    EXPECT_EQ(g.store().GetString("Tutorial_Museum", "absent"), "absent");
    T().OnTutorial_Func(TutorialType::Museum, true);  // the next start begins at step 0
    EXPECT_EQ(T().tutorialID, 0);
    EXPECT_TRUE(Shown(g, "Tutorial/Window"));
}

TEST(Tutorial, AStepWithoutABoxShowsOnlyTheWindowAndAStepThatCannotBeTappedLetsTheRealButtonThrough) {
    LobbyGame g("ko");
    std::vector<TutorialData>& steps = T().tutorialDataArr_Museum;
    steps[0].chatBoxPos = ChatBoxPos::None;
    steps[1].isButtonDisable = true;
    steps[1].target = {"MenuGroup/MainLobby/QuestRoom"};
    g.profile().isTutorial_Museum = false;
    T().OnTutorial_Func(TutorialType::Museum, true);
    EXPECT_TRUE(Shown(g, "Tutorial/Window"));
    EXPECT_FALSE(Shown(g, "Tutorial/Box"));
    EXPECT_TRUE(Shown(g, "Tutorial/Window/Tap"));

    TapWindow(g);
    ASSERT_EQ(T().tutorialID, 1);
    EXPECT_TRUE(Shown(g, "Tutorial/Box"));
    EXPECT_FALSE(Shown(g, "Tutorial/Window/Tap"));
    // The press in the window reaches the framed button itself, and the step stays.
    Button* under = ButtonAt(g, Middle(Bounds(g, "MenuGroup/MainLobby/QuestRoom")));
    EXPECT_EQ(under, g.Widget("MenuGroup/MainLobby/QuestRoom")->GetComponent<Button>());
    TapWindow(g);
    EXPECT_EQ(T().tutorialID, 1);
    EXPECT_EQ(T().activeTutorialType, TutorialType::Museum);
    EXPECT_TRUE(g.lobby().questRoomClass->SceneActive);
    EXPECT_FALSE(g.profile().isTutorial_Museum);
}

TEST(Tutorial, ACompletedSequenceIsSavedAndNeverShownAgainAfterARestart) {
    TempDir dir;
    GameFixture game(dir);
    ASSERT_TRUE(game.built()) << game.error();
    ASSERT_EQ(T().activeTutorialType, TutorialType::FirstTutorial);
    // A first run writes no tutorial flag.
    EXPECT_EQ(game.store().GetString("Tutorial_FirstTutorial", "absent"), "absent");
    for (int i = 0; i < 3; ++i) T().OnButton_Func();
    EXPECT_EQ(game.store().GetString("Tutorial_FirstTutorial"), "T");
    game.Restart();
    ASSERT_TRUE(Player_Data::Instance->isTutorial_FirstTutorial);
    // Back in the lobby the next sequence is the party's, not the first one again.
    EXPECT_EQ(T().activeTutorialType, TutorialType::PartySetting);
}

TEST(Tutorial, EveryWindowFramesWidgetsThatExistAndEveryTextFitsTheBoxInBothLanguages) {
    for (const char* lang : {"ko", "en"}) {
        LobbyGame g(lang);
        std::string error;
        OffscreenRenderer* r = OffscreenRenderer::Install(g.engine(), {}, error);
        ASSERT_NE(r, nullptr) << error;
        RenderAssets& assets = *r->assets();
        for (int k = 0; k < TutorialSystem_Manager::kTypes; ++k) {
            auto type = static_cast<TutorialType>(k);
            const std::vector<TutorialData>& steps = *T().Steps(type);
            ASSERT_EQ(static_cast<int>(steps.size()), TutorialSystem_Manager::CompletesAt(type)) << ToName(type);
            for (std::size_t s = 0; s < steps.size(); ++s) {
                const std::string at = std::string(ToName(type)) + " step " + std::to_string(s) + " (" + lang + ")";
                for (const std::string& path : steps[s].target) {
                    // A room whose screen is still a bare placeholder panel has nothing to frame
                    // yet; its paths are checked once its widgets are built.
                    std::size_t cut = path.find('/', path.find('/') + 1);
                    SceneObject* room = cut == std::string::npos ? nullptr : g.Widget(path.substr(0, cut));
                    if (room && room->childCount() == 0 && path.rfind("MenuGroup/", 0) == 0) continue;
                    EXPECT_NE(g.Widget(path), nullptr) << at << ": " << path;
                }
                if (steps[s].chatBoxPos == ChatBoxPos::None) continue;
                // Step s as it shows (the window over its targets, the box at its point).
                T().pannelClass->OnTutorial_Func(steps[s]);
                T().boxClass->OnTutorial_Func(steps[s]);
                r->Build(g.engine().scene());
                const UiNode* box = nullptr;
                for (const UiNode& n : r->canvas().nodes())
                    if (n.text && n.object == g.Widget("Tutorial/Box/Text")) box = &n;
                ASSERT_NE(box, nullptr) << at;
                EXPECT_EQ(box->text->text, steps[s].chatContent[lang == std::string("ko") ? 0 : 1]) << at;
                SceneRenderer::TextFit fit = r->FitText(*box);
                EXPECT_FALSE(fit.brokeWord) << at;
                EXPECT_LE(fit.width, box->rect.width + 0.5f) << at << ": \"" << box->text->text << "\"";
                EXPECT_LE(fit.height, box->rect.height + 0.5f) << at << ": \"" << box->text->text << "\"";
                std::vector<char32_t> cps;
                DecodeUtf8(box->text->text, cps);
                for (char32_t c : cps)
                    if (c != ' ' && c != '\n') {
                        EXPECT_NE(assets.FindGlyph(c, fit.fontSize), nullptr) << at << ": no glyph";
                    }
                // The box stays on the screen.
                CanvasRect b = Bounds(g, "Tutorial/Box");
                EXPECT_TRUE(Inside(b, {0, 0, 1920, 1080})) << at;
                T().Deactive_Func();
            }
        }
    }
}

TEST(Tutorial, TheLoaderRefusesAListOfTheWrongLengthAndAnUnknownBoxPlace) {
    TempDir dir;
    std::string original = DefaultContentDir() + "/data/tutorials.json";
    std::ifstream in(original);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        std::string from, to, says;
    } cases[] = {
        {"\"BattleClear\": [", "\"BattleClear\": [{\"size\": [1, 1], \"box\": \"Top\", \"text\": {\"ko\": \"a\", \"en\": \"b\"}},",
         "sequences.BattleClear"},
        {"\"box\": \"Top\"", "\"box\": \"Left\"", "unknown ChatBoxPos \"Left\""},
    };
    for (const Case& c : cases) {
        std::string changed = text;
        std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, c.from.size(), c.to);
        std::string file = (dir.path() / "tutorials.json").string();
        std::ofstream(file) << changed;
        TutorialSystem_Manager m;
        std::string error;
        EXPECT_FALSE(LoadTutorialSteps(file, m, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(m.hasTutorials);
    }
}

// The party-setting tutorial's steps wait for drops: each card dropped on a slot through the
// pointer advances it one step, and a drop while another tutorial shows advances nothing.
class TutorialDrops : public RoomTest {};

TEST_F(TutorialDrops, EachCardDroppedOnASlotAdvancesThePartyTutorialAndNoOtherSequence) {
    Player_Data& p = profile();
    p.isTutorial_PartySetting = false;
    T().OnTutorial_Func(TutorialType::PartySetting, true);
    T().OnButton_Func();  // step 1 opens the room
    Seconds(1);
    ASSERT_TRUE(lobby().partySettingClass->SceneActive);
    ASSERT_EQ(T().tutorialID, 1);
    SceneObject* tap = game->engine().scene().Find("Canvas/Tutorial/Window/Tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_FALSE(tap->activeInHierarchy());
    for (int slot = 1; slot <= 3; ++slot) {
        Drag({Point("PartySetting/Cards/1"), Point("PartySetting/Slots/" + std::to_string(slot))});
        Seconds(0.5f);
        if (slot < 3) {
            EXPECT_EQ(T().tutorialID, slot + 1) << slot;
        }
    }
    EXPECT_TRUE(p.isTutorial_PartySetting);
    EXPECT_EQ(game->store().GetString("Tutorial_PartySetting"), "T");
    EXPECT_EQ(T().activeTutorialType, TutorialType::None);

    // Another sequence showing over the room: a drop leaves it where it was.
    p.isTutorial_PartySetting = false;
    T().OnTutorial_Func(TutorialType::Skill, true);
    // (its window opened over the cards and slots, so the finger reaches them)
    TutorialData over = T().tutorialDataArr_PartySetting[1];
    T().pannelClass->OnTutorial_Func(over);
    T().boxClass->OnTutorial_Func(over);
    Drag({Point("PartySetting/Cards/1"), Point("PartySetting/Slots/4")});
    Seconds(0.5f);
    ASSERT_EQ(p.partyUnitIdArr[4], 1) << "the drop itself went through";
    EXPECT_EQ(T().activeTutorialType, TutorialType::Skill);
    EXPECT_EQ(T().tutorialID, 0);
}

// The feeding room's own tutorial holds its back key only until it completes inside the room;
// then the key closes the room again (the room is the current screen once more).
TEST_F(TutorialDrops, TheBackKeyClosesTheFeedingRoomOnceItsTutorialCompletesInside) {
    profile().isTutorial_Feeding = false;
    lobby().Enter_Func("PartySetting");
    Seconds(0.5f);
    Tap("PartySetting/Cards/0");
    Seconds(0.5f);
    Tap("PartySetting/Feed");
    Seconds(1.2f);
    LobbyUI_Parent* feeding = lobby().feedingRoomClass;
    ASSERT_EQ(T().activeTutorialType, TutorialType::Feeding);
    auto backKey = [this] {
        game->engine().input().QueueKeyDown(27);
        Frames(1);
        game->engine().input().QueueKeyUp(27);
        Frames(1);
    };
    backKey();  // held by the showing tutorial
    EXPECT_TRUE(feeding->gameObject()->activeSelf());
    for (int i = 0; i < 3; ++i) {
        SceneObject* tap = game->engine().scene().Find("Canvas/Tutorial/Window/Tap");
        ASSERT_NE(tap, nullptr);
        Vector2 at, scale;
        CanvasPlacementOf(*tap, at, scale);
        Finger().Tap(at);
        Seconds(0.3f);
    }
    ASSERT_TRUE(profile().isTutorial_Feeding);
    EXPECT_TRUE(feeding->SceneActive);
    Seconds(0.5f);
    backKey();
    Seconds(1);
    EXPECT_FALSE(feeding->gameObject()->activeSelf());
    EXPECT_TRUE(lobby().partySettingClass->SceneActive);
}
