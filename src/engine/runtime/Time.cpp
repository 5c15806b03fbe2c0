#include "engine/runtime/Time.h"

#include <stdexcept>

#include "engine/runtime/Engine.h"

namespace engine {

void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }

// The engine's own words for the same fault.
void Time::NoEngine() { throw std::logic_error("no engine is running"); }

}  // namespace engine
