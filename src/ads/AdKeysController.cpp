// Storing goes value by value, so a parse that stopped half-way leaves the
// holder with exactly what it had read.
#include "ads/AdKeysController.h"

namespace AdsSDK {
namespace {

// Null means the parse never got there, and the old value stays. A value that was read but is
// empty is still stored: an empty string replaces "abc", null does not.
template <class T>
void StoreIfRead(const std::optional<T>& value, T& into) {
    if (value) into = *value;
}

}  // namespace

// Storing lays the new values over the old ones and does not clear first, so a partial parse after
// a full one leaves a mix. A field added to AdKeysValues needs a line here, or its value is
// dropped without notice.
void AdKeysController::Store(const AdKeysValues& values) {
    StoreIfRead(values.AdmobAppID, AdmobAppID);
    StoreIfRead(values.AdmobBannerID, AdmobBannerID);
    StoreIfRead(values.AdmobInterstitialID, AdmobInterstitialID);
    StoreIfRead(values.AdmobRewardedVideoID, AdmobRewardedVideoID);
    StoreIfRead(values.UnityAdsID, UnityAdsID);
    StoreIfRead(values.ChartboostAppID, ChartboostAppID);
    StoreIfRead(values.ChartboostAppSignature, ChartboostAppSignature);
    StoreIfRead(values.ApplovinAppID, ApplovinAppID);
    StoreIfRead(values.FBBannerPlacementID, FBBannerPlacementID);
    StoreIfRead(values.FBInterstitialPlacementID, FBInterstitialPlacementID);
    StoreIfRead(values.AdLocations, AdLocations);
    StoreIfRead(values.BannerPreferences, BannerPreferences);
    StoreIfRead(values.InterstitialPreferences, InterstitialPreferences);
    StoreIfRead(values.RewardedVideoPreferences, RewardedVideoPreferences);
    StoreIfRead(values.PrivacyURL, PrivacyURL);
    StoreIfRead(values.IsCrossPromoEnaled, IsCrossPromoEnaled);
}

// The strings are cleared through their addresses in one loop; the flag is not a string and is set
// apart. A new setting has to be added here too.
void AdKeysController::Reset() {
    for (std::string* value : {&AdmobAppID, &AdmobBannerID, &AdmobInterstitialID, &AdmobRewardedVideoID, &UnityAdsID,
                               &ChartboostAppID, &ChartboostAppSignature, &ApplovinAppID, &FBBannerPlacementID,
                               &FBInterstitialPlacementID, &AdLocations, &BannerPreferences, &InterstitialPreferences,
                               &RewardedVideoPreferences, &PrivacyURL}) {
        value->clear();
    }
    IsCrossPromoEnaled = false;
}

}  // namespace AdsSDK
