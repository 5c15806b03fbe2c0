// The parsed ad configuration ("AdKeys"): a static holder that the ads
// manager, the privacy dialog and the cross-promotion views read, and the
// parser of the document, usable on its own by tools.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ads/Location.h"

namespace AdsSDK {

/// The sixteen values as far as one parse got: null for each value it never reached.
struct AdKeysValues {
    std::optional<std::string> AdmobAppID;
    std::optional<std::string> AdmobBannerID;
    std::optional<std::string> AdmobInterstitialID;
    std::optional<std::string> AdmobRewardedVideoID;
    std::optional<std::string> ChartboostAppID;
    std::optional<std::string> ChartboostAppSignature;
    std::optional<std::string> UnityAdsID;
    std::optional<std::string> ApplovinAppID;
    std::optional<std::string> BannerPreferences;
    std::optional<std::string> InterstitialPreferences;
    std::optional<std::string> RewardedVideoPreferences;
    std::optional<std::string> FBBannerPlacementID;
    std::optional<std::string> FBInterstitialPlacementID;
    std::optional<std::string> AdLocations;
    std::optional<std::string> PrivacyURL;
    std::optional<bool> IsCrossPromoEnaled;

    bool operator==(const AdKeysValues&) const = default;
};

/// What one parse produced: every value read before it stopped, and why it stopped (null when complete).
struct AdKeysParseResult {
    AdKeysValues values;
    std::optional<std::string> error;

    bool Complete() const { return !error.has_value(); }
};

/// The ad configuration could not be read completely; the message names the place.
class AdKeysError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AdKeysController {
public:
    AdKeysController() = delete;

    /// The resource that holds the document, and the two section names that are not Constants.
    static constexpr std::string_view RESOURCE_NAME = "AdKeys";
    static constexpr std::string_view PLATFORM_KEY = "android";
    static constexpr std::string_view UTILS_KEY = "utils";

    // The holder: empty (or false) until a document has been parsed; main thread only.
    static inline std::string AdmobAppID;
    static inline std::string AdmobBannerID;
    static inline std::string AdmobInterstitialID;
    static inline std::string AdmobRewardedVideoID;
    static inline std::string UnityAdsID;
    static inline std::string ChartboostAppID;
    static inline std::string ChartboostAppSignature;
    static inline std::string ApplovinAppID;
    static inline std::string FBBannerPlacementID;
    static inline std::string FBInterstitialPlacementID;
    static inline std::string AdLocations;
    static inline std::string BannerPreferences;
    static inline std::string InterstitialPreferences;
    static inline std::string RewardedVideoPreferences;
    static inline std::string PrivacyURL;
    static inline bool IsCrossPromoEnaled = false;

    /// Parses a whole "AdKeys" document (only its "android" member counts); touches no holder value.
    static AdKeysParseResult ParseDocument(std::string_view documentText);
    /// Parses the text of the platform section (the four sections); touches no holder value.
    static AdKeysParseResult ParseData(std::string_view data);

    /// Stores into the holder each value that a parse reached; the others keep what they hold.
    static void Store(const AdKeysValues& values);
    /// Parses a document into the holder: stores what was read, then throws AdKeysError where it stopped.
    static void Load(std::string_view documentText);
    /// Empties the holder.
    static void Reset();

    /// Whether the holder's location list enables the location (substring test).
    static bool IsLocationEnabled(Location location) { return IsLocationListed(AdLocations, location); }
};

}  // namespace AdsSDK
