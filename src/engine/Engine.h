// The engine: one instance per run (and per test), reachable as
// Engine::Current() by the static forms game code calls (Time, GameObject::Find,
// SceneManager::LoadSceneAsync, ...). It owns the world, the clocks, the
// scheduler, the scenes and the resources, and runs the frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Clock.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

struct EngineSettings {
    double frameTime = 1.0 / 60.0;   // the virtual clock's fixed step; the real clock's target
    bool realClock = false;
    std::uint64_t seed = 1;          // the random stream's seed
    std::filesystem::path assetsDir; // holds Resources/; empty: the shipped assets folder
    std::filesystem::path dataDir;   // persistent data (prefs, caches); empty: none
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine. Only one exists at a time.
    static Engine& Current();
    static bool HasCurrent() { return current_ != nullptr; }

    World& world() { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }
    const TimeState& time() const { return time_; }
    const EngineSettings& settings() const { return settings_; }

    /// Builds the first scene at once, before the first frame.
    void LoadFirstScene(int buildIndex) { scenes_->LoadNow(buildIndex); }

    /// Runs one frame (see the numbered steps in Engine.cpp).
    void Step();
    void RunFrames(int frames);
    /// Runs frames until this many unscaled seconds have passed.
    void RunSeconds(double seconds);
    /// Runs frames until the predicate holds (checked after each frame); false if maxFrames ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    /// Runs until Quit, waiting between frames on a real clock.
    void Run();

    void SetTimeScale(float scale);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Called by objects whose activation changes (for the trace).
    void NotifyActive(const GameObject& object, bool active);

private:
    static inline Engine* current_ = nullptr;

    EngineSettings settings_;
    TimeState time_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    bool quitRequested_ = false;
};

}  // namespace engine
