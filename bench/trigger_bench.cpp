// Cost of one physics step of the trigger system: on each front two armies of spheres march into
// each other at walking speed, mix and fall back, over and over. The time per volume should stay
// nearly flat from 400 to 4000 volumes. Also reports the touching pairs, the events and the heap
// allocations per step once warmed up (expected 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"

namespace {

// What a character does with its events: keeps a count of who touches it.
long g_events = 0;

struct ContactCount : Cloneable<ContactCount> {
    int touching = 0;
    void OnTriggerEnter(TriggerVolume*) override {
        ++touching;
        ++g_events;
    }
    void OnTriggerExit(TriggerVolume*) override {
        --touching;
        ++g_events;
    }
};

struct Soldier {
    Transform* transform;
    float homeX, y, dir;
};

// One front per 400 volumes, fronts 100 units apart, so events and pairs per volume do not
// change with the count and any growth beyond linear is the system's own.
constexpr int kPerFront = 400;
constexpr float kFrontGap = 100;
constexpr int kLanes = 3;
constexpr float kSpacing = 0.6f;     // between soldiers of one lane
constexpr float kSpeed = 0.04f;      // per step: 2 units a second
constexpr float kPush = 6;           // how far each army advances before falling back
constexpr int kPeriod = static_cast<int>(2 * kPush / kSpeed);

void Place(std::vector<Soldier>& army, int step) {
    int phase = step % kPeriod;
    float advance = kSpeed * static_cast<float>(phase < kPeriod / 2 ? phase : kPeriod - phase);
    for (Soldier& s : army) s.transform->SetLocalPosition({s.homeX + s.dir * advance, s.y, 0});
}

void BM_TriggerArmiesMeeting(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<Soldier> army;
    for (int i = 0; i < n; ++i) {
        int front = i / kPerFront, k = i % kPerFront;
        bool ally = k % 2 == 0;
        int rank = k / 2 / kLanes, lane = k / 2 % kLanes;
        SceneObject* o = engine.scene().Create(ally ? "Ally" : "Monster");
        o->SetTag("Character");
        auto* v = o->AddComponent<SphereTrigger>();
        v->radius = 0.4f;
        o->AddComponent<ContactCount>();
        float offset = static_cast<float>(rank) * kSpacing + 0.5f;
        float centre = static_cast<float>(front) * kFrontGap;
        army.push_back({&o->transform(), centre + (ally ? -offset : offset), static_cast<float>(lane) * 0.3f,
                        ally ? 1.0f : -1.0f});
    }
    TriggerSystem& triggers = TriggerSystem::Of(engine);
    int step = 0;
    for (; step < kPeriod + 7; ++step) {  // warm-up: every vector reaches its size
        Place(army, step);
        triggers.PhysicsStep();
    }
    double pairs = 0;
    std::size_t allocations = 0;
    long eventsBefore = g_events;
    for (auto _ : state) {
        state.PauseTiming();
        Place(army, step++);
        std::size_t before = AllocCounter::Count();
        state.ResumeTiming();
        triggers.PhysicsStep();
        state.PauseTiming();
        allocations += AllocCounter::Count() - before;
        for (const Soldier& s : army)
            pairs += static_cast<double>(s.transform->gameObject()->GetComponent<TriggerVolume>()->touching().size());
        state.ResumeTiming();
    }
    double steps = static_cast<double>(state.iterations());
    state.counters["volumes"] = n;
    state.counters["pairs"] = pairs / 2 / steps;
    state.counters["events/step"] = static_cast<double>(g_events - eventsBefore) / steps;
    state.counters["allocs/step"] = static_cast<double>(allocations) / steps;
    state.counters["per_volume"] =
        benchmark::Counter(static_cast<double>(n) * steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggerArmiesMeeting)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
