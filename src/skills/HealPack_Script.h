// The heal pack: a pack rides on the hero and heals the hero and the allies around it healCount
// times, healInterval seconds apart. Each heal opens the collector for one fixed step; every
// collected living ally within healRange of the pack is healed, and the hero always is (a
// collected hero twice). Heals never go above a character's maximum.
#pragma once
#include <cstdint>
#include <vector>

#include "data/SkillVar.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "skills/AllyCollector.h"
#include "skills/Skill_Parent.h"

class Character_Script;
class HealPack_Script;
class SceneObject;
class Transform;
class TriggerVolume;

class HealPackCol_Script : public AllyCollector<HealPackCol_Script, HealPack_Script> {
public:
    void Heal_Func() { Pulse("Heal_Cor"); }
};

class HealPack_Script : public Cloneable<HealPack_Script, Skill_Parent> {
public:
    SkillVar healData;     // flat heal (entry 0)
    SkillVar HealPerData;  // percent of 2 % of the hero's maximum health (entry 1)
    float HealValue = 0;   // per heal, this battle
    SceneObject* healObj = nullptr;  // authored; rides on the hero while the skill runs
    HealPackCol_Script* healpackColClass = nullptr;  // authored; travels with healObj
    std::int32_t healCount = 0;
    float healInterval = 0;
    float healRange = 0;
    Transform* playerTrf = nullptr;  // found at Init

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    void SetTarget_Func(const std::vector<Character_Script*>& _charClassList);
    Routine HealPack_Cor();

    void RemapReferences(const CloneMap& map) override;
};
