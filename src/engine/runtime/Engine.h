// The engine: one instance per run (and per test), the top of the engine's
// modules. It owns the world, the clocks, the scheduler, the scenes, the
// resources and the services, provides each of them to engine::Service<T>
// at start-up (where the static forms game code calls, Time, GameObject::Find,
// SceneManager::LoadSceneAsync, ..., reach them), and runs the frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Services.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameDocument.h"
#include "engine/image/Png.h"
#include "engine/input/Input.h"
#include "engine/web/Web.h"
#include "engine/web/WebSettings.h"

namespace engine {

struct EngineSettings {
    double frameTime = 1.0 / 60.0;   // the virtual clock's fixed step; the real clock's target
    bool realClock = false;
    std::uint64_t seed = 1;          // the random stream's seed
    std::filesystem::path assetsDir; // holds Resources/; empty: the shipped assets folder
    std::filesystem::path dataDir;   // persistent data (prefs, caches); empty: none
    /// Who the application is; empty texts are filled from the "product" block of the game document.
    ApplicationSettings application;
    /// The game document (game.json) when the caller has read it already; empty: read from assetsDir.
    std::shared_ptr<const GameDocument> gameDocument;
    WebSettings web;
    /// Makes the web transport; empty: the real network (CurlTransport over `web`).
    std::function<std::unique_ptr<WebTransport>(const WebSettings&)> makeTransport;
    /// Makes the audio backend; empty: silent.
    std::function<std::unique_ptr<AudioBackend>()> makeAudio;
};

class PrefsStore;

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine. Only one exists at a time.
    static Engine& Current() { return Service<Engine>::Get(); }
    static bool HasCurrent() { return Service<Engine>::Find() != nullptr; }

    World& world() { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }
    const TimeState& time() const { return time_; }
    const EngineSettings& settings() const { return settings_; }
    /// The game document, read once at start-up (one with a problem when there was none to read).
    const GameDocument& gameDocument() const { return *settings_.gameDocument; }
    WebService& web() { return *web_; }
    InputState& input() { return input_; }
    AudioBackend& audio() { return *audio_; }
    ApplicationState& application() { return *application_; }
    /// The stored preferences of dataDir; nullptr when the engine has no data directory.
    PrefsStore* prefs() { return prefs_.get(); }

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
    /// What Run does between frames: a real clock waits out the rest of the frame time, a virtual one returns at once.
    void WaitForNextFrame();

    void SetTimeScale(float scale);
    /// Ends Run and the Run* loops after the current frame; commits stored preferences now.
    void Quit();
    /// The device sends the game to the background (true) or brings it back:
    /// every live behaviour hears OnApplicationPause, and preferences are committed on pause.
    void SetApplicationPaused(bool paused);
    bool quitRequested() const { return quitRequested_; }

private:
    void FlushPrefs(bool now = false);
    void FillApplicationSettings();

    EngineSettings settings_;
    TimeState time_;
    int logSink_ = 0;
    std::unique_ptr<ApplicationState> application_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<WebService> web_;
    InputState input_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    bool quitRequested_ = false;
    // Last, so that the services are withdrawn before anything they point at goes.
    ServiceContext services_;
};

}  // namespace engine
