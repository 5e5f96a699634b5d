// Handles and shortcuts: each shortcut fills one pooled record; nothing is read from the target
// until the tween's first update.
#include "platform/tween.h"

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween_internal.h"

using namespace tween_detail;

// ---- handles ----

bool Tween::IsActive() const {
    // The handle methods share this pattern: CurrentTweens may give no manager, and Live may find
    // no record for the handle. Either way the call does nothing or answers false, so a handle can
    // be kept and used after its tween has ended.
    TweenManager::Impl* m = CurrentTweens();
    return m && m->Live(*this);
}

bool Tween::IsPlaying() const {
    TweenManager::Impl* m = CurrentTweens();
    auto* r = m ? m->Live(*this) : nullptr;
    // Looks at the pause flag alone, so a tween that has not started yet, for example one with a
    // delay, also counts as playing.
    return r && !r->paused;
}

// Returns the handle even when no record was found, so a chain of setters carries on harmlessly on
// a dead tween. The ease has no check on started, unlike the delay, and can be swapped midway.
Tween& Tween::SetEase(Ease ease) {
    TweenManager::Impl* m = CurrentTweens();
    if (auto* r = m ? m->Live(*this) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenManager::Impl* m = CurrentTweens();
    // Once the tween has started the delay is fixed and the call is ignored. A negative delay is
    // stored as 0: -0.5 becomes 0, 0.5 stays 0.5.
    if (auto* r = m ? m->Live(*this) : nullptr; r && !r->started) r->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    TweenManager::Impl* m = CurrentTweens();
    if (auto* r = m ? m->Live(*this) : nullptr) r->realTime = realTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
    TweenManager::Impl* m = CurrentTweens();
    // The record has one slot, so a second call replaces the first callback. On a dead handle the
    // callback is dropped without being called.
    if (auto* r = m ? m->Live(*this) : nullptr) r->onComplete = std::move(call);
    return *this;
}

Tween& Tween::Pause() {
    TweenManager::Impl* m = CurrentTweens();
    // A paused tween keeps its record: the handle stays active, and Play or Kill still reach it.
    if (auto* r = m ? m->Live(*this) : nullptr) r->paused = true;
    return *this;
}

Tween& Tween::Play() {
    TweenManager::Impl* m = CurrentTweens();
    if (auto* r = m ? m->Live(*this) : nullptr) r->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    TweenManager::Impl* m = CurrentTweens();
    // Kill takes the bare slot index, which says nothing about whose tween is there now. The Live
    // check has to come first, or an old handle could end another tween that reuses the slot.
    if (m && m->Live(*this)) m->Kill(index_, complete);
}

// ---- sequences ----

Sequence& Sequence::Append(Tween tween) {
    if (TweenManager::Impl* m = CurrentTweens()) m->Place(*this, tween, TweenManager::Impl::Where::Append, 0);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (TweenManager::Impl* m = CurrentTweens()) m->Place(*this, tween, TweenManager::Impl::Where::Join, 0);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    // The time goes on as given, with no clamp here, so a negative one reaches Place unchanged.
    if (TweenManager::Impl* m = CurrentTweens()) m->Place(*this, tween, TweenManager::Impl::Where::Insert, at);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenManager::Impl* m = CurrentTweens()) m->PlaceInterval(*this, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> call) {
    if (TweenManager::Impl* m = CurrentTweens()) m->PlaceCallback(*this, std::move(call));
    return *this;
}

// Needs a current engine, unlike the calls on handles. The record starts with a duration of 0 and
// is filled afterwards through Append, Join, Insert and the interval and callback calls.
Sequence NewSequence(SceneObject* owner) {
    TweenManager::Impl& m = Engine::Current().tweens().impl();
    return m.SequenceHandle(m.Create(Kind::Sequence, owner, 0));
}

// ---- shortcuts ----

namespace {

TweenManager::Impl& Manager() { return Engine::Current().tweens().impl(); }

// axes is a bit mask: 1 for x, 2 for y, 7 for all three. DOMoveY passes 2 with {0, end, 0}, where
// the zeros just fill the axes left out of the mask. The transform's object becomes the owner, the
// same object KillTweensOf is given for a transform.
Tween PropertyTween(Transform& t, Prop prop, std::uint8_t axes, Vector3 end, float duration) {
    TweenManager::Impl& m = Manager();
    std::uint32_t index = m.Create(Kind::Property, t.gameObject(), duration);
    Record& r = m.At(index);
    // A plain pointer, not ownership: the transform must still exist whenever the tween uses it.
    r.transform = &t;
    r.prop = prop;
    r.axes = axes;
    r.to[0] = end.x, r.to[1] = end.y, r.to[2] = end.z;
    return m.Handle(index);
}

Tween JumpTween(Transform& t, Prop prop, Vector3 end, float power, int jumps, float duration) {
    TweenManager::Impl& m = Manager();
    std::uint32_t index = m.Create(Kind::Jump, t.gameObject(), duration);
    Record& r = m.At(index);
    r.transform = &t;
    r.prop = prop;
    r.to[0] = end.x, r.to[1] = end.y, r.to[2] = end.z;
    r.power = power;
    // At least one jump: 0 or -3 is stored as 1.
    r.count = jumps < 1 ? 1 : jumps;
    return m.Handle(index);
}

// Shared by the value tweens. end must point to at least `components` floats; they are copied into
// the record, so the array need not outlive the call.
template <class T>
Tween ValueTween(std::function<T()> get, std::function<void(T)> set, const float* end, int components,
                 float duration, SceneObject* owner, bool alphaOnly = false) {
    TweenManager::Impl& m = Manager();
    // Tested before Create, so a refused tween takes no record from the pool, and the caller gets
    // a default handle.
    if (!get || !set) {
        LogBug("a value tween needs both a getter and a setter");
        return {};
    }
    std::uint32_t index = m.Create(Kind::Value, owner, duration);
    Record& r = m.At(index);
    r.access = Accessor<T>{std::move(get), std::move(set)};
    r.components = components;
    r.alphaOnly = alphaOnly;
    for (int i = 0; i < components; ++i) r.to[i] = end[i];
    return m.Handle(index);
}

}  // namespace

Tween DOMove(Transform& t, Vector3 end, float duration) { return PropertyTween(t, Prop::Position, 7, end, duration); }
Tween DOLocalMove(Transform& t, Vector3 end, float duration) {
    return PropertyTween(t, Prop::LocalPosition, 7, end, duration);
}
Tween DOMoveX(Transform& t, float end, float duration) {
    return PropertyTween(t, Prop::Position, 1, {end, 0, 0}, duration);
}
Tween DOMoveY(Transform& t, float end, float duration) {
    return PropertyTween(t, Prop::Position, 2, {0, end, 0}, duration);
}
Tween DOLocalMoveX(Transform& t, float end, float duration) {
    return PropertyTween(t, Prop::LocalPosition, 1, {end, 0, 0}, duration);
}
Tween DOLocalMoveY(Transform& t, float end, float duration) {
    return PropertyTween(t, Prop::LocalPosition, 2, {0, end, 0}, duration);
}

Tween DOJump(Transform& t, Vector3 end, float power, int jumps, float duration) {
    return JumpTween(t, Prop::Position, end, power, jumps, duration);
}
Tween DOLocalJump(Transform& t, Vector3 end, float power, int jumps, float duration) {
    return JumpTween(t, Prop::LocalPosition, end, power, jumps, duration);
}

Tween DOScale(Transform& t, Vector3 end, float duration) {
    return PropertyTween(t, Prop::LocalScale, 7, end, duration);
}
Tween DOScale(Transform& t, float end, float duration) {
    // One number scales all three axes alike.
    return PropertyTween(t, Prop::LocalScale, 7, {end, end, end}, duration);
}
Tween DOScaleX(Transform& t, float end, float duration) {
    return PropertyTween(t, Prop::LocalScale, 1, {end, 0, 0}, duration);
}
Tween DOScaleY(Transform& t, float end, float duration) {
    return PropertyTween(t, Prop::LocalScale, 2, {0, end, 0}, duration);
}

// The punch goes into shape instead of an end value in `to`. Elasticity is held between 0 and 1:
// 1.5 becomes 1, -0.2 becomes 0.
Tween DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    TweenManager::Impl& m = Manager();
    std::uint32_t index = m.Create(Kind::Punch, t.gameObject(), duration);
    Record& r = m.At(index);
    r.transform = &t;
    r.prop = Prop::LocalScale;
    r.shape = punch;
    r.elasticity = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
    // Uses the duration stored in the record, not the argument, so the segments match the length
    // the tween really has.
    r.count = SegmentCount(vibrato, r.duration);
    return m.Handle(index);
}

Tween DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    TweenManager::Impl& m = Manager();
    std::uint32_t index = m.Create(Kind::Shake, t.gameObject(), duration);
    Record& r = m.At(index);
    r.transform = &t;
    r.prop = Prop::LocalPosition;
    r.shape = strength;
    // Stored as given, with no clamp such as the punch's elasticity gets.
    r.randomness = randomness;
    r.fadeOut = fadeOut;
    r.count = SegmentCount(vibrato, r.duration);
    return m.Handle(index);
}

Tween DORotate(Transform& t, Vector3 euler, float duration) {
    // The angles are kept as three plain numbers, not wrapped here: 370 is stored as 370.
    return PropertyTween(t, Prop::Rotation, 7, euler, duration);
}
Tween DOLocalRotate(Transform& t, Vector3 euler, float duration) {
    return PropertyTween(t, Prop::LocalRotation, 7, euler, duration);
}

Tween TweenTo(std::function<float()> get, std::function<void(float)> set, float end, float duration,
              SceneObject* owner) {
    return ValueTween<float>(std::move(get), std::move(set), &end, 1, duration, owner);
}
Tween TweenTo(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration,
              SceneObject* owner) {
    float e[2] = {end.x, end.y};
    return ValueTween<Vector2>(std::move(get), std::move(set), e, 2, duration, owner);
}
Tween TweenTo(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
              SceneObject* owner) {
    float e[3] = {end.x, end.y, end.z};
    return ValueTween<Vector3>(std::move(get), std::move(set), e, 3, duration, owner);
}
Tween TweenTo(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
              SceneObject* owner) {
    // The order must be r, g, b, a, since the record keeps bare floats without names.
    float e[4] = {end.r, end.g, end.b, end.a};
    return ValueTween<Color>(std::move(get), std::move(set), e, 4, duration, owner);
}
Tween TweenAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration,
                 SceneObject* owner) {
    // One component, so an end alpha of 0.25 lands in to[0], the place red has in a full colour
    // tween. The last argument, alphaOnly, is what tells the two apart.
    return ValueTween<Color>(std::move(get), std::move(set), &endAlpha, 1, duration, owner, true);
}

// ---- kill by target ----

int KillTweensOf(const SceneObject* target, bool complete) {
    // With no engine there is nothing to kill and the count is 0, so this can be called during
    // shutdown.
    return Engine::HasCurrent() ? Engine::Current().tweens().KillTweensOf(target, complete) : 0;
}
// Goes by the owning object, not the transform, so value tweens created with that object as owner
// are covered as well.
int KillTweensOf(const Transform& target, bool complete) { return KillTweensOf(target.gameObject(), complete); }
