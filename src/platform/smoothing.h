// Smoothing helpers of the camera: critically damped smoothing toward a moving target, and the
// spherical interpolation of positions seen as vectors from the origin. Both are pure functions.
#pragma once
#include <limits>

#include "platform/math.h"

// One step of critically damped smoothing from `current` toward `target`; `velocity` carries the
// state between steps. A step of deltaTime <= 0 (a paused frame) changes nothing: the textbook
// formula would divide 0 by 0 there and poison velocity with NaN for good.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// Turns the direction of `from` toward `to` by the fraction t (clamped to [0, 1]) of the angle
// between them and blends the lengths linearly. t >= 1 gives `to` exactly; a zero vector or a
// vanishing angle falls back to the straight blend.
Vector3 Slerp(Vector3 from, Vector3 to, float t);
