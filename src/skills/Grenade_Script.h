// The grenade: thrown from firePivotY above the hero along a linear jump arc to throwPower ahead.
// Where it lands, every enemy its collector gathered in one fixed step and that lies closer than
// bombRange to the grenade takes damageValue, fixed at battle entry from the skill level and the
// hero's attack. A new throw while one is still flying replaces it, so one throw explodes once.
#pragma once
#include <vector>

#include "data/SkillVar.h"
#include "skills/Skill_Parent.h"

class Character_Script;
class GrenadeCol_Script;
class SceneObject;
class Transform;

class Grenade_Script : public Cloneable<Grenade_Script, Skill_Parent> {
public:
    SkillVar damageData;      // flat damage (entry 0)
    SkillVar damagePerData;   // percent of the hero's attack (entry 1), as a fraction
    float damageValue = 0;    // per enemy, this battle
    SceneObject* grenadeObj = nullptr;             // authored; carries the collector
    GrenadeCol_Script* grenadeColClass = nullptr;  // authored
    float firePivotY = 0;     // height the grenade leaves from
    float throwPower = 0;     // horizontal throw distance
    float throwHeight = 0;    // height of the arc
    float throwTime = 0;      // flight, seconds
    float bombRange = 0;      // damage radius
    Transform* playerTrf = nullptr;  // found at Init

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    void SetTarget_Func(const std::vector<Character_Script*>& _charClassList);

    void RemapReferences(const CloneMap& map) override;
};
