#include "engine/Engine.h"

#include <stdexcept>

#include "engine/MainThread.h"
#include "engine/Random.h"
#include "engine/Trace.h"

#ifndef OUTPOST_ASSETS_DIR
#define OUTPOST_ASSETS_DIR "assets"
#endif

namespace engine {

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
    if (current_) throw std::logic_error("an engine is already running");
    current_ = this;
    if (settings_.assetsDir.empty()) settings_.assetsDir = OUTPOST_ASSETS_DIR;
    if (settings_.realClock) clock_ = std::make_unique<RealClock>(settings_.frameTime, 1.0 / 3.0);
    else clock_ = std::make_unique<VirtualClock>(settings_.frameTime);
    Random::InitState(settings_.seed);
    MainThread::Clear();
    Trace::SetClock(0, 0.0);
    resources_ = std::make_unique<Resources>(settings_.assetsDir);
    scheduler_ = std::make_unique<Scheduler>(time_);
    world_ = std::make_unique<World>(*scheduler_);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    scenes_.reset();
    world_.reset();  // OnDisable / OnDestroy still see the scheduler and the clocks
    scheduler_.reset();
    MainThread::Clear();
    current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

// One frame, in this fixed order:
//   1. clocks advance: unscaled by the frame time, scaled by that times the time scale;
//   2. callbacks posted from other threads run;
//   3. finished web requests complete;
//   4. input is sampled;
//   5. start phase: pending Start calls, repeated until none is pending;
//   6. Update of every enabled, active behaviour, in build order;
//   7. due delayed calls and routines resume, in the order they became due;
//   8. a scene load requested in an earlier frame completes;
//   9. end of frame: destroyed objects are freed.
void Engine::Step() {
    const double delta = clock_->NextDelta();
    time_.previousTime = time_.time;
    time_.previousRealtime = time_.realtime;
    time_.unscaledDeltaTime = static_cast<float>(delta);
    time_.deltaTime = static_cast<float>(delta * time_.timeScale);
    time_.realtime += delta;
    time_.time += delta * time_.timeScale;
    ++time_.frameCount;
    Trace::SetClock(time_.frameCount, time_.realtime);

    MainThread::Drain();

    world_->RunStartPhase();

    world_->RunUpdates();

    scheduler_->RunDue();

    scenes_->CompleteReadyLoad();

    world_->FreeDestroyed();
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

void Engine::RunSeconds(double seconds) {
    const double until = time_.realtime + seconds - 1e-9;
    while (time_.realtime < until && !quitRequested_) Step();
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !quitRequested_; ++i) {
        Step();
        if (done()) return true;
    }
    return done();
}

void Engine::Run() {
    while (!quitRequested_) {
        Step();
        clock_->WaitForNextFrame();
    }
}

void Engine::SetTimeScale(float scale) {
    if (scale < 0) scale = 0;
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    Trace::Emit("timescale", {{"value", scale}});
}

void Engine::NotifyActive(const GameObject& object, bool active) {
    if (object.traced()) Trace::Emit("active", {{"object", object.name()}, {"active", active}});
}

}  // namespace engine
