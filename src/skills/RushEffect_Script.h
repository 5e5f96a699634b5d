// The aura the hero wears during a rush: a copy of its effect picture of its own (never the pool's,
// so the pool's return timer cannot take it), carried by the hero for the time it is given and
// then put back under the skill, hidden.
#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/routine.h"

class Rush_Script;
class SceneObject;
class Transform;

class RushEffect_Script : public Cloneable<RushEffect_Script> {
public:
    Rush_Script* rushClass = nullptr;
    SceneObject* effectObj = nullptr;  // authored template; replaced at Init by this effect's copy
    Vector3 effectPos{0, 1.8f, 0};     // authored; where the picture sits on the hero

    void Init_Func(Rush_Script* _rushClass);
    void Active_Func(float _time, Transform* _playerTrf);
    Routine Active_Cor(float _time);

    void RemapReferences(const CloneMap& map) override;
};
