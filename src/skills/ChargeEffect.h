// What the rush's and the slam's auras share: the aura's own copy of its picture, riding on the
// hero while a charge lasts and parked, hidden, under its skill otherwise.
#pragma once
#include "platform/math.h"

class SceneObject;
class Transform;

// A copy of `templ` under `effectRoot` at `localPos`, made to stay: renamed so the pool never takes
// it for one of its own, and its return timer switched off. Null without a template.
SceneObject* MakeChargeEffectCopy_Func(SceneObject* effectRoot, const SceneObject* templ, Vector3 localPos);
// Shows the aura on the hero (at the hero's feet; the copy keeps its offset).
void WearChargeEffect_Func(SceneObject* effectRoot, Transform* playerTrf);
// Back under the skill, hidden.
void ParkChargeEffect_Func(SceneObject* effectRoot, SceneObject* skillObj);
