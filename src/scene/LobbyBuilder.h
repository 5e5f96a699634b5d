// Builds the lobby from content/screens/: the room group with the eight room panels in
// LobbyState order (a room of a later day is a hidden panel without behaviour), the wealth
// display, and the lobby manager that owns them.
#pragma once
#include <string>

class AnimatorLibrary;
class BattleStartDirection_Script;
class Battle_Manager;
class Lobby_Manager;
class Pause_Script;
class Player_Data;
class SceneObject;
class Settings_Script;
struct ScreenRules;

struct LobbyParts {
    Lobby_Manager* manager = nullptr;
    SceneObject* menuGroup = nullptr;
    SceneObject* wealth = nullptr;
    SceneObject* scene = nullptr;  // the lobby scene in the world
    BattleStartDirection_Script* direction = nullptr;
    Pause_Script* pause = nullptr;
    Settings_Script* settings = nullptr;  // over the main lobby and the pause panel
};

// Also builds the lobby scene of content/data/lobby_scene.json, the opening that switches
// between lobby and battle, and the battle's pause panel. False with one line in error when a
// file is bad. Then the settings panel, over the pause panel, opened from the main lobby's and the
// pause panel's "Settings" buttons.
bool BuildLobby(SceneObject* managers, SceneObject* canvas, const std::string& contentDir, const ScreenRules& rules,
                const AnimatorLibrary& animators, Player_Data* profile, Battle_Manager* battle, LobbyParts& out,
                std::string& error);

// The names of the room screens, in LobbyState order.
const char* const* LobbyScreenNames();
