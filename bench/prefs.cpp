// Cost of the stored preferences on the frame: the end-of-frame flush that
// commits ten changed keys, as a distribution over 10,000 flushes (a frame
// that stalls once in a thousand is what a player sees), and one read of an
// existing key.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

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

double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Switches {
    long waited = 0;     // the thread blocked (a lock, the disk)
    long preempted = 0;  // the core was taken by another task
};

Switches ThreadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// One iteration is 10,000 flushes, each timed on its own, a millisecond
// apart as frames are: the log's checkpoint runs beside them off the main
// thread, as it does in the game. A flush slower than a millisecond is
// looked at: the processor time it took itself, and whether the thread
// blocked (waited for a lock or the disk) or lost its core to another task
// meanwhile, which tells the store's own cost from the machine's.
void BM_FlushTenChangedKeys(benchmark::State& state) {
    constexpr int FLUSHES = 10000;
    std::vector<double> micros;
    micros.reserve(FLUSHES);
    std::vector<double> medians;
    std::vector<double> tails;
    std::vector<double> worst;
    int slow = 0;
    int slowBlocked = 0;
    int slowPreempted = 0;
    double slowCpuMax = 0;
    for (auto _ : state) {
        BenchDir dir;
        engine::PrefsStore store(dir.path);
        std::string keys[10];
        for (int i = 0; i < 10; ++i) keys[i] = "key" + std::to_string(i);
        micros.clear();
        for (int counter = 1; counter <= FLUSHES; ++counter) {
            for (const auto& key : keys) store.SetInt(key, counter);
            const Switches switchesBefore = ThreadSwitches();
            const double cpuBefore = ThreadCpuMicros();
            const auto start = std::chrono::steady_clock::now();
            const bool flushed = store.Flush();
            const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            micros.push_back(took);
            if (took > 1000.0) {
                const double cpu = ThreadCpuMicros() - cpuBefore;
                const Switches switchesAfter = ThreadSwitches();
                ++slow;
                slowBlocked += switchesAfter.waited > switchesBefore.waited;
                slowPreempted += switchesAfter.preempted > switchesBefore.preempted;
                slowCpuMax = std::max(slowCpuMax, cpu);
            }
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
    state.counters["over_1ms"] = slow;
    state.counters["over_1ms_blocked"] = slowBlocked;
    state.counters["over_1ms_preempted"] = slowPreempted;
    state.counters["over_1ms_max_cpu_us"] = slowCpuMax;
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
