/*
 * Measures steady-clock time between frames and sleeps out what is left of each, counted from the
 * latest NextDelta.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <thread>

namespace engine {

RealClock::RealClock(double targetFrameTime, double maxDelta)
    : targetFrameTime_(targetFrameTime), maxDelta_(maxDelta), last_(SteadyClock::now()), frameStart_(last_) {}

double RealClock::NextDelta() {
    const auto now = SteadyClock::now();
    const double delta = std::chrono::duration<double>(now - last_).count();
    // Time cut off by the cap below is dropped, not carried into the next delta.
    last_ = now;
    frameStart_ = now;
    return std::min(delta, maxDelta_);
}

void RealClock::WaitForNextFrame() {
    const auto due = frameStart_ + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(targetFrameTime_));
    // Returns at once when the frame has already overrun.
    std::this_thread::sleep_until(due);
}

}  // namespace engine
