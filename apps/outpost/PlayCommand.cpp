// `outpost play`: the game, headless on the virtual clock, played by the
// autoplayer; prints what the run did.
#include <unistd.h>

#include <iostream>

#include "Commands.h"
#include "content/PlaySession.h"
#include "engine/core/Debug.h"

namespace outpost {

void RegisterPlayCommand(CLI::App& app) {
    auto* play = app.add_subcommand("play", "Play missions headless with the autoplayer and print a summary");
    auto options = std::make_shared<content::PlayOptions>();
    auto platform = std::make_shared<std::string>("android");
    auto dataDir = std::make_shared<std::string>();
    AddAssetsOption(*play);
    play->footer("Example: outpost play --missions 30 --seed 3 --data-dir profile --trace run.jsonl");
    play->add_option("--missions", options->missions, "Missions to play")->check(CLI::Range(1, 100000));
    play->add_option("--seed", options->seed, "Seed of the random stream");
    play->add_option("--data-dir", *dataDir, "Data folder kept between runs (default: a fresh temporary one)");
    play->add_option("--trace", options->tracePath, "Write the trace to FILE, or - for standard output");
    play->add_option("--platform", *platform, "android, ios or desktop")
        ->check(CLI::IsMember({"android", "ios", "desktop"}));
    play->callback([options, platform, dataDir] {
        engine::ParseRuntimePlatform(*platform, options->platform);
        options->dataDir = *dataDir;
        options->assetsDir = AssetsDir();
        // The game's chatter belongs in the trace; only errors reach the terminal.
        engine::Debug::SetStderrEnabled(false);
        const auto errors = engine::Debug::AddSink([](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) std::cerr << "error: " << text << '\n';
        });
        if (isatty(STDERR_FILENO) && options->tracePath != "-") options->progress = &std::cerr;
        const content::PlaySummary summary = content::RunPlaySession(*options);
        engine::Debug::RemoveSink(errors);
        std::ostream& out = options->tracePath == "-" ? std::cerr : std::cout;
        if (summary.started) out << summary.Text();
        if (!summary.error.empty()) throw CommandFailure(summary.error);
    });
}

}  // namespace outpost
