/*
 * Holds the rules that decide whether an interstitial must wait, and reads their settings from
 * JSON. ParseAdPacing starts from the defaults and replaces one only with a value of the right
 * type and range, so a faulty block still gives usable settings, with a message for each problem.
 * HoldBack then applies those settings to the facts its caller passes in and keeps no state of its
 * own.
 */
#include "ads/AdPacing.h"

#include <cmath>
#include <cstdio>

namespace AdsSDK {
namespace {

// A key missing from this list is reported as unknown, so a new setting needs an entry here as
// well as its own read.
constexpr const char* MEMBERS[] = {"secondsBetween", "onPause", "onePerMission"};
/// A day: a longer gap is a typo (milliseconds), not a choice.
constexpr double MOST_SECONDS = 86400.0;

std::string Wrong(const char* member, const char* expected) {
    return std::string("game data: adPacing.") + member + " must be " + expected + "; the default is kept";
}

void ReadSwitch(const nlohmann::json& block, const char* member, bool& field, std::vector<std::string>& errors) {
    const auto it = block.find(member);
    if (it == block.end()) return;
    if (it->is_boolean()) field = it->get<bool>();
    else errors.push_back(Wrong(member, "true or false"));
}

}  // namespace

// The first rule that applies supplies the reason. With 90 s wanted, 89.9 s holds the ad back and
// exactly 90 s lets it through.
std::optional<std::string> AdPacing::HoldBack(Location location, std::optional<double> sinceLastAd,
                                              bool shownThisMission) const {
    if (location == Location::Paused && !onPause) return "no ads on pause";
    if (onePerMission && shownThisMission) return "one already since the mission started";
    if (sinceLastAd && *sinceLastAd < secondsBetween) {
        char text[96];
        std::snprintf(text, sizeof text, "%.1f s since the last full-screen ad, %g s wanted", *sinceLastAd, secondsBetween);
        return std::string(text);
    }
    return std::nullopt;
}

AdPacingRead ParseAdPacing(const nlohmann::json& block) {
    AdPacingRead read;
    if (!block.is_object()) {
        read.errors.push_back("game data: adPacing must be an object; the defaults are kept");
        return read;
    }
    for (const auto& [key, value] : block.items()) {
        bool known = false;
        for (const char* member : MEMBERS) known = known || key == member;
        if (!known)
            read.errors.push_back("game data: adPacing." + key +
                                  " is not a setting here (known: secondsBetween, onPause, onePerMission)");
    }
    if (const auto it = block.find("secondsBetween"); it != block.end()) {
        // The type test comes first because get<double> throws on a string. Both ends are
        // accepted: 0 switches the gap off.
        if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0 && it->get<double>() <= MOST_SECONDS)
            read.pacing.secondsBetween = it->get<double>();
        else read.errors.push_back(Wrong("secondsBetween", "a number of seconds from 0 to 86400"));
    }
    ReadSwitch(block, "onPause", read.pacing.onPause, read.errors);
    ReadSwitch(block, "onePerMission", read.pacing.onePerMission, read.errors);
    return read;
}

}  // namespace AdsSDK
