// One effect slot of a character or a shell: which effect template to show, where, and after
// what delay. Showing runs on the game's routine host with a copy of the slot taken at the call,
// so an effect asked for by a character that dies (or goes back to the pool) meanwhile still
// shows. A slot without a template shows nothing.
#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/routine.h"

class SceneObject;
class Transform;

struct CharEffectData {
    Transform* parentTrf = nullptr;  // the shown effect becomes its child
    bool isRotationSet = false;
    Transform* effectTrf = nullptr;  // shown at its world position (and rotation)
    Vector3 effectVec{};             // world position when effectTrf is not set
    Vector3 effectRot{};             // Euler angles when isRotationSet and no effectTrf
    SceneObject* effectObj = nullptr;  // the effect template (its name is the pool key)
    float activeDelayTime = 0;

    void SetEffectTrf(Transform* _trf) { effectTrf = _trf; }
    void SetEffectPos(Vector3 _pos) { effectVec = _pos; }
    void SetRotation_Func(Vector3 _rot) { effectRot = _rot; }
    void SetParentTrf_Func(Transform* _trf) { parentTrf = _trf; }
    void SetActiveDelayTime_Func(float _time) { activeDelayTime = _time; }

    void ActiveEffect_Func() const;

    // A copied character points its slots into its own tree.
    void RemapReferences(const CloneMap& map) {
        map.Remap(parentTrf);
        map.Remap(effectTrf);
    }

    static Routine ActiveEffect_Cor(CharEffectData data);
};
