// The blood thirst: one collection around the hero at use; every collected ally within
// hasteRange, and the hero, attacks faster by the level's percentage for hasteTime seconds.
// Characters that die meanwhile keep the speed until they are prepared again.
#pragma once
#include <vector>

#include "data/SkillVar.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "skills/AllyCollector.h"
#include "skills/Skill_Parent.h"

class BloodThirst_Script;
class Character_Script;
class SceneObject;
class Transform;
class TriggerVolume;

class BloodThirstCol_Script : public AllyCollector<BloodThirstCol_Script, BloodThirst_Script> {
public:
    void Haste_Func() { Pulse("Haste_Cor"); }
};

class BloodThirst_Script : public Cloneable<BloodThirst_Script, Skill_Parent> {
public:
    SkillVar hasteData;  // percent speed-up (entry 0); its recentValue becomes the multiplier
    SceneObject* hasteObj = nullptr;  // the skill's first child; carries the collector
    BloodThirstCol_Script* bloodThirstColClass = nullptr;
    float hasteRange = 0;
    float hasteTime = 0;
    Transform* playerTrf = nullptr;
    std::vector<Character_Script*> hasteCharList;

    void Init_Func() override;
    void BattleEnterChild_Func() override;
    void UseSkill_Func() override;
    void Deactive_Func() override;
    void SetTarget_Func(const std::vector<Character_Script*>& _charClassList);
    // Each use hastes its own characters, so an early second use never leaves anyone hasted.
    Routine HasteTime_Cor(std::vector<Character_Script*> _hasteCharList);

    void RemapReferences(const CloneMap& map) override;
};
