#include "content/ConfigurationData.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/JsonText.h"

using data::AccountTitle;
using data::AdPosition;
using data::Banner;
using data::BannerSize;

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
    if (const auto whole = engine::JsonWhole<Int>(*it)) field = *whole;
    else Report(member);
}

// A reward is paid as it stands: a negative one would take the player's cash away.
void ReadReward(const nlohmann::json& block, const char* member, std::int32_t& field) {
    auto it = block.find(member);
    if (it == block.end()) return;
    if (const auto whole = engine::JsonWhole<std::int32_t>(*it); whole && *whole >= 0) {
        field = *whole;
        return;
    }
    engine::Debug::LogError(std::string("game data: configuration.") + member +
                            " must be a whole number of 0 or more; default kept");
}

template <class Enum, std::size_t N>
bool ByName(const nlohmann::json& value, const std::array<std::pair<const char*, Enum>, N>& names, Enum& out) {
    if (!value.is_string()) return false;
    for (const auto& [name, item] : names)
        if (value == name) {
            out = item;
            return true;
        }
    return false;
}

void ReadGenres(const nlohmann::json& block, const char* member, std::vector<CrossPromoSDK::GameGenreType>& field) {
    using G = CrossPromoSDK::GameGenreType;
    static constexpr std::array<std::pair<const char*, G>, 10> NAMES{{{"Racing", G::Racing}, {"Parking", G::Parking},
        {"Action", G::Action}, {"Fighting", G::Fighting}, {"Simulation", G::Simulation}, {"Casual", G::Casual},
        {"Superhero", G::Superhero}, {"Robots", G::Robots}, {"Sports", G::Sports}, {"Adventure", G::Adventure}}};
    auto it = block.find(member);
    if (it == block.end()) return;
    if (!it->is_array()) return Report(member);
    std::vector<G> genres;
    for (const auto& entry : *it) {
        G genre{};
        if (!ByName(entry, NAMES, genre)) return Report(member);
        genres.push_back(genre);
    }
    field = std::move(genres);
}

void ReadBanners(const nlohmann::json& block, std::vector<Banner>& field) {
    static constexpr std::array<std::pair<const char*, BannerSize>, 6> SIZES{{{"SmartBanner", BannerSize::SmartBanner},
        {"Banner", BannerSize::Banner}, {"MediumRectangle", BannerSize::MediumRectangle},
        {"IABBanner", BannerSize::IABBanner}, {"Leaderboard", BannerSize::Leaderboard}, {"Custom", BannerSize::Custom}}};
    static constexpr std::array<std::pair<const char*, AdPosition>, 7> POSITIONS{{{"Top", AdPosition::Top},
        {"Bottom", AdPosition::Bottom}, {"TopLeft", AdPosition::TopLeft}, {"TopRight", AdPosition::TopRight},
        {"BottomLeft", AdPosition::BottomLeft}, {"BottomRight", AdPosition::BottomRight}, {"Center", AdPosition::Center}}};
    auto it = block.find("banners");
    if (it == block.end()) return;
    if (!it->is_array()) return Report("banners");
    std::vector<Banner> banners;
    for (const auto& entry : *it) {
        Banner banner;
        if (!entry.is_object() || !ByName(entry.value("size", nlohmann::json()), SIZES, banner.bannerSize) ||
            !ByName(entry.value("position", nlohmann::json()), POSITIONS, banner.bannerPosition))
            return Report("banners");
        Read(entry, "width", banner.width);
        Read(entry, "height", banner.height);
        banners.push_back(banner);
    }
    field = std::move(banners);
}

}  // namespace

void ApplyConfiguration(RezavazOrod::Configuration& configuration, const nlohmann::json& block) {
    if (!block.is_object()) return;
    Read(block, "iOSAppID", configuration.iOSAppID);
    Read(block, "title", configuration.title);
    Read(block, "message", configuration.message);
    Read(block, "durationInHours", configuration.durationInHours);
    Read(block, "isTestEnabled", configuration.isTestEnabled);
    ReadReward(block, "videoReward", configuration.videoReward);
    Read(block, "isWelcomeRewardEnabled", configuration.isWelcomeRewardEnabled);
    ReadReward(block, "welcomeReward", configuration.welcomeReward);
    Read(block, "isCrossPromoEnabled", configuration.isCrossPromoEnabled);
    Read(block, "crossPromoID", configuration.crossPromoID);
    Read(block, "supportEmail", configuration.supportEmail);
    ReadGenres(block, "gameGenres", configuration.gameGenres);
    ReadGenres(block, "fallbackGameGenres", configuration.fallbackGameGenres);
    ReadBanners(block, configuration.banners);
    if (auto it = block.find("accountUsed"); it != block.end()) {
        if (*it == "Brindlewick" || *it == 0) configuration.accountUsed = AccountTitle::Brindlewick;
        else Report("accountUsed");
    }
}

}  // namespace content
