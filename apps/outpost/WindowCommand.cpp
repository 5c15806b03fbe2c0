// `outpost window`: the game in a desktop window for a person to play (or to
// watch the autoplayer play), on the real clock at the display's rate. The
// same scenes, managers and frame order as headless play; only the backend
// that draws and listens differs.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "CatalogueOptions.h"
#include "Commands.h"
#include "EndingSignals.h"
#include "autoplay/Autoplayer.h"
#include "content/GameData.h"
#include "autoplay/PlaySession.h"
#include "crosspromo/Constants.h"
#include "content/Scenes.h"
#include "engine/app/DataFolderLock.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Trace.h"
#include "desktop/SdlAudio.h"
#include "desktop/Window.h"

using content::GameData;

namespace outpost {
namespace {

struct WindowOptions {
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string size = "1280x720";
    bool autoplay = false;
    int missions = 1;
    std::string tracePath;
    std::vector<std::string> screenshots;
    int frames = 0;
    bool fixedStep = false;
    std::string platform = "desktop";
    bool mute = false;
    CatalogueChoice catalogue;
};

/// Where a person's profile lives between runs: $XDG_DATA_HOME/outpost-strike, else ~/.local/share/outpost-strike.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "outpost-strike";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "outpost-strike";
    throw CommandFailure("no data folder: set --data-dir (neither XDG_DATA_HOME nor HOME is set)");
}

// A size no window can have is a wrong command line, known before the data folder or the trace is touched.
void ParseSize(const std::string& text, int& width, int& height) {
    using desktop::Window;
    const auto x = text.find('x');
    try {
        std::size_t used = 0;
        if (x == std::string::npos) throw std::invalid_argument("no x");
        width = std::stoi(text.substr(0, x), &used);
        if (used != x) throw std::invalid_argument("width");
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) throw std::invalid_argument("height");
        for (int side : {width, height})
            if (side < Window::MIN_SIDE || side > Window::MAX_SIDE) throw std::out_of_range("side");
    } catch (const std::exception&) {
        throw CommandFailure("--size wants WIDTHxHEIGHT, each from " + std::to_string(Window::MIN_SIDE) + " to " +
                                 std::to_string(Window::MAX_SIDE) + ", such as 1280x720; got \"" + text + "\"",
                             2);
    }
}

// By frame; one frame may be saved to several files.
std::multimap<long long, std::string> ParseShots(const std::vector<std::string>& specs) {
    std::multimap<long long, std::string> shots;
    for (const std::string& spec : specs) {
        const auto eq = spec.find('=');
        long long frame = -1;
        try {
            std::size_t used = 0;
            if (eq != std::string::npos) frame = std::stoll(spec.substr(0, eq), &used);
            if (used != eq) frame = -1;
        } catch (const std::exception&) {
            frame = -1;
        }
        if (frame < 1 || eq + 1 >= spec.size())
            throw CommandFailure("--screenshot-at wants FRAME=FILE with FRAME from 1; got \"" + spec + "\"", 2);
        shots.emplace(frame, spec.substr(eq + 1));
    }
    return shots;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void Run(const WindowOptions& options) {
    int width = 0, height = 0;
    ParseSize(options.size, width, height);
    const auto shots = ParseShots(options.screenshots);
    const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::error_code made;
    std::filesystem::create_directories(dataDir, made);
    if (made) throw CommandFailure("cannot make the data folder " + dataDir.string() + ": " + made.message());
    std::string inUse;
    const std::optional<engine::DataFolderLock> folderLock = engine::DataFolderLock::Take(dataDir, inUse);
    if (!folderLock) throw CommandFailure(inUse);

    // Before the window: SDL leaves a handler it finds in place, where its own would turn a kill
    // into a closed window and the run into a success.
    EndingSignals ending;
    std::string error;
    auto window = desktop::Window::Open(
        {width, height, "Outpost Strike", !options.autoplay, content::MISSION_HUD_CANVAS}, error);
    if (!window) throw CommandFailure(error);

    // Once there is a window to play in: a run that cannot start leaves an earlier trace as it was.
    std::unique_ptr<engine::TraceFile> trace;
    if (!options.tracePath.empty()) {
        trace = std::make_unique<engine::TraceFile>(options.tracePath);
        if (!trace->ok())
            throw CommandFailure(trace->Error().empty() ? "cannot write the trace to " + options.tracePath : trace->Error());
    }

    engine::EngineSettings settings;
    settings.seed = options.seed;
    settings.dataDir = dataDir;
    settings.assetsDir = AssetsDir();
    // A desktop player by default: the hints name the keys; --platform plays a phone's game in the window.
    engine::ParseRuntimePlatform(options.platform, settings.application.platform);
    settings.realClock = !options.fixedStep;
    settings.frameTime = 1.0 / window->refreshRate();
    if (!options.mute) settings.makeAudio = [] { return std::make_unique<desktop::SdlAudio>(); };
    // The cross-promotion as in play: a backend, none, or by default the sample served here.
    std::optional<EmbeddedCatalogue> embedded;
    const CatalogueChoice catalogue = ChooseCatalogue(options.catalogue, settings.assetsDir, embedded);
    settings.web.caFile = catalogue.caFile;
    settings.web.connectTo = catalogue.connectTo;
    if (catalogue.url.empty()) autoplay::UseNoNetwork(settings);

    std::vector<double> workMs;
    std::uint64_t frames = 0;
    bool failed = false;
    std::string unsaved;
    std::string overran;
    const auto started = std::chrono::steady_clock::now();
    {
        engine::Engine engine(settings);
        const GameData data = GameData::FromDocument(engine.gameDocument());
        if (const auto* audio = dynamic_cast<const desktop::SdlAudio*>(&engine.audio()); audio && !audio->error().empty())
            std::cerr << "outpost: " << audio->error() << "; playing mute\n";
        content::RegisterGameScenes(engine, data);
        // After the scenes, whose settings name the game's own address.
        if (!catalogue.url.empty()) CrossPromoSDK::Constants::SetBaseURL(catalogue.url);
        engine.LoadFirstScene(content::SPLASH_SCENE);
        std::optional<autoplay::Autoplayer> player;
        // Unattended, as play is: a part of the run that never ends fails it instead of holding it for good.
        std::optional<autoplay::PhaseAllowance> allowance;
        if (options.autoplay) {
            player.emplace(options.missions);
            allowance.emplace(*player, autoplay::PlayOptions{}.phaseLimitSeconds,
                              options.fixedStep ? "simulated seconds" : "seconds");
        }

        while (!engine.quitRequested()) {
            const auto frameStart = std::chrono::steady_clock::now();
            if (!window->PumpEvents(engine)) break;  // the person closed the window
            if (EndingSignals::Request().load(std::memory_order_relaxed)) break;
            if (player && !player->Tick(engine)) break;
            if (allowance && allowance->Overrun(*player)) {
                overran = allowance->Problem(*player);
                break;
            }
            engine.Step();
            window->Draw(engine);
            ++frames;
            workMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
            const auto [first, last] = shots.equal_range(static_cast<long long>(frames));
            for (auto shot = first; shot != last; ++shot)
                if (!window->SaveScreenshot(shot->second, error)) {
                    std::cerr << "outpost: " << error << '\n';
                    failed = true;
                }
            if (options.frames > 0 && frames >= static_cast<std::uint64_t>(options.frames)) break;
            engine.WaitForNextFrame();
        }
        if (player)
            std::cout << "missions won: " << player->stats().missionsWon << "\nmissions lost: " << player->stats().missionsLost
                      << "\n";
        engine.Quit();  // the profile is committed here, however the window was left
        unsaved = autoplay::UnsavedProgress(engine, dataDir);
    }
    // A run that ended (--frames, the autoplayer's last result, a closed window) before a frame it was asked for.
    for (auto shot = shots.upper_bound(static_cast<long long>(frames)); shot != shots.end(); ++shot) {
        std::cerr << "outpost: " << shot->second << " was not written: the run ended at frame " << frames
                  << ", before frame " << shot->first << '\n';
        failed = true;
    }
    // What the run could not do, each named; the command fails on the last, the others printed before it.
    std::vector<std::string> failures;
    if (!overran.empty()) failures.push_back(overran);
    if (!unsaved.empty()) failures.push_back(unsaved);
    if (failed) failures.push_back("some screenshots were not written");
    // The trace is whole only once it is closed: a full disk shows there.
    if (trace && !trace->Close()) failures.push_back(trace->Error());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream report;
    report << std::fixed << std::setprecision(2) << "frames: " << frames << " in " << seconds << " s ("
           << (seconds > 0 ? static_cast<double>(frames) / seconds : 0.0) << " fps)\n"
           << "frame work ms: p50 " << Percentile(workMs, 0.5) << ", p90 " << Percentile(workMs, 0.9) << ", p99 "
           << Percentile(workMs, 0.99) << ", max " << Percentile(workMs, 1.0) << "\n";
    std::cout << report.str();
    // Stopped from outside as a quit (the progress kept, the figures printed): the process now
    // ends by that signal, as play's does, so the run does not pass for one that did its work.
    if (const char* signal = EndingSignals::Request().load()) {
        for (const std::string& failure : failures) std::cerr << "outpost: " << failure << '\n';
        std::cerr << "outpost: stopped by " << signal << " at frame " << frames << '\n';
        ending.EndIfReceived();
    }
    if (failures.empty()) return;
    for (std::size_t i = 0; i + 1 < failures.size(); ++i) std::cerr << "outpost: " << failures[i] << '\n';
    throw CommandFailure(failures.back());
}

}  // namespace

void RegisterWindowCommand(CLI::App& app) {
    auto* command = app.add_subcommand("window", "Play in a desktop window (mouse and keyboard)");
    auto options = std::make_shared<WindowOptions>();
    AddAssetsOption(*command);
    command->footer("Example: outpost window --size 1600x900 --data-dir profile   (or --autoplay to watch a mission)");
    command->add_option("--seed", options->seed, "Seed of the random stream");
    command->add_option("--data-dir", options->dataDir,
                        "Data folder (default: $XDG_DATA_HOME/outpost-strike or ~/.local/share/outpost-strike)")
        ->check(DataFolderName());
    command->add_option("--size", options->size, "Window size, WIDTHxHEIGHT")->capture_default_str();
    command->add_flag("--autoplay", options->autoplay, "Let the autoplayer press the buttons; quits after --missions results");
    command->add_option("--missions", options->missions, "Missions the autoplayer plays")->check(CLI::Range(1, 100000));
    command->add_option("--trace", options->tracePath, "Write the trace to FILE, or - for standard output");
    command->add_option("--screenshot-at", options->screenshots, "Save frame FRAME as a PNG: FRAME=FILE (repeatable)");
    command->add_option("--frames", options->frames, "Stop after N frames and print the frame-time percentiles")
        ->check(CLI::Range(1, 100000000));
    command->add_option("--platform", options->platform, "android, ios or desktop")
        ->check(CLI::IsMember({"android", "ios", "desktop"}))
        ->capture_default_str();
    command->add_flag("--mute", options->mute, "No sound");
    AddCatalogueOptions(*command, options->catalogue);
    command->add_flag("--fixed-step", options->fixedStep,
                      "Run on the fixed virtual step without waiting (repeatable runs, measurements)");
    command->callback([options] {
        CheckCatalogueChoice(options->catalogue);
        engine::Debug::SetStderrEnabled(false);
        const auto errors = engine::Debug::AddSink([](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) std::cerr << "error: " << text << '\n';
        });
        try {
            Run(*options);
        } catch (...) {
            engine::Debug::RemoveSink(errors);
            throw;
        }
        engine::Debug::RemoveSink(errors);
    });
}

}  // namespace outpost
