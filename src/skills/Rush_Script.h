// The rush: the hero charges forward at rushSpeed times its walking speed for at most rushMoveTime
// seconds, stopping as soon as an enemy is within collideDistance in front, and wears a shield of
// a share of its maximum health for shieldTime seconds. The skill holds the hero's input for the
// charge and lets the hero's own walk step move it, so the walk limits and the marks still apply.
#pragma once
#include "data/SkillVar.h"
#include "platform/routine.h"
#include "skills/Skill_Parent.h"

class Player_Script;
class RushEffect_Script;
class Transform;

class Rush_Script : public Cloneable<Rush_Script, Skill_Parent> {
public:
    Player_Script* playerClass = nullptr;  // found at Init
    Transform* playerTrf = nullptr;
    SkillVar shieldTimeData;   // shield duration, seconds (entry 0)
    SkillVar shieldValueData;  // shield size: percent of the hero's maximum health, as an amount (entry 1)
    float rushSpeed = 1;       // speed multiplier of the charge
    float rushMoveTime = 0;    // longest charge, seconds
    float collideDistance = 0; // the charge stops at an enemy this near in front
    float playerSpeedOriginal = 0;  // the hero's walking speed before the charge
    bool isMove = false;       // the charge is running
    Transform* effectPivotTrf = nullptr;          // the skill's first child
    RushEffect_Script* rushEffectClass = nullptr;  // on effectPivotTrf

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;

    void MoveStart_Func();
    void MoveEnd_Func();
    void ShieldStart_Func();
    void TimeOver_Func();
    Routine MoveTimer_Cor();
    Routine ShieldTimer_Cor();

    void Update() override;
    void RemapReferences(const CloneMap& map) override;
};
