// Cost of durable settings writes: one SetInt (its own fsynced commit) and a 300-key group,
// the size of a first-run profile. Runs in a fresh folder under the system temp directory.
#include "platform/settings_store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct BenchStore {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("coopraid-store-bench-" + std::to_string(getpid()));
    std::unique_ptr<SettingsStore> store;
    BenchStore() {
        std::filesystem::remove_all(dir);
        store = SettingsStore::Open(dir);
    }
    ~BenchStore() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SetIntSingle(benchmark::State& state) {
    BenchStore b;
    int gold = 0;
    for (auto _ : state) b.store->SetInt("Wealth_Gold", ++gold);
}
BENCHMARK(BM_SetIntSingle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Grouped300Keys(benchmark::State& state) {
    BenchStore b;
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) keys.push_back("Unit_" + std::to_string(i) + "_Level");
    int level = 0;
    for (auto _ : state) {
        SettingsStore::Transaction t(*b.store);
        ++level;
        for (const auto& k : keys) b.store->SetInt(k, level);
        t.Commit();
    }
}
BENCHMARK(BM_Grouped300Keys)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
