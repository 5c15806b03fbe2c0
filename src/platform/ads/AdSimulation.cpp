#include "platform/ads/AdSimulation.h"

#include <cmath>
#include <fstream>

#include "engine/Behaviour.h"
#include "engine/core/Random.h"

namespace platform::ads {
namespace {

// The block is ours but hand-edited: a typo must say where it is, not silently change a run.
void Complain(std::string_view where, std::string_view member, std::string_view expected) {
    engine::Debug::LogError("game data: " + std::string(where) + "." + std::string(member) + " must be " +
                            std::string(expected) + "; the default is kept");
}

bool ReadSeconds(const nlohmann::json& block, std::string_view where, const char* member, double& field) {
    const auto it = block.find(member);
    if (it == block.end()) return false;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        Complain(where, member, "a number of seconds, 0 or more");
        return false;
    }
    field = it->get<double>();
    return true;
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

AdNetworkSimulation ReadAdNetworkSimulation(const nlohmann::json& block, std::string_view where) {
    AdNetworkSimulation simulation;
    if (!block.is_object()) {
        Complain(where, "", "an object");
        return simulation;
    }
    if (const auto fill = block.find("fill"); fill != block.end()) {
        if (fill->is_string() && *fill == "always") {
            simulation.fill = AdFill::Always;
        } else if (fill->is_string() && *fill == "never") {
            simulation.fill = AdFill::Never;
        } else if (fill->is_number() && fill->get<double>() >= 0 && fill->get<double>() <= 1) {
            simulation.fill = AdFill::Chance;
            simulation.fillChance = fill->get<float>();
        } else {
            Complain(where, "fill", "\"always\", \"never\" or a chance from 0 to 1");
        }
    }
    ReadSeconds(block, where, "loadDelay", simulation.loadDelay);
    ReadSeconds(block, where, "closeAfter", simulation.closeAfter);
    if (const auto ending = block.find("ending"); ending != block.end()) {
        bool known = false;
        for (AdEnding candidate : {AdEnding::Watched, AdEnding::Skipped, AdEnding::Failed})
            if (ending->is_string() && *ending == AdEndingName(candidate)) {
                simulation.ending = candidate;
                known = true;
            }
        if (!known) Complain(where, "ending", "\"watched\", \"skipped\" or \"failed\"");
    }
    if (const auto amount = block.find("rewardAmount"); amount != block.end()) {
        if (amount->is_number_integer() && amount->get<long long>() >= 0 && amount->get<long long>() <= 1000000)
            simulation.rewardAmount = amount->get<int>();
        else Complain(where, "rewardAmount", "a whole number from 0 to 1000000");
    }
    return simulation;
}

AdSimulationSettings ReadAdSimulation(const nlohmann::json& simulation) {
    AdSimulationSettings settings;
    if (!simulation.is_object()) {
        engine::Debug::LogError("game data: simulation must be an object; the defaults are kept");
        return settings;
    }
    auto read = [&](const char* member, AdNetworkSimulation& field) {
        if (const auto it = simulation.find(member); it != simulation.end())
            field = ReadAdNetworkSimulation(*it, "simulation." + std::string(member));
    };
    read("admob", settings.admob);
    read("unityads", settings.unityads);
    read("applovin", settings.applovin);
    return settings;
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

bool DrawFill(const AdNetworkSimulation& simulation) {
    switch (simulation.fill) {
        case AdFill::Always: return true;
        case AdFill::Never: return false;
        case AdFill::Chance: {
            // Always one draw, so a chance of 1 uses the stream the same way as any other chance.
            const float draw = engine::Random::value();
            return simulation.fillChance >= 1.0f || draw < simulation.fillChance;
        }
    }
    return true;
}

}  // namespace platform::ads
