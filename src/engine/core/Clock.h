// Where a frame's time step comes from: a fixed virtual step (headless play
// and tests, as fast as the CPU allows) or the wall clock (desktop).
#pragma once

#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the previous frame.
    virtual double NextDelta() = 0;
    /// Real clocks wait here to hold the frame rate; virtual ones never wait.
    virtual void WaitForNextFrame() {}
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double step) : step_(step) {}
    double NextDelta() override { return step_; }

private:
    double step_;
};

class RealClock final : public Clock {
public:
    /// A step is never longer than maxDelta, so a stall does not fast-forward the game.
    RealClock(double targetFrameTime, double maxDelta);
    double NextDelta() override;
    void WaitForNextFrame() override;

private:
    using SteadyClock = std::chrono::steady_clock;
    double targetFrameTime_;
    double maxDelta_;
    SteadyClock::time_point last_;
    SteadyClock::time_point frameStart_;
};

}  // namespace engine
