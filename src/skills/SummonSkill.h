// What the two summon skills share: drawing the next unit of their two kinds from the allied spawn
// points, and the place it arrives at around the hero.
#pragma once
#include <cstdint>

#include "platform/math.h"

class Unit_Script;

// One kind of a summon: its ally unit id, how many a use brings, how many came so far.
struct SummonKind {
    std::int32_t unitID = -1;
    float count = 0;         // a kind is clear once at least this many came (so never fewer than 1)
    std::int32_t* num = nullptr;
    bool* isClear = nullptr;
};

// The next unit: kind 1 once kind 0 is clear, otherwise either with equal chance, falling back to
// the other kind when the chosen one is clear. Null when both kinds are clear. A kind whose spawn
// point gives no unit counts as clear, so a broken id cannot keep a summon going.
Unit_Script* SummonNextUnit_Func(SummonKind _kind0, SummonKind _kind1);

// Where the next unit lands: around the hero's x (spreadLeft behind, spreadRight ahead) and at a
// height within the battle field's spawn band.
Vector3 SummonLandingPos_Func(float _heroX, float _spreadLeft, float _spreadRight);

// The battle has its result: units summoned now would fight on during the result and could
// outlive the battle.
bool SummonBattleOver_Func();
