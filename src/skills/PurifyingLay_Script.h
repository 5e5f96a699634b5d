// The purifying ray: starts layStartPosX ahead of the hero and sweeps layMoveDistance toward the
// enemy over layTime seconds. Each pulse of its collector damages the gathered enemies whose
// ground point lies closer than layRange to the ray along x; an enemy the ray passes slowly is
// burnt several times. The skill stays active until the sweep ends.
#pragma once
#include <vector>

#include "data/SkillVar.h"
#include "platform/math.h"
#include "skills/Skill_Parent.h"

class Character_Script;
class PurifyingLayCol_Script;
class Transform;

class PurifyingLay_Script : public Cloneable<PurifyingLay_Script, Skill_Parent> {
public:
    SkillVar damageData;      // flat damage (entry 0)
    SkillVar damagePerData;   // 1 + the percent bonus on the hero's attack (entry 1)
    float damageValue = 0;    // per enemy and pulse, this battle
    PurifyingLayCol_Script* layColClass = nullptr;  // authored
    float layStartPosX = 0;   // start ahead of the hero
    float layMoveDistance = 0;  // length of the sweep
    float layRange = 0;       // damage reach along x
    float layTime = 0;        // duration of the sweep, seconds
    float layInterval = 0;    // seconds between pulses
    Transform* playerTrf = nullptr;  // found at Init

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    void SetTarget_Func(Vector3 _pos, const std::vector<Character_Script*>& _charClassList);

    void RemapReferences(const CloneMap& map) override;
};
