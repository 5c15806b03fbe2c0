#include "engine/runtime/Time.h"

#include "engine/runtime/Engine.h"

namespace engine {

float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
double Time::time() { return Engine::Current().time().time; }
double Time::realtimeSinceStartup() { return Engine::Current().time().realtime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
std::uint64_t Time::frameCount() { return Engine::Current().time().frameCount; }

}  // namespace engine
