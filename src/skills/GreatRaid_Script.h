// The great raid: raptors (ally unit 0) and full metals (ally unit 1) drop one at a time from the
// sky around the hero, spinning once on the way down, until the counts of this use have come. They
// are ordinary units of their spawn points; they wake up and fight when they land.
#pragma once
#include <cstdint>

#include "characters/CharEffectData.h"
#include "data/SkillVar.h"
#include "platform/routine.h"
#include "skills/Skill_Parent.h"

class Transform;

class GreatRaid_Script : public Cloneable<GreatRaid_Script, Skill_Parent> {
public:
    static constexpr std::int32_t kRaptorID = 0, kFullMetalID = 1;

    Transform* playerTrf = nullptr;  // found at Init
    SkillVar RaptorSpawnData;        // raptors per use (entry 0)
    SkillVar fullMetalSpawnData;     // full metals per use (entry 1)
    std::int32_t raptorNum = 0, fullMetalNum = 0;  // summoned in this use
    bool isRaptorSpawnClear = false, isFullMetalSpawnClear = false;
    float spawnPosY = 0;             // drop height above the landing point
    float fallingPosX = 0;           // horizontal drift of a fall
    float spawnInterval_Min = 0, spawnInterval_Max = 0;  // random wait between units, seconds
    float spawnPosX_Left = 0, spawnPosX_Right = 0;       // spread behind and ahead of the hero
    float fallingTime = 0;           // seconds of a fall
    CharEffectData effectData_Spawn; // shown where a unit lands, halfway through its fall

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    Routine GreatRaid_Cor();
    Routine SpawnUnitRotate_Cor(Transform* _trf, float _time);

    void RemapReferences(const CloneMap& map) override;
};
