// Builds the lobby from content/screens/: the room group with the eight room panels in
// LobbyState order (a room of a later day is a hidden panel without behaviour), the wealth
// display, and the lobby manager that owns them.
#pragma once
#include <string>

class AnimatorLibrary;
class Lobby_Manager;
class Player_Data;
class SceneObject;
struct ScreenRules;

struct LobbyParts {
    Lobby_Manager* manager = nullptr;
    SceneObject* menuGroup = nullptr;
    SceneObject* wealth = nullptr;
};

// False with one line in error when a screen file is bad.
bool BuildLobby(SceneObject* managers, SceneObject* canvas, const std::string& contentDir, const ScreenRules& rules,
                const AnimatorLibrary& animators, Player_Data* profile, LobbyParts& out, std::string& error);

// The names of the room screens, in LobbyState order.
const char* const* LobbyScreenNames();
