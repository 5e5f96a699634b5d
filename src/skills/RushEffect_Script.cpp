#include "skills/RushEffect_Script.h"

#include "platform/scene_object.h"
#include "skills/ChargeEffect.h"
#include "skills/Rush_Script.h"

void RushEffect_Script::Init_Func(Rush_Script* _rushClass) {
    rushClass = _rushClass;
    // A template's own effect is a pool sample; the first Init swaps it for this aura's copy.
    if (effectObj && effectObj->parent() != gameObject())
        effectObj = MakeChargeEffectCopy_Func(gameObject(), effectObj, effectPos);
    gameObject()->SetActive(false);
}

void RushEffect_Script::Active_Func(float _time, Transform* _playerTrf) {
    WearChargeEffect_Func(gameObject(), _playerTrf);
    StopRoutine("Active_Cor");  // a new charge wears it for its own time
    StartRoutine("Active_Cor", Active_Cor(_time));
}

Routine RushEffect_Script::Active_Cor(float _time) {
    co_await WaitSeconds(_time);
    ParkChargeEffect_Func(gameObject(), rushClass ? rushClass->gameObject() : nullptr);
}

void RushEffect_Script::RemapReferences(const CloneMap& map) {
    map.Remap(rushClass);
    map.Remap(effectObj);
}
