// How often full-screen ads may interrupt the player: the least time between
// two, whether pausing a mission may bring one, and at most one from one
// mission's start to the next. Read from the "adPacing" block of game.json;
// the ads manager applies it at every interstitial location.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/Location.h"

namespace AdsSDK {

struct AdPacing {
    /// Unscaled seconds from the end of one full-screen ad (interstitial or rewarded video) to the
    /// next interstitial; published guidance puts a tolerable gap at 60 to 120 s. At 90 s a steady
    /// player meets some 37 interstitials per 100 missions (scripts/ad-figures).
    double secondsBetween = 90.0;
    /// Whether the pause screen may show an interstitial: an ad on the button that stops the
    /// fight reads as a punishment for pausing.
    bool onPause = false;
    /// At most one interstitial from one mission's start to the next (the level-clear ad, then
    /// another on the main menu a second after it closed, was the commonest pair).
    bool onePerMission = true;

    /// Why an interstitial at `location` is held back now, or nullopt when pacing lets it through.
    /// `sinceLastAd`: unscaled seconds since a full-screen ad was last on screen (nullopt: none yet);
    /// `shownThisMission`: an interstitial was shown since the current mission started.
    std::optional<std::string> HoldBack(Location location, std::optional<double> sinceLastAd, bool shownThisMission) const;
};

/// The block and what was wrong in it: one message per wrong or unknown member, naming it
/// ("adPacing.secondsBetween"); those members keep their defaults.
struct AdPacingRead {
    AdPacing pacing;
    std::vector<std::string> errors;
};

/// Reads "adPacing" ("secondsBetween", "onPause", "onePerMission").
AdPacingRead ParseAdPacing(const nlohmann::json& block);

}  // namespace AdsSDK
