// The collector of the hero's support skills: it rides with the skill's visual on the hero, and
// each pulse opens its volume for one fixed step, gathers the allies it touches and hands them to
// the skill. The visual sinks while the skill runs.
#pragma once
#include <vector>

#include "characters/Character_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "platform/tween.h"
#include "skills/SkillCollect.h"

template <class Self, class Skill>
class AllyCollector : public Cloneable<Self> {
public:
    Skill* skillClass = nullptr;
    TriggerVolume* sphereCol = nullptr;  // authored; never tagged "Character"
    std::vector<Character_Script*> charClassList;
    bool isActive = false;
    Transform* effectTrf = nullptr;  // the first child, found at Init: sinks while the skill runs

    static constexpr Vector3 kEffectStartPos{-0.95f, 1.12f, 0.2f};
    static constexpr float kEffectSinkY = 2.0f;

    void Init_Func(Skill* skill) {
        skillClass = skill;
        if (sphereCol) sphereCol->SetEnabled(false);
        charClassList.clear();
        SceneObject* first = this->gameObject()->childCount() > 0 ? this->gameObject()->GetChild(0) : nullptr;
        effectTrf = first ? &first->transform() : nullptr;
    }
    // Shown, with the visual sinking 2 units over `sinkTime` seconds.
    void Active_Func(float sinkTime) {
        isActive = true;
        this->gameObject()->SetActive(true);
        if (!effectTrf) return;
        KillTweensOf(*effectTrf);
        effectTrf->SetLocalPosition(kEffectStartPos);
        DOMoveY(*effectTrf, effectTrf->position().y - kEffectSinkY, sinkTime);
    }
    void Deactive_Func() {
        isActive = false;
        if (sphereCol) sphereCol->SetEnabled(false);
        this->gameObject()->SetActive(false);
    }
    void OnTriggerEnter(TriggerVolume* other) override {
        if (Character_Script* c = CollectCharacter_Func(other, GroupType::Ally)) charClassList.push_back(c);
    }
    void RemapReferences(const CloneMap& map) override {
        map.Remap(skillClass);
        map.Remap(sphereCol);
        map.Remap(effectTrf);
        charClassList.clear();
    }

protected:
    // One pulse, started by name so a later pulse replaces a pending one.
    void Pulse(const char* routineName) {
        if (this->gameObject()->activeInHierarchy()) this->StartRoutine(routineName, Pulse_Cor(this));
    }

private:
    static Routine Pulse_Cor(AllyCollector* self) {
        if (self->sphereCol) self->sphereCol->SetEnabled(true);
        co_await NextFixedStep();
        if (self->sphereCol) self->sphereCol->SetEnabled(false);
        if (self->skillClass) self->skillClass->SetTarget_Func(self->charClassList);
        self->charClassList.clear();
    }
};
