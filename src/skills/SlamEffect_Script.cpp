#include "skills/SlamEffect_Script.h"

#include "platform/scene_object.h"
#include "skills/ChargeEffect.h"
#include "skills/Slam_Script.h"

void SlamEffect_Script::Init_Func(Slam_Script* _slamClass) {
    slamClass = _slamClass;
    // A template's own effect is a pool sample; the first Init swaps it for this aura's copy.
    if (effectObj && effectObj->parent() != gameObject())
        effectObj = MakeChargeEffectCopy_Func(gameObject(), effectObj, effectPos);
    gameObject()->SetActive(false);
}

void SlamEffect_Script::Active_Func(float _time, Transform* _playerTrf) {
    WearChargeEffect_Func(gameObject(), _playerTrf);
    StopRoutine("Active_Cor");  // a new charge wears it for its own time
    StartRoutine("Active_Cor", Active_Cor(_time));
}

Routine SlamEffect_Script::Active_Cor(float _time) {
    co_await WaitSeconds(_time);
    ParkChargeEffect_Func(gameObject(), slamClass ? slamClass->gameObject() : nullptr);
}

void SlamEffect_Script::RemapReferences(const CloneMap& map) {
    map.Remap(slamClass);
    map.Remap(effectObj);
}
