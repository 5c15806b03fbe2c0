#include "engine/runtime/Engine.h"
#include "engine/internal/WorldFrame.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/AssetsLocation.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/web/CurlTransport.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Resources.h"

namespace engine {

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
    services_.Provide<Engine>(*this);
    services_.Provide<TimeState>(time_);
    if (settings_.assetsDir.empty()) settings_.assetsDir = ShippedAssetsDir();
    if (settings_.realClock) clock_ = std::make_unique<RealClock>(settings_.frameTime, 1.0 / 3.0);
    else clock_ = std::make_unique<VirtualClock>(settings_.frameTime);
    Random::InitState(settings_.seed);
    MainThread::Clear();
    Trace::SetClock(0, 0.0);
    logSink_ = Debug::AddSink([](LogLevel level, const std::string& text) {
        Trace::Emit("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    if (!settings_.gameDocument)
        settings_.gameDocument = std::make_shared<const GameDocument>(GameDocument::Read(settings_.assetsDir));
    FillApplicationSettings();
    application_ = std::make_unique<ApplicationState>(settings_.application, settings_.dataDir);
    application_->SetQuitHandler([this] { Quit(); });
    services_.Provide<ApplicationState>(*application_);
    services_.Provide<InputState>(input_);
    if (!settings_.dataDir.empty()) {
        prefs_ = std::make_unique<PrefsStore>(settings_.dataDir);
        prefs_->onChange = [](const PrefsChange& change) {
            nlohmann::ordered_json value;
            if (change.type == "int" || change.type == "float")
                value = nlohmann::ordered_json::parse(change.value, nullptr, false);
            else if (change.type == "string") value = change.value;
            if (value.is_discarded()) value = change.value;  // "nan", "inf": kept as the store wrote them
            Trace::Emit("prefs", {{"key", change.key}, {"type", change.type}, {"value", value}});
        };
        PlayerPrefs::Attach(prefs_.get());
    }
    audio_ = settings_.makeAudio ? settings_.makeAudio() : std::make_unique<SilentAudioBackend>();
    services_.Provide<AudioBackend>(*audio_);
    const WebSettings transport = settings_.web.ForTransport();
    web_ = std::make_unique<WebService>(settings_.makeTransport ? settings_.makeTransport(transport)
                                                                : std::make_unique<CurlTransport>(transport),
                                        settings_.web, [this] { return time_.realtime; });
    services_.Provide<WebService>(*web_);
    resources_ = std::make_unique<Resources>(settings_.assetsDir);
    services_.Provide<Resources>(*resources_);
    scheduler_ = std::make_unique<Scheduler>(time_);
    services_.Provide<Scheduler>(*scheduler_);
    world_ = std::make_unique<World>(*scheduler_);
    services_.Provide<World>(*world_);
    scenes_ = std::make_unique<SceneManager>(*world_, time_);
    services_.Provide<SceneManager>(*scenes_);
}

Engine::~Engine() {
    services_.Withdraw<SceneManager>();
    scenes_.reset();
    services_.Withdraw<World>();
    world_.reset();  // OnDisable / OnDestroy still see the scheduler and the clocks
    services_.Withdraw<Scheduler>();
    scheduler_.reset();
    services_.Withdraw<WebService>();
    web_.reset();
    MainThread::Clear();
    FlushPrefs(true);
    if (prefs_) PlayerPrefs::Attach(nullptr);
    prefs_.reset();
    Debug::RemoveSink(logSink_);
    services_.WithdrawAll();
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
//   9. end of frame: destroyed objects are freed; changed preferences are committed.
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

    web_->Poll();

    input_.Sample();

    WorldFrame::RunStartPhase(*world_);

    WorldFrame::RunUpdates(*world_);

    scheduler_->RunDue();

    scenes_->CompleteReadyLoad();

    WorldFrame::FreeDestroyed(*world_);
    FlushPrefs();
}

void Engine::FlushPrefs(bool now) {
    if (!prefs_ || !prefs_->IsDirty()) return;
    // Quitting and pausing may be the last chance: no retry spacing then.
    if (now) prefs_->FlushNow();
    else prefs_->Flush();
}

void Engine::Quit() {
    quitRequested_ = true;
    FlushPrefs(true);
}

void Engine::SetApplicationPaused(bool paused) {
    if (application_->paused() == paused) return;
    application_->SetPaused(paused);
    WorldFrame::BroadcastApplicationPause(*world_, paused);
    if (paused) {
        FlushPrefs(true);
        if (prefs_) prefs_->RequestCheckpoint();
    }
}

// The application's identity is a build setting: the shipped game.json says it
// unless the caller already did. What is wrong with a document that cannot be
// read is the game's to say (its reader of the data names it).
void Engine::FillApplicationSettings() {
    ApplicationSettings& app = settings_.application;
    const nlohmann::json* product = settings_.gameDocument->Block("product");
    if (!product || !product->is_object()) return;
    auto fill = [&](std::string& field, const char* member) {
        const auto it = product->find(member);
        if (field.empty() && it != product->end() && it->is_string()) field = it->get<std::string>();
    };
    fill(app.productName, "name");
    fill(app.identifier, "identifier");
    fill(app.version, "version");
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

void Engine::WaitForNextFrame() { clock_->WaitForNextFrame(); }

void Engine::SetTimeScale(float scale) { Time::SetTimeScale(scale); }

}  // namespace engine
