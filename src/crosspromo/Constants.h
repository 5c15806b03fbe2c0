// The cross-promotion library's constants, and the catalogue backend's base
// URL, which is a setting (the "crossPromo" block of game.json, or a run's option).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/GameGenreType.h"

namespace CrossPromoSDK {

struct Constants {
    Constants() = delete;

    /// The catalogue backend's base URL: empty until set; once set an https URL (http only on
    /// loopback, for development servers) that ends with "/".
    static const std::string& BASE_URL();
    /// Sets BASE_URL, its scheme written in lower case; std::invalid_argument ("CrossPromo: " and
    /// BaseURLProblem) for any other form.
    static void SetBaseURL(std::string url);
    /// Why `url` cannot be BASE_URL ("catalogue base URL has no host: \"https://:443/\""); empty
    /// when it can: http or https in any case, then a host (a name, an IPv4 address or a bracketed
    /// IPv6 one) with an optional port of 1 to 65535, then a path ending with "/"; no user
    /// information, query, fragment, blank or control character, since document names are
    /// appended to it.
    static std::string BaseURLProblem(std::string_view url);
    /// Back to no address: the catalogue is then not fetched at all.
    static void ClearBaseURL();
    /// Sets BASE_URL from the game's configuration data (the game document's blocks): the member
    /// "baseUrl" of its "crossPromo" block; nothing changes when there is none. std::invalid_argument
    /// when the data is no JSON object, the block no object, the member no string, or the URL fails
    /// SetBaseURL.
    static void LoadSettings(const nlohmann::json& gameConfig);

    /// BASE_URL + "version.json".
    static std::string VersionURL();
    /// BASE_URL + the genre query, with the quotes around gameGenre written literally.
    static std::string GenreQueryURL(GameGenreType genre);

    static constexpr std::string_view CONFIG_BLOCK = "crossPromo";
    static constexpr std::string_view CONFIG_BASE_URL = "baseUrl";

    static constexpr std::int32_t MIN_COUNT_FOR_FALLBACK_GENRES = 3;
    static constexpr int LIST_ITEMS_MIN_THRESHOLD = 2;
    static constexpr int LIST_ITEMS_MAX_THRESHOLD = 5;
    static constexpr float LIST_ITEM_HEIGHT = 350.0f;
    static constexpr std::string_view LANDSCAPE_INTER_PREFAB_PATH = "Prefabs/CrossPromoInterstitialLandscape";
    static constexpr std::string_view PORTRAIT_INTER_PREFAB_PATH = "Prefabs/CrossPromoInterstitialPortrait";
    static constexpr std::string_view LIST_VIEW_PREFAB_PATH = "Prefabs/CrossPromoMoreGames";
    static constexpr std::string_view LIST_ITEM_PREFAB_PATH = "Prefabs/CrossPromoMoreGamesItem";
    static constexpr std::string_view VERSION_KEY = "version";
    static constexpr std::string_view TEMP_VERSION_KEY = "_temp_version";
    static constexpr std::string_view LOCAL_CROSS_KEY = "myCrossPromos";
};

}  // namespace CrossPromoSDK
