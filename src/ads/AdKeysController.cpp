// The document is read as a chain of whole-document parses: each section is
// taken through its text form and parsed again, and each setting is recorded
// the moment it is read, so a parse that stops keeps everything before it.
#include "ads/AdKeysController.h"

#include <nlohmann/json.hpp>

#include "ads/Constants.h"

namespace AdsSDK {
namespace {

using Json = nlohmann::ordered_json;

struct StopParse {
    std::string message;
};

[[noreturn]] void Stop(std::string message) { throw StopParse{"AdKeys: " + std::move(message)}; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A string gives itself, a number its decimal text, a truth value the word
// True or False, an object or array its JSON text.
std::string TextForm(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        default: return value.dump();
    }
}

Json ParseObject(std::string_view text, const std::string& what) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) Stop(what + " is not JSON");
    if (!parsed.is_object()) Stop(what + " is not a JSON object");
    return parsed;
}

const Json& Member(const Json& object, std::string_view key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) Stop("missing key " + Quoted(key) + where);
    if (found->is_null()) Stop("null value for key " + Quoted(key) + where);
    return *found;
}

// A section may be an object or a string that holds one; both go through text.
Json Section(const Json& parent, std::string_view key, const std::string& where) {
    return ParseObject(TextForm(Member(parent, key, where)), "section " + Quoted(key));
}

void Read(const Json& section, std::string_view key, std::string_view sectionName, std::optional<std::string>& into) {
    into = TextForm(Member(section, key, " in " + Quoted(sectionName)));
}

void ParseSections(const Json& platform, AdKeysValues& values) {
    const std::string inPlatform = " in " + Quoted(AdKeysController::PLATFORM_KEY);

    const Json keys = Section(platform, Constants::AD_KEYS, inPlatform);
    Read(keys, Constants::ADMOB_APP_ID, Constants::AD_KEYS, values.AdmobAppID);
    Read(keys, Constants::ADMOB_BANNER_ID, Constants::AD_KEYS, values.AdmobBannerID);
    Read(keys, Constants::ADMOB_INTER_ID, Constants::AD_KEYS, values.AdmobInterstitialID);
    Read(keys, Constants::ADMOB_REWARDED_ID, Constants::AD_KEYS, values.AdmobRewardedVideoID);
    Read(keys, Constants::CB_APP_ID, Constants::AD_KEYS, values.ChartboostAppID);
    Read(keys, Constants::CB_APP_SIG, Constants::AD_KEYS, values.ChartboostAppSignature);
    Read(keys, Constants::UNITY_ADS_ID, Constants::AD_KEYS, values.UnityAdsID);
    Read(keys, Constants::APP_LOVIN_APP_ID, Constants::AD_KEYS, values.ApplovinAppID);

    const Json prefs = Section(platform, Constants::AD_PREFS, inPlatform);
    Read(prefs, Constants::BANNER_PREF_KEY, Constants::AD_PREFS, values.BannerPreferences);
    Read(prefs, Constants::INTER_PREF_KEY, Constants::AD_PREFS, values.InterstitialPreferences);
    Read(prefs, Constants::REWARDED_VIDEO_PREF_KEY, Constants::AD_PREFS, values.RewardedVideoPreferences);

    const Json placements = Section(platform, Constants::AD_PLACEMENTS, inPlatform);
    Read(placements, Constants::FB_BANNER_PLACEMENT_ID, Constants::AD_PLACEMENTS, values.FBBannerPlacementID);
    Read(placements, Constants::FB_INTERSTITIAL_PLACEMENT_ID, Constants::AD_PLACEMENTS, values.FBInterstitialPlacementID);
    Read(placements, Constants::PLACEMENT_LOCATION_KEY, Constants::AD_PLACEMENTS, values.AdLocations);

    const Json utils = Section(platform, AdKeysController::UTILS_KEY, inPlatform);
    Read(utils, Constants::PRIVACY_URL, AdKeysController::UTILS_KEY, values.PrivacyURL);
    // Exact and case-sensitive: a JSON true reads as "True" and leaves it off.
    const Json& crossPromo = Member(utils, Constants::CROSS_PROMO_ENABLE, " in " + Quoted(AdKeysController::UTILS_KEY));
    values.IsCrossPromoEnaled = TextForm(crossPromo) == "true";
}

template <class Body>
AdKeysParseResult Run(Body body) {
    AdKeysParseResult result;
    try {
        body(result.values);
    } catch (const StopParse& stop) {
        result.error = stop.message;
    }
    return result;
}

template <class T>
void StoreIfRead(const std::optional<T>& value, T& into) {
    if (value) into = *value;
}

}  // namespace

AdKeysParseResult AdKeysController::ParseDocument(std::string_view documentText) {
    return Run([&](AdKeysValues& values) {
        const Json document = ParseObject(documentText, "document");
        ParseSections(Section(document, PLATFORM_KEY, ""), values);
    });
}

AdKeysParseResult AdKeysController::ParseData(std::string_view data) {
    return Run([&](AdKeysValues& values) { ParseSections(ParseObject(data, "platform section"), values); });
}

void AdKeysController::Store(const AdKeysValues& values) {
    StoreIfRead(values.AdmobAppID, AdmobAppID);
    StoreIfRead(values.AdmobBannerID, AdmobBannerID);
    StoreIfRead(values.AdmobInterstitialID, AdmobInterstitialID);
    StoreIfRead(values.AdmobRewardedVideoID, AdmobRewardedVideoID);
    StoreIfRead(values.ChartboostAppID, ChartboostAppID);
    StoreIfRead(values.ChartboostAppSignature, ChartboostAppSignature);
    StoreIfRead(values.UnityAdsID, UnityAdsID);
    StoreIfRead(values.ApplovinAppID, ApplovinAppID);
    StoreIfRead(values.BannerPreferences, BannerPreferences);
    StoreIfRead(values.InterstitialPreferences, InterstitialPreferences);
    StoreIfRead(values.RewardedVideoPreferences, RewardedVideoPreferences);
    StoreIfRead(values.FBBannerPlacementID, FBBannerPlacementID);
    StoreIfRead(values.FBInterstitialPlacementID, FBInterstitialPlacementID);
    StoreIfRead(values.AdLocations, AdLocations);
    StoreIfRead(values.PrivacyURL, PrivacyURL);
    StoreIfRead(values.IsCrossPromoEnaled, IsCrossPromoEnaled);
}

void AdKeysController::Load(std::string_view documentText) {
    const AdKeysParseResult result = ParseDocument(documentText);
    Store(result.values);
    if (result.error) throw AdKeysError(*result.error);
}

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
