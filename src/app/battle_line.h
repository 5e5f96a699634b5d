// What `sim` and `replay` share: the moves a player (or the bot) makes in a battle, named so a
// recording can hold them, and the one summary line a finished battle prints.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/Store_Data.h"

class Battle_Manager;

// One move in a battle: "right", "left", "stop" (the arrows), "skill" (the button in `slot`),
// "surrender" (the battle stopped at its time limit: a draw).
struct BattleCall {
    std::string call;
    int slot = -1;
    bool operator==(const BattleCall&) const = default;
};

struct BattleLine {
    std::string type;  // "normal" or "special"
    std::uint64_t seed = 0;
    std::string result;
    int stage = 0;
    float battleTime = 0;
    int killCount = 0;
    std::vector<Reward_Data> rewards;
    bool countSkills = false;
    std::map<std::int32_t, int> skillUses;  // skill id -> uses
};

// Makes the move; false when it is not one of the names above (or the slot does not exist).
// A skill press that fires is counted in `line`.
bool ApplyBattleCall(Battle_Manager& bm, const BattleCall& c, BattleLine& line);

// The ready skill buttons, as a finger would press them: the calls that fired.
std::vector<BattleCall> ReadySkillCalls(const Battle_Manager& bm);

// The battle has ended and its result panel has shown every card.
bool BattleResultShown(const Battle_Manager& bm);

// Takes the result from the battle (call after BattleResultShown), presses the right-hand result
// button (next stage after a victory, retry after a defeat) so the rewards are granted, and
// returns the JSON summary line.
std::string FinishBattleLine(Battle_Manager& bm, BattleLine& line, bool draw);

// The same line for a battle the player fought by hand, taken as the result panel comes up,
// without pressing a button (the player chooses which); "surrender" when the player
// gave the battle up from the pause panel.
std::string ResultBattleLine(const Battle_Manager& bm, BattleLine& line, bool surrendered);
