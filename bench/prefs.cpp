// Cost of the stored preferences on the frame: one end-of-frame flush that
// commits ten changed keys, and one read of an existing key.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// A data directory of its own under the system's temporary folder, removed afterwards.
struct BenchDir {
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "outpost-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

void BM_FlushTenChangedKeys(benchmark::State& state) {
    BenchDir dir;
    engine::PrefsStore store(dir.path);
    std::string keys[10];
    for (int i = 0; i < 10; ++i) keys[i] = "key" + std::to_string(i);
    int counter = 0;
    for (auto _ : state) {
        ++counter;
        for (const auto& key : keys) store.SetInt(key, counter);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_FlushTenChangedKeys)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetIntExisting(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    BenchDir dir;
    engine::PrefsStore store(dir.path);
    // A profile-sized store, so the lookup is not into a one-entry map.
    for (int i = 0; i < 200; ++i) store.SetInt("Gun" + std::to_string(i % 10) + "Skin" + std::to_string(i), i);
    store.SetInt("_cash", 1250);
    store.Flush();
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("_cash"));
}
BENCHMARK(BM_GetIntExisting)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
