// `outpost play`: the game, headless on the virtual clock, played by the
// autoplayer; prints what the run did.
#include <openssl/err.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "Commands.h"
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
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The transport hands the file to OpenSSL, which reads the PEM certificates in it. One it finds
// none in would fail every request on trust, which the run would only trace: so it is read
// here the same way, and a file without a certificate is a wrong command line.
std::string CaFileProblem(const std::string& path) {
    std::string text;
    try {
        text = ReadFileText(path);
    } catch (const CommandFailure& failure) {
        return failure.what();
    }
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free);
    STACK_OF(X509_INFO)* blocks = bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    int certificates = 0;
    for (int i = 0; blocks && i < sk_X509_INFO_num(blocks); ++i) certificates += sk_X509_INFO_value(blocks, i)->x509 != nullptr;
    const bool readable = blocks != nullptr;
    sk_X509_INFO_pop_free(blocks, X509_INFO_free);
    ERR_clear_error();
    if (!readable) return path + " holds a PEM block that is not a readable certificate";
    if (certificates == 0) return path + " holds no PEM certificate to trust";
    return {};
}

void RunPlay(const autoplay::PlayOptions& options) {
    // The game's chatter belongs in the trace; only errors reach the terminal.
    engine::Debug::SetStderrEnabled(false);
    const auto errors = engine::Debug::AddSink([](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) std::cerr << "error: " << text << '\n';
    });
    autoplay::PlayOptions run = options;
    if (isatty(STDERR_FILENO) && run.tracePath != "-") run.progress = &std::cerr;
    const autoplay::PlaySummary summary = autoplay::RunPlaySession(run);
    engine::Debug::RemoveSink(errors);
    std::ostream& out = run.tracePath == "-" ? std::cerr : std::cout;
    if (summary.started) out << summary.Text();
    if (!summary.error.empty()) throw CommandFailure(summary.error);
}

}  // namespace

void RegisterPlayCommand(CLI::App& app) {
    auto* play = app.add_subcommand("play", "Play missions headless with the autoplayer and print a summary");
    auto options = std::make_shared<autoplay::PlayOptions>();
    auto platform = std::make_shared<std::string>("android");
    auto dataDir = std::make_shared<std::string>();
    AddAssetsOption(*play);
    play->footer(
        "Example: outpost play --missions 30 --seed 3 --data-dir profile --trace run.jsonl\n"
        "Without --catalogue or --offline the sample catalogue is served from this process over HTTPS.");
    play->add_option("--missions", options->missions, "Missions to play")->check(CLI::Range(1, 100000));
    auto seed = std::make_shared<std::string>();
    play->add_option("--seed", *seed, "Seed of the random stream (0 to 18446744073709551615)")
        ->check(CLI::Validator(
            [](std::string& text) {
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
    auto catalogue = std::make_shared<std::string>();
    auto* catalogueOption = play->add_option(
        "--catalogue", *catalogue,
        "Fetch the catalogue from this running backend's base URL (https://.../, or http on loopback) "
        "instead of serving the sample catalogue in this process")
        ->check(CLI::Validator(
            [](std::string& text) {
                return text.empty() ? std::string("must be a base URL") : CrossPromoSDK::Constants::BaseURLProblem(text);
            },
            "URL"));
    play->add_option("--ca-file", options->caFile,
                     "PEM file of the certificate authorities to trust for --catalogue instead of the system's")
        ->check(CLI::ExistingFile)
        ->needs(catalogueOption);
    auto offline = std::make_shared<bool>(false);
    auto* offlineOption = play->add_flag("--offline", *offline,
                                         "No catalogue: every web request fails at once, as on a phone without network")
                              ->excludes(catalogueOption);
    play->add_option("--web-timeout-ms", options->webTimeoutMs,
                     "Wall-clock milliseconds a web request may take before it ends as a time-out (default 10000)")
        ->check(CLI::Range(1L, 600000L))
        ->excludes(offlineOption);
    play->callback([options, platform, dataDir, seed, catalogue, catalogueOption, offline] {
        // Here rather than as the option's check: CLI11 runs those before "--ca-file requires
        // --catalogue", which is the first thing wrong with a --ca-file given alone.
        if (!options->caFile.empty())
            if (const std::string problem = CaFileProblem(options->caFile); !problem.empty())
                throw CLI::ValidationError("--ca-file", problem);
        engine::ParseRuntimePlatform(*platform, options->platform);
        if (!seed->empty()) options->seed = *ParseSeed(*seed);
        options->dataDir = *dataDir;
        options->assetsDir = AssetsDir();
        EndingSignals ending;
        options->stopRequest = &EndingSignals::Request();
        {
            // By default the sample catalogue is served from this process; it lives as long as the run.
            std::optional<EmbeddedCatalogue> embedded;
            try {
                if (catalogueOption->count() > 0) {
                    options->catalogueUrl = *catalogue;
                } else if (!*offline) {
                    embedded.emplace(options->assetsDir / "catalogue");
                    options->catalogueUrl = EmbeddedCatalogue::BASE_URL;
                    options->caFile = embedded->caFile();
                    options->connectTo = {embedded->connectTo()};
                    options->catalogueSource = "embedded sample";
                }
                RunPlay(*options);
            } catch (const std::exception& failure) {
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
