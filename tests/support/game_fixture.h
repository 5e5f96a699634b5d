// Starts the real game headless against a save folder: the scene from the game's own content,
// and frames until the start-up sequence has reached the lobby (the pool builds one pool per
// frame). Restart() closes everything and starts again on the
// same save, as a player quitting and coming back would.
#pragma once
#include <memory>
#include <string>

#include "core/Game_Manager.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "scene/GameScene.h"
#include "support/temp_dir.h"

class GameFixture {
public:
    explicit GameFixture(const TempDir& dir, std::string lang = "ko", std::string contentDir = "")
        : dir_(dir), lang_(std::move(lang)), contentDir_(std::move(contentDir)) {
        Start();
    }
    ~GameFixture() { Stop(); }

    void Start() {
        store_ = SettingsStore::Open(dir_.path());
        engine_ = std::make_unique<Engine>(7);
        scene_ = std::make_unique<GameScene>();
        std::string error;
        built_ = scene_->Build(*engine_, {contentDir_, lang_, store_.get()}, error);
        error_ = error;
        RunUntilLobby(*engine_);
    }
    // Frames until the lobby is entered (or start-up stopped); false if it never was.
    static bool RunUntilLobby(Engine& engine, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Game_Manager::Instance && (Game_Manager::Instance->gameState == GameState::Lobby ||
                                           Game_Manager::Instance->loadingFailed))
                return Game_Manager::Instance->gameState == GameState::Lobby;
            engine.RunFrame(16667);
        }
        return false;
    }
    void Stop() {
        scene_.reset();
        engine_.reset();
        store_.reset();
    }
    void Restart() {
        Stop();
        Start();
    }

    bool built() const { return built_; }
    const std::string& error() const { return error_; }
    Engine& engine() { return *engine_; }
    GameScene& scene() { return *scene_; }
    SettingsStore& store() { return *store_; }

private:
    const TempDir& dir_;
    std::string lang_;
    std::string contentDir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameScene> scene_;
    bool built_ = false;
    std::string error_;
};
