// Cost of the stored preferences on the frame: the end-of-frame flush that
// commits ten changed keys, as a distribution over 10,000 flushes (a frame
// that stalls once in a thousand is what a player sees), and one read of an
// existing key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchDir.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// One iteration is 10,000 flushes, each timed on its own, a millisecond
// apart as frames are: the log's checkpoint runs beside them off the main
// thread, as it does in the game.
void BM_FlushTenChangedKeys(benchmark::State& state) {
    constexpr int FLUSHES = 10000;
    std::vector<double> micros;
    micros.reserve(FLUSHES);
    std::vector<double> medians;
    std::vector<double> tails;
    std::vector<double> worst;
    for (auto _ : state) {
        BenchDir dir;
        engine::PrefsStore store(dir.path);
        std::string keys[10];
        for (int i = 0; i < 10; ++i) keys[i] = "key" + std::to_string(i);
        micros.clear();
        for (int counter = 1; counter <= FLUSHES; ++counter) {
            for (const auto& key : keys) store.SetInt(key, counter);
            const auto start = std::chrono::steady_clock::now();
            const bool flushed = store.Flush();
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            if (!flushed) {
                state.SkipWithError("flush failed");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::sort(micros.begin(), micros.end());
        medians.push_back(micros[micros.size() / 2]);
        tails.push_back(micros[static_cast<std::size_t>(micros.size() * 0.999)]);
        worst.push_back(micros.back());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["median_us"] = median(medians);
    state.counters["p99_9_us"] = median(tails);
    state.counters["max_us"] = *std::max_element(worst.begin(), worst.end());
}
BENCHMARK(BM_FlushTenChangedKeys)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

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
