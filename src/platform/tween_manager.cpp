// The tween update: top-level tweens advance in creation order, each by the scaled or the real
// frame delta (a delta under 1e-6 is skipped, so scaled tweens freeze at time scale 0). Tweens
// made during the pass wait for the next frame. Killed records are only flagged during the pass
// and recycled at its end, so a callback can kill or create anything without disturbing the loop.
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween_internal.h"

using namespace tween_detail;

namespace {

constexpr float kMinDelta = 1e-6f;

// Completion callbacks run in safe mode: a throw is logged and the frame goes on.
void SafeCall(std::function<void()>& call) {
    // Most tweens have no completion callback, and calling an empty std::function would throw
    // bad_function_call and log a false error.
    if (!call) return;
    try {
        call();
    } catch (const std::exception& e) {
        LogError(std::string("Tween callback threw: ") + e.what());
    } catch (...) {
        LogError("Tween callback threw an unknown exception");
    }
}

void LogTweenFailure(const char* what) { LogError(std::string("Tween stopped: ") + what); }

// Local angles go through Repeat360, the same wrap Startup gives the targets, so its differences
// compare like with like.
Vector3 ReadProp(const Transform& t, Prop prop) {
    switch (prop) {
        case Prop::Position: return t.position();
        case Prop::LocalPosition: return t.localPosition();
        case Prop::LocalScale: return t.localScale();
        case Prop::Rotation: return t.eulerAngles();
        case Prop::LocalRotation: {
            Vector3 e = t.localEulerAngles();
            return {Repeat360(e.x), Repeat360(e.y), Repeat360(e.z)};
        }
    }
    return {};
}

void WriteProp(Transform& t, Prop prop, Vector3 v) {
    switch (prop) {
        case Prop::Position: t.SetPosition(v); break;
        case Prop::LocalPosition: t.SetLocalPosition(v); break;
        case Prop::LocalScale: t.SetLocalScale(v); break;
        case Prop::Rotation: t.SetEulerAngles(v); break;
        case Prop::LocalRotation: t.SetLocalEulerAngles(v); break;
    }
}

// Writes the given components of a transform property; one-axis tweens leave the rest as found.
void WriteAxes(Record& r, const float* values) {
    // With all three bits set every component is overwritten, so the read is skipped. With axes 2
    // only y comes from the tween; x and z are read back now, which keeps what another tween wrote
    // to them earlier in the same pass.
    Vector3 v = r.axes == 7 ? Vector3{} : ReadProp(*r.transform, r.prop);
    if (r.axes & 1) v.x = values[0];
    if (r.axes & 2) v.y = values[1];
    if (r.axes & 4) v.z = values[2];
    WriteProp(*r.transform, r.prop, v);
}

Vector3 V3(const float* f) { return {f[0], f[1], f[2]}; }
void Store(float* f, Vector3 v) { f[0] = v.x, f[1] = v.y, f[2] = v.z; }
void Store(float* f, float v) { f[0] = v; }
void Store(float* f, Vector2 v) { f[0] = v.x, f[1] = v.y; }
void Store(float* f, Color c) { f[0] = c.r, f[1] = c.g, f[2] = c.b, f[3] = c.a; }
// Store and Load must agree on the slot order. There is no general definition, so a value type
// without its own specialization below fails to build.
template <class T>
T Load(const float* f);
template <>
float Load<float>(const float* f) { return f[0]; }
template <>
Vector2 Load<Vector2>(const float* f) { return {f[0], f[1]}; }
template <>
Vector3 Load<Vector3>(const float* f) { return {f[0], f[1], f[2]}; }
template <>
Color Load<Color>(const float* f) { return {f[0], f[1], f[2], f[3]}; }

// Generic values: start from the getter, write through the setter.
void ReadValue(Record& r, float* out) {
    std::visit(
        [&](auto& acc) {
            using A = std::decay_t<decltype(acc)>;
            if constexpr (!std::is_same_v<A, std::monostate>) {
                auto v = acc.get();
                if constexpr (std::is_same_v<decltype(v), Color>) {
                    if (r.alphaOnly) {
                        // An alpha-only tween keeps its alpha in slot 0, not in the colour's slot
                        // 3. WriteValue takes it from the same slot.
                        out[0] = v.a;
                        return;
                    }
                }
                Store(out, v);
            }
        },
        r.access);
}

void WriteValue(Record& r, const float* values) {
    std::visit(
        [&](auto& acc) {
            using A = std::decay_t<decltype(acc)>;
            if constexpr (!std::is_same_v<A, std::monostate>) {
                using T = decltype(acc.get());
                if constexpr (std::is_same_v<T, Color>) {
                    if (r.alphaOnly) {
                        Color c = acc.get();  // RGB may have changed since the last update
                        c.a = values[0];
                        acc.set(c);
                        return;
                    }
                }
                acc.set(Load<T>(values));
            }
        },
        r.access);
}

}  // namespace

// ---- records ----

TweenManager::Impl::Impl() {
    static std::uint32_t managers = 0;
    // The first manager starts at 65537 and the second at 131073. The low bit keeps the starting
    // value from being 0, the generation of a null handle.
    firstGeneration = (++managers << 16) | 1;
    // Records for a busy battle are made up front and handed out in index order, as fresh ones
    // would be, so a fight at its busiest never grows the deque during play.
    constexpr std::uint32_t kRecords = 1024;
    byIndex.reserve(kRecords);
    for (std::uint32_t i = 0; i < kRecords; ++i) NewRecord();
    freeList.reserve(kRecords);
    // Create pops from the back, so the indices are pushed from 1023 down to 0 and the first tween
    // gets record 0.
    for (std::uint32_t i = kRecords; i-- > 0;) freeList.push_back(i);
    active.reserve(kRecords);
}

// records and byIndex grow together, so the new record's index is the size before the call, which
// Create relies on. Growing a deque at its end leaves references to its elements valid, so the
// stored pointers hold.
TweenManager::Impl::Record& TweenManager::Impl::NewRecord() {
    Record& r = records.emplace_back();
    r.generation = firstGeneration;
    byIndex.push_back(&r);
    return r;
}

TweenManager::Impl::Record* TweenManager::Impl::Live(std::uint32_t index, std::uint32_t generation) {
    if (generation == 0 || index >= records.size()) return nullptr;
    Record& r = At(index);
    return r.generation == generation && r.state == State::Alive ? &r : nullptr;
}

// Every new record joins the active list, even one that is about to go into a sequence. Place sets
// its parent later; from then on the update loop passes over it and Compact drops it from the
// list. Only the fields set here are initialised, so Release has to clear flags such as started
// and paused.
std::uint32_t TweenManager::Impl::Create(Kind kind, SceneObject* owner, float duration) {
    std::uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records.size());
        NewRecord();
    }
    Record& r = At(index);
    r.state = State::Alive;
    r.kind = kind;
    r.ease = kind == Kind::Sequence ? Ease::Linear : Ease::OutQuad;
    r.owner = owner;
    // Zero, negative and NaN durations all become 0. Such a tween finishes in its first Step past
    // the delay, because elapsed >= 0 holds at once.
    r.duration = duration > 0 ? duration : 0;
    active.push_back(index);
    return index;
}

// The generation changes at death, not at recycling, so every handle to the record goes stale
// immediately. The early return matters: Release calls this again on records that are already
// dead, and inner tweens may have finished before their sequence.
void TweenManager::Impl::MarkDead(Record& r) {
    if (r.state != State::Alive) return;
    r.state = State::Dead;
    ++r.generation;
    // After a wrap-around the count skips 0, which Live treats as a null handle.
    if (r.generation == 0) r.generation = 1;
    for (std::uint32_t k = r.firstItem; k != kNone; k = Item(k).next)
        if (Item(k).child != kNone) MarkDead(At(Item(k).child));
}

// Returns a record, its items and its inner tweens, nested sequences included, to the free lists.
// It may run only when no loop still holds these records, which is why Kill and Finish leave it to
// Compact.
void TweenManager::Impl::Release(std::uint32_t index) {
    Record& r = At(index);
    MarkDead(r);
    for (std::uint32_t k = r.firstItem; k != kNone;) {
        SeqItem& item = Item(k);
        if (item.child != kNone) Release(item.child);
        item.call = nullptr;
        freeItems.push_back(k);
        // The link can still be read after the item went to the free list, because only AddItem
        // overwrites it on reuse.
        k = item.next;
    }
    // Reset in place (the generation stays, bumped at death); the callbacks drop their captures.
    r.state = State::Free;
    // Create does not touch these flags. A leftover started flag would make the next tween skip
    // Startup and run from old start values.
    r.realTime = r.paused = r.started = r.alphaOnly = false;
    r.parent = kNone;
    r.delay = r.delayElapsed = r.duration = r.elapsed = 0;
    r.owner = nullptr;
    r.transform = nullptr;
    r.axes = 7;
    r.access = std::monostate{};
    r.onComplete = nullptr;
    r.firstItem = r.lastItem = kNone;
    r.joinAt = 0;
    freeList.push_back(index);
}

// Squeezes the list in place and keeps creation order, which decides whose write lands last when
// two tweens drive the same value.
void TweenManager::Impl::Compact() {
    std::size_t w = 0;
    for (std::uint32_t index : active) {
        Record& r = At(index);
        // Inner tweens are driven and released by their sequence (which may have gone already).
        if (r.parent != kNone || r.state == State::Free) continue;
        if (r.state != State::Alive) {
            Release(index);
            continue;
        }
        active[w++] = index;
    }
    active.resize(w);
}

// ---- updating ----

void TweenManager::Impl::Startup(Record& r) {
    r.started = true;
    r.elapsed = 0;
    switch (r.kind) {
        case Kind::Property: {
            Store(r.from, ReadProp(*r.transform, r.prop));
            bool angles = r.prop == Prop::Rotation || r.prop == Prop::LocalRotation;
            for (int i = 0; i < 3; ++i) {
                if (!angles) {
                    r.span[i] = r.to[i] - r.from[i];
                    continue;
                }
                // Short way per axis; a hair of tolerance keeps an exact half turn read back
                // from a rotation (179.99999 or 180.00001) turning the way it was asked to.
                r.to[i] = Repeat360(r.to[i]);
                float change = r.to[i] - r.from[i];
                // From 350 to 10 the change is -340, which becomes 20, so the angle runs on from
                // 350 to 370 instead of turning back. Finish then writes the stored target 10.
                if (change > 180.001f) change -= 360;
                if (change < -180.001f) change += 360;
                r.span[i] = change;
            }
            break;
        }
        case Kind::Jump:
        // These kinds need no span: a jump works from both end points, and a punch adds offsets to
        // the start value.
        case Kind::Punch: Store(r.from, ReadProp(*r.transform, r.prop)); break;
        case Kind::Shake: {
            Store(r.from, ReadProp(*r.transform, r.prop));
            // Draw the whole walk from the shared stream now, as if the targets were kept.
            Random& shared = Random::Global();
            // The copy must come before the draws below, so that each replay yields the same
            // targets. The draws then move the shared stream past the whole walk at once, however
            // long the shake goes on to live.
            r.walk = shared;
            Vector3 before, at;
            // The last segment returns to zero and needs no draw. With 10 segments, targets 0 to 8
            // are drawn here and the two results are thrown away.
            ShakeTargets(r, shared, r.count - 2, before, at);
            break;
        }
        case Kind::Value:
            ReadValue(r, r.from);
            for (int i = 0; i < r.components; ++i) r.span[i] = r.to[i] - r.from[i];
            break;
        case Kind::Sequence: break;  // inner tweens start when the clock reaches them
    }
}

// Writes an in-between value and neither ends the record nor fires its own OnComplete. Step and
// Advance send any time at or past the duration to Finish instead.
void TweenManager::Impl::Apply(std::uint32_t index, float t) {
    Record& r = At(index);
    float p = r.duration > 0 ? t / r.duration : 1;
    switch (r.kind) {
        case Kind::Property:
        case Kind::Value: {
            float e = EaseValue(r.ease, p);
            float v[4];
            // All four slots are computed whatever the type is; WriteAxes and WriteValue pick out
            // the ones they use.
            for (int i = 0; i < 4; ++i) v[i] = r.from[i] + r.span[i] * e;
            if (r.kind == Kind::Property)
                WriteAxes(r, v);
            else
                WriteValue(r, v);
            break;
        }
        case Kind::Jump:
            WriteProp(*r.transform, r.prop, JumpPoint(V3(r.from), V3(r.to), r.power, r.count, EaseValue(r.ease, p)));
            break;
        case Kind::Punch:
        case Kind::Shake: {
            bool punch = r.kind == Kind::Punch;
            int i;
            float local;
            FindSegment(t, r.duration, r.count, punch || r.fadeOut, i, local);
            Vector3 a, b;
            if (punch) {
                // Segment i runs from the offset the previous segment reached to its own, and the
                // first one starts from no offset.
                a = i == 0 ? Vector3{} : PunchOffset(r.shape, r.elasticity, r.count, i - 1);
                b = PunchOffset(r.shape, r.elasticity, r.count, i);
                local = EaseValue(Ease::OutQuad, local);
            } else {
                // ShakeTargets draws from the generator it is given. Working on a copy leaves
                // r.walk at its starting state, so every update sees the same walk.
                Random replay = r.walk;
                if (i < r.count - 1) {
                    ShakeTargets(r, replay, i, a, b);
                } else {
                    // The last segment starts at the previous target and ends at zero. The outputs
                    // are swapped on purpose: the target of segment i - 1 lands in a, and the one
                    // before it lands in b, which is then cleared.
                    ShakeTargets(r, replay, i - 1, b, a);
                    b = {};
                }
            }
            WriteProp(*r.transform, r.prop, V3(r.from) + a + (b - a) * local);
            break;
        }
        case Kind::Sequence: {
            // The ease bends the sequence's clock, not its items. If an ease takes the clock
            // backwards, items already done stay done.
            float clock = EaseValue(r.ease, p) * r.duration;
            Advance(index, clock);
            break;
        }
    }
}

void TweenManager::Impl::Advance(std::uint32_t seq, float clock) {
    // Index loop and re-fetch: callbacks may create records (the deque keeps addresses) or kill
    // this sequence.
    Record& s = At(seq);
    for (std::uint32_t k = s.firstItem; k != kNone && s.state == State::Alive; k = Item(k).next) {
        SeqItem& item = Item(k);
        // Items are linked in the order they were added, not by time. Insert can place an early
        // item behind a late one, so an item that is not due is passed over and the walk goes on.
        if (item.done || clock < item.at) continue;
        if (item.child == kNone) {
            // The item is marked done and its callback moved out before the call, so it cannot run
            // a second time if it leads back into this sequence.
            item.done = true;
            std::function<void()> call = std::move(item.call);
            item.call = nullptr;
            SafeCall(call);
            continue;
        }
        Record& c = At(item.child);
        if (c.state != State::Alive) {
            item.done = true;
            continue;
        }
        // The start value is read only after the items before it in the list have written theirs,
        // so a chained move continues from where the last one ended, even when one large step
        // covers both.
        if (!c.started) Startup(c);
        // An item at 1.5 with duration 1 has local time 0.5 when the clock is 2, and it finishes
        // when the clock reaches 2.5.
        float local = clock - item.at;
        if (local >= c.duration) {
            item.done = true;
            Finish(item.child);
        } else {
            Apply(item.child, local);
        }
    }
}

void TweenManager::Impl::Finish(std::uint32_t index) {
    Record& r = At(index);
    switch (r.kind) {
        // The stored target is written directly, so rounding in from + span cannot leave the value
        // slightly off.
        case Kind::Property: WriteAxes(r, r.to); break;
        case Kind::Jump: WriteProp(*r.transform, r.prop, V3(r.to)); break;
        case Kind::Punch:
        case Kind::Shake: WriteProp(*r.transform, r.prop, V3(r.from)); break;
        case Kind::Value: WriteValue(r, r.to); break;
        case Kind::Sequence:
            // An infinite clock makes every remaining item due and past its duration, so callbacks
            // run and inner tweens finish in list order, including any that had not started.
            Advance(index, std::numeric_limits<float>::infinity());
            if (r.state != State::Alive) return;  // killed by an inner callback
            break;
    }
    // The record dies before its callback runs. Inside OnComplete the tween's own handle is
    // therefore already stale, and killing it there, or killing everything with completion, cannot
    // fire the callback again.
    std::function<void()> call = std::move(r.onComplete);
    r.onComplete = nullptr;
    MarkDead(r);
    SafeCall(call);
}

void TweenManager::Impl::Step(std::uint32_t index, float dt) {
    if (dt < kMinDelta) return;
    Record& r = At(index);
    if (!r.started) {
        if (r.delay > 0) {
            r.delayElapsed += dt;
            if (r.delayElapsed < r.delay) return;
            // With a delay of 0.5, 0.49 already waited and a frame of 0.02, the tween starts with
            // 0.01 elapsed.
            dt = r.delayElapsed - r.delay;  // the rest of this frame already counts
        }
        Startup(r);
    }
    // This has to follow Startup, which sets elapsed to 0.
    r.elapsed += dt;
    if (r.elapsed >= r.duration)
        Finish(index);
    else
        Apply(index, r.elapsed);
}

void TweenManager::Impl::Kill(std::uint32_t index, bool complete) {
    Record& r = At(index);
    if (r.state != State::Alive) return;
    if (r.parent != kNone) {
        LogBug("a tween inside a sequence cannot be killed on its own; kill the sequence");
        return;
    }
    if (!complete) {
        MarkDead(r);
        return;
    }
    try {
        // A tween completed before its start still needs Startup: punches and shakes end on the
        // start value, and rotations wrap their target there. Any delay left is ignored.
        if (!r.started) Startup(r);
        Finish(index);
    } catch (const std::exception& e) {
        LogTweenFailure(e.what());
        // If a getter or setter threw, Finish never reached its own MarkDead, and the tween would
        // otherwise stay alive.
        MarkDead(r);
    }
}

// ---- sequences ----

SeqItem& TweenManager::Impl::AddItem(Record& seq) {
    std::uint32_t k;
    if (!freeItems.empty()) {
        k = freeItems.back();
        freeItems.pop_back();
    } else {
        k = static_cast<std::uint32_t>(items.size());
        items.emplace_back();
    }
    SeqItem& item = Item(k);
    item.at = 0;
    item.child = kNone;
    item.done = false;
    item.next = kNone;
    // Appending at the tail makes the order of additions the order in which Advance visits the
    // items.
    if (seq.lastItem == kNone)
        seq.firstItem = k;
    else
        Item(seq.lastItem).next = k;
    seq.lastItem = k;
    return item;
}

// A sequence takes additions until its first update.
TweenManager::Impl::Record* TweenManager::Impl::FreshSequence(const Tween& seq) {
    Record* s = Live(seq);
    if (s && s->kind == Kind::Sequence && !s->started && s->delayElapsed == 0) return s;
    LogBug("tweens can only be added to a live sequence before it starts");
    return nullptr;
}

void TweenManager::Impl::Place(const Tween& seq, const Tween& child, Where where, float at) {
    Record* s = FreshSequence(seq);
    if (!s) return;
    Record* c = Live(child);
    // A tween whose delay has begun to run counts as used, because its whole delay is turned into
    // a position on the sequence's clock below.
    if (!c || c->parent != kNone || c->started || c->delayElapsed > 0) {
        LogBug("only a fresh tween can go into a sequence");
        return;
    }
    // Walks from the receiving sequence up through its parents. If A holds B, adding A to B meets
    // A on the way up and is refused; a loop of parents would make MarkDead and Touches recurse
    // without end.
    for (std::uint32_t p = seq.index_; p != kNone; p = At(p).parent)
        if (p == child.index_) {
            LogBug("a sequence cannot contain itself");
            return;
        }
    // Append 1 s: it starts at 0 and the length is 1. Append 2 s: it starts at 1 and the length is
    // 3. Join 3 s with a delay of 0.5: it also starts at 1, begins at 1.5, and the length becomes
    // 4.5, where the next Append starts.
    float start = where == Where::Append ? s->duration : where == Where::Join ? s->joinAt : std::fmax(at, 0.f);
    // Insert sets this too, so a Join right after an Insert starts at the inserted time.
    s->joinAt = start;
    float begin = start + c->delay;  // the inner tween's delay is an interval before it
    s->duration = std::fmax(s->duration, begin + c->duration);
    c->parent = seq.index_;
    // The delay now lives in the item's time, and Advance does not look at a record's delay.
    c->delay = 0;
    SeqItem& item = AddItem(*s);
    item.at = begin;
    item.child = child.index_;
}

void TweenManager::Impl::PlaceCallback(const Tween& seq, std::function<void()> call) {
    Record* s = FreshSequence(seq);
    if (!s) return;
    SeqItem& item = AddItem(*s);
    // A callback sits at the current end and adds no length. joinAt is left alone, so a Join after
    // it still starts with the tween or interval before the callback.
    item.at = s->duration;
    item.call = std::move(call);
}

void TweenManager::Impl::PlaceInterval(const Tween& seq, float seconds) {
    Record* s = FreshSequence(seq);
    if (!s) return;
    // Must be taken before the length grows. With a length of 2 and an interval of 1, a following
    // Join starts at 2 and a following Append at 3.
    s->joinAt = s->duration;
    s->duration += seconds > 0 ? seconds : 0;
}

// ---- kill by target ----

template <class Pred>
bool TweenManager::Impl::Touches(const Record& r, Pred& pred) {
    // The predicate is not called for a null owner, so it may use the pointer without a check.
    if (r.owner && pred(r.owner)) return true;
    if (r.kind == Kind::Sequence)
        for (std::uint32_t k = r.firstItem; k != kNone; k = Item(k).next)
            if (Item(k).child != kNone && Touches(At(Item(k).child), pred)) return true;
    return false;
}

template <class Pred>
int TweenManager::Impl::KillWhere(Pred pred, bool complete) {
    int killed = 0;
    // Completion callbacks may add tweens; those are not looked at.
    for (std::size_t i = 0, n = active.size(); i < n; ++i) {
        std::uint32_t index = active[i];
        Record& r = At(index);
        // The state is tested at each record's turn, since a callback fired earlier in this loop
        // may have killed it; it is then not counted.
        if (r.state != State::Alive || r.parent != kNone || !Touches(r, pred)) continue;
        Kill(index, complete);
        ++killed;
    }
    return killed;
}

// ---- the manager ----

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
// Defined here because tween.h only declares Impl, and unique_ptr needs the complete type to
// delete it.
TweenManager::~TweenManager() = default;

void TweenManager::TweenUpdate(float dt, float realDt) {
    Impl& m = *impl_;
    for (std::size_t i = 0, n = m.active.size(); i < n; ++i) {
        std::uint32_t index = m.active[i];
        Impl::Record& r = m.At(index);
        // A paused tween gets no Step at all, so its delay stands still as well.
        if (r.state != State::Alive || r.parent != kNone || r.paused) continue;
        try {
            m.Step(index, r.realTime ? realDt : dt);
        } catch (const std::exception& e) {
            LogTweenFailure(e.what());
            // A getter or setter that throws ends only its own tween; the rest of the pass goes
            // on. Left alive, it would be stepped again next frame.
            m.MarkDead(m.At(index));
        } catch (...) {
            LogTweenFailure("unknown exception");
            m.MarkDead(m.At(index));
        }
    }
    m.Compact();
}

void TweenManager::OnObjectRetired(SceneObject* root) {
    if (!root) return;
    // Kills without completing, so no end value is written to the retiring objects and no
    // OnComplete fires.
    impl_->KillWhere([root](const SceneObject* o) { return o->IsDescendantOf(root); }, false);
}

int TweenManager::KillTweensOf(const SceneObject* target, bool complete) {
    if (!target) return 0;
    // Matches the object itself, not its children, unlike the retirement above.
    return impl_->KillWhere([target](const SceneObject* o) { return o == target; }, complete);
}

// Counts top-level records only: a sequence with five inner tweens adds one to the result.
int TweenManager::KillAll(bool complete) {
    Impl& m = *impl_;
    int killed = 0;
    for (std::size_t i = 0, n = m.active.size(); i < n; ++i) {
        Impl::Record& r = m.At(m.active[i]);
        if (r.state != State::Alive || r.parent != kNone) continue;
        m.Kill(m.active[i], complete);
        ++killed;
    }
    return killed;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (std::uint32_t index : impl_->active) {
        const Impl::Record& r = impl_->At(index);
        // The filter is needed between passes too, because killed and nested records stay in the
        // list until the next Compact. Paused and delayed tweens count as live.
        if (r.state == State::Alive && r.parent == kNone) ++n;
    }
    return n;
}

// Starts at the 1024 records made up front and grows only when Create finds the free list empty.
int TweenManager::PoolSize() const { return static_cast<int>(impl_->records.size()); }

TweenManager::Impl* CurrentTweens() {
    return Engine::HasCurrent() ? &Engine::Current().tweens().impl() : nullptr;
}
