// What fighters need from the battle they fight in, without knowing its classes: fighters sit
// below the battle flow, so the battle's own parts implement these and register themselves as
// they start (a test field registers its own). Every call has a neutral default, for a fight
// that has no battle around it.
#pragma once
#include <cstdint>

#include "data/Enums.h"

class Unit_Script;

// The battle manager, as the fighters and the hero call it.
class BattleLink_Parent {
public:
    static BattleLink_Parent* Instance;

    virtual void CountKillMonster_Func(std::int32_t monsterID) { (void)monsterID; }
    virtual BattleState battleState() const { return BattleState::None; }
    virtual BattleType GetBattleType_Func() const { return BattleType::None; }
    virtual void OnSpawnMidBossUnit_Func(std::int32_t spawnWaveLevel) { (void)spawnWaveLevel; }
    virtual void SetMonsterSpawnBonus_Func(std::int32_t spawnWaveLevel) { (void)spawnWaveLevel; }
    virtual void GameOver_Func(bool isPause) { (void)isPause; }

protected:
    BattleLink_Parent() = default;
    BattleLink_Parent(const BattleLink_Parent&) = default;
    ~BattleLink_Parent();
};

// The scenery that follows the hero's steps.
class SceneryLink_Parent {
public:
    static SceneryLink_Parent* Instance;

    virtual void OnWoody_Func(float _playerPosX) { (void)_playerPosX; }
    virtual void OnDevastated_Func(float _playerPosX) { (void)_playerPosX; }

protected:
    SceneryLink_Parent() = default;
    SceneryLink_Parent(const SceneryLink_Parent&) = default;
    ~SceneryLink_Parent();
};

// The spawn point that made a unit: told once when the unit dies.
class Spawner_Parent {
public:
    virtual void UnitDie_Func(Unit_Script* unit) = 0;

protected:
    ~Spawner_Parent() = default;
};
