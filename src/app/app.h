#pragma once
#include <filesystem>
#include <memory>

class SettingsStore;

// Exit code when the save can be neither used nor safely set aside (full disk, permissions...).
constexpr int kSaveUnusable = 5;

int RunApp(int argc, char** argv);
// Opens the save in `dir`. When it cannot be used the store has logged why and what to do, and
// this returns null: the game stops rather than play on a save it cannot keep.
std::unique_ptr<SettingsStore> OpenSave(const std::filesystem::path& dir);
