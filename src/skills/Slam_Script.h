// The slam: the hero charges forward at rushSpeed times its walking speed for at most pushTime
// seconds, and every fixed step the nearest enemy within rushCollideDistance in front that this
// slam has not met yet is knocked back and stunned. The slam stops once it has met more than
// collideNum enemies, so it meets collideNum + 1 at most. No shield.
#pragma once
#include <vector>

#include "data/SkillVar.h"
#include "platform/routine.h"
#include "skills/Skill_Parent.h"

class Character_Script;
class Player_Script;
class SceneObject;
class SlamEffect_Script;
class Transform;

class Slam_Script : public Cloneable<Slam_Script, Skill_Parent> {
public:
    Player_Script* playerClass = nullptr;  // found at Init
    Transform* playerTrf = nullptr;
    SkillVar collideNumData;     // enemies a slam goes through (entry 0)
    float rushSpeed = 1;         // speed multiplier of the charge
    float rushCollideDistance = 0;  // reach within which an enemy is met
    float pushPower = 0;         // knock-back of each enemy met (a monster moves 3 × this)
    float pushHeight = 0;
    float pushTime = 0;          // knock-back duration, and the longest charge
    float playerSpeedOriginal = 0;
    bool isSlam = false;         // the charge is running
    std::vector<Character_Script*> collideCharList;  // met in this charge
    SceneObject* effectPivotObj = nullptr;           // the skill's first child
    SlamEffect_Script* slamEffectClass = nullptr;    // on effectPivotObj

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;

    void SlamEnd_Func();
    Routine SlamTimer_Cor();

    void FixedUpdate() override;
    void RemapReferences(const CloneMap& map) override;
};
