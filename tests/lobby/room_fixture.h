// The real game headless in the lobby, with the pointer router a finger goes through, for the
// rooms where a player spends: widgets are reached by their paths below the room group, taps and
// drags land where the canvas lays the widgets out, and the saved keys are read from the store.
#pragma once
#include "services/TutorialSystem_Manager.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Player_Data.h"
#include "lobby/Lobby_Manager.h"
#include "platform/input.h"
#include "platform/input_injector.h"
#include "platform/log.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/pointer_router.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

class RoomTest : public ::testing::Test {
protected:
    TempDir dir;
    LogCapture log{LogLevel::Warning};
    std::unique_ptr<GameFixture> game;
    PointerRouter* router = nullptr;

    void SetUp() override { Start(); }
    void TearDown() override {
        for (const std::string& bug : log.Bugs())
            if (!IsExpected(bug)) ADD_FAILURE() << bug;
    }
    // A test that provokes a "Bug : " line names a fragment of it here.
    std::vector<std::string> expectedBugs;
    bool IsExpected(const std::string& bug) const {
        for (const std::string& e : expectedBugs)
            if (bug.find(e) != std::string::npos) return true;
        return false;
    }

    void Start(const std::string& lang = "en") {
        router = nullptr;
        game.reset();
        game = std::make_unique<GameFixture>(dir, lang);
        ASSERT_TRUE(game->built()) << game->error();
        router = PointerRouter::Install(game->engine());
        // A player past the tutorials: no tutorial window covers the rooms.
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) {
            t->Deactive_Func();
            for (int k = 0; k < TutorialSystem_Manager::kTypes; ++k) t->hooks.complete(static_cast<TutorialType>(k));
        }
        // Past the press-to-start screen, as a player taps past it.
        if (game->scene().loadingBtn) game->scene().loadingBtn->Click();
        Seconds(1);
    }
    // A returning player: saved normal progress `progress`, then the game started again, so the
    // rooms' set-up reads it as it would at a real start.
    void StartAtProgress(int progress, const std::string& lang = "en") {
        Player_Data::Instance->SetStageID_Func(BattleType::Normal, progress);
        game->Stop();
        router = nullptr;
        Start(lang);
    }

    Player_Data& profile() { return *Player_Data::Instance; }
    Lobby_Manager& lobby() { return *Lobby_Manager::Instance; }
    int Saved(const std::string& key) { return game->store().GetInt(key, -12345); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->engine().RunFrame(16667);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    SceneObject* At(const std::string& path) {
        SceneObject* group = lobby().menuGroupTrf;
        SceneObject* o = group ? group->Find(path) : nullptr;
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <class T>
    T* Get(const std::string& path) {
        SceneObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        Text* t = Get<Text>(path);
        return t ? t->text : std::string();
    }
    Vector2 Point(const std::string& path) {
        Vector2 p, s;
        SceneObject* o = At(path);
        if (o) CanvasPlacementOf(*o, p, s);
        return p;
    }

    InputInjector Finger() {
        return InputInjector(game->engine().input(), [this] {
            game->engine().RunFrame(16667);
            return true;
        });
    }
    void Tap(const std::string& path) { Finger().Tap(Point(path)); }
    void Drag(std::vector<Vector2> points) { Finger().Drag(points); }
};
