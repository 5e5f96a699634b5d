// Tweens: timed changes of a value, advanced once per frame after Update (scaled or real time).
// A tween reads its start value at its first update after the delay, writes the whole eased value
// on every update (so the later-created tween wins), writes the exact end value and fires
// OnComplete in the update that reaches its duration, then dies. Handles are index + generation,
// so a stale handle does nothing; records are pooled, so steady play allocates nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ease.h"
#include "platform/engine.h"
#include "platform/math.h"

class SceneObject;
class Transform;

class Tween {
public:
    Tween() = default;  // null: every call on it does nothing
    // Alive: waiting out its delay, running, or inside a sequence that has not reached its end.
    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused
    Tween& SetEase(Ease ease);  // OutQuad unless set; punches and shakes keep their own shape
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(bool realTime);  // real time: unscaled, uncapped, runs on at time scale 0
    Tween& OnComplete(std::function<void()> call);
    Tween& Pause();
    Tween& Play();
    // Without completing it stops where it is and OnComplete never fires; with completing it
    // writes the end value and fires OnComplete first. Refused for a tween inside a sequence.
    void Kill(bool complete = false);
    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class TweenManager;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Inner tweens run on the sequence's clock, after the sequence's own ease (Linear unless set),
// and read their start values when the clock reaches them; an inner tween's delay counts as an
// interval before it. Fill a sequence before its first update. Its OnComplete fires after the
// last inner one's. A sequence counts as a tween of every object its inner tweens act on.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);  // starts with the last appended tween or interval
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> call);

    Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetUpdate(bool realTime) { Tween::SetUpdate(realTime); return *this; }
    Sequence& OnComplete(std::function<void()> call) { Tween::OnComplete(std::move(call)); return *this; }

private:
    friend class TweenManager;
    using Tween::Tween;
};

// Transform shortcuts; the transform's object is the tween's target.
Tween DOMove(Transform& t, Vector3 end, float duration);       // world position
Tween DOLocalMove(Transform& t, Vector3 end, float duration);
// One axis: only that axis is written, the others are re-read on every update.
Tween DOMoveX(Transform& t, float end, float duration);
Tween DOMoveY(Transform& t, float end, float duration);
Tween DOLocalMoveX(Transform& t, float end, float duration);
Tween DOLocalMoveY(Transform& t, float end, float duration);
// An arc of `jumps` hops of height `power` to `end`, as one sequence: SetEase sets the arc's own
// ease (OutQuad unless set); x and z follow it linearly, each hop is a parabola.
Tween DOJump(Transform& t, Vector3 end, float power, int jumps, float duration);
Tween DOLocalJump(Transform& t, Vector3 end, float power, int jumps, float duration);
Tween DOScale(Transform& t, Vector3 end, float duration);  // local scale
Tween DOScale(Transform& t, float end, float duration);
Tween DOScaleX(Transform& t, float end, float duration);
Tween DOScaleY(Transform& t, float end, float duration);
// Rising-length segments around the local scale read at start, OutQuad inside each, back to
// exactly that scale at the end.
Tween DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Random walk of the local position (linear segments, drawing from the shared random stream at
// start); writes the whole local position and ends exactly where it started.
Tween DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
// Euler target in degrees; each axis takes the short way from the current angles.
Tween DORotate(Transform& t, Vector3 euler, float duration);
Tween DOLocalRotate(Transform& t, Vector3 euler, float duration);

// Any value behind a getter and a setter (widget colours, rectangle sizes, volumes). `owner` is
// the target for kill-by-target and retirement; the getter is read at start only.
Tween TweenTo(std::function<float()> get, std::function<void(float)> set, float end, float duration,
              SceneObject* owner = nullptr);
Tween TweenTo(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
              float duration, SceneObject* owner = nullptr);
Tween TweenTo(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
              float duration, SceneObject* owner = nullptr);
Tween TweenTo(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
              SceneObject* owner = nullptr);
// Alpha only: RGB is re-read through the getter on every update.
Tween TweenAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
                 float duration, SceneObject* owner = nullptr);

Sequence NewSequence(SceneObject* owner = nullptr);

// Kill every tween (and sequence) of that object; returns how many.
int KillTweensOf(const SceneObject* target, bool complete = false);
int KillTweensOf(const Transform& target, bool complete = false);

// The engine's tween system. Kills requested during the tween update take effect at once for
// the caller (the tween stops, its handle dies); the record is recycled at the end of the pass.
class TweenManager : public EngineSystem {
public:
    TweenManager();
    ~TweenManager() override;
    void TweenUpdate(float dt, float realDt) override;
    // Kills, without completing, every tween whose target is root or below it.
    void OnObjectRetired(SceneObject* root) override;

    int KillTweensOf(const SceneObject* target, bool complete = false);
    int KillAll(bool complete = false);
    int ActiveCount() const;  // live top-level tweens and sequences
    int PoolSize() const;     // records ever made; stays flat once play is warm

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};
