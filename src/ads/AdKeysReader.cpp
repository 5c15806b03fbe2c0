// Every value goes through its text form: a string gives itself, a number its
// decimal text, a truth value the word True or False, an object or array its
// JSON text. So a section may be an object or a string that holds one.
#include "ads/AdKeysReader.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "ads/Constants.h"

namespace AdsSDK {
namespace {

using Json = nlohmann::ordered_json;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Because this never returns, the callers can use the parsed value or the found member right after
// their checks.
[[noreturn]] void Stop(const std::string& message) { throw AdKeysError("AdKeys: " + message); }

std::string TextForm(const Json& value) { return engine::JsonTextForm(value); }


// The caller's `what` opens the message, so the place is named at whichever level the parse
// stopped: an array given for the utils section reads as AdKeys: section "utils" is not a JSON
// object.
Json ParseObject(std::string_view text, const std::string& what) {
    std::string problem;
    std::optional<Json> parsed = engine::ParseJsonLimited(text, AdKeysReader::MAX_DEPTH, problem);
    if (!parsed) Stop(what + " " + problem);
    if (!parsed->is_object()) Stop(what + " is not a JSON object");
    return std::move(*parsed);
}

// A JSON null is refused like a missing key, rather than being turned into text and stored as a
// setting. An empty section means the top level and leaves out the " in" part; otherwise the
// message reads like: missing key "privacyurl" in "utils".
std::string MemberText(const Json& object, std::string_view key, std::string_view section) {
    const auto found = object.find(key);
    const std::string where = section.empty() ? std::string() : " in " + Quoted(section);
    if (found == object.end()) Stop("missing key " + Quoted(key) + where);
    if (found->is_null()) Stop("null value for key " + Quoted(key) + where);
    return TextForm(*found);
}

// MemberText throws before the assignment, so a setting that could not be read stays null.
void Read(const Json& section, std::string_view key, std::string_view sectionName, std::optional<std::string>& into) {
    into = MemberText(section, key, sectionName);
}

std::string SectionName(std::string_view key) { return "section " + Quoted(key); }

}  // namespace

// The platform member is turned into text and parsed again in ReadData, so {"android": {...}} and
// the same object written inside a string lead to the same values.
void AdKeysReader::ReadDocument(std::string_view documentText, AdKeysValues& into) {
    const Json document = ParseObject(documentText, "document");
    const std::string platform = MemberText(document, PLATFORM_KEY, "");
    ReadData(platform, into);
}

// Each section is looked up only when its turn comes. If "adPlacements" is missing, the keys and
// preferences are already in `into`, while the placements and utils stay null even when utils is
// well formed.
void AdKeysReader::ReadData(std::string_view data, AdKeysValues& into) {
    const Json platform = ParseObject(data, SectionName(PLATFORM_KEY));
    ReadKeys(MemberText(platform, Constants::AD_KEYS, PLATFORM_KEY), into);
    ReadPreferences(MemberText(platform, Constants::AD_PREFS, PLATFORM_KEY), into);
    ReadPlacements(MemberText(platform, Constants::AD_PLACEMENTS, PLATFORM_KEY), into);
    ReadUtils(MemberText(platform, UTILS_KEY, PLATFORM_KEY), into);
}

// The order of these lines decides what a broken document still yields. Without the Unity key, the
// four AdMob values and both Chartboost values are kept, and the AppLovin id and all later
// sections are never reached.
void AdKeysReader::ReadKeys(std::string_view keyStr, AdKeysValues& into) {
    const Json keys = ParseObject(keyStr, SectionName(Constants::AD_KEYS));
    Read(keys, Constants::ADMOB_APP_ID, Constants::AD_KEYS, into.AdmobAppID);
    Read(keys, Constants::ADMOB_BANNER_ID, Constants::AD_KEYS, into.AdmobBannerID);
    Read(keys, Constants::ADMOB_INTER_ID, Constants::AD_KEYS, into.AdmobInterstitialID);
    Read(keys, Constants::ADMOB_REWARDED_ID, Constants::AD_KEYS, into.AdmobRewardedVideoID);
    Read(keys, Constants::CB_APP_ID, Constants::AD_KEYS, into.ChartboostAppID);
    Read(keys, Constants::CB_APP_SIG, Constants::AD_KEYS, into.ChartboostAppSignature);
    Read(keys, Constants::UNITY_ADS_ID, Constants::AD_KEYS, into.UnityAdsID);
    Read(keys, Constants::APP_LOVIN_APP_ID, Constants::AD_KEYS, into.ApplovinAppID);
}

void AdKeysReader::ReadPreferences(std::string_view prefsStr, AdKeysValues& into) {
    const Json prefs = ParseObject(prefsStr, SectionName(Constants::AD_PREFS));
    Read(prefs, Constants::BANNER_PREF_KEY, Constants::AD_PREFS, into.BannerPreferences);
    Read(prefs, Constants::INTER_PREF_KEY, Constants::AD_PREFS, into.InterstitialPreferences);
    Read(prefs, Constants::REWARDED_VIDEO_PREF_KEY, Constants::AD_PREFS, into.RewardedVideoPreferences);
}

// The location list comes last, so a missing placement id also stops AdLocations from being read.
void AdKeysReader::ReadPlacements(std::string_view placementsStr, AdKeysValues& into) {
    const Json placements = ParseObject(placementsStr, SectionName(Constants::AD_PLACEMENTS));
    Read(placements, Constants::FB_BANNER_PLACEMENT_ID, Constants::AD_PLACEMENTS, into.FBBannerPlacementID);
    Read(placements, Constants::FB_INTERSTITIAL_PLACEMENT_ID, Constants::AD_PLACEMENTS, into.FBInterstitialPlacementID);
    Read(placements, Constants::PLACEMENT_LOCATION_KEY, Constants::AD_PLACEMENTS, into.AdLocations);
}

// A missing cross-promotion key throws before the flag is assigned, so the flag stays null rather
// than false, and the privacy address read just before it is kept.
void AdKeysReader::ReadUtils(std::string_view utils, AdKeysValues& into) {
    const Json section = ParseObject(utils, SectionName(UTILS_KEY));
    Read(section, Constants::PRIVACY_URL, UTILS_KEY, into.PrivacyURL);
    // Exact and case-sensitive: a JSON true reads as "True" and leaves it off.
    into.IsCrossPromoEnaled = MemberText(section, Constants::CROSS_PROMO_ENABLE, UTILS_KEY) == "true";
}

// The result is declared outside the try block, so the values recorded before a stop survive the
// exception. Only AdKeysError becomes an error text; any other exception passes to the caller.
AdKeysParseResult AdKeysReader::Parse(std::string_view documentText) {
    AdKeysParseResult result;
    try {
        ReadDocument(documentText, result.values);
    } catch (const AdKeysError& error) {
        result.error = error.what();
    }
    return result;
}

}  // namespace AdsSDK
