// Scaled and unscaled clocks of the frame loop. Time scale 0 stops scaled
// time, scaled waits and delayed calls; real-time waits and unscaled clocks go on.
#pragma once

#include <cstdint>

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

class Time {
public:
    static float deltaTime() { return Clock().deltaTime; }
    static float unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
    static double time() { return Clock().time; }
    static double realtimeSinceStartup() { return Clock().realtime; }
    static double unscaledTime() { return realtimeSinceStartup(); }
    static float timeScale() { return Clock().timeScale; }
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount() { return Clock().frameCount; }

private:
    friend class Engine;
    // The running engine's clocks, pointed at while it runs: read many times a frame, inline.
    static const TimeState& Clock() {
        if (!clock_) [[unlikely]] NoEngine();
        return *clock_;
    }
    [[noreturn]] static void NoEngine();
    static inline const TimeState* clock_ = nullptr;
};

}  // namespace engine
