#include "battle/CameraFeel_Script.h"

#include <algorithm>
#include <cmath>

#include "battle/Battle_Manager.h"
#include "battle/ChickenHouse_Script.h"
#include "battle/SmoothFollow_Script.h"
#include "characters/Player_Script.h"
#include "data/Player_Data.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace {

// The foremost living fighter of one side: the largest x for allies, the smallest for enemies
// ahead of `from`. False when the side has nobody there.
bool Foremost(const SceneObject* side, bool ally, float from, float& out) {
    if (!side) return false;
    bool found = false;
    for (int i = 0; i < side->childCount(); ++i) {
        const SceneObject* o = side->GetChild(i);
        if (!o->activeInHierarchy()) continue;
        const Character_Script* c = o->GetComponent<Character_Script>();
        if (!c || !c->isAlive) continue;
        const float x = o->transform().position().x;
        if (!ally && x < from) continue;
        if (!found || (ally ? x > out : x < out)) out = x;
        found = true;
    }
    return found;
}

}  // namespace

void CameraFeel_Script::Kick(float strength) {
    if (Player_Data::Instance && Player_Data::Instance->isReducedMotion) return;  // the player asked for a still view
    strength = std::clamp(strength, 0.f, 1.f);
    if (shakeLeft_ > 0 && strength < shakeStrength_) return;
    shakeStrength_ = strength;
    shakeLeft_ = kShakeTime;
}

float CameraFeel_Script::WantedLean(float heroX) const {
    if (!battle || !follow || battle->battleState() != BattleState::Play) return 0;
    float front = heroX;
    float allyFront = heroX, enemyFront = 0;
    if (Foremost(battle->spawnTrf_Ally, true, heroX, allyFront)) front = std::max(front, allyFront);
    if (Foremost(battle->spawnTrf_Enemy, false, heroX - 1, enemyFront)) front = std::max(heroX, enemyFront);
    const ChickenHouse_Script* house = battle->chickenHouseClass;
    if (house && house->isAlive) {
        const float hx = house->transform().position().x;
        if (hx - heroX < kHouseReach) front = std::max(front, hx);
    }
    const float maxLean = std::max(0.f, halfViewWidth - kHeroMargin - follow->offSetX);
    const float ahead = front - (heroX + follow->offSetX);
    return std::clamp(ahead * kLeanShare, 0.f, maxLean);
}

void CameraFeel_Script::Update() {
    // Take back last frame's shake before the follow measures where the camera is.
    if (applied_.x != 0 || applied_.y != 0) {
        transform().SetPosition(transform().position() - applied_);
        applied_ = {};
    }
    const float dt = Time::deltaTime();  // stands still while paused
    if (battle && battle->playerClass && follow) {
        const float heroX = battle->playerClass->transform().position().x;
        const float want = WantedLean(heroX);
        const float step = kLeanSpeed * dt;
        lean += std::clamp(want - lean, -step, step);
        frontLine = heroX + follow->offSetX + lean;
        follow->leanX = lean;
    }
    if (shakeLeft_ > 0) shakeLeft_ = std::max(0.f, shakeLeft_ - dt);
    shakeClock_ += dt;
}

void CameraFeel_Script::LateUpdate() {
    if (shakeLeft_ <= 0 || Time::deltaTime() <= 0) return;
    // A fading wobble of fixed frequencies: no draw from the game's random source.
    const float fade = shakeLeft_ / kShakeTime;
    const float a = kShakeMax * shakeStrength_ * fade;
    applied_ = {a * std::sin(shakeClock_ * 71.f), a * 0.6f * std::cos(shakeClock_ * 53.f), 0};
    transform().SetPosition(transform().position() + applied_);
}

void CameraFeel_Script::RemapReferences(const CloneMap& map) {
    map.Remap(battle);
    map.Remap(follow);
}
