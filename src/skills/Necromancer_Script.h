// The necromancer: zombies (ally unit 2) and reapers (ally unit 3) rise one at a time from below
// the ground around the hero until the counts of this use have come. They are ordinary units of
// their spawn points; they wake up and fight when they have risen.
#pragma once
#include <cstdint>

#include "characters/CharEffectData.h"
#include "data/SkillVar.h"
#include "platform/routine.h"
#include "skills/Skill_Parent.h"

class Transform;

class Necromancer_Script : public Cloneable<Necromancer_Script, Skill_Parent> {
public:
    static constexpr std::int32_t kZombieID = 2, kReaperID = 3;

    Transform* playerTrf = nullptr;  // found at Init
    SkillVar zombieSpawnData;        // zombies per use (entry 0)
    SkillVar ReaperSpawnData;        // reapers per use (entry 1)
    std::int32_t zombieNum = 0, reaperNum = 0;  // summoned in this use
    bool isZombieSpawnClear = false, isReaperSpawnClear = false;
    float spawnPosY = 0;             // depth a unit rises from
    float spawnInterval_Min = 0, spawnInterval_Max = 0;  // random wait between units, seconds
    float spawnPosX_Left = 0, spawnPosX_Right = 0;       // spread behind and ahead of the hero
    float riseTime = 0;              // seconds of a rise
    CharEffectData effectData_Spawn; // shown where a unit arrives, halfway through its rise

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    Routine Necromancer_Cor();

    void RemapReferences(const CloneMap& map) override;
};
