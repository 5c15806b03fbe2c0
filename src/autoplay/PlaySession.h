// A whole headless run of the game on the virtual clock, driven by the
// autoplayer: what `outpost play` does, callable in-process by tests.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "ads/AdCounters.h"
#include "autoplay/RunLoop.h"
#include "engine/app/Application.h"
#include "platform/shooter/FightTally.h"

namespace engine {
class Engine;
}

namespace autoplay {

/// The wall cost of the mission frames by the load they carried: frames and their wall seconds for
/// each number of living enemies the frame updated (the last entry takes that many and more). Two
/// runs compared entry by entry compare frames of equal load, whatever mix of loads each run had.
struct FrameCostsByLoad {
    static constexpr std::size_t SIZE = 16;
    std::array<std::uint64_t, SIZE> frames{};
    std::array<double, SIZE> wallSeconds{};

    void Add(std::uint64_t enemies, double seconds) {
        const std::size_t at = enemies < SIZE ? static_cast<std::size_t>(enemies) : SIZE - 1;
        ++frames[at];
        wallSeconds[at] += seconds;
    }
};

/// A phone without network: every web request the engine makes fails at once.
void UseNoNetwork(engine::EngineSettings& settings);

struct PlayOptions {
    int missions = 3;
    std::uint64_t seed = 1;
    /// Kept between runs, so that a second run continues the profile; empty: a fresh temporary folder.
    std::filesystem::path dataDir;
    /// Trace lines to this file, or "-" for standard output; empty: no trace.
    std::string tracePath;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    std::filesystem::path assetsDir;  // empty: the shipped assets
    /// The catalogue backend's base URL (https://.../, or http on loopback). Empty: no network at all,
    /// every web request fails in the frame after it starts, as on a phone without network. Set:
    /// answers are paced to the virtual clock (the engine's paced delivery), so the same seed against
    /// the same catalogue gives the same run.
    std::string catalogueUrl;
    /// PEM file of the certificate authorities web requests trust instead of the system's; empty: the system's.
    std::string caFile;
    /// Connections for "HOST:PORT" made to "TO_HOST:TO_PORT" instead (engine::WebSettings::connectTo):
    /// an in-process catalogue is named by one fixed address whatever port it got.
    std::vector<std::string> connectTo;
    /// Wall-clock milliseconds a web request may take in all before it ends as a time-out.
    long webTimeoutMs = 10000;
    /// Where the catalogue comes from, as the summary names it; empty: the URL, or "offline".
    std::string catalogueSource;
    /// Simulated seconds one mission, one menu visit or one load may take before the run is
    /// given up (a run of any length is fine; a part of it that never ends is the fault).
    double phaseLimitSeconds = 900.0;
    /// Off: failed ad loads and shows wait for the next ad point (to measure what the retries bring).
    bool adRetries = true;
    /// Starts the profile at this mission counter with the tutorial done (its
    /// level unlocked), for playing a given stage of the game; 0: the profile as it is.
    int startMission = 0;
    /// Writes a progress line to this stream while running (a terminal); nullptr: none.
    std::ostream* progress = nullptr;
    /// Set (to what asked, e.g. "SIGINT") from outside the loop, even from a signal handler: the run
    /// stops at the end of its frame and ends as a quit does, its progress saved. nullptr: never.
    const std::atomic<const char*>* stopRequest = nullptr;
    /// Each mission frame timed and counted here by its load; nullptr: no clock read per frame.
    FrameCostsByLoad* frameCosts = nullptr;
    /// Every frame's wall seconds appended here, menus and loads included; nullptr: none.
    std::vector<double>* frameWallSeconds = nullptr;
};

struct PlaySummary {
    int missionsWon = 0;
    int missionsLost = 0;
    int cashBefore = 0;
    int cashAfter = 0;
    /// The ads manager's counts: the walks asked for, the ads shown and failed per network.
    AdsSDK::AdCounters ads;
    int analyticsEvents = 0;
    /// The catalogue: where it came from, the promotions the run received, and the pictures
    /// put into views, downloaded or read from the cache (the cross-promotion library's counts).
    std::string catalogueSource;
    int promotions = 0;
    int picturesDownloaded = 0;
    int picturesFromCache = 0;
    /// Why the run got no catalogue from its source; empty when it got one. Shown after the
    /// counts, so a download that failed does not read as a catalogue with nothing in it.
    std::string catalogueProblem;
    /// The fight as the kit tallied it (shots, hits, hits taken, grenades, pickups, enemy updates),
    /// and the missions fought with their summed length.
    platform::shooter::FightTally fight;
    int missionsFought = 0;
    double fightSeconds = 0;
    /// What the profile owns at the end: heroes unlocked (not those open from the start) and gun skins.
    int heroesUnlocked = 0;
    int skinsOwned = 0;
    double simulatedSeconds = 0;
    std::uint64_t frames = 0;
    /// What the frame loop cost in wall and processor time.
    LoopTiming timing;
    /// Empty when the run completed; otherwise why it stopped.
    std::string error;
    /// False when the run was refused before the game started (then nothing above was counted).
    bool started = false;

    /// The summary as printed at the end of a run.
    std::string Text() const;
};

/// Plays the run; never throws for a game-level failure (see PlaySummary::error).
PlaySummary RunPlaySession(const PlayOptions& options);

/// Once the engine has quit: why the run's changes to the profile in dataDir are not on disk
/// (the folder took no write); empty when they are.
std::string UnsavedProgress(engine::Engine& engine, const std::filesystem::path& dataDir);

}  // namespace autoplay
