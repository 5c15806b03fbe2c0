// Fixed texts of the ad configuration document and the SDK's display number.
#pragma once

#include <string_view>

namespace AdsSDK {

// Holds compile-time texts and one number that are read as `Constants::NAME`, with no object and
// no state. Static constexpr members are implicitly inline since C++17, so including the header in
// several sources needs no separate definition.
struct Constants {
    Constants() = delete;

    /// Shown by the splash screen after the application version.
    static constexpr int DISPLAY_VERSION = 3;

    // Each view points at a string literal, which lives for the whole run, so a copy of the view
    // never dangles.
    static constexpr std::string_view AD_KEYS = "adKeys";
    static constexpr std::string_view AD_PREFS = "adPreferences";
    static constexpr std::string_view AD_PLACEMENTS = "adPlacements";
    // Views compare case-sensitively: "admobAppId" ends in "Id" but "appLovinAppID" in "ID", so
    // neither spelling can stand in for the other.
    static constexpr std::string_view ADMOB_APP_ID = "admobAppId";
    static constexpr std::string_view ADMOB_BANNER_ID = "admobBanner";
    static constexpr std::string_view ADMOB_INTER_ID = "admobInterstitial";
    static constexpr std::string_view ADMOB_REWARDED_ID = "admobRewardedVideo";
    static constexpr std::string_view CB_APP_ID = "chartboostAppID";
    static constexpr std::string_view CB_APP_SIG = "chartboostAppSig";
    static constexpr std::string_view UNITY_ADS_ID = "unityAds";
    static constexpr std::string_view APP_LOVIN_APP_ID = "appLovinAppID";
    static constexpr std::string_view BANNER_PREF_KEY = "banner";
    static constexpr std::string_view INTER_PREF_KEY = "interstitial";
    static constexpr std::string_view REWARDED_VIDEO_PREF_KEY = "rewardedVideo";
    static constexpr std::string_view FB_BANNER_PLACEMENT_ID = "fbBannerPlacement";
    static constexpr std::string_view FB_INTERSTITIAL_PLACEMENT_ID = "fbInterstitialPlacement";
    static constexpr std::string_view PLACEMENT_LOCATION_KEY = "location";
    // All lower case, unlike camel-case keys such as "adKeys"; "privacyUrl" would be a different
    // key.
    static constexpr std::string_view PRIVACY_URL = "privacyurl";
    static constexpr std::string_view CROSS_PROMO_ENABLE = "crosspromo";
};

}  // namespace AdsSDK
