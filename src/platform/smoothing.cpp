/*
 * Works out one step of damped motion toward a target and one point on a turn between two vectors,
 * keeping no state of its own. The damped step reads and rewrites the caller's velocity, so the
 * same variable has to be passed on every step. Slerp handles directions and lengths apart and
 * needs Perpendicular only for opposite directions.
 */
#include "platform/smoothing.h"

#include <algorithm>
#include <cmath>

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // With maxSpeed 10 and smoothTime 0.5 the pull is that of a target at most 5 away.
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float out = clampedTarget + (change + temp) * k;
    // Never pass the target: land on it and stop there.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = (out - target) / deltaTime;
    }
    return out;
}

namespace {

constexpr float kTinyLength = 1e-6f;
constexpr float kTinyAngle = 1e-5f;

Vector3 Blend(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// Any unit vector at a right angle to the unit vector u.
Vector3 Perpendicular(Vector3 u) {
    // An axis almost parallel to u would leave a cross product near zero to divide by.
    Vector3 axis = std::fabs(u.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Vector3 p = Vector3::Cross(u, axis);
    return p * (1.f / p.Magnitude());
}

}  // namespace

Vector3 Slerp(Vector3 from, Vector3 to, float t) {
    if (t >= 1.f) return to;
    if (!(t > 0.f)) return from;
    const float la = from.Magnitude(), lb = to.Magnitude();
    if (la < kTinyLength || lb < kTinyLength) return Blend(from, to, t);
    const Vector3 ua = from * (1.f / la), ub = to * (1.f / lb);
    const float cosAngle = std::clamp(Vector3::Dot(ua, ub), -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    if (angle < kTinyAngle) return Blend(from, to, t);
    const float length = la + (lb - la) * t;
    const float sinAngle = std::sin(angle);
    Vector3 dir;
    if (sinAngle < kTinyAngle) {
        // Opposite directions: every plane through both is as good; turn through a fixed one.
        const Vector3 p = Perpendicular(ua);
        dir = ua * std::cos(angle * t) + p * std::sin(angle * t);
    } else {
        dir = ua * (std::sin((1.f - t) * angle) / sinAngle) + ub * (std::sin(t * angle) / sinAngle);
    }
    return dir * length;
}
