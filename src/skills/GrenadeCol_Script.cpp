/*
 * Runs the thrown grenade object: it spins in flight, gathers enemies on landing, sets off the
 * blast and hides itself. Active_Func starts a throw and Bomb_Func ends it; Bomb_Cor then opens
 * the volume, OnTriggerEnter fills charClassList, and the list goes to Grenade_Script for the
 * damage.
 */
#include "skills/GrenadeCol_Script.h"

#include "characters/CharacterSound.h"
#include "characters/Character_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "skills/Grenade_Script.h"
#include "skills/SkillCamera.h"
#include "skills/SkillCollect.h"

void GrenadeCol_Script::Init_Func(Grenade_Script* _grenadeClass) {
    grenadeClass = _grenadeClass;
    if (sphereCol) sphereCol->SetEnabled(false);
    charClassList.clear();
}

void GrenadeCol_Script::Active_Func() {
    isActive = true;
    gameObject()->SetActive(true);
    // A blast still counting its step belongs to an earlier throw; it must not hide this one.
    StopRoutine("Bomb_Cor");
    if (sphereCol) sphereCol->SetEnabled(false);
    charClassList.clear();
    // A rethrow in flight leaves isActive true, so the old loop would go on beside the new one; at
    // rotateSpeed 10 the grenade would turn 20 degrees per step.
    StopRoutine("Rotate_Cor");
    StartRoutine("Rotate_Cor", Rotate_Cor());
}

Routine GrenadeCol_Script::Rotate_Cor() {
    while (isActive) {
        Vector3 e = transform().localEulerAngles();
        transform().SetLocalEulerAngles({e.x, e.y, e.z + rotateSpeed});
        co_await NextFixedStep();
    }
}

void GrenadeCol_Script::Bomb_Func() {
    // A grenade that was hidden before landing does not explode.
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine("Bomb_Cor", Bomb_Cor());
}

Routine GrenadeCol_Script::Bomb_Cor() {
    if (sphereCol) sphereCol->SetEnabled(true);
    co_await NextFixedStep();
    if (sphereCol) sphereCol->SetEnabled(false);
    // This comes before Deactive_Func, while the grenade still lies at its landing point, from
    // which the skill measures the blast radius.
    if (grenadeClass) grenadeClass->SetTarget_Func(charClassList);
    charClassList.clear();
    // The blast is placed by value: the grenade may be thrown again before it shows.
    effectData_Bomb.SetEffectPos(transform().position());
    effectData_Bomb.ActiveEffect_Func();
    PlayCharacterSfx(sfxArr_Bomb);
    ShakeCamera_Func(kShake);
    Deactive_Func();
}

void GrenadeCol_Script::Deactive_Func() {
    // Rotate_Cor ends by itself at its next check of this flag.
    isActive = false;
    if (sphereCol) sphereCol->SetEnabled(false);
    gameObject()->SetActive(false);
}

void GrenadeCol_Script::OnTriggerEnter(TriggerVolume* other) {
    if (Character_Script* c = CollectCharacter_Func(other, GroupType::Enemy)) charClassList.push_back(c);
}

void GrenadeCol_Script::RemapReferences(const CloneMap& map) {
    map.Remap(grenadeClass);
    map.Remap(sphereCol);
    effectData_Bomb.RemapReferences(map);
    charClassList.clear();
}
