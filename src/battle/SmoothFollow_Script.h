// The camera's follow of the hero: each frame every unlocked axis heads for the target's position
// plus its offset (smoothed or at once), blended in over the first second of the game, with x
// kept between two limits. A shake jolts the camera about its position at the call on every
// fixed step until its time runs out, then puts it back there.
#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"

class SmoothFollow_Script : public Cloneable<SmoothFollow_Script> {
public:
    // Authored.
    float smoothTime = 0.3f;
    bool isLockX = false, isLockY = false, isLockZ = false;
    float offSetX = 0, offSetY = 0, offSetZ = 0;
    bool isUseSmoothing = false;
    Transform* target = nullptr;
    float limitPos_Left = 0, limitPos_Right = 0;
    float leanX = 0;  // the view's lean ahead of the hero (CameraFeel_Script), added to offSetX
    float shakeAmount = 0.1f;
    float decreaseFactor = 1;

    Transform* thisTransform = nullptr;
    Vector3 velocity;
    float shakes = 0;  // shake time left, seconds
    Vector3 originalPos;
    bool CameraShaking = false;

    void Awake() override;
    void Init_Func();
    void ShakeCamera(float shaking);

    void LateUpdate() override;
    void FixedUpdate() override;
    void RemapReferences(const CloneMap& map) override;

    // Where one frame of following takes the camera from `current`.
    Vector3 FollowStep(Vector3 current, Vector3 targetPos, float deltaTime, float sinceStart);
};
