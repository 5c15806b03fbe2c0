// What a frame of the game costs at 1280 x 720, in the main menu and in a
// mission: headless (the engine's frame only), painted without a window
// (the engine's frame and the software-painted picture), and in the window
// (the same, shown through SDL). The window cases need a display; without
// one they report an error and the others still run:
//   xvfb-run -s "-screen 0 1280x720x24" build/bench/bench_window_frame
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "content/GameData.h"
#include "content/Scenes.h"
#include "data/Profile.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/web/OfflineTransport.h"
#include "desktop/FramePainter.h"
#include "desktop/Window.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/PlayerController.h"

using data::Profile;
using content::GameData;

namespace {

// The window and the off-screen painter are both asked for this size, so the Painted and Window
// cases can be compared with each other.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

enum class Where { Menu, Mission };
enum class How { Headless, Painted, Window };

/// A game on the virtual clock in a fresh data folder, brought to the main menu or into a mission.
class Session {
public:
    // Brings a game to the wanted scene by running frames, all before the timed loop in Frame
    // begins, so start-up, loading and dialogs stay out of the figures.
    explicit Session(Where where) {
        char pattern[] = "/tmp/outpost-bench-XXXXXX";
        // mkdtemp overwrites the X's in place, hence the writable array. If it fails, dataDir_
        // stays empty and the destructor removes nothing.
        if (mkdtemp(pattern)) dataDir_ = pattern;
        engine::Debug::SetStderrEnabled(false);
        engine::EngineSettings settings;
        settings.seed = 5;
        settings.dataDir = dataDir_;
        settings.makeTransport = [](const engine::WebSettings&) { return std::make_unique<engine::OfflineTransport>(); };
        engine_.emplace(settings);
        data_ = GameData::FromDocument(engine_->gameDocument());
        content::RegisterGameScenes(*engine_, data_);
        Profile::SetTutorialDue(false);
        Profile::NextMission();
        engine_->LoadFirstScene(content::SPLASH_SCENE);
        engine_->RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == content::MENU_SCENE; }, 5000);
        // Ten rounds of 30 frames, 300 in all. The paths are looked up afresh each round, so a
        // dialog that appears late is still closed; an absent object, or one without a Button, is
        // passed over.
        for (int i = 0; i < 10; ++i) {
            engine_->RunFrames(30);
            for (const char* path : {"UIManager/Canvas/WelcomeDialog/ClaimButton", "UIManager/Canvas/PrivacyPolicyDialog/YesButton",
                                     "DailyRewards/RewardWindow/CloseButton"})
                if (auto* object = engine::GameObject::Find(path))
                    if (auto* button = object->GetComponent<engine::Button>()) button->Click();
        }
        if (where == Where::Mission) {
            engine::SceneManager::LoadSceneAsync(content::MISSION_SCENE);
            engine_->RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == content::MISSION_SCENE; }, 2000);
            engine_->RunFrames(240);  // the enemies are out
            // Targets can hold other kinds of object, so the cast picks out the player. The
            // benchmark library decides how many frames follow, and the player has to last through
            // them.
            for (auto* target : platform::shooter::Level::Targets())
                if (auto* player = dynamic_cast<platform::shooter::PlayerController*>(target)) player->invulnerable = true;
        }
    }
    ~Session() {
        // The engine goes first, while data_ is still alive and before its folder is deleted. Left
        // to member order, data_ would be destroyed before engine_. The error_code overload
        // reports a failed removal without throwing from the destructor.
        engine_.reset();
        std::error_code ignored;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ignored);
    }
    engine::Engine& engine() { return *engine_; }

private:
    std::filesystem::path dataDir_;
    // Optional because the engine can only be built once the constructor has filled in the
    // settings, and so that the destructor can end it early.
    std::optional<engine::Engine> engine_;
    GameData data_;
};

// Shared body of the six benchmarks. The window is opened before the game is built, so a machine
// without a display skips the case at once. Session is declared last and is therefore destroyed
// before the painter and window.
void Frame(benchmark::State& state, Where where, How how) {
    std::unique_ptr<desktop::Window> window;
    std::unique_ptr<desktop::FramePainter> painter;
    if (how == How::Window) {
        std::string error;
        window = desktop::Window::Open({WIDTH, HEIGHT, "Outpost Strike (bench)"}, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    if (how == How::Painted) painter = std::make_unique<desktop::FramePainter>(WIDTH, HEIGHT);
    Session session(where);
    engine::Engine& engine = session.engine();
    for (auto _ : state) {
        // Events go in before the step and drawing comes after it, so each iteration shows the
        // frame it has just computed. Headless has neither object and times Step alone.
        if (window) window->PumpEvents(engine);
        engine.Step();
        if (window) window->Draw(engine);
        if (painter) painter->Paint(engine);
    }
    // kIsRate divides by the elapsed time: 300 iterations in 2 seconds give 150.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MenuHeadless(benchmark::State& state) { Frame(state, Where::Menu, How::Headless); }
void BM_MenuPainted(benchmark::State& state) { Frame(state, Where::Menu, How::Painted); }
void BM_MenuWindow(benchmark::State& state) { Frame(state, Where::Menu, How::Window); }
void BM_MissionHeadless(benchmark::State& state) { Frame(state, Where::Mission, How::Headless); }
void BM_MissionPainted(benchmark::State& state) { Frame(state, Where::Mission, How::Painted); }
void BM_MissionWindow(benchmark::State& state) { Frame(state, Where::Mission, How::Window); }

// Real time makes both the reported time and the fps rate count waiting, such as for the display,
// and not just processor time.
BENCHMARK(BM_MenuHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuPainted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MissionHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MissionPainted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MissionWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
