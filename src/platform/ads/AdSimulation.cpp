/*
 * Turns the game data's simulation block into settings for the three ad networks and decides
 * whether a simulated load is filled. AdSimulationOf fetches the block, ReadAdSimulation logs the
 * problems found, and the two Parse functions do the reading without logging, returning settings
 * and error texts together. Reading starts from the defaults and goes on past a bad member, so one
 * mistake costs only that member and several can be reported in one run.
 */
#include "platform/ads/AdSimulation.h"

#include <cmath>

#include "engine/Behaviour.h"
#include "engine/core/FieldTable.h"

namespace platform::ads {
namespace {

// The block is ours but hand-edited: a typo must say where it is, not silently change a run.
std::string Wrong(std::string_view where, std::string_view member, std::string_view expected) {
    // For "simulation.admob" and "fill" the message begins "game data: simulation.admob.fill must
    // be", so it leads straight to the entry.
    return "game data: " + std::string(where) + "." + std::string(member) + " must be " + std::string(expected) +
           "; the default is kept";
}

std::string Unknown(std::string_view where, const std::string& member, std::string_view known) {
    return "game data: " + std::string(where) + "." + member + " is not a setting here (known: " + std::string(known) +
           ")";
}

using engine::Field;
using engine::FieldRule;

// A network's plain members; "fill" and "ending" are read by name below.
constexpr Field<AdNetworkSimulation> NETWORK_FIELDS[] = {
    {"loadDelay", &AdNetworkSimulation::loadDelay, FieldRule::NotNegative(), "a number of seconds, 0 or more"},
    {"closeAfter", &AdNetworkSimulation::closeAfter, FieldRule::NotNegative(), "a number of seconds, 0 or more"},
    {"rewardAmount", &AdNetworkSimulation::rewardAmount, FieldRule::Between(0, 1000000), "a whole number from 0 to 1000000"},
    {"deliveryDelay", &AdNetworkSimulation::deliveryDelay, FieldRule::NotNegative(), "a number of seconds, 0 or more"},
    {"closableAfter", &AdNetworkSimulation::closableAfter, FieldRule::NotNegative(), "a number of seconds, 0 or more"},
};
// This table drives the reading, the check for unknown keys and the list of known names, so a
// plain setting added to it is covered in all three.
constexpr std::span<const Field<AdNetworkSimulation>> NETWORK_TABLE = NETWORK_FIELDS;
// These names must match the members looked up by hand in ParseAdNetworkSimulation; one missing
// here would be read and still reported as unknown.
constexpr const char* NAMED_MEMBERS[] = {"fill", "ending"};
// Must agree with the network calls at the end of ParseAdSimulation, for the same reason.
constexpr const char* NETWORK_BLOCKS[] = {"admob", "unityads", "applovin"};

// The key is a std::string, so == compares the text, case included: "Fill" is not "fill".
template <std::size_t N>
bool Known(const char* const (&names)[N], const std::string& key) {
    for (const char* name : names)
        if (key == name) return true;
    return false;
}

// The separator goes before every name but the first, giving "fill, ending".
template <std::size_t N>
std::string Listed(const char* const (&names)[N]) {
    std::string text;
    for (const char* name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

bool KnownNetworkMember(const std::string& key) {
    return Known(NAMED_MEMBERS, key) || engine::IsField(NETWORK_TABLE, key);
}

std::string NetworkMembers() {
    std::string text = Listed(NAMED_MEMBERS);
    for (const auto& field : NETWORK_TABLE) text += ", " + std::string(field.name);
    return text;
}

}  // namespace

// These words are also the accepted input: the parser compares the "ending" member with them, so
// changing one changes the data format.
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
    // An unknown key is reported but does not stop the reading of the others.
    for (const auto& [key, value] : block.items())
        if (!KnownNetworkMember(key)) errors.push_back(Unknown(where, key, NetworkMembers()));
    if (const auto fill = block.find("fill"); fill != block.end()) {
        if (fill->is_string() && *fill == "always") {
            simulation.fill = AdFill::Always;
        } else if (fill->is_string() && *fill == "never") {
            // The type is tested before get, which would throw on a value that is not a number. A
            // fill of 0.25 becomes Chance with fillChance 0.25, 1.5 is an error, and 1 stays a
            // Chance rather than turning into Always.
            simulation.fill = AdFill::Never;
        } else if (fill->is_number() && fill->get<double>() >= 0 && fill->get<double>() <= 1) {
            simulation.fill = AdFill::Chance;
            simulation.fillChance = fill->get<float>();
        } else {
            errors.push_back(Wrong(where, "fill", "\"always\", \"never\" or a chance from 0 to 1"));
        }
    }
    engine::ReadFields(
        block, NETWORK_TABLE, simulation,
        [&](const Field<AdNetworkSimulation>& field) { errors.push_back(Wrong(where, field.name, engine::KindWords(field))); },
        true);
    if (const auto ending = block.find("ending"); ending != block.end()) {
        // A value that is not a string matches no candidate, so it ends in the same error as a
        // misspelt word and the default ending stays.
        bool known = false;
        for (AdEnding candidate : {AdEnding::Watched, AdEnding::Skipped, AdEnding::Failed})
            if (ending->is_string() && *ending == AdEndingName(candidate)) {
                simulation.ending = candidate;
                known = true;
            }
        if (!known) errors.push_back(Wrong(where, "ending", "\"watched\", \"skipped\" or \"failed\""));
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
    // An absent block is no error and keeps that network's defaults. A block with mistakes still
    // hands over its good members, and its errors are appended to the common list.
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

// A document that failed to load is logged, while one without a simulation block gives the
// defaults silently.
AdSimulationSettings AdSimulationOf(const engine::GameDocument& game) {
    if (!game.ok()) {
        engine::Debug::LogError(game.problem + "; the ad networks run on their defaults");
        return {};
    }
    const nlohmann::json* simulation = game.Block("simulation");
    return simulation ? ReadAdSimulation(*simulation) : AdSimulationSettings{};
}

bool DrawFill(const AdNetworkSimulation& simulation, engine::RandomStream& stream) {
    // Always and Never answer without drawing, so they leave the random stream where it was.
    switch (simulation.fill) {
        case AdFill::Always: return true;
        case AdFill::Never: return false;
        case AdFill::Chance: {
            // Always one draw, so a chance of 1 uses the stream the same way as any other chance.
            const float draw = stream.value();
            // With a chance of 0.3 a draw of 0.29 fills and 0.3 does not; a chance of 0 cannot be
            // met by a draw of 0 or more.
            return simulation.fillChance >= 1.0f || draw < simulation.fillChance;
        }
    }
    return true;
}

}  // namespace platform::ads
