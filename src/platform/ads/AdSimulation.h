// How each stand-in ad network behaves in a run: whether it fills, how long
// a load takes and how a shown ad ends. Read from the "simulation" block of
// game.json, so a run or a test can make a network empty, slow or stingy.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::ads {

/// Whether a load brings an ad: always, never, or with a chance drawn from the seeded stream.
enum class AdFill { Always, Never, Chance };

/// How a shown ad ends once its time on screen is over (Failed: it never reaches the screen).
enum class AdEnding { Watched, Skipped, Failed };

struct AdNetworkSimulation {
    AdFill fill = AdFill::Always;
    /// For AdFill::Chance: the chance in [0, 1] that a load fills.
    float fillChance = 1.0f;
    /// Unscaled seconds from a load request to its answer.
    double loadDelay = 1.0;
    AdEnding ending = AdEnding::Watched;
    /// Unscaled seconds a shown ad covers the screen before it is watched out or skipped.
    double closeAfter = 5.0;
    /// What the network says a rewarded video is worth (the game pays its own amount).
    int rewardAmount = 1;
};

struct AdSimulationSettings {
    AdNetworkSimulation admob;
    AdNetworkSimulation unityads;
    AdNetworkSimulation applovin;
};

/// "watched", "skipped", "failed".
std::string_view AdEndingName(AdEnding ending);

/// Reads one network's block; members that are missing keep their defaults, members that
/// are wrong are logged as errors naming `where` (e.g. "simulation.admob") and keep them too.
AdNetworkSimulation ReadAdNetworkSimulation(const nlohmann::json& block, std::string_view where);
/// Reads the "simulation" object (members "admob", "unityads", "applovin").
AdSimulationSettings ReadAdSimulation(const nlohmann::json& simulation);
/// Reads the "simulation" object of <assetsDir>/game.json; defaults, with an error logged,
/// when the file cannot be read.
AdSimulationSettings LoadAdSimulation(const std::filesystem::path& assetsDir);

/// One draw for a load's answer; only AdFill::Chance takes a number from the seeded stream. Main thread.
bool DrawFill(const AdNetworkSimulation& simulation);

}  // namespace platform::ads
