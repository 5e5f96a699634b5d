// Inside of the tween system, shared by its .cpp files only. Records and sequence items live in
// deques (stable addresses while callbacks create more) and are recycled through free lists, so
// once the pools are as large as play needs, nothing is allocated. A shake stores no targets: it
// keeps the random state it started from and replays its walk.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include "platform/random.h"
#include "platform/tween.h"

namespace tween_detail {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

enum class Kind : std::uint8_t { Property, Jump, Punch, Shake, Value, Sequence };
enum class Prop : std::uint8_t { Position, LocalPosition, LocalScale, Rotation, LocalRotation };
enum class State : std::uint8_t { Free, Alive, Dead };

template <class T>
struct Accessor {
    std::function<T()> get;
    std::function<void(T)> set;
};
using AnyAccessor =
    std::variant<std::monostate, Accessor<float>, Accessor<Vector2>, Accessor<Vector3>, Accessor<Color>>;

struct SeqItem {
    float at = 0;                  // on the sequence's clock
    std::uint32_t child = kNone;   // kNone: a callback
    std::function<void()> call;
    bool done = false;
    std::uint32_t next = kNone;    // the sequence's next item
};

struct Record {
    std::uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Property;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool paused = false;
    bool started = false;  // start values read
    std::uint32_t parent = kNone;

    float delay = 0, delayElapsed = 0, duration = 0, elapsed = 0;
    SceneObject* owner = nullptr;

    // Property, jump, punch, shake: the transform and what of it.
    Transform* transform = nullptr;
    Prop prop = Prop::Position;
    std::uint8_t axes = 7;  // bit per axis written
    // Start, end and change per component (x y z, or r g b a).
    float from[4]{}, to[4]{}, span[4]{};

    // Shapes: punch vector or shake strength; jump height and count, segment count.
    Vector3 shape{};
    float power = 0, elasticity = 0, randomness = 0;
    int count = 0;
    bool fadeOut = true;
    Random walk;  // shake: the shared stream as it was at start

    AnyAccessor access;
    bool alphaOnly = false;
    int components = 0;

    std::function<void()> onComplete;

    std::uint32_t firstItem = kNone, lastItem = kNone;
    float joinAt = 0;
};

// Segments of punches and shakes.
int SegmentCount(int vibrato, float duration);
// Segment holding time t (0 <= t <= duration) and the progress inside it.
void FindSegment(float t, float duration, int n, bool rising, int& index, float& local);
Vector3 PunchOffset(Vector3 punch, float elasticity, int n, int i);
// Shake targets of segments 0..last (last <= n - 2; the final target is 0), drawn from `rng`:
// `at` is segment last's, `before` the one before it.
void ShakeTargets(const Record& r, Random& rng, int last, Vector3& before, Vector3& at);
// Point of a jump arc at eased arc progress u.
Vector3 JumpPoint(Vector3 from, Vector3 to, float power, int jumps, float u);

}  // namespace tween_detail

struct TweenManager::Impl {
    using Record = tween_detail::Record;

    Impl();
    std::deque<Record> records;
    std::vector<Record*> byIndex;  // records[i] without the deque's arithmetic (its addresses stay)
    std::vector<std::uint32_t> freeList;
    std::uint32_t firstGeneration;  // differs per manager, so a handle from another engine is stale
    std::deque<tween_detail::SeqItem> items;
    std::vector<std::uint32_t> freeItems;
    std::vector<std::uint32_t> active;  // top-level records in creation order (plus fresh nested ones)

    Record& At(std::uint32_t index) { return *byIndex[index]; }
    Record& NewRecord();
    tween_detail::SeqItem& Item(std::uint32_t index) { return items[index]; }
    tween_detail::SeqItem& AddItem(Record& seq);
    Record* Live(std::uint32_t index, std::uint32_t generation);
    Record* Live(const Tween& t) { return Live(t.index_, t.generation_); }
    Tween Handle(std::uint32_t index) { return Tween(index, At(index).generation); }
    Sequence SequenceHandle(std::uint32_t index) { return Sequence(index, At(index).generation); }

    std::uint32_t Create(tween_detail::Kind kind, SceneObject* owner, float duration);
    void Step(std::uint32_t index, float dt);
    void Startup(Record& r);
    void Apply(std::uint32_t index, float t);  // t in [0, duration)
    void Finish(std::uint32_t index);          // end value, callbacks, death
    void Advance(std::uint32_t seq, float clock);
    void Kill(std::uint32_t index, bool complete);
    void MarkDead(Record& r);
    void Release(std::uint32_t index);
    void Compact();
    enum class Where { Append, Join, Insert };
    void Place(const Tween& seq, const Tween& child, Where where, float at);
    void PlaceCallback(const Tween& seq, std::function<void()> call);
    void PlaceInterval(const Tween& seq, float seconds);
    Record* FreshSequence(const Tween& seq);
    template <class Pred>
    bool Touches(const Record& r, Pred& pred);
    template <class Pred>
    int KillWhere(Pred pred, bool complete);
};

// The engine's tween manager; null when no engine runs.
TweenManager::Impl* CurrentTweens();
