// How each stand-in ad network behaves in a run: whether it fills, how long
// a load takes and how a shown ad ends. Read from the "simulation" block of
// game.json, so a run or a test can make a network empty, slow or stingy; a
// misspelt member is an error, never a silent default.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameDocument.h"
#include "engine/core/Random.h"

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
    /// Unscaled seconds into a shown ad from which its close button works; a rewarded video
    /// closed before closeAfter pays nothing.
    double closableAfter = 2.0;
    /// What the network says a rewarded video is worth (the game pays its own amount).
    int rewardAmount = 1;
    /// Unscaled seconds an event of the network takes to reach the game's handlers, on top of the
    /// hand-over to the main thread (an SDK that reports late: a reward after its ad has gone).
    double deliveryDelay = 0.0;
};

struct AdSimulationSettings {
    AdNetworkSimulation admob;
    AdNetworkSimulation unityads;
    AdNetworkSimulation applovin;
};

/// "watched", "skipped", "failed".
std::string_view AdEndingName(AdEnding ending);

/// What a block read to, and what was wrong in it: one message per wrong or unknown member,
/// naming it and where it is (e.g. "simulation.admob.Fill"); those members keep their defaults.
template <class Settings>
struct AdSimulationRead {
    Settings settings;
    std::vector<std::string> errors;
};

/// Reads one network's block ("fill", "loadDelay", "ending", "closeAfter", "rewardAmount", "deliveryDelay").
AdSimulationRead<AdNetworkSimulation> ParseAdNetworkSimulation(const nlohmann::json& block, std::string_view where);
/// Reads the "simulation" object (blocks "admob", "unityads", "applovin").
AdSimulationRead<AdSimulationSettings> ParseAdSimulation(const nlohmann::json& simulation);
/// ParseAdSimulation, with each error logged.
AdSimulationSettings ReadAdSimulation(const nlohmann::json& simulation);
/// Reads the "simulation" block of the game document; defaults, with an error logged, when the
/// document could not be read.
AdSimulationSettings AdSimulationOf(const engine::GameDocument& game);

/// One draw for a load's answer; only AdFill::Chance takes a number from the stream. Main thread.
bool DrawFill(const AdNetworkSimulation& simulation, engine::RandomStream& stream);

}  // namespace platform::ads
