// The simple hero bot shared by `sim`, `shot` and `--start-battle`: it walks right while
// nothing is in reach and stops to fight. The pilot behaviour can also start a battle as soon
// as the game reaches the lobby.
#pragma once
#include <cstdint>
#include <map>

#include "data/Enums.h"
#include "platform/behaviour.h"

class Battle_Manager;

void SteerHero(Battle_Manager& battle);
// Taps every ready skill button, as a player's finger would, and counts the uses by skill id.
void PressReadySkills(std::map<std::int32_t, int>& uses);

class BotPilot_Script : public Cloneable<BotPilot_Script> {
public:
    BattleType startType = BattleType::None;  // None: start nothing
    std::int32_t startStage = -1;             // -1: the profile's next
    bool steer = true;                        // false: the player walks the hero
    bool waitForTap = false;                  // start only once the player leaves the loading screen
    bool repeat = false;                      // back in the lobby (there is none yet): fight on

    void Update() override;

private:
    bool started_ = false;
};
