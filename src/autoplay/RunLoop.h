// The frame loop of a headless run: the autoplayer ticks, the engine steps,
// and observers look on. Each observer owns one concern (how long the frames
// took, a stop asked from outside, the allowance of a part of the run, the
// progress line), so the loop itself only says in which order they are asked.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

#include "autoplay/Autoplayer.h"

namespace autoplay {

struct FrameCostsByLoad;

class RunObserver {
public:
    virtual ~RunObserver() = default;
    /// Once, before the first tick.
    virtual void Begin(const Autoplayer&) {}
    /// After a tick that moved the player to another phase.
    virtual void PhaseChanged(Autoplayer::Phase) {}
    /// After each tick: why the run must stop before its next frame; empty to go on.
    virtual std::string StopBefore(const Autoplayer&) { return {}; }
    /// Around each frame step.
    virtual void BeforeStep(const Autoplayer&) {}
    virtual void AfterStep(const Autoplayer&) {}
    /// Once, when the loop is over (done or stopped).
    virtual void End(const Autoplayer&) {}
};

/// Ticks the player and steps the engine until the player is done or an observer stops the run;
/// what stopped it, or empty. Observers are asked in the order given.
std::string RunLoop(engine::Engine& engine, Autoplayer& player, std::initializer_list<RunObserver*> observers);

/// The loop's wall and processor time, and the mission frames' wall time.
struct LoopTiming {
    /// Wall seconds spent in the frame loop (the autoplayer and the frames, not start-up or shutdown).
    double loopWallSeconds = 0;
    /// Processor seconds this thread spent in the frame loop (what a busy machine does not inflate).
    double loopCpuSeconds = 0;
    /// The frames of the loop that ran while a mission was on screen (not its load), and their wall
    /// seconds: a frame cost that compares like with like between runs of different lengths.
    std::uint64_t missionFrames = 0;
    double missionWallSeconds = 0;
};

/// Times the loop; the clock is read only where the phase changes, unless each mission frame is
/// to be timed by its load (`frameCosts`).
class FrameTiming : public RunObserver {
public:
    FrameTiming(LoopTiming& timing, FrameCostsByLoad* frameCosts, std::vector<double>* frameWallSeconds = nullptr)
        : timing_(timing), frameCosts_(frameCosts), frameWallSeconds_(frameWallSeconds) {}
    void Begin(const Autoplayer& player) override;
    void PhaseChanged(Autoplayer::Phase phase) override;
    void BeforeStep(const Autoplayer&) override;
    void AfterStep(const Autoplayer&) override;
    void End(const Autoplayer&) override;

private:
    using Clock = std::chrono::steady_clock;
    void CloseSegment();
    /// Whether this frame's step is timed: a mission frame timed by its load, or every frame's wall time.
    bool Timed() const { return (frameCosts_ && phase_ == Autoplayer::Phase::Mission) || frameWallSeconds_; }

    LoopTiming& timing_;
    FrameCostsByLoad* frameCosts_;
    std::vector<double>* frameWallSeconds_;
    Autoplayer::Phase phase_ = Autoplayer::Phase::Loading;
    Clock::time_point loopStart_, segmentStart_, stepStart_;
    double loopCpuStart_ = 0;
    std::uint64_t segmentFrames_ = 0, stepUpdates_ = 0;
};

/// Stops the run at the end of a frame once `request` names a cause (set from a signal handler).
class StopOnRequest : public RunObserver {
public:
    explicit StopOnRequest(const std::atomic<const char*>* request) : request_(request) {}
    std::string StopBefore(const Autoplayer& player) override;

private:
    const std::atomic<const char*>* request_;
};

/// Stops the run when a mission, a menu visit or a load outlasts its allowance.
class StopOnOverrun : public RunObserver {
public:
    StopOnOverrun(const Autoplayer& player, double limitSeconds) : allowance_(player, limitSeconds) {}
    std::string StopBefore(const Autoplayer& player) override;

private:
    PhaseAllowance allowance_;
};

/// Keeps a progress line on a terminal: at each mission's end and every 600 frames.
class ProgressLine : public RunObserver {
public:
    ProgressLine(std::ostream* out, int missions) : out_(out), missions_(missions) {}
    void AfterStep(const Autoplayer& player) override;
    void End(const Autoplayer&) override;

private:
    std::ostream* out_;
    int missions_;
    int lastPlayed_ = -1;
};

}  // namespace autoplay
