#include "battle/SmoothFollow_Script.h"

#include <algorithm>

#include "data/Player_Data.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/smoothing.h"
#include "platform/time.h"

namespace {

// Where the camera starts when start-up hands it the hero; the first second blends from here.
constexpr Vector3 kStartPosition{6.48f, 8.f, -10.f};
constexpr Vector3 kStartVelocity{0.5f, 0.5f, 0.5f};
// Each jolt also nudges the camera toward the scene (depth only: the view does not change).
constexpr float kShakePullZ = 0.2f;

}  // namespace

void SmoothFollow_Script::Awake() {
    originalPos = transform().localPosition();
    CameraShaking = false;
}

void SmoothFollow_Script::Init_Func() {
    thisTransform = &transform();
    velocity = kStartVelocity;
    thisTransform->SetPosition(kStartPosition);
}

void SmoothFollow_Script::ShakeCamera(float shaking) {
    shakes = shaking;
    originalPos = transform().localPosition();
    CameraShaking = true;
}

Vector3 SmoothFollow_Script::FollowStep(Vector3 current, Vector3 targetPos, float deltaTime, float sinceStart) {
    auto axis = [&](bool locked, float now, float wanted, float& speed) {
        if (locked) return now;
        return isUseSmoothing ? SmoothDamp(now, wanted, speed, smoothTime, deltaTime) : wanted;
    };
    Vector3 wanted;
    wanted.x = axis(isLockX, current.x, targetPos.x + offSetX + leanX, velocity.x);
    wanted.y = axis(isLockY, current.y, targetPos.y + offSetY, velocity.y);
    wanted.z = axis(isLockZ, current.z, targetPos.z + offSetZ, velocity.z);
    Vector3 next = Slerp(current, wanted, Clamp01(sinceStart));
    next.x = std::max(limitPos_Left, std::min(next.x, limitPos_Right));
    return next;
}

void SmoothFollow_Script::LateUpdate() {
    if (!thisTransform || !target) return;
    thisTransform->SetPosition(FollowStep(thisTransform->position(), target->position(), Time::deltaTime(), Time::time()));
}

void SmoothFollow_Script::FixedUpdate() {
    if (!CameraShaking) return;
    Transform& t = transform();
    if (shakes > 0) {
        // The draw is made with reduced motion too: the shared random stream, and so the battle,
        // must not depend on how the screen moves.
        const Vector3 jolt = Random::insideUnitSphere() * shakeAmount;
        const bool still = Player_Data::Instance && Player_Data::Instance->isReducedMotion;
        t.SetLocalPosition(still ? originalPos : originalPos + jolt);
        if (!still) t.SetPosition(t.position() + Vector3{0, 0, kShakePullZ});
        shakes -= Time::deltaTime() * decreaseFactor;
    } else {
        shakes = 0;
        t.SetLocalPosition(originalPos);
        CameraShaking = false;
    }
}

void SmoothFollow_Script::RemapReferences(const CloneMap& map) {
    map.Remap(target);
    map.Remap(thisTransform);
}
