// Tweens: timed changes of a value (position, scale, colour...) driven by the frame loop.
#pragma once
#include "platform/engine.h"

class TweenManager : public EngineSystem {
public:
    void TweenUpdate(float dt, float realDt) override;
    void OnObjectRetired(SceneObject* root) override;
};
