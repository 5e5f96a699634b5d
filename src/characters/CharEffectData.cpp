/*
 * Starts a routine on the game manager that waits out the slot's delay, takes an object for the
 * template from the pool, then places, turns and parents it.
 */
#include "characters/CharEffectData.h"

#include "characters/ObjectPool_Manager.h"
#include "core/Game_Manager.h"
#include "platform/scene_object.h"

void CharEffectData::ActiveEffect_Func() const {
    if (!effectObj || !Game_Manager::Instance) return;  // an empty slot shows nothing
    Game_Manager::Instance->StartRoutine(ActiveEffect_Cor(*this));
}

Routine CharEffectData::ActiveEffect_Cor(CharEffectData d) {
    co_await WaitSeconds(d.activeDelayTime);
    // The pool is tested after the wait, as it may have gone meanwhile.
    if (!d.effectObj || !ObjectPool_Manager::Instance) co_return;
    SceneObject* effect = ObjectPool_Manager::Instance->Get_Func(d.effectObj);
    if (!effect) co_return;
    Transform& t = effect->transform();
    t.SetPosition(d.effectTrf ? d.effectTrf->position() : d.effectVec);
    if (d.isRotationSet) t.SetEulerAngles(d.effectTrf ? d.effectTrf->eulerAngles() : d.effectRot);
    if (d.parentTrf) effect->SetParent(d.parentTrf->gameObject(), true);
}
