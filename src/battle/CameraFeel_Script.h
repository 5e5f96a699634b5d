// How the battle camera feels, on top of its follow of the hero: it leans ahead toward the front
// line (the nearest fight, or the enemy building once it is in reach) while keeping the hero on
// screen, and gives a short, small shake on a heavy hit. Both are views only: the follow's own
// position is restored before it moves each frame, and no random draw is taken, so no rule of the
// game sees them.
#pragma once
#include "platform/behaviour.h"
#include "platform/math.h"

class Battle_Manager;
class SmoothFollow_Script;

class CameraFeel_Script : public Cloneable<CameraFeel_Script> {
public:
    static constexpr float kLeanShare = 0.6f;      // of the way from the hero's view to the front line
    static constexpr float kHeroMargin = 2.2f;     // world units the hero keeps from the view's left edge
    static constexpr float kLeanSpeed = 2.5f;      // per second, toward the wanted lean
    static constexpr float kHouseReach = 16.f;     // the building pulls the view once this close
    static constexpr float kShakeTime = 0.25f;
    static constexpr float kShakeMax = 0.18f;      // world units

    Battle_Manager* battle = nullptr;
    SmoothFollow_Script* follow = nullptr;
    float halfViewWidth = 9.6f;  // world units; the scene keeps it matched to the canvas

    float lean = 0;       // world units added to the follow's x
    float frontLine = 0;  // last front line seen (x), for tests and the debug view

    // A hit of this strength (0..1) shakes the view a little; stronger calls win over weaker.
    void Kick(float strength);

    void Update() override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;

private:
    float WantedLean(float heroX) const;
    Vector3 applied_{};
    float shakeLeft_ = 0, shakeStrength_ = 0, shakeClock_ = 0;
};
