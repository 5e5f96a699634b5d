// Runtime side of animators and animation players. Each frame a playhead steps over the current
// clip: the clip's values are written at the new time, then the events the step passed over fire
// in playing order, one pass of a looping clip after the other. Children are resolved to
// pointers when an animator starts (and again only when one of them is retired), so stepping,
// writing and firing allocate nothing.
#include "platform/animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <type_traits>

#include "platform/log.h"
#include "platform/prefetch.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"

namespace {

// One animated child as an animator or player resolved it.
struct AnimationTarget {
    SceneObject* object = nullptr;
    std::uint32_t objectId = 0;  // a new object may reuse a retired one's address
    SpriteRenderer* renderer = nullptr;
    Vector3 restPosition{}, restEuler{}, restScale{1, 1, 1};
};

// A pathological clip (tiny length, huge step) must not spin a frame away.
constexpr int kMaxPassesPerStep = 1000;

struct Playhead {
    float time = 0;
    int loops = 0;          // passes of a looping clip completed since it was entered
    bool fresh = true;      // the next step also fires the events at exactly `time`
    bool finished = false;  // a once clip stands at its end (its start when played backwards)
};

bool IsTransformProperty(AnimatedProperty p) { return p <= AnimatedProperty::ScaleZ; }

float& Axis(Vector3& v, int i) {
    static constexpr float Vector3::*kAxes[3] = {&Vector3::x, &Vector3::y, &Vector3::z};
    return v.*kAxes[i];
}

// Key cursors of the first tracks of the clip playing (a hint each: a stale one costs a search).
constexpr std::size_t kCursorTracks = 16;
using KeyCursors = std::array<std::uint16_t, kCursorTracks>;

// Fires the events inside one pass window in playing order; false once `fire` asks to stop.
template <class Fire>
bool FireWindow(const AnimationClip& clip, float from, bool inclusive, float to, bool forward, Fire& fire) {
    const auto& events = clip.events;
    if (forward) {
        for (const AnimationClip::Event& e : events) {
            if (e.time > to) break;
            if ((e.time > from || (inclusive && e.time == from)) && !fire(e)) return false;
        }
    } else {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->time < to) break;
            if ((it->time < from || (inclusive && it->time == from)) && !fire(*it)) return false;
        }
    }
    return true;
}

// Step's `fire` for the playhead alone: the windows are not walked at all.
struct NoEvents {
    bool operator()(const AnimationClip::Event&) const { return true; }
};

// Moves the playhead by step seconds (negative: backwards), firing what it passes over.
template <class Fire>
Playhead Step(const AnimationClip& clip, Playhead p, float step, [[maybe_unused]] Fire&& fire) {
    constexpr bool fires = !std::is_same_v<std::decay_t<Fire>, NoEvents>;
    const float length = clip.length;
    const bool forward = step > 0;
    float from = p.time;
    [[maybe_unused]] bool inclusive = p.fresh;
    float remaining = forward ? step : -step;
    for (int pass = 0;; ++pass) {
        float to = forward ? from + remaining : from - remaining;
        bool insidePass = forward ? to < length : to > 0;
        if (insidePass) {
            if constexpr (fires) FireWindow(clip, from, inclusive, to, forward, fire);
            return {to, p.loops, false, false};
        }
        float edge = forward ? length : 0.f;
        if constexpr (fires)
            if (!FireWindow(clip, from, inclusive, edge, forward, fire)) return p;
        if (!clip.loop) return {edge, p.loops, false, true};
        remaining = forward ? to - length : -to;
        ++p.loops;
        from = forward ? 0.f : length;
        inclusive = true;
        if (remaining <= 0) return {from, p.loops, true, false};
        if (pass >= kMaxPassesPerStep) {
            float rest = std::fmod(remaining, length);
            return {forward ? rest : length - rest, p.loops, false, false};
        }
    }
}

[[gnu::always_inline]] inline void WriteProperty(AnimationTarget& target, AnimatedProperty property, float value,
                                                  bool offset) {
    Transform& tf = target.object->transform();
    int i = static_cast<int>(property);
    switch (property) {
        case AnimatedProperty::PositionX:
        case AnimatedProperty::PositionY:
        case AnimatedProperty::PositionZ: {
            Vector3 v = tf.localPosition();
            Axis(v, i) = offset ? Axis(target.restPosition, i) + value : value;
            tf.SetLocalPosition(v);
            return;
        }
        case AnimatedProperty::EulerX:
        case AnimatedProperty::EulerY:
        case AnimatedProperty::EulerZ: {
            i -= static_cast<int>(AnimatedProperty::EulerX);
            Vector3 v = tf.localEulerAngles();
            Axis(v, i) = offset ? Axis(target.restEuler, i) + value : value;
            tf.SetLocalEulerAngles(v);
            return;
        }
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::ScaleY:
        case AnimatedProperty::ScaleZ: {
            i -= static_cast<int>(AnimatedProperty::ScaleX);
            Vector3 v = tf.localScale();
            Axis(v, i) = offset ? Axis(target.restScale, i) * value : value;
            tf.SetLocalScale(v);
            return;
        }
        case AnimatedProperty::ColorR: if (target.renderer) target.renderer->color.r = value; return;
        case AnimatedProperty::ColorG: if (target.renderer) target.renderer->color.g = value; return;
        case AnimatedProperty::ColorB: if (target.renderer) target.renderer->color.b = value; return;
        case AnimatedProperty::ColorA: if (target.renderer) target.renderer->color.a = value; return;
        case AnimatedProperty::Sprite: return;
    }
}

// Puts one transform property back where the target stood when it was bound.
void RestoreProperty(AnimationTarget& target, AnimatedProperty property) {
    if (!target.object || !IsTransformProperty(property)) return;
    int i = static_cast<int>(property);
    Transform& tf = target.object->transform();
    if (i <= static_cast<int>(AnimatedProperty::PositionZ)) {
        Vector3 v = tf.localPosition();
        Axis(v, i) = Axis(target.restPosition, i);
        tf.SetLocalPosition(v);
    } else if (i <= static_cast<int>(AnimatedProperty::EulerZ)) {
        i -= static_cast<int>(AnimatedProperty::EulerX);
        Vector3 v = tf.localEulerAngles();
        Axis(v, i) = Axis(target.restEuler, i);
        tf.SetLocalEulerAngles(v);
    } else {
        i -= static_cast<int>(AnimatedProperty::ScaleX);
        Vector3 v = tf.localScale();
        Axis(v, i) = Axis(target.restScale, i);
        tf.SetLocalScale(v);
    }
}

template <class TargetOf>
void WriteClip(const AnimationClip& clip, float t, KeyCursors& cursors, TargetOf&& targetOf) {
    const std::size_t n = clip.tracks.size();
    for (std::size_t k = 0; k < n; ++k) {
        const AnimationClip::Track& track = clip.tracks[k];
        AnimationTarget* target = targetOf(track.path);
        if (!target || !target->object) continue;
        if (track.property == AnimatedProperty::Sprite) {
            if (!target->renderer || track.sprites.empty()) continue;
            const std::string& sprite = track.SpriteAt(t);
            if (target->renderer->sprite != sprite) target->renderer->sprite = sprite;
            continue;
        }
        const float value = k < kCursorTracks ? track.Sample(t, cursors[k]) : track.Sample(t);
        WriteProperty(*target, track.property, value, track.offset);
    }
}

// Resolves a path; a changed target takes the place it stands now as its rest.
void Resolve(SceneObject* owner, const std::string& path, AnimationTarget& target, std::string_view who) {
    SceneObject* found = !owner ? nullptr : (path.empty() ? owner : owner->Find(path));
    if (found != target.object || (found && found->id() != target.objectId)) {
        target = {};
        target.object = found;
        if (found) {
            target.objectId = found->id();
            const Transform& tf = found->transform();
            target.restPosition = tf.localPosition();
            target.restEuler = tf.localEulerAngles();
            target.restScale = tf.localScale();
        }
    }
    target.renderer = found ? found->GetComponent<SpriteRenderer>() : nullptr;
    if (!found && owner) {
        // Once per animated kind and path: pooled copies re-enable all the time.
        static std::set<std::string, std::less<>> warned;
        std::string key = std::string(who) + "|" + path;
        if (warned.insert(key).second)
            LogWarning("Animation '" + std::string(who) + "': no child \"" + path + "\" under '" + owner->name() + "'");
    }
}

// Every behaviour of the object hears the event, even when an earlier one changed the state.
void SendEvent(SceneObject* owner, const std::string& name) {
    if (!owner) return;
    const auto& behaviours = owner->behaviours();
    for (std::size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->OnAnimationEvent(name);
}

const std::string& NoName() {
    static const std::string none;
    return none;
}

}  // namespace

// ---- Animator ----

// What every frame's advance reads comes first, on the first cache line.
struct alignas(64) Animator::Runtime {
    bool dirty = false;
    // Transitions hold or not by the state, its clip's end and the bools alone: when none of
    // them changed since a try that found nothing, the next try finds nothing either.
    bool lastTryFailed = false;
    bool triedFinished = false;
    bool warnedParameter = false;
    int state = -1;
    Playhead head;
    std::uint32_t serial = 0;  // bumped on every state entry and on disable
    std::uint32_t parameterChanges = 0;
    std::uint32_t triedSerial = 0, triedParameters = 0;
    bool WorthTrying() const {
        return !(lastTryFailed && triedSerial == serial && triedParameters == parameterChanges &&
                 triedFinished == head.finished);
    }
    std::shared_ptr<const AnimatorController> bound;  // what the state above belongs to
    std::vector<AnimationTarget> targets;
    KeyCursors cursors{};
    std::vector<char> parameters;
    AnimationSystem* system = nullptr;
    int systemIndex = -1;
};

Animator::Animator() : runtime_(std::make_unique<Runtime>()) {}
Animator::Animator(const Animator& other)
    : Cloneable(other), controller(other.controller), speed(other.speed), runtime_(std::make_unique<Runtime>()) {
    // A copy (a pooled character) makes its room when it is made, so its first life in battle
    // allocates nothing.
    if (controller) {
        runtime_->parameters.reserve(std::max(controller->parameters.size(), controller->parameterDefaults.size()));
        runtime_->targets.reserve(controller->targets.size());
    }
}
Animator::~Animator() {
    if (runtime_->system) runtime_->system->Remove(this);
}

bool Animator::Bound() const { return runtime_->bound && runtime_->bound == controller; }

Animator::Runtime& Animator::Live() const {
    // Accessors stay const for callers; taking up a new controller is not a visible change.
    if (controller && !Bound()) const_cast<Animator*>(this)->Reset();
    return *runtime_;
}

void Animator::Reset() {
    Runtime& rt = *runtime_;
    // A pooled character comes back with the same controller: keep its targets (no allocation).
    bool sameController = rt.bound == controller && rt.bound && rt.targets.size() == rt.bound->targets.size();
    rt.bound = controller;
    rt.state = -1;
    if (!sameController) rt.targets.clear();
    rt.parameters.clear();
    if (!rt.bound) return;
    const AnimatorController& c = *rt.bound;
    rt.parameters.assign(c.parameterDefaults.begin(), c.parameterDefaults.end());
    rt.parameters.resize(c.parameters.size(), 0);
    ++rt.parameterChanges;
    if (!sameController) rt.targets.resize(c.targets.size());
    Rebind();
    if (c.defaultState >= 0 && c.defaultState < static_cast<int>(c.states.size())) Enter(c.defaultState, 0);
}

void Animator::Rebind() {
    Runtime& rt = *runtime_;
    rt.dirty = false;
    if (!rt.bound) return;
    for (std::size_t i = 0; i < rt.targets.size(); ++i)
        Resolve(gameObject(), rt.bound->targets[i], rt.targets[i], rt.bound->name);
}

void Animator::Enter(int state, float time) {
    Runtime& rt = *runtime_;
    const AnimatorController& c = *rt.bound;
    const AnimatorController::State& next = c.states[static_cast<std::size_t>(state)];
    if (rt.state >= 0 && rt.state != state) {
        // What the old clip moved and the new one leaves alone goes back to rest.
        const AnimatorController::State& old = c.states[static_cast<std::size_t>(rt.state)];
        for (const AnimationClip::Track& a : old.clip->tracks) {
            if (!IsTransformProperty(a.property)) continue;
            int ti = old.targetOfPath[static_cast<std::size_t>(a.path)];
            bool kept = false;
            for (const AnimationClip::Track& b : next.clip->tracks)
                if (b.property == a.property && next.targetOfPath[static_cast<std::size_t>(b.path)] == ti) kept = true;
            if (!kept) RestoreProperty(rt.targets[static_cast<std::size_t>(ti)], a.property);
        }
    }
    const AnimationClip& clip = *next.clip;
    Playhead p;
    if (clip.loop) {
        float passes = std::floor(std::max(time, 0.f) / clip.length);
        p.loops = static_cast<int>(passes);
        p.time = std::max(time, 0.f) - passes * clip.length;
    } else {
        p.time = std::clamp(time, 0.f, clip.length);
        p.finished = p.time >= clip.length;
    }
    rt.state = state;
    rt.head = p;
    ++rt.serial;
}

bool Animator::TryTransitions() {
    Runtime& rt = *runtime_;
    if (!rt.WorthTrying()) return false;
    const AnimatorController& c = *rt.bound;
    auto holds = [&](const AnimatorController::Transition& t) {
        if (t.atEnd && !rt.head.finished) return false;
        for (const AnimatorController::Condition& k : t.conditions)
            if ((rt.parameters[static_cast<std::size_t>(k.parameter)] != 0) != k.value) return false;
        return true;
    };
    for (const AnimatorController::Transition& t : c.anyState)
        if (t.to != rt.state && holds(t)) {
            Enter(t.to, 0);
            return true;
        }
    for (const AnimatorController::Transition& t : c.states[static_cast<std::size_t>(rt.state)].transitions)
        if (holds(t)) {
            Enter(t.to, 0);
            return true;
        }
    rt.lastTryFailed = true;
    rt.triedSerial = rt.serial;
    rt.triedParameters = rt.parameterChanges;
    rt.triedFinished = rt.head.finished;
    return false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (!controller) return;
    Runtime& rt = Live();
    int i = rt.bound->FindParameter(name);
    if (i < 0) {
        if (!rt.warnedParameter) {
            rt.warnedParameter = true;
            LogBug("Animator '" + rt.bound->name + "' has no bool \"" + std::string(name) + "\"");
        }
        return;
    }
    rt.parameters[static_cast<std::size_t>(i)] = value ? 1 : 0;
    ++rt.parameterChanges;
}

bool Animator::GetBool(std::string_view name) const {
    if (!controller) return false;
    const Runtime& rt = Live();
    int i = rt.bound->FindParameter(name);
    return i >= 0 && rt.parameters[static_cast<std::size_t>(i)] != 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!controller) {
        LogBug("Animator on '" + (gameObject() ? gameObject()->name() : std::string("?")) +
               "' has no controller to play \"" + std::string(stateName) + "\"");
        return;
    }
    if (!Bound()) Reset();
    int s = runtime_->bound->FindState(stateName);
    if (s < 0) {
        LogBug("Animator '" + runtime_->bound->name + "' has no state \"" + std::string(stateName) + "\"");
        return;
    }
    if (normalizedTime == kGoOn) {
        if (s == runtime_->state) return;
        normalizedTime = 0;
    }
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    Enter(s, normalizedTime * runtime_->bound->states[static_cast<std::size_t>(s)].clip->length);
}

const std::string& Animator::currentStateName() const {
    const Runtime& rt = Live();
    if (!rt.bound || rt.state < 0) return NoName();
    return rt.bound->states[static_cast<std::size_t>(rt.state)].name;
}

float Animator::normalizedTime() const {
    const Runtime& rt = Live();
    if (!rt.bound || rt.state < 0) return 0;
    const AnimationClip& clip = *rt.bound->states[static_cast<std::size_t>(rt.state)].clip;
    return static_cast<float>(rt.head.loops) + rt.head.time / clip.length;
}

void Animator::OnEnable() {
    Runtime& rt = *runtime_;
    if (!rt.system) {
        rt.system = &AnimationSystem::Of(Engine::Current());
        rt.system->Add(this);
    }
    Reset();
}

void Animator::OnDisable() {
    Runtime& rt = *runtime_;
    if (rt.bound && rt.state >= 0) {
        if (rt.dirty) Rebind();
        const AnimatorController::State& s = rt.bound->states[static_cast<std::size_t>(rt.state)];
        for (const AnimationClip::Track& t : s.clip->tracks)
            RestoreProperty(rt.targets[static_cast<std::size_t>(s.targetOfPath[static_cast<std::size_t>(t.path)])], t.property);
    }
    if (rt.system) rt.system->Remove(this);
    rt.system = nullptr;
    ++rt.serial;
}

void Animator::Advance(float dt) {
    if (enabled() && gameObject() && gameObject()->activeInHierarchy()) AdvanceLive(dt);
}

void Animator::AdvanceLive(float dt) {
    if (!controller) return;
    if (!Bound()) Reset();
    Runtime& rt = *runtime_;
    float step = dt * speed;
    if (rt.state < 0 || !(step > 0) || !std::isfinite(step)) return;
    if (rt.dirty) Rebind();

    if (rt.WorthTrying()) TryTransitions();
    const AnimatorController& c = *rt.bound;
    const AnimatorController::State& state = c.states[static_cast<std::size_t>(rt.state)];
    const AnimationClip& clip = *state.clip;
    const Playhead before = rt.head;
    rt.head = Step(clip, before, step, NoEvents{});
    WriteClip(clip, rt.head.time, rt.cursors, [&](int path) {
        return &rt.targets[static_cast<std::size_t>(state.targetOfPath[static_cast<std::size_t>(path)])];
    });

    const std::uint32_t serial = rt.serial;
    if (!clip.events.empty()) {
        SceneObject* owner = gameObject();
        Step(clip, before, step, [&](const AnimationClip::Event& e) {
            SendEvent(owner, e.name);
            return rt.serial == serial;
        });
    }
    if (rt.serial == serial && !before.finished && rt.head.finished) TryTransitions();
}

// ---- AnimationPlayer ----

struct AnimationPlayer::Runtime {
    std::shared_ptr<const AnimationClip> clip;
    std::string name;
    Playhead head;
    float speed = 1;
    bool playing = false;
    std::uint32_t serial = 0;
    std::vector<AnimationTarget> targets;  // one per clip path
    KeyCursors cursors{};
    bool dirty = false;
    AnimationSystem* system = nullptr;
    int systemIndex = -1;
};

AnimationPlayer::AnimationPlayer() : runtime_(std::make_unique<Runtime>()) {}
AnimationPlayer::AnimationPlayer(const AnimationPlayer& other)
    : Cloneable(other), clips(other.clips), runtime_(std::make_unique<Runtime>()) {}
AnimationPlayer::~AnimationPlayer() {
    if (runtime_->system) runtime_->system->Remove(this);
}

void AnimationPlayer::Rebind() {
    Runtime& rt = *runtime_;
    rt.dirty = false;
    if (!rt.clip) return;
    rt.targets.resize(rt.clip->paths.size());
    for (std::size_t i = 0; i < rt.targets.size(); ++i)
        Resolve(gameObject(), rt.clip->paths[i], rt.targets[i], rt.clip->name);
}

void AnimationPlayer::Play(std::string_view clipName, float startTime, float speed) {
    auto it = clips.find(std::string(clipName));
    if (it == clips.end() || !it->second) {
        LogBug("AnimationPlayer on '" + (gameObject() ? gameObject()->name() : std::string("?")) +
               "' has no clip \"" + std::string(clipName) + "\"");
        return;
    }
    Runtime& rt = *runtime_;
    if (rt.clip != it->second) {
        // Offsets of a new clip count from where its targets stand now; replaying the same
        // clip keeps its rest, so restarting it halfway does not drift.
        rt.clip = it->second;
        rt.name = it->first;
        rt.targets.clear();
        Rebind();
    } else if (rt.dirty) {
        Rebind();
    }
    rt.speed = speed;
    rt.playing = true;
    SetTime(startTime);
    if (!rt.system && isActiveAndEnabled()) {
        rt.system = &AnimationSystem::Of(Engine::Current());
        rt.system->Add(this);
    }
}

void AnimationPlayer::Stop() {
    runtime_->playing = false;
    ++runtime_->serial;
}

bool AnimationPlayer::isPlaying() const { return runtime_->playing; }
const std::string& AnimationPlayer::currentClipName() const { return runtime_->clip ? runtime_->name : NoName(); }
float AnimationPlayer::time() const { return runtime_->head.time; }
float AnimationPlayer::speed() const { return runtime_->speed; }
void AnimationPlayer::SetSpeed(float speed) { runtime_->speed = speed; }

void AnimationPlayer::SetTime(float seconds) {
    Runtime& rt = *runtime_;
    if (!rt.clip) return;
    float length = rt.clip->length;
    Playhead p;
    p.time = rt.clip->loop ? seconds - std::floor(seconds / length) * length : std::clamp(seconds, 0.f, length);
    if (!std::isfinite(p.time)) p.time = 0;
    rt.head = p;
    ++rt.serial;
}

void AnimationPlayer::OnEnable() {
    if (runtime_->system) return;
    runtime_->system = &AnimationSystem::Of(Engine::Current());
    runtime_->system->Add(this);
}

void AnimationPlayer::OnDisable() {
    Stop();
    if (runtime_->system) runtime_->system->Remove(this);
    runtime_->system = nullptr;
}

void AnimationPlayer::Advance(float dt) {
    Runtime& rt = *runtime_;
    if (!rt.playing || !rt.clip || !enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return;
    float step = dt * rt.speed;
    if (step == 0 || !std::isfinite(step)) return;
    if (rt.dirty) Rebind();
    const std::shared_ptr<const AnimationClip> hold = rt.clip;  // a handler may play another clip
    const AnimationClip& clip = *hold;
    const Playhead before = rt.head;
    rt.head = Step(clip, before, step, NoEvents{});
    WriteClip(clip, rt.head.time, rt.cursors, [&](int path) { return &rt.targets[static_cast<std::size_t>(path)]; });
    const std::uint32_t serial = rt.serial;
    if (!clip.events.empty()) {
        SceneObject* owner = gameObject();
        Step(clip, before, step, [&](const AnimationClip::Event& e) {
            SendEvent(owner, e.name);
            return rt.serial == serial;
        });
    }
    if (rt.serial == serial && rt.head.finished) rt.playing = false;
}

// ---- AnimationSystem ----

AnimationSystem& AnimationSystem::Of(Engine& engine) {
    if (auto* s = engine.FindSystem<AnimationSystem>()) return *s;
    auto made = std::make_unique<AnimationSystem>();
    AnimationSystem* raw = made.get();
    engine.AddSystem(std::move(made));
    return *raw;
}

// What the pass reads, asked for while earlier animators are advanced, one hop a stage: the
// animator (far ahead), then its runtime once the animator has arrived, then the runtime's
// lists, then the children it writes. Its object is not read (see AdvanceLive).
void Animator::PrefetchState() const { Prefetch(runtime_.get()); }
void Animator::PrefetchTargets() const {
    Prefetch(runtime_->targets.data());
    Prefetch(runtime_->parameters.data());
}
void Animator::PrefetchChildren() const {
    for (const AnimationTarget& t : runtime_->targets)
        if (t.object) {
            const auto* tf = reinterpret_cast<const char*>(&t.object->transform());
            Prefetch(tf);
            Prefetch(tf + 64);  // a transform spans two lines
        }
}

void AnimationSystem::AnimationUpdate(float dt) {
    // Ones enabled during the pass start next frame.
    constexpr std::size_t kAhead = 3;
    for (std::size_t i = 0, n = animators_.size(); i < n; ++i) {
        if (i + 4 * kAhead < n) Prefetch(animators_[i + 4 * kAhead]);
        if (i + 3 * kAhead < n)
            if (const Animator* a = animators_[i + 3 * kAhead]) a->PrefetchState();
        if (i + 2 * kAhead < n)
            if (const Animator* a = animators_[i + 2 * kAhead]) a->PrefetchTargets();
        if (i + kAhead < n)
            if (const Animator* a = animators_[i + kAhead]) a->PrefetchChildren();
        if (Animator* a = animators_[i]) a->AdvanceLive(dt);
    }
    for (std::size_t i = 0, n = players_.size(); i < n; ++i)
        if (AnimationPlayer* p = players_[i]) p->Advance(dt);
    Compact();
}

// Only an animator above the retired tree can have bound something inside it: walk up from the
// tree, not over every animator.
void AnimationSystem::OnObjectRetired(SceneObject* root) {
    for (SceneObject* owner = root->parent(); owner; owner = owner->parent()) {
        for (const auto& b : owner->behaviours()) {
            if (auto* a = dynamic_cast<Animator*>(b.get())) {
                if (a->runtime_->system == this) a->runtime_->dirty = true;
            } else if (auto* p = dynamic_cast<AnimationPlayer*>(b.get())) {
                if (p->runtime_->system == this) p->runtime_->dirty = true;
            }
        }
    }
}

int AnimationSystem::animatorCount() const {
    return static_cast<int>(animators_.size()) -
           static_cast<int>(std::count(animators_.begin(), animators_.end(), nullptr));
}

template <class T>
static void AddTo(std::vector<T*>& list, T* item, int& index) {
    index = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
static void RemoveFrom(std::vector<T*>& list, int& index, int& holes) {
    if (index < 0) return;
    list[static_cast<std::size_t>(index)] = nullptr;
    index = -1;
    ++holes;
}

void AnimationSystem::Add(Animator* a) { AddTo(animators_, a, a->runtime_->systemIndex); }
void AnimationSystem::Add(AnimationPlayer* p) { AddTo(players_, p, p->runtime_->systemIndex); }
void AnimationSystem::Remove(Animator* a) { RemoveFrom(animators_, a->runtime_->systemIndex, holes_); }
void AnimationSystem::Remove(AnimationPlayer* p) { RemoveFrom(players_, p->runtime_->systemIndex, holes_); }

void AnimationSystem::Compact() {
    // Closing up touches every animator after the first hole: only once holes are many, so a
    // field where someone dies every frame does not walk all its animators each frame.
    if (holes_ == 0 || static_cast<std::size_t>(holes_) * 8 < animators_.size() + players_.size()) return;
    auto close = [](auto& list) {
        std::size_t w = 0;
        for (auto* item : list) {
            if (!item) continue;
            item->runtime_->systemIndex = static_cast<int>(w);
            list[w++] = item;
        }
        list.resize(w);
    };
    close(animators_);
    close(players_);
    holes_ = 0;
}
