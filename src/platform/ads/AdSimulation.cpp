#include "platform/ads/AdSimulation.h"

#include <cmath>
#include <fstream>

#include "engine/Behaviour.h"

namespace platform::ads {
namespace {

// The block is ours but hand-edited: a typo must say where it is, not silently change a run.
std::string Wrong(std::string_view where, std::string_view member, std::string_view expected) {
    return "game data: " + std::string(where) + "." + std::string(member) + " must be " + std::string(expected) +
           "; the default is kept";
}

std::string Unknown(std::string_view where, const std::string& member, std::string_view known) {
    return "game data: " + std::string(where) + "." + member + " is not a setting here (known: " + std::string(known) +
           ")";
}

void ReadSeconds(const nlohmann::json& block, std::string_view where, const char* member, double& field,
                 std::vector<std::string>& errors) {
    const auto it = block.find(member);
    if (it == block.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        errors.push_back(Wrong(where, member, "a number of seconds, 0 or more"));
        return;
    }
    field = it->get<double>();
}

constexpr const char* NETWORK_MEMBERS[] = {"fill", "loadDelay", "ending", "closeAfter", "closableAfter", "rewardAmount"};
constexpr const char* NETWORK_BLOCKS[] = {"admob", "unityads", "applovin"};

template <std::size_t N>
bool Known(const char* const (&names)[N], const std::string& key) {
    for (const char* name : names)
        if (key == name) return true;
    return false;
}

template <std::size_t N>
std::string Listed(const char* const (&names)[N]) {
    std::string text;
    for (const char* name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

}  // namespace

std::string_view AdEndingName(AdEnding ending) {
    switch (ending) {
        case AdEnding::Watched: return "watched";
        case AdEnding::Skipped: return "skipped";
        case AdEnding::Failed: return "failed";
    }
    return "watched";
}

AdSimulationRead<AdNetworkSimulation> ParseAdNetworkSimulation(const nlohmann::json& block, std::string_view where) {
    AdSimulationRead<AdNetworkSimulation> read;
    AdNetworkSimulation& simulation = read.settings;
    std::vector<std::string>& errors = read.errors;
    if (!block.is_object()) {
        errors.push_back("game data: " + std::string(where) + " must be an object; the defaults are kept");
        return read;
    }
    for (const auto& [key, value] : block.items())
        if (!Known(NETWORK_MEMBERS, key)) errors.push_back(Unknown(where, key, Listed(NETWORK_MEMBERS)));
    if (const auto fill = block.find("fill"); fill != block.end()) {
        if (fill->is_string() && *fill == "always") {
            simulation.fill = AdFill::Always;
        } else if (fill->is_string() && *fill == "never") {
            simulation.fill = AdFill::Never;
        } else if (fill->is_number() && fill->get<double>() >= 0 && fill->get<double>() <= 1) {
            simulation.fill = AdFill::Chance;
            simulation.fillChance = fill->get<float>();
        } else {
            errors.push_back(Wrong(where, "fill", "\"always\", \"never\" or a chance from 0 to 1"));
        }
    }
    ReadSeconds(block, where, "loadDelay", simulation.loadDelay, errors);
    ReadSeconds(block, where, "closeAfter", simulation.closeAfter, errors);
    ReadSeconds(block, where, "closableAfter", simulation.closableAfter, errors);
    if (const auto ending = block.find("ending"); ending != block.end()) {
        bool known = false;
        for (AdEnding candidate : {AdEnding::Watched, AdEnding::Skipped, AdEnding::Failed})
            if (ending->is_string() && *ending == AdEndingName(candidate)) {
                simulation.ending = candidate;
                known = true;
            }
        if (!known) errors.push_back(Wrong(where, "ending", "\"watched\", \"skipped\" or \"failed\""));
    }
    if (const auto amount = block.find("rewardAmount"); amount != block.end()) {
        if (amount->is_number_integer() && amount->get<long long>() >= 0 && amount->get<long long>() <= 1000000)
            simulation.rewardAmount = amount->get<int>();
        else errors.push_back(Wrong(where, "rewardAmount", "a whole number from 0 to 1000000"));
    }
    return read;
}

AdSimulationRead<AdSimulationSettings> ParseAdSimulation(const nlohmann::json& simulation) {
    AdSimulationRead<AdSimulationSettings> read;
    if (!simulation.is_object()) {
        read.errors.push_back("game data: simulation must be an object; the defaults are kept");
        return read;
    }
    for (const auto& [key, value] : simulation.items())
        if (!Known(NETWORK_BLOCKS, key)) read.errors.push_back(Unknown("simulation", key, Listed(NETWORK_BLOCKS)));
    auto network = [&](const char* member, AdNetworkSimulation& field) {
        const auto it = simulation.find(member);
        if (it == simulation.end()) return;
        auto block = ParseAdNetworkSimulation(*it, "simulation." + std::string(member));
        field = block.settings;
        read.errors.insert(read.errors.end(), block.errors.begin(), block.errors.end());
    };
    network("admob", read.settings.admob);
    network("unityads", read.settings.unityads);
    network("applovin", read.settings.applovin);
    return read;
}

AdSimulationSettings ReadAdSimulation(const nlohmann::json& simulation) {
    auto read = ParseAdSimulation(simulation);
    for (const std::string& error : read.errors) engine::Debug::LogError(error);
    return read.settings;
}

AdSimulationSettings LoadAdSimulation(const std::filesystem::path& assetsDir) {
    const std::filesystem::path path = assetsDir / "game.json";
    std::ifstream in(path);
    if (!in) {
        engine::Debug::LogError("Cannot open " + path.string() + "; the ad networks run on their defaults");
        return {};
    }
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Debug::LogError("Cannot read " + path.string() + ": not a JSON object; the ad networks run on their defaults");
        return {};
    }
    const auto simulation = document.find("simulation");
    if (simulation == document.end()) return {};
    return ReadAdSimulation(*simulation);
}

bool DrawFill(const AdNetworkSimulation& simulation, engine::RandomStream& stream) {
    switch (simulation.fill) {
        case AdFill::Always: return true;
        case AdFill::Never: return false;
        case AdFill::Chance: {
            // Always one draw, so a chance of 1 uses the stream the same way as any other chance.
            const float draw = stream.value();
            return simulation.fillChance >= 1.0f || draw < simulation.fillChance;
        }
    }
    return true;
}

}  // namespace platform::ads
