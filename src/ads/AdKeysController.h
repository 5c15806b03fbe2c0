// The parsed ad configuration: a static holder that the ads manager, the
// privacy dialog and the cross-promotion views read. ServerData fills it once
// per run; the values stay for the rest of the run.
#pragma once

#include <string>

#include "ads/AdKeysReader.h"
#include "ads/Location.h"

namespace AdsSDK {

class AdKeysController {
public:
    AdKeysController() = delete;

    // Empty (or false) until the document has been parsed; main thread only.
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

    /// Stores each value that a parse reached; the others keep what they hold.
    static void Store(const AdKeysValues& values);
    /// Empties the holder (tests, and a run that starts over).
    static void Reset();

    /// Whether the location list enables the location (substring test).
    static bool IsLocationEnabled(Location location) { return IsLocationListed(AdLocations, location); }
};

}  // namespace AdsSDK
