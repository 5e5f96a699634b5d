// The blood thirst: one collection around the hero at use; every collected ally within
// hasteRange, and the hero, attacks faster by the level's percentage for hasteTime seconds.
// Characters that die meanwhile keep the speed until they are prepared again.
#pragma once
#include <vector>

#include "data/SkillVar.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "skills/Skill_Parent.h"

class BloodThirst_Script;
class Character_Script;
class SceneObject;
class Transform;
class TriggerVolume;

class BloodThirstCol_Script : public Cloneable<BloodThirstCol_Script> {
public:
    BloodThirst_Script* bloodThirstClass = nullptr;
    TriggerVolume* sphereCol = nullptr;  // authored; never tagged "Character"
    std::vector<Character_Script*> charClassList;
    bool isActive = false;
    Transform* effectTrf = nullptr;  // the first child, found at Init

    static constexpr Vector3 kEffectStartPos{-0.95f, 1.12f, 0.2f};
    static constexpr float kEffectSinkY = 2.0f;

    void Init_Func(BloodThirst_Script* _bloodThirstClass);
    void Active_Func(float _sinkTime);
    void Haste_Func();
    void Deactive_Func();
    Routine Haste_Cor();

    void OnTriggerEnter(TriggerVolume* other) override;
    void RemapReferences(const CloneMap& map) override;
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
