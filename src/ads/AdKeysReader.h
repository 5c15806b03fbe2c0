// The reader of the "AdKeys" document: a chain of whole-document parses in
// which each section is taken through its text form and parsed again, and
// each setting is recorded as it is read, so a parse that stops keeps what
// came before it. Shared by ServerData (into the holder) and the check tool.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace AdsSDK {

/// The sixteen values as far as one parse got: null for each value it never reached.
struct AdKeysValues {
    std::optional<std::string> AdmobAppID;
    std::optional<std::string> AdmobBannerID;
    std::optional<std::string> AdmobInterstitialID;
    std::optional<std::string> AdmobRewardedVideoID;
    std::optional<std::string> UnityAdsID;
    std::optional<std::string> ChartboostAppID;
    std::optional<std::string> ChartboostAppSignature;
    std::optional<std::string> ApplovinAppID;
    std::optional<std::string> FBBannerPlacementID;
    std::optional<std::string> FBInterstitialPlacementID;
    std::optional<std::string> AdLocations;
    std::optional<std::string> BannerPreferences;
    std::optional<std::string> InterstitialPreferences;
    std::optional<std::string> RewardedVideoPreferences;
    std::optional<std::string> PrivacyURL;
    std::optional<bool> IsCrossPromoEnaled;

    bool operator==(const AdKeysValues&) const = default;
};

/// The ad configuration could not be read completely; the message names the place.
class AdKeysError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What one parse produced: every value read before it stopped, and why it stopped (null when complete).
struct AdKeysParseResult {
    AdKeysValues values;
    std::optional<std::string> error;

    bool Complete() const { return !error.has_value(); }
};

class AdKeysReader {
public:
    AdKeysReader() = delete;

    /// The platform member of the document, and the one section name that is not a Constants entry.
    static constexpr std::string_view PLATFORM_KEY = "android";
    static constexpr std::string_view UTILS_KEY = "utils";
    /// Deeper nesting than this is refused: no real document comes near it, and
    /// turning a value back into text must not recurse without bound.
    static constexpr int MAX_DEPTH = 64;

    // Each reader fills `into` in the document's key order and throws AdKeysError
    // where it stops; what it read before that is already in `into`.

    /// A whole document: its "android" member, through its text form, to ReadData.
    static void ReadDocument(std::string_view documentText, AdKeysValues& into);
    /// The platform section: the text forms of "adKeys", "adPreferences", "adPlacements" and "utils", in order.
    static void ReadData(std::string_view data, AdKeysValues& into);
    static void ReadKeys(std::string_view keyStr, AdKeysValues& into);
    static void ReadPreferences(std::string_view prefsStr, AdKeysValues& into);
    static void ReadPlacements(std::string_view placementsStr, AdKeysValues& into);
    /// "privacyurl", then "crosspromo", which is on only when its text form is exactly "true".
    static void ReadUtils(std::string_view utils, AdKeysValues& into);

    /// ReadDocument with the stop caught: for tools that report how far a document got.
    static AdKeysParseResult Parse(std::string_view documentText);
};

}  // namespace AdsSDK
