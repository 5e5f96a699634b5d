// The camera the world is seen through: orthographic, looking along -z at its own x and y.
// orthographicSize is half the visible height in world units; the visible width follows the
// 16:9 reference canvas. The first active, enabled camera in scene order is the one drawn.
#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"

class Camera : public Cloneable<Camera> {
public:
    bool UsesFrameHooks() const override { return false; }
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
};
