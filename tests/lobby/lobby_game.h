// The real game headless, past the loading screen and standing in the main lobby, with the
// audio back end that records what the game asks to hear. Frames are 1/60 s.
#pragma once
#include <memory>
#include <string>

#include "battle/Battle_Manager.h"
#include "core/Game_Manager.h"
#include "data/Player_Data.h"
#include "lobby/Lobby_Manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "services/TutorialSystem_Manager.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

class LobbyGame {
public:
    // tutorialsDone: the player has been through the tutorials (none shows, the back key is free).
    explicit LobbyGame(std::string lang = "ko", bool tutorialsDone = true) {
        store_ = SettingsStore::Open(dir_.path());
        engine_ = std::make_unique<Engine>(7);
        audio_ = HeadlessAudio::Install(*engine_);
        scene_ = std::make_unique<GameScene>();
        std::string error;
        built_ = scene_->Build(*engine_, {"", lang, store_.get()}, error);
        EXPECT_TRUE(built_) << error;
        EXPECT_TRUE(GameFixture::RunUntilLobby(*engine_));
        if (tutorialsDone && TutorialSystem_Manager::Instance) {
            TutorialSystem_Manager& t = *TutorialSystem_Manager::Instance;
            t.Deactive_Func();
            for (int k = 0; k < TutorialSystem_Manager::kTypes; ++k) t.hooks.complete(static_cast<TutorialType>(k));
        }
        if (scene_->loadingBtn) scene_->loadingBtn->Click();
        Seconds(1);
    }
    ~LobbyGame() {
        scene_.reset();
        engine_.reset();
        store_.reset();
    }

    Engine& engine() { return *engine_; }
    GameScene& scene() { return *scene_; }
    HeadlessAudio& audio() { return *audio_; }
    SettingsStore& store() { return *store_; }
    Player_Data& profile() { return *Player_Data::Instance; }
    Lobby_Manager& lobby() { return *Lobby_Manager::Instance; }
    Battle_Manager& battle() { return *Battle_Manager::Instance; }

    void Frames(int n) { engine_->RunFrames(n, 16667); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // A press and release of the back key; the release is seen in the next frame.
    void BackKey() {
        engine_->input().QueueKeyDown(27);
        Frames(1);
        engine_->input().QueueKeyUp(27);
        Frames(1);
    }
    bool quit() { return engine_->device().quitRequested; }
    // A widget by its path from the canvas ("MenuGroup/StageSelect/Drinks/2/Mark").
    SceneObject* Widget(const std::string& path) {
        for (const auto& root : engine_->scene().roots())
            if (root->name() == "Canvas") return root->Find(path);
        return nullptr;
    }
    void Click(const std::string& path) {
        SceneObject* o = Widget(path);
        ASSERT_NE(o, nullptr) << path;
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        b->Click();
    }
    std::string TextOf(const std::string& path) {
        SceneObject* o = Widget(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // From the lobby's stage select into play.
    void StartBattle(BattleType type = BattleType::Normal) {
        lobby().Enter_Func(LobbyState::StageSelect, -1);
        Click(type == BattleType::Normal ? "MenuGroup/StageSelect/Normal/Start" : "MenuGroup/StageSelect/Special/Start");
        for (int i = 0; i < 600 && battle().battleState() != BattleState::Play; ++i) Frames(1);
    }

private:
    TempDir dir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Engine> engine_;
    HeadlessAudio* audio_ = nullptr;
    std::unique_ptr<GameScene> scene_;
    bool built_ = false;
};
