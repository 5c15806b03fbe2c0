// Autoplayed sessions on the virtual clock at 10 and at 100 missions: how
// many times faster than real time the frame loop runs, and the whole
// session with the engine's start-up and shutdown (the preferences database
// is created, the scenes loaded, the store closed); the wall cost of one
// frame at each length (over the whole loop and over the mission frames alone),
// which must not grow with the mission counter, beside the living enemies a
// mission frame carries; and the same ten missions of play from mission
// counter 10 and from 100, the same thing at both counters.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <string>

#include "autoplay/PlaySession.h"
#include "engine/core/Debug.h"

namespace {

// Runs `state.range(0)` missions from a fresh profile, or, with a second argument, ten
// missions from that mission counter on (the same amount of play at each counter).
void BM_PlaySession(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    double simulated = 0;
    double loopWall = 0;
    double loopCpu = 0;
    double sessionWall = 0;
    std::uint64_t frames = 0;
    double missionWall = 0;
    std::uint64_t missionFrames = 0;
    std::uint64_t enemyUpdates = 0;
    int missions = 0;
    for (auto _ : state) {
        autoplay::PlayOptions options;
        options.missions = static_cast<int>(state.range(0));
        options.seed = 1;
        if (state.range(1) > 0) {
            options.missions = 10;
            options.startMission = static_cast<int>(state.range(1));
        }
        const auto start = std::chrono::steady_clock::now();
        const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
        sessionWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!summary.error.empty()) {
            state.SkipWithError(summary.error.c_str());
            return;
        }
        simulated += summary.simulatedSeconds;
        loopWall += summary.timing.loopWallSeconds;
        loopCpu += summary.timing.loopCpuSeconds;
        frames += summary.frames;
        missionWall += summary.timing.missionWallSeconds;
        missionFrames += summary.timing.missionFrames;
        enemyUpdates += summary.fight.enemyUpdates;
        missions += summary.missionsWon + summary.missionsLost;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["game_seconds"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    // Game seconds per wall second: the speed-up over real time, in the loop and for the whole session.
    state.counters["x_real_loop"] = simulated / loopWall;
    state.counters["x_real_session"] = simulated / sessionWall;
    state.counters["ns_per_frame"] = loopWall * 1e9 / static_cast<double>(frames);
    // The frames of the missions alone: the two lengths have different shares of menu and load
    // frames, so this is the figure that compares the same thing at 10 and at 100.
    state.counters["ns_per_mission_frame"] = missionWall * 1e9 / static_cast<double>(missionFrames);
    // What those frames carry: the living enemies a mission frame updates. Later missions field more
    // of them at once, so this is the part of a frame's cost that the game itself grows.
    state.counters["enemies_per_mission_frame"] =
        static_cast<double>(enemyUpdates) / static_cast<double>(missionFrames);
    state.counters["mission_frames"] =
        benchmark::Counter(static_cast<double>(missionFrames), benchmark::Counter::kAvgIterations);
    // The same from the loop's processor time: on a loaded machine the wall figures include waiting for the core.
    state.counters["x_real_loop_cpu"] = simulated / loopCpu;
    state.counters["cpu_ns_per_frame"] = loopCpu * 1e9 / static_cast<double>(frames);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["missions"] = benchmark::Counter(missions, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// 10 and 100 missions from a fresh profile; then ten missions from counter 10 and from counter 100.
BENCHMARK(BM_PlaySession)
    ->ArgNames({"missions", "from_counter"})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({10, 10})
    ->Args({10, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The mission frames of 10 and of 100 missions from a fresh profile, each timed and counted by the
// living enemies it updated: the cost of a frame at each load, so that the two lengths can be
// compared at equal load (scripts/session-figures weighs them by one run's mix of loads). A clock
// read a frame, so this is a run of its own, apart from the figures above.
void BM_PlaySessionByLoad(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    autoplay::FrameCostsByLoad costs;
    for (auto _ : state) {
        autoplay::PlayOptions options;
        options.missions = static_cast<int>(state.range(0));
        options.seed = 1;
        options.frameCosts = &costs;
        const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
        if (!summary.error.empty()) {
            state.SkipWithError(summary.error.c_str());
            return;
        }
    }
    for (std::size_t enemies = 0; enemies < costs.frames.size(); ++enemies) {
        if (costs.frames[enemies] == 0) continue;
        const std::string load = std::to_string(enemies);
        state.counters["ns_at_" + load] =
            costs.wallSeconds[enemies] * 1e9 / static_cast<double>(costs.frames[enemies]);
        state.counters["frames_at_" + load] =
            benchmark::Counter(static_cast<double>(costs.frames[enemies]), benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(BM_PlaySessionByLoad)
    ->ArgNames({"missions"})
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
