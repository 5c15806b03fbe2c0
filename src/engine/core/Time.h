// Scaled and unscaled clocks of the frame loop. Time scale 0 stops scaled
// time, scaled waits and delayed calls; real-time waits and unscaled clocks go on.
#pragma once

#include <cstdint>

#include "engine/core/Services.h"

namespace engine {

/// The clocks as the frame loop advances them (step 1 of every frame).
struct TimeState {
    double time = 0;                  // scaled seconds since start
    double previousTime = 0;          // scaled time at the start of the last step
    double realtime = 0;              // unscaled seconds since start
    double previousRealtime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
};

/// The running engine's clocks, read many times a frame: inline.
class Time {
public:
    static float deltaTime() { return Service<TimeState>::Get().deltaTime; }
    static float unscaledDeltaTime() { return Service<TimeState>::Get().unscaledDeltaTime; }
    static double time() { return Service<TimeState>::Get().time; }
    static double realtimeSinceStartup() { return Service<TimeState>::Get().realtime; }
    static double unscaledTime() { return realtimeSinceStartup(); }
    static float timeScale() { return Service<TimeState>::Get().timeScale; }
    /// Negative scales count as 0; a change is written to the trace.
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount() { return Service<TimeState>::Get().frameCount; }
};

}  // namespace engine
