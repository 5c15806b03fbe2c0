/*
 * Stores a new time scale in the running engine's clocks; repeating the current one leaves no
 * trace line.
 */
#include "engine/core/Time.h"

#include "engine/core/Trace.h"

namespace engine {

void Time::SetTimeScale(float scale) {
    TimeState& clocks = Service<TimeState>::Get();
    if (scale < 0) scale = 0;
    if (scale == clocks.timeScale) return;
    clocks.timeScale = scale;
    Trace::Emit("timescale", {{"value", scale}});
}

}  // namespace engine
