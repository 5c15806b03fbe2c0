// A ten-mission autoplayed session on the virtual clock: how many times
// faster than real time the whole game runs headless, and its peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "content/PlaySession.h"
#include "engine/core/Debug.h"

namespace {

void BM_PlayTenMissions(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    double simulated = 0;
    std::uint64_t frames = 0;
    int missions = 0;
    for (auto _ : state) {
        content::PlayOptions options;
        options.missions = 10;
        options.seed = 1;
        const content::PlaySummary summary = content::RunPlaySession(options);
        if (!summary.error.empty()) {
            state.SkipWithError(summary.error.c_str());
            return;
        }
        simulated += summary.simulatedSeconds;
        frames += summary.frames;
        missions += summary.missionsWon + summary.missionsLost;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["game_seconds"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    // Game seconds per wall second: the run's speed-up over real time.
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["missions"] = benchmark::Counter(missions, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PlayTenMissions)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
