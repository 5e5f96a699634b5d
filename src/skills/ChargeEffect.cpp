/*
 * Makes a lasting copy of an effect under a root object and moves that root between the hero,
 * where it shows, and the skill, where it is hidden. The caller keeps the root and passes it in
 * each time. A null root is accepted and leaves nothing done.
 */
#include "skills/ChargeEffect.h"

#include "characters/EffectReturn_Script.h"
#include "platform/scene_object.h"

SceneObject* MakeChargeEffectCopy_Func(SceneObject* effectRoot, const SceneObject* templ, Vector3 localPos) {
    if (!effectRoot || !templ) return nullptr;
    SceneObject* copy = templ->Instantiate(effectRoot);
    copy->SetName(templ->name() + "_Worn");
    if (EffectReturn_Script* r = copy->GetComponent<EffectReturn_Script>()) r->SetEnabled(false);
    copy->transform().SetLocalPosition(localPos);
    copy->SetActive(true);  // shown and hidden with its root from now on
    return copy;
}

void WearChargeEffect_Func(SceneObject* effectRoot, Transform* playerTrf) {
    if (!effectRoot) return;
    effectRoot->SetActive(true);
    // Without a hero the root is still shown, under the parent it already has.
    if (playerTrf) effectRoot->SetParent(playerTrf->gameObject());
    effectRoot->transform().SetLocalPosition({0, 0, 0});
}

void ParkChargeEffect_Func(SceneObject* effectRoot, SceneObject* skillObj) {
    if (!effectRoot) return;
    if (skillObj) effectRoot->SetParent(skillObj);
    effectRoot->transform().SetLocalPosition({0, 0, 0});
    effectRoot->SetActive(false);
}
