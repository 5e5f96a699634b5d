// Shots of the rooms where a player spends what battles pay (party setting, feeding room, hero
// room, store and an opened box), staged on a demonstration profile in a save of their own.
#pragma once
#include <string>

class Engine;

bool IsRoomShot(const std::string& screen);
// A new empty data folder for such a shot; "" when none could be made.
std::string RoomShotDataDir();
// From the main lobby: writes the profile, opens the room and waits for it to settle.
bool StageRoomShot(Engine& e, const std::string& screen);
