// One program for every benchmark: first the steady-state allocation figure, then Google
// Benchmark's timings. Run: ./build/coopraid_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace {
std::size_t g_allocations = 0;
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

std::size_t AllocCounter::Count() { return g_allocations; }

namespace {

struct Host : Cloneable<Host> {};

// Waits for fixed steps for ever; every 50 steps it ends and a fresh one takes its place, so
// the measurement covers frame recycling as well as resuming.
Routine StepForever(Host* host, int lifeSteps);
Routine StepForever(Host* host, int lifeSteps) {
    for (int i = 0; i < lifeSteps; ++i) co_await NextFixedStep();
    host->StartRoutine("StepForever", StepForever(host, lifeSteps));
}

void ReportSteadyStateAllocations() {
    Engine engine;
    std::vector<Host*> hosts;
    for (int i = 0; i < 1000; ++i) {
        Host* h = engine.scene().Create("host")->AddComponent<Host>();
        h->StartRoutine("StepForever", StepForever(h, 10 + i % 50));
        hosts.push_back(h);
    }
    engine.RunFrames(600);  // warm-up: 10 s of frames
    std::size_t before = AllocCounter::Count();
    const int frames = 600;
    engine.RunFrames(frames);
    std::size_t after = AllocCounter::Count();
    std::printf("steady state: 1000 routines waiting for fixed steps, %d frames: %zu heap allocations (%.3f per frame)\n",
                frames, after - before, static_cast<double>(after - before) / frames);
}

}  // namespace

int main(int argc, char** argv) {
    ReportSteadyStateAllocations();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReportCharacterScaling();
    benchmark::Shutdown();
    return 0;
}
