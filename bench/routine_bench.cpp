// Cost of starting a routine (run to its first wait) and of resuming waiting routines.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace {

struct Host : Cloneable<Host> {};

Routine WaitOnce() { co_await NextFrame(); }

Routine WaitFixedForever() {
    for (;;) co_await NextFixedStep();
}

void BM_RoutineStartAndStop(benchmark::State& state) {
    Engine engine;
    Host* h = engine.scene().Create("host")->AddComponent<Host>();
    for (auto _ : state) {
        RoutineRef r = h->StartRoutine("WaitOnce", WaitOnce());
        h->StopRoutine(r);
    }
}
BENCHMARK(BM_RoutineStartAndStop);

// One fixed step resuming N routines; reported per resumed routine.
void BM_RoutineResumeFixedStep(benchmark::State& state) {
    Engine engine;
    Host* h = engine.scene().Create("host")->AddComponent<Host>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) h->StartRoutine(WaitFixedForever());
    engine.RunFrame(0);
    for (auto _ : state) engine.RunFrame(20000);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResumeFixedStep)->Arg(1000)->Arg(10000);

}  // namespace
