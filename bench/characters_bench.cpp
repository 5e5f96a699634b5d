// Characters of both sides walking and fighting headless (the field: tests/support/
// character_field.h). After 30 s of warm-up, 60 s of game time are measured: CPU and wall time
// per simulated second and heap allocations per frame. In lanes of 40 the density stays that of a
// real battle, so the cost per character should not grow with the field; on one front everyone
// meets. Each layout runs its fields in three rounds; after all runs, the growth per doubling of
// characters (from each field's fastest run) and the allocations are printed side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "alloc_counter.h"
#include "characters/ObjectPool_Manager.h"
#include "platform/frame_allocator.h"
#include "platform/log.h"
#include "support/character_field.h"

namespace {

using Battlefield = CharacterField;
constexpr int kFramesPerSecond = CharacterField::kFramesPerSecond;

// This thread's CPU time: other programs on a shared machine stretch wall time, not this.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Measured {
    double msPerSimSecond = 0;  // CPU
    double allocsPerFrame = 0;
    std::size_t allocs = 0;
    int frames = 0;
};
// characters -> figures, one table per layout, filled as the runs go.
std::map<int, Measured> g_lanes, g_oneFront;

void BM_CharactersFighting(benchmark::State& state) {
    const int characters = static_cast<int>(state.range(0));
    const bool oneFront = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Battlefield> battle;
        {
            LogCapture quiet;  // start-up lines are not the subject; lines during play would show
            battle = std::make_unique<Battlefield>(characters, oneFront);
        }
        Battlefield& field = *battle;
        if (!field.ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        // Warm-up: pools, queues and lists grow to what the fight needs here (as in the steady-frame test).
        for (int f = 0; f < 30 * kFramesPerSecond; ++f) field.Frame();

        const int frames = 60 * kFramesPerSecond;
        const std::size_t allocsBefore = AllocCounter::Count();
        const int killsBefore = field.kills();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        state.ResumeTiming();
        // Frames in which a pool made a copy (one per draw past its size, as authored) or the routine
        // frames doubled their store at a new peak are told apart.
        std::size_t growthAllocs = 0;
        for (int f = 0; f < frames; ++f) {
            const std::size_t a = AllocCounter::Count();
            const std::int64_t copies = ObjectPool_Manager::Instance->copiesMade();
            const std::size_t frameBlocks = FrameAllocator::HeapBlocks();
            field.Frame();
            if (ObjectPool_Manager::Instance->copiesMade() != copies || FrameAllocator::HeapBlocks() != frameBlocks)
                growthAllocs += AllocCounter::Count() - a;
        }
        state.PauseTiming();
        const double cpu = ThreadCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::size_t allocs = AllocCounter::Count() - allocsBefore - growthAllocs;

        const double simulated = frames / static_cast<double>(kFramesPerSecond);
        state.counters["wall_ms_per_sim_s"] = wall * 1000 / simulated;
        state.counters["cpu_ms_per_sim_s"] = cpu * 1000 / simulated;
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
        state.counters["kills"] = field.kills() - killsBefore;
        // Of the repetitions, the fastest counts (other programs on a shared machine only ever add
        // time, to whichever field runs beside them) and the most allocations.
        const Measured now{cpu * 1000 / simulated, static_cast<double>(allocs) / frames, allocs, frames};
        auto [it, first] = (oneFront ? g_oneFront : g_lanes).try_emplace(characters, now);
        if (!first) {
            Measured& kept = it->second;
            kept.msPerSimSecond = std::min(kept.msPerSimSecond, now.msPerSimSecond);
            if (now.allocs > kept.allocs) {
                kept.allocs = now.allocs;
                kept.allocsPerFrame = now.allocsPerFrame;
            }
        }
        std::printf("characters: %d %s, fighting for %.0f s of game time: %.3f ms of CPU time (%.3f ms of wall time) per "
                    "simulated second, %.3f heap allocations per frame (%zu in %d frames; %zu more in frames where "
                    "a pool grew), %d monsters killed\n",
                    characters, oneFront ? "on one front" : "in lanes of 40", simulated, cpu * 1000 / simulated,
                    wall * 1000 / simulated, static_cast<double>(allocs) / frames, allocs, frames, growthAllocs,
                    field.kills() - killsBefore);
        battle.reset();
        state.ResumeTiming();
    }
}
// Three rounds over the fields of a layout, not three runs of a field in a row: a busy spell of
// the machine then slows one run of several fields instead of every run of one, and the fastest
// runs compared come from across the whole measurement.
void Fields(benchmark::internal::Benchmark* b) {
    constexpr int kRounds = 3;
    for (const auto& [layout, sizes] : {std::pair{0, std::vector<int>{40, 400, 800, 1600, 4000}},
                                        std::pair{1, std::vector<int>{100, 200, 400, 800}}})
        for (int round = 1; round <= kRounds; ++round)
            for (int n : sizes) b->Args({n, layout, round});
}
BENCHMARK(BM_CharactersFighting)
    ->ArgNames({"characters", "oneFront", "round"})
    ->Apply(Fields)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Cost per character per simulated second from one size to the next, as a factor per doubling
// of the characters (1 = linear growth), and the exponent of the whole range.
void ReportGrowth(const char* layout, const std::map<int, Measured>& runs) {
    if (runs.size() < 2) return;
    auto perDoubling = [](int n0, double c0, int n1, double c1) {
        return std::pow((c1 / n1) / (c0 / n0), 1.0 / std::log2(static_cast<double>(n1) / n0));
    };
    std::printf("growth %s:", layout);
    for (auto it = runs.begin(), next = std::next(it); next != runs.end(); ++it, ++next)
        std::printf(" %d->%d x%.3f", it->first, next->first,
                    perDoubling(it->first, it->second.msPerSimSecond, next->first, next->second.msPerSimSecond));
    const auto& [n0, m0] = *runs.begin();
    const auto& [n1, m1] = *runs.rbegin();
    std::printf("; whole range %d->%d: x%.3f per doubling of characters (cost ~ characters^%.2f)\n", n0, n1,
                perDoubling(n0, m0.msPerSimSecond, n1, m1.msPerSimSecond),
                std::log(m1.msPerSimSecond / m0.msPerSimSecond) / std::log(static_cast<double>(n1) / n0));
}

}  // namespace

// Printed after every benchmark has run, so the figures sit side by side from one run.
void ReportCharacterScaling() {
    std::map<int, Measured> lanesFrom400;
    for (const auto& [n, m] : g_lanes)
        if (n >= 400) lanesFrom400[n] = m;
    ReportGrowth("in lanes of 40 (CPU per character per simulated second)", lanesFrom400);
    ReportGrowth("on one front (CPU per character per simulated second)", g_oneFront);
    std::printf("allocations per steady frame:");
    for (const auto* table : {&g_lanes, &g_oneFront})
        for (const auto& [n, m] : *table)
            std::printf(" %d%s %.3f (%zu);", n, table == &g_lanes ? " in lanes" : " on one front", m.allocsPerFrame,
                        m.allocs);
    std::printf("\n");
}
