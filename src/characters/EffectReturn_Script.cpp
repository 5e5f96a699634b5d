/*
 * Enabling the object starts a timed routine that frees it, or leaves it as it is without a pool
 * manager.
 */
#include "characters/EffectReturn_Script.h"

#include "characters/ObjectPool_Manager.h"
#include "platform/scene_object.h"

void EffectReturn_Script::OnEnable() { StartRoutine("Return_Cor", Return_Cor()); }

Routine EffectReturn_Script::Return_Cor() {
    co_await WaitSeconds(returnTime);
    if (ObjectPool_Manager::Instance) ObjectPool_Manager::Instance->Free_Func(gameObject());
}
