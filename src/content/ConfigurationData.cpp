/*
 * Copies settings from a JSON block onto a Configuration that already holds its defaults, so
 * whatever is absent or rejected stays as it was. Plain members go through a field table, while
 * genre lists, banners and the account need readers of their own because they turn names into enum
 * values. Those readers work independently: a bad member is logged and the rest are still applied.
 */
#include "content/ConfigurationData.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/core/FieldTable.h"

using data::AccountTitle;
using data::AdPosition;
using data::Banner;
using data::BannerSize;

namespace content {
namespace {

using engine::Field;
using engine::FieldRule;
using RezavazOrod::Configuration;

// Only logs; the default survives because callers leave without writing the field. Returning void
// lets them write "return Report(...)".
void Report(std::string_view member) {
    engine::Debug::LogError("game data: configuration." + std::string(member) + " has the wrong type; default kept");
}

// A reward is paid as it stands: a negative one would take the player's cash away.
constexpr FieldRule REWARD = FieldRule::NotNegative();
// Completes the "must be ..." message. A row without such words gets the plain wrong-type message
// from Report instead.
constexpr std::string_view REWARD_WORDS = "a whole number of 0 or more";

// Pairs each JSON name with the member it fills. A further plain setting needs a row here; members
// that need names translated or lists built are handled in ApplyConfiguration.
constexpr Field<Configuration> FIELDS[] = {
    {"iOSAppID", &Configuration::iOSAppID},
    {"title", &Configuration::title},
    {"message", &Configuration::message},
    {"durationInHours", &Configuration::durationInHours},
    {"isTestEnabled", &Configuration::isTestEnabled},
    {"videoReward", &Configuration::videoReward, REWARD, REWARD_WORDS},
    {"isWelcomeRewardEnabled", &Configuration::isWelcomeRewardEnabled},
    {"welcomeReward", &Configuration::welcomeReward, REWARD, REWARD_WORDS},
    {"isCrossPromoEnabled", &Configuration::isCrossPromoEnabled},
    {"crossPromoID", &Configuration::crossPromoID},
    {"supportEmail", &Configuration::supportEmail},
};
constexpr Field<Banner> BANNER_FIELDS[] = {
    {"width", &Banner::width},
    {"height", &Banner::height},
};

// A member of the wrong kind, or a reward out of its range, keeps its default.
template <class Record, std::size_t N>
void ReadTable(const nlohmann::json& block, const Field<Record> (&table)[N], Record& record) {
    // The callback runs for a field whose value was refused, and picks the message by whether the
    // row says what it expects.
    engine::ReadFields(
        block, std::span<const Field<Record>>(table), record,
        [](const Field<Record>& field) {
            if (field.expected.empty()) return Report(field.name);
            engine::Debug::LogError("game data: configuration." + std::string(field.name) + " must be " +
                                    std::string(field.expected) + "; default kept");
        },
        true);
}

// Matches the whole text and its case, so "racing" does not find "Racing". On false, out is
// untouched.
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
    // Collected aside so that one bad entry rejects the whole list: ["Racing", "Chess"] logs once
    // and leaves the field as it was. An empty array is valid and empties the field, unlike an
    // absent member, which leaves it alone.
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
        // The object test must come first, because value() throws on anything else. A missing size
        // or position becomes null, which ByName refuses, so both are required and a banner
        // without them drops the whole list.
        Banner banner;
        if (!entry.is_object() || !ByName(entry.value("size", nlohmann::json()), SIZES, banner.bannerSize) ||
            !ByName(entry.value("position", nlohmann::json()), POSITIONS, banner.bannerPosition))
            return Report("banners");
        // Width and height are more lenient than the names above: a bad one is logged and keeps
        // the Banner's default, and the banner still joins the list.
        ReadTable(entry, BANNER_FIELDS, banner);
        banners.push_back(banner);
    }
    field = std::move(banners);
}

}  // namespace

void ApplyConfiguration(RezavazOrod::Configuration& configuration, const nlohmann::json& block) {
    // A block that is not an object changes nothing and logs nothing.
    if (!block.is_object()) return;
    ReadTable(block, FIELDS, configuration);
    ReadGenres(block, "gameGenres", configuration.gameGenres);
    ReadGenres(block, "fallbackGameGenres", configuration.fallbackGameGenres);
    ReadBanners(block, configuration.banners);
    if (auto it = block.find("accountUsed"); it != block.end()) {
        // The account may be given by name or as the number 0; any other value is reported and the
        // component's own account stays.
        if (*it == "Brindlewick" || *it == 0) configuration.accountUsed = AccountTitle::Brindlewick;
        else Report("accountUsed");
    }
}

}  // namespace content
