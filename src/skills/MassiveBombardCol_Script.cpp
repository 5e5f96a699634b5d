/*
 * Runs one pooled egg from drop to blast. For each drop the skill calls Init_Func, then
 * Active_Func, and its fall tween ends in Bomb_Func. Bomb_Cor opens the volume for a step, passes
 * the enemies from OnTriggerEnter to the skill, plays the blast and gives the egg back through
 * Deactive_Func.
 */
#include "skills/MassiveBombardCol_Script.h"

#include "characters/ObjectPool_Manager.h"
#include "characters/CharacterSound.h"
#include "characters/Character_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "skills/MassiveBombard_Script.h"
#include "skills/SkillCamera.h"
#include "skills/SkillCollect.h"

void MassiveBombardCol_Script::Init_Func(MassiveBombard_Script* _massiveBombardClass) {
    // The owner is set anew for each drop, since Deactive_Func clears it when the egg is returned.
    massiveBombardClass = _massiveBombardClass;
    if (sphereCol) sphereCol->SetEnabled(false);
    charClassList.clear();
}

void MassiveBombardCol_Script::Active_Func() {
    isActive = true;
    gameObject()->SetActive(true);
    StartRoutine("Rotate_Cor", Rotate_Cor());
}

Routine MassiveBombardCol_Script::Rotate_Cor() {
    // The egg itself falls straight; only its picture turns.
    SceneObject* picture = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
    if (!picture) co_return;
    // A reused egg still has the angle of its last fall, so the picture starts from zero.
    picture->transform().SetLocalEulerAngles({});
    while (isActive) {
        Vector3 e = picture->transform().localEulerAngles();
        picture->transform().SetLocalEulerAngles({e.x, e.y, e.z + rotateSpeed});
        co_await NextFixedStep();
    }
}

void MassiveBombardCol_Script::Bomb_Func() {
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine("Bomb_Cor", Bomb_Cor());
}

Routine MassiveBombardCol_Script::Bomb_Cor() {
    if (sphereCol) sphereCol->SetEnabled(true);
    co_await NextFixedStep();
    if (sphereCol) sphereCol->SetEnabled(false);
    // The position is read once, so the damage and the blast share the same centre.
    const Vector3 at = transform().position();
    if (massiveBombardClass) massiveBombardClass->SetTarget_Func(at, charClassList);
    charClassList.clear();
    effectData_Bomb.SetEffectPos(at);  // by value: the egg is back in the pool before it shows
    effectData_Bomb.ActiveEffect_Func();
    ShakeCamera_Func(kShake);
    PlayCharacterSfx(sfxArr_Bomb);
    // This comes last because it drops the link to the skill and frees the egg, after which
    // another drop may take it.
    Deactive_Func();
}

void MassiveBombardCol_Script::Deactive_Func() {
    isActive = false;
    if (sphereCol) sphereCol->SetEnabled(false);
    massiveBombardClass = nullptr;
    // Back to the pool, which hides the egg: an exploded egg is ready for the next drop.
    if (ObjectPool_Manager::Instance)
        ObjectPool_Manager::Instance->Free_Func(gameObject());
    else
        gameObject()->SetActive(false);
}

void MassiveBombardCol_Script::OnTriggerEnter(TriggerVolume* other) {
    if (Character_Script* c = CollectCharacter_Func(other, GroupType::Enemy)) charClassList.push_back(c);
}

void MassiveBombardCol_Script::RemapReferences(const CloneMap& map) {
    map.Remap(sphereCol);
    effectData_Bomb.RemapReferences(map);
    // The owner is cleared rather than remapped: a cloned egg gets its skill from Init_Func at its
    // next drop.
    massiveBombardClass = nullptr;
    charClassList.clear();
}
