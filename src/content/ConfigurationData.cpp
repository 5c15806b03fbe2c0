#include "content/ConfigurationData.h"

#include <limits>

#include "engine/Debug.h"

namespace content {
namespace {

void Report(const char* member) {
    engine::Debug::LogError(std::string("game data: configuration.") + member + " has the wrong type; default kept");
}

void Read(const nlohmann::json& block, const char* member, std::string& field) {
    auto it = block.find(member);
    if (it == block.end()) return;
    if (it->is_string()) field = it->get<std::string>();
    else Report(member);
}

void Read(const nlohmann::json& block, const char* member, bool& field) {
    auto it = block.find(member);
    if (it == block.end()) return;
    if (it->is_boolean()) field = it->get<bool>();
    else Report(member);
}

template <class Int>
void Read(const nlohmann::json& block, const char* member, Int& field) {
    auto it = block.find(member);
    if (it == block.end()) return;
    if (it->is_number_integer()) {
        const auto value = it->get<long long>();
        if (value >= std::numeric_limits<Int>::min() && value <= std::numeric_limits<Int>::max()) {
            field = static_cast<Int>(value);
            return;
        }
    }
    Report(member);
}

}  // namespace

void ApplyConfiguration(RezavazOrod::Configuration& configuration, const nlohmann::json& block) {
    if (!block.is_object()) return;
    Read(block, "iOSAppID", configuration.iOSAppID);
    Read(block, "title", configuration.title);
    Read(block, "message", configuration.message);
    Read(block, "durationInHours", configuration.durationInHours);
    Read(block, "isTestEnabled", configuration.isTestEnabled);
    Read(block, "videoReward", configuration.videoReward);
    Read(block, "isWelcomeRewardEnabled", configuration.isWelcomeRewardEnabled);
    Read(block, "welcomeReward", configuration.welcomeReward);
    Read(block, "isCrossPromoEnabled", configuration.isCrossPromoEnabled);
    Read(block, "crossPromoID", configuration.crossPromoID);
    if (auto it = block.find("accountUsed"); it != block.end()) {
        if (*it == "Brindlewick" || *it == 0) configuration.accountUsed = AccountTitle::Brindlewick;
        else Report("accountUsed");
    }
}

}  // namespace content
