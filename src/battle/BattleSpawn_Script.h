// A spawn point: produces the characters of one kind during a battle. Activation fixes the kind's
// figures for the battle (allies from their upgraded sample, monsters scaled by stage, type, the
// failed-attempt count and trophies); a timer then spawns groups at the kind's interval while
// fewer than its limit are alive. Mid-bosses and the boss are spawned on request only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "characters/BattleLinks.h"
#include "data/Enums.h"
#include "data/Unit_Data.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class Battle_Manager;
class Unit_Script;

class BattleSpawn_Script : public Cloneable<BattleSpawn_Script>, public Spawner_Parent {
public:
    Battle_Manager* battleManagerClass = nullptr;
    GroupType spawnGroupType = GroupType::None;
    BattleType battleType = BattleType::None;
    std::int32_t battleID = 0;
    std::vector<Unit_Script*> spawnUnitList;
    bool isActive = false;
    Unit_Data unitData;
    std::string unitObjName;
    std::int32_t spawnID = -1;
    std::int32_t spawnActiveUnitCount = 0;
    std::int32_t spawnNumLimit = 0;
    float spawnTimerBonus = 1;
    bool isDrinkHpOn = false;

    void Init_Func(Battle_Manager* battleManager, GroupType groupType, std::int32_t id, Unit_Script* sample);
    void ActiveSpawn_Func(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary);
    void ActiveSpawn_MidBossFunc(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary);
    void ActiveSpawn_BossFunc(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary);
    void SetTimerBonus_Func(std::int32_t bonus, float seconds);
    Unit_Script* OnSpawningAlly_Func(bool isDefaultDirection);
    void OnSpawningEnemy_MidBossFunc();
    void OnSpawningEnemy_BossFunc();
    void UnitDie_Func(Unit_Script* unit) override;
    void StopUnit_Func();
    void KillUnitAll_Func(bool isImmediate);
    void DeactiveSpawn_Func();
    void Stop_CorFunc();

    // Stage scaling of monster figures, kept apart so the tables can be checked directly.
    static float MonsterBracketStep(std::int32_t stage);
    static float MidBossBracketStep(std::int32_t stage);
    static float BossBracketStep(std::int32_t stage);
    static MutantType RollMutant(std::int32_t stage);

private:
    void ActivateCommon(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary);
    enum class SpawnRole { Normal, MidBoss, Boss };
    void FormFigures(SpawnRole role);
    Routine CheckSpawnTimer_Cor();
    Routine SpawnGroup_Cor();
    Routine CheckBonus_Cor(std::int32_t bonus, float seconds);
    Routine SpawnUnitRotate_Cor(Unit_Script* unit, std::uint32_t life, float time);
    Routine StopUnit_Cor();
    Routine KillUnitAll_Cor(bool isImmediate);
    Unit_Script* DrawMonster(MutantType mutant);
    void OnSpawningEnemy_Func();
    void OnSpawnAllyDirection_Func(Unit_Script* unit);
};
