// `outpost play`: the game, headless on the virtual clock, played by the
// autoplayer; prints what the run did.
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "Commands.h"
#include "CatalogueOptions.h"
#include "EmbeddedCatalogue.h"
#include "EndingSignals.h"
#include "autoplay/PlaySession.h"
#include "crosspromo/Constants.h"
#include "engine/core/Debug.h"

namespace outpost {
namespace {

// The seed as a whole number of 64 bits, digits only: no sign, no wrap-around.
std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed. A number past 64 bits, such as 18446744073709551616, comes back as an
    // error instead of wrapping to 0, while "12x" parses as 12 without one and is caught because
    // the end pointer stops at the x.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Works on a copy of the options, so the progress stream set here stays out of the shared ones. A
// failed run is reported by throwing, never by a return value.
void RunPlay(const autoplay::PlayOptions& options) {
    // The game's chatter belongs in the trace; only errors reach the terminal.
    engine::Debug::SetStderrEnabled(false);
    const auto errors = engine::Debug::AddSink([](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) std::cerr << "error: " << text << '\n';
    });
    autoplay::PlayOptions run = options;
    // Progress is shown only when someone watches standard error and the trace is going elsewhere
    // than standard output.
    if (isatty(STDERR_FILENO) && run.tracePath != "-") run.progress = &std::cerr;
    const autoplay::PlaySummary summary = autoplay::RunPlaySession(run);
    engine::Debug::RemoveSink(errors);
    // With "-" the trace occupies standard output, so the summary moves to standard error and a
    // program reading the trace gets no foreign lines.
    std::ostream& out = run.tracePath == "-" ? std::cerr : std::cout;
    // Printed before the error is thrown, so a run that started and then failed still shows what
    // it did.
    if (summary.started) out << summary.Text();
    if (!summary.error.empty()) throw CommandFailure(summary.error);
}

}  // namespace

void RegisterPlayCommand(CLI::App& app) {
    auto* play = app.add_subcommand("play", "Play missions headless with the autoplayer and print a summary");
    // CLI11 fills these objects while parsing, after this function has returned; the callback's
    // captured copies of the pointers keep them alive until then.
    auto options = std::make_shared<autoplay::PlayOptions>();
    auto platform = std::make_shared<std::string>("android");
    auto dataDir = std::make_shared<std::string>();
    AddAssetsOption(*play);
    play->footer(
        "Example: outpost play --missions 30 --seed 3 --data-dir profile --trace run.jsonl\n"
        "Without --catalogue or --offline the sample catalogue is served from this process over HTTPS.");
    play->add_option("--missions", options->missions, "Missions to play")->check(CLI::Range(1, 100000));
    // Kept as text so that empty means "not given", which leaves the default seed in the options
    // untouched.
    auto seed = std::make_shared<std::string>();
    play->add_option("--seed", *seed, "Seed of the random stream (0 to 18446744073709551615)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // An empty string tells CLI11 the text is accepted. The number itself is dropped
                // here and parsed again in the callback.
                return ParseSeed(text) ? std::string()
                                       : "must be a whole number from 0 to " +
                                             std::to_string(std::numeric_limits<std::uint64_t>::max());
            },
            "UINT64"));
    play->add_option("--data-dir", *dataDir, "Data folder kept between runs (default: a fresh temporary one)")
        ->check(DataFolderName());
    play->add_option("--trace", options->tracePath, "Write the trace to FILE, or - for standard output");
    play->add_option("--mission", options->startMission,
                     "Start the profile at this mission counter, tutorial done (default: the profile as it is)")
        ->check(CLI::Range(1, 100000));
    play->add_option("--platform", *platform, "android, ios or desktop")
        ->check(CLI::IsMember({"android", "ios", "desktop"}));
    auto choice = std::make_shared<CatalogueChoice>();
    CLI::Option* offlineOption = AddCatalogueOptions(*play, *choice);
    play->add_option("--web-timeout-ms", options->webTimeoutMs,
                     "Wall-clock milliseconds a web request may take before it ends as a time-out (default 10000)")
        ->check(CLI::Range(1L, 600000L))
        ->excludes(offlineOption);
    play->callback([options, platform, dataDir, seed, choice] {
        CheckCatalogueChoice(*choice);
        // The option's check has already limited the name to the three listed, so the result is
        // not tested.
        engine::ParseRuntimePlatform(*platform, options->platform);
        // The dereference relies on the option's validator having run the same parser: text it
        // refuses never gets this far.
        if (!seed->empty()) options->seed = *ParseSeed(*seed);
        options->dataDir = *dataDir;
        options->assetsDir = AssetsDir();
        // Declared outside the block below, so the handler is in place before a catalogue is
        // chosen and the embedded one is destroyed before the process ends by the signal, which
        // would run no destructors.
        EndingSignals ending;
        options->stopRequest = &EndingSignals::Request();
        {
            // By default the sample catalogue is served from this process; it lives as long as the run.
            std::optional<EmbeddedCatalogue> embedded;
            try {
                const CatalogueChoice chosen = ChooseCatalogue(*choice, options->assetsDir, embedded);
                options->catalogueUrl = chosen.url;
                options->caFile = chosen.caFile;
                options->connectTo = chosen.connectTo;
                options->catalogueSource = chosen.source;
                RunPlay(*options);
            } catch (const std::exception& failure) {
                // After a signal the failure is only printed, so control still reaches the ending
                // below. Without one it is rethrown and leaves the callback as an ordinary command
                // error.
                if (!EndingSignals::Request().load()) throw;
                std::cerr << "outpost: " << failure.what() << '\n';
            }
        }
        // A run stopped by a signal has ended as a quit does and left nothing behind: the
        // process now ends by that signal.
        ending.EndIfReceived();
    });
}

}  // namespace outpost
