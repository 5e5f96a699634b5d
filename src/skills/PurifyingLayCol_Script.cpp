/*
 * Gathers enemies in short pulses and hands each batch to the owning skill. Active_Func starts the
 * pulse routine, OnTriggerEnter fills the list while the volume is open, and the routine delivers
 * and empties it.
 */
#include "skills/PurifyingLayCol_Script.h"

#include "characters/Character_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "skills/PurifyingLay_Script.h"
#include "skills/SkillCamera.h"
#include "skills/SkillCollect.h"

void PurifyingLayCol_Script::Init_Func(PurifyingLay_Script* _purifyingLayClass) {
    purifyingLayClass = _purifyingLayClass;
    if (sphereCol) sphereCol->SetEnabled(false);
    charClassList.clear();
}

void PurifyingLayCol_Script::Active_Func(float _layInterval) {
    layInterval = _layInterval;
    isActive = true;
    gameObject()->SetActive(true);
    StopRoutine("Pulse_Cor");  // one pulse train per sweep
    if (sphereCol) sphereCol->SetEnabled(false);
    charClassList.clear();
    StartRoutine("Pulse_Cor", Pulse_Cor());
}

Routine PurifyingLayCol_Script::Pulse_Cor() {
    while (isActive) {
        if (sphereCol) sphereCol->SetEnabled(true);
        // Touches are reported by the physics step, so the volume has to stay open across one.
        co_await NextFixedStep();
        if (sphereCol) sphereCol->SetEnabled(false);
        if (purifyingLayClass) purifyingLayClass->SetTarget_Func(transform().position(), charClassList);
        // Without this the next pulse would hit enemies the ray has already left.
        charClassList.clear();
        ShakeCamera_Func(kShake);
        // The full period is this wait plus the open fixed step.
        co_await WaitSeconds(layInterval);
    }
}

void PurifyingLayCol_Script::Deactive_Func() {
    isActive = false;
    if (sphereCol) sphereCol->SetEnabled(false);
    gameObject()->SetActive(false);  // ends the pulse train
}

void PurifyingLayCol_Script::OnTriggerEnter(TriggerVolume* other) {
    if (Character_Script* c = CollectCharacter_Func(other, GroupType::Enemy)) charClassList.push_back(c);
}

void PurifyingLayCol_Script::RemapReferences(const CloneMap& map) {
    map.Remap(purifyingLayClass);
    map.Remap(sphereCol);
    // A clone must not keep characters gathered by its source.
    charClassList.clear();
}
