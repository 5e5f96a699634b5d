// The figures of a fighter that the profile rebuilds and the battle reads: every character
// behaviour carries them, and the samples of each kind hold the values spawn points copy.
#pragma once
#include <cstdint>

#include "data/Enums.h"

struct CharacterFigures {
    float healthPoint_Max = 0;
    float healthPoint_Recent = 0;
    float attackValue = 0;
    float attackRate_Max = 1;  // seconds between strikes
    float attackRange = 0;
    float moveSpeed = 0;
    float criticalPercent = 0;  // percent
    float criticalBonus = 1;    // damage multiplier of a critical strike
    ShootType shootType = ShootType::None;
    float shootTime = 0;
    float shootHeight = 0;
    AttackType attackType = AttackType::None;
    GroupType groupType = GroupType::None;
    // Units and monsters only.
    float spawnInterval = 0;
    std::int32_t spawnNum_Limit = 0;
    std::int32_t unlockLevel = 1;
};
