// Inside of the tween system, shared by its .cpp files only. Records live in a deque (stable
// addresses while callbacks create more) and are recycled through a free list; the vectors and
// callbacks a record holds keep their capacity from one use to the next.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include "platform/tween.h"

class Random;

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
    std::vector<Vector3> points;  // shake targets, drawn at start

    AnyAccessor access;
    bool alphaOnly = false;
    int components = 0;

    std::function<void()> onComplete;

    std::vector<SeqItem> items;
    float joinAt = 0;
};

// Segments of punches and shakes.
int SegmentCount(int vibrato, float duration);
// Segment holding time t (0 <= t <= duration) and the progress inside it.
void FindSegment(float t, float duration, int n, bool rising, int& index, float& local);
Vector3 PunchOffset(Vector3 punch, float elasticity, int n, int i);
void BuildShake(Record& r, Random& random);
// Point of a jump arc at eased arc progress u.
Vector3 JumpPoint(Vector3 from, Vector3 to, float power, int jumps, float u);

}  // namespace tween_detail

struct TweenManager::Impl {
    using Record = tween_detail::Record;

    std::deque<Record> records;
    std::vector<std::uint32_t> freeList;
    std::vector<std::uint32_t> active;  // top-level records in creation order (plus fresh nested ones)

    Record& At(std::uint32_t index) { return records[index]; }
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
