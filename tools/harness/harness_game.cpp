/*
 * Gives the harnesses throwaway folders, a game run frame by frame without a player, and a view of
 * save files that bypasses the game's own store. Game owns the store, engine and scene for one
 * run, while the two SQLite helpers open and close their own connection on each call.
 */
#include "harness_game.h"

#include <sqlite3.h>
#include <unistd.h>

#include "core/Game_Manager.h"

namespace fs = std::filesystem;

namespace harness {

ScratchDir::ScratchDir(const std::string& what) {
    static int counter = 0;
    // The process id separates harnesses running side by side, and the counter separates folders
    // within one process.
    path_ = fs::temp_directory_path() / ("coopraid-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

Game::Game(const fs::path& dir, std::uint64_t seed) {
    store = SettingsStore::Open(dir);
    engine = std::make_unique<Engine>(seed);
    scene = std::make_unique<GameScene>();
    if (!scene->Build(*engine, {"", "en", store.get()}, error)) return;
    // The limit ends a start that reaches neither the lobby nor a loading failure; started then
    // stays false.
    for (int i = 0; i < 2000; ++i) {
        Game_Manager* gm = Game_Manager::Instance;
        if (gm && (gm->gameState == GameState::Lobby || gm->loadingFailed)) break;
        engine->RunFrame(16667);
    }
    started = Game_Manager::Instance && Game_Manager::Instance->gameState == GameState::Lobby;
}

Game::~Game() {
    // The scene was built on the engine and a raw pointer to the store, so it goes first.
    scene.reset();
    engine.reset();
    store.reset();
}

std::map<std::string, std::string> DumpFile(const fs::path& file, std::string* problem) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        if (problem) *problem = db ? sqlite3_errmsg(db) : "cannot open";
        // SQLite can hand out a connection even when opening fails, and closing null does nothing.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &q, nullptr) == SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_bytes(q, 0));
            switch (sqlite3_column_type(q, 1)) {
            // The prefix keeps types apart, so integer 1 ("i:1") differs from text "1" ("t:1").
            case SQLITE_INTEGER: out[key] = "i:" + std::to_string(sqlite3_column_int64(q, 1)); break;
            // Six decimals are kept: 1.5 becomes "f:1.500000".
            case SQLITE_FLOAT: out[key] = "f:" + std::to_string(sqlite3_column_double(q, 1)); break;
            case SQLITE_TEXT:
                out[key] = "t:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), sqlite3_column_bytes(q, 1));
                break;
            default: out[key] = "?"; break;
            }
        }
    } else if (problem) {
        *problem = sqlite3_errmsg(db);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Write access lets SQLite recover a journal left by a killed process; without the create flag
    // a missing file stays an error.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return verdict;
}

}  // namespace harness
