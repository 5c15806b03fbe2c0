// What a run's ad points asked for and what reached the screen: the one set
// of counts the ads manager keeps, for summaries, benches and tests.
#pragma once

#include <array>

namespace AdsSDK {

struct AdCounters {
    /// Interstitials the rules let through to the network walk.
    int interstitialRequests = 0;
    int rewardedRequests = 0;
    /// Ads that reached the screen, per network: AdMob, AppLovin, UnityAds.
    std::array<int, 3> interstitialsShown{};
    std::array<int, 3> rewardedShown{};
    /// Ads a network had ready but could not put on screen, per network as above.
    std::array<int, 3> interstitialsFailed{};
    std::array<int, 3> rewardedFailed{};
};

}  // namespace AdsSDK
