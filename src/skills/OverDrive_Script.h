// The overdrive: the hero's attack is multiplied for overdriveTime seconds. Each use takes back
// only its own increase; when the last running use ends and nothing else has changed the attack
// meanwhile, the attack is set back to exactly what it was before the first, so float rounding of
// overlapping uses never leaves the hero stronger or weaker.
#pragma once
#include <cstdint>

#include "data/SkillVar.h"
#include "platform/routine.h"
#include "skills/Skill_Parent.h"

class OverDrive_Script : public Cloneable<OverDrive_Script, Skill_Parent> {
public:
    Player_Script* playerClass = nullptr;  // found at Init
    SkillVar damageData;  // attack percent (entry 0); its recentValue becomes the multiplier
    float overdriveTime = 0;

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    Routine OverDrive_Cor();

    void RemapReferences(const CloneMap& map) override;

private:
    std::int32_t runningCount_ = 0;  // uses whose increase is still on the hero
    float baseAttack_ = 0;           // the attack before the first of them
    float writtenAttack_ = 0;        // the attack as this skill last left it
    bool attackTouched_ = false;     // something else changed the attack while uses ran
};
