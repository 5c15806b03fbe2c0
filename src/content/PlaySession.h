// A whole headless run of the game on the virtual clock, driven by the
// autoplayer: what `outpost play` does, callable in-process by tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "engine/app/Application.h"

namespace content {

struct PlayOptions {
    int missions = 3;
    std::uint64_t seed = 1;
    /// Kept between runs, so that a second run continues the profile; empty: a fresh temporary folder.
    std::filesystem::path dataDir;
    /// Trace lines to this file, or "-" for standard output; empty: no trace.
    std::string tracePath;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    std::filesystem::path assetsDir;  // empty: the shipped assets
    /// Use the network (the cross-promotion catalogue and its pictures). Off, every web request
    /// fails in the frame after it starts, as on a phone without network, and a seed gives one run.
    /// On, answers are paced to the virtual clock (the engine's paced delivery).
    bool network = false;
    /// The catalogue backend's base URL in place of the game data's (implies network); empty: the game data's.
    std::string catalogueUrl;
    /// PEM file of the certificate authorities web requests trust instead of the system's; empty: the system's.
    std::string caFile;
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
};

struct PlaySummary {
    int missionsWon = 0;
    int missionsLost = 0;
    int cashBefore = 0;
    int cashAfter = 0;
    int interstitialRequests = 0;
    int rewardedRequests = 0;
    /// Ads that reached the screen per network, in the order AdMob, AppLovin, UnityAds.
    std::array<int, 3> interstitialsShown{};
    std::array<int, 3> rewardedShown{};
    /// Ads a network had ready but could not put on screen, per network as above.
    std::array<int, 3> interstitialsFailed{};
    std::array<int, 3> rewardedFailed{};
    int analyticsEvents = 0;
    /// The fight: the player's shots and hits, hits taken, grenades thrown,
    /// pickups collected, and the missions fought with their summed length.
    int shots = 0;
    int hits = 0;
    int hitsTaken = 0;
    int grenadesThrown = 0;
    int pickupsCollected = 0;
    int missionsFought = 0;
    double fightSeconds = 0;
    /// What the profile owns at the end: heroes unlocked (not those open from the start) and gun skins.
    int heroesUnlocked = 0;
    int skinsOwned = 0;
    double simulatedSeconds = 0;
    std::uint64_t frames = 0;
    /// Wall seconds spent in the frame loop (the autoplayer and the frames, not start-up or shutdown).
    double loopWallSeconds = 0;
    /// Processor seconds this thread spent in the frame loop (what a busy machine does not inflate).
    double loopCpuSeconds = 0;
    /// Empty when the run completed; otherwise why it stopped.
    std::string error;
    /// False when the run was refused before the game started (then nothing above was counted).
    bool started = false;

    /// The summary as printed at the end of a run.
    std::string Text() const;
};

/// Plays the run; never throws for a game-level failure (see PlaySummary::error).
PlaySummary RunPlaySession(const PlayOptions& options);

}  // namespace content
