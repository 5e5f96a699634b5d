// The figures of a fighter, in one shape wherever they are held: the authored templates, every
// character behaviour and the samples of each kind carry them by value, and the catalogue's
// records convert to and from them in one step each (Unit_Data::Figures / SetFigures). The
// profile rebuilds a sample's figures; a spawn copies them into a fighter in one assignment.
#pragma once
#include <cstdint>

#include "data/Enums.h"

struct CharacterFigures {
    float healthPoint_Max = 0;
    float attackValue = 0;
    float attackRate_Max = 1;   // seconds between strikes
    float attackRange = 0;
    float moveSpeed = 0;
    float criticalPercent = 0;  // percent
    float criticalBonus = 1;    // damage multiplier of a critical strike
    ShootType shootType = ShootType::None;
    float shootTime = 0;        // projectile flight time, seconds
    float shootHeight = 0;      // projectile arc height
    AttackType attackType = AttackType::None;
    // Units and monsters only.
    std::int32_t spawnNum = 1;  // units produced per spawn
    float spawnInterval = 0;    // seconds between spawns
    std::int32_t spawnNum_Limit = 0;  // most of the kind alive at once

    bool operator==(const CharacterFigures&) const = default;
};
