// Counts the monsters that die while it lives, in place of the battle manager's count; every
// other call goes on to the battle the fight has (if any), which gets its place back after.
#pragma once
#include <cstdint>

#include "characters/BattleLinks.h"

struct KillCounter : BattleLink_Parent {
    std::int32_t kills = 0;
    BattleLink_Parent* battle = Instance;

    KillCounter() { Instance = this; }
    KillCounter(const KillCounter&) = delete;
    ~KillCounter() {
        if (Instance == this) Instance = battle;
    }
    void CountKillMonster_Func(std::int32_t) override { ++kills; }
    BattleState battleState() const override { return battle ? battle->battleState() : BattleState::None; }
    BattleType GetBattleType_Func() const override { return battle ? battle->GetBattleType_Func() : BattleType::None; }
    void OnSpawnMidBossUnit_Func(std::int32_t level) override {
        if (battle) battle->OnSpawnMidBossUnit_Func(level);
    }
    void SetMonsterSpawnBonus_Func(std::int32_t level) override {
        if (battle) battle->SetMonsterSpawnBonus_Func(level);
    }
    void GameOver_Func(bool isPause) override {
        if (battle) battle->GameOver_Func(isPause);
    }
};
