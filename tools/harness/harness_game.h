// What the harnesses share: a scratch folder, a start of the real game headless on a save
// folder (as a player's start would be), and a dump of a save file read straight from SQLite.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/settings_store.h"
#include "scene/GameScene.h"

namespace harness {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& what);
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The game started on `dir` until it reaches the lobby; `started` tells whether it did.
struct Game {
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameScene> scene;
    bool started = false;
    std::string error;
    explicit Game(const std::filesystem::path& dir, std::uint64_t seed = 7);
    ~Game();
};

// key -> "i:123", "f:1.5", "t:text" as the file holds them; empty when it cannot be read.
std::map<std::string, std::string> DumpFile(const std::filesystem::path& file, std::string* problem = nullptr);
// "ok" or SQLite's own verdict.
std::string IntegrityCheck(const std::filesystem::path& file);

}  // namespace harness
