// What a run's ad points asked for and what reached the screen: the one set
// of counts the ads manager keeps, for summaries, benches and tests.
#pragma once

#include <array>

namespace AdsSDK {

struct AdCounters {
    /// Interstitials the rules let through to the network walk.
    int interstitialRequests = 0;
    /// Interstitials the rules let through that the pacing held back, per location; not failed shows.
    std::array<int, 6> pacedAt{};
    int interstitialsPaced = 0;
    int rewardedRequests = 0;
    /// Ads that reached the screen, per network: AdMob, AppLovin, UnityAds.
    std::array<int, 3> interstitialsShown{};
    std::array<int, 3> rewardedShown{};
    /// Ads a network had ready but could not put on screen, per network as above.
    std::array<int, 3> interstitialsFailed{};
    std::array<int, 3> rewardedFailed{};
    /// Rewarded requests refused because an earlier video's outcome had not arrived yet.
    int rewardedRefusedPending = 0;
};

}  // namespace AdsSDK
