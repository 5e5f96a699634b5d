// Builds the game's scene from authored data: the managers on their scene objects, the loading
// screen and the wealth display, wired as the authored scene would wire them. Owns the managers
// that are plain objects, so everything lives for the run.
#pragma once
#include <memory>
#include <string>

#include "core/TranslationSystem_Manager.h"
#include "data/ContentData.h"
#include "data/DataBase_Manager.h"
#include "platform/animator.h"

class Engine;
class Game_Manager;
class Player_Data;
class SaveSystem_Manager;
class SettingsStore;
class Text;
class Button;

struct GameSetup {
    std::string contentDir;  // "" = the game's own content
    std::string lang;        // "ko", "en" or "" (the device decides)
    SettingsStore* store = nullptr;
};

class GameScene {
public:
    // Reads and checks the authored data; on failure fills `error` with one line and builds
    // nothing. On success the start-up sequence begins at once (it runs inside the first frames).
    bool Build(Engine& engine, const GameSetup& setup, std::string& error);

    Game_Manager* game = nullptr;
    SaveSystem_Manager* saveSystem = nullptr;
    Player_Data* player = nullptr;
    Text* loadingText = nullptr;
    Button* loadingBtn = nullptr;

    TranslationSystem_Manager& translation() { return translation_; }
    DataBase_Manager& database() { return database_; }

private:
    ContentData content_;
    TranslationSystem_Manager translation_;
    DataBase_Manager database_;
    AnimatorLibrary animators_;
};
