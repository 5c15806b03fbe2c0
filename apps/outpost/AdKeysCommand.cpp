// `outpost adkeys check`: reads a document as the game's ad layer does and
// shows how far it got, so a broken "AdKeys" is caught before it ships.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "ads/AdKeysReader.h"
#include "ads/Location.h"
#include "engine/core/JsonText.h"
#include "analytics/AdsProvider.h"

using AdsSDK::Location;

namespace outpost {
namespace {

// An empty optional becomes JSON null, while a text that was read but is empty stays "", so the
// output tells the two apart.
nlohmann::ordered_json Value(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The sixteen properties of the holder, in its order; null for what the parse never reached.
nlohmann::ordered_json Properties(const AdsSDK::AdKeysValues& values) {
    // An ordered_json object keeps insertion order, so the assignments below fix the order of the
    // printed keys; a plain json object would sort them by name.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["AdmobAppID"] = Value(values.AdmobAppID);
    out["AdmobBannerID"] = Value(values.AdmobBannerID);
    out["AdmobInterstitialID"] = Value(values.AdmobInterstitialID);
    out["AdmobRewardedVideoID"] = Value(values.AdmobRewardedVideoID);
    out["UnityAdsID"] = Value(values.UnityAdsID);
    out["ChartboostAppID"] = Value(values.ChartboostAppID);
    out["ChartboostAppSignature"] = Value(values.ChartboostAppSignature);
    out["ApplovinAppID"] = Value(values.ApplovinAppID);
    out["FBBannerPlacementID"] = Value(values.FBBannerPlacementID);
    out["FBInterstitialPlacementID"] = Value(values.FBInterstitialPlacementID);
    out["AdLocations"] = Value(values.AdLocations);
    out["BannerPreferences"] = Value(values.BannerPreferences);
    out["InterstitialPreferences"] = Value(values.InterstitialPreferences);
    out["RewardedVideoPreferences"] = Value(values.RewardedVideoPreferences);
    out["PrivacyURL"] = Value(values.PrivacyURL);
    // Three outcomes stay distinct here: true, false, and null when the parse never reached the
    // switch.
    out["IsCrossPromoEnaled"] = values.IsCrossPromoEnaled ? nlohmann::ordered_json(*values.IsCrossPromoEnaled) : nullptr;
    return out;
}

// A section is an object or a string holding one, as the reader takes it.
std::optional<nlohmann::ordered_json> Section(const nlohmann::ordered_json& parent, std::string_view key) {
    // Missing key, wrong type and unparsable text all come back as nullopt, so a caller can't tell
    // which it was.
    const auto found = parent.find(key);
    if (found == parent.end()) return std::nullopt;
    if (found->is_object()) return *found;
    if (!found->is_string()) return std::nullopt;
    // The false turns exceptions off: malformed text yields a discarded value, which the next line
    // tests. A string holding {"a":1} passes, one holding [1] does not.
    auto inner = nlohmann::ordered_json::parse(found->get<std::string>(), nullptr, false);
    if (inner.is_discarded() || !inner.is_object()) return std::nullopt;
    return inner;
}

// The cross-promotion switch's text form as the reader sees it (only "true" turns it on).
std::optional<std::string> CrossPromoText(const std::string& documentText) {
    const auto document = nlohmann::ordered_json::parse(documentText, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const auto platform = Section(document, AdsSDK::AdKeysReader::PLATFORM_KEY);
    // The ternary keeps an empty platform from being dereferenced.
    const auto utils = platform ? Section(*platform, AdsSDK::AdKeysReader::UTILS_KEY) : std::nullopt;
    if (!utils) return std::nullopt;
    const auto value = utils->find("crosspromo");
    // An absent or null switch has no text form, so Warnings says nothing about it.
    if (value == utils->end() || value->is_null()) return std::nullopt;
    return engine::JsonTextForm(*value);
}

// What the game would read quietly as "off" or as nothing: each such value is
// legal for the reader, and almost never what the author meant.
std::vector<std::string> Warnings(const std::string& documentText, const AdsSDK::AdKeysValues& values) {
    std::vector<std::string> warnings;
    // The comparison is exact and case-sensitive: a text form of True equals neither word and gets
    // a warning, while a plain false is taken as deliberate.
    if (const auto text = CrossPromoText(documentText); text && *text != "true" && *text != "false")
        warnings.push_back("\"crosspromo\" is " + nlohmann::json(*text).dump() +
                           ": only the text \"true\" turns cross-promotion on, so it reads as off");
    // Pointers avoid copying the lists; they stay valid because values outlives this array.
    const std::pair<const char*, const std::optional<std::string>*> lists[] = {
        {"banner", &values.BannerPreferences},
        {"interstitial", &values.InterstitialPreferences},
        {"rewardedVideo", &values.RewardedVideoPreferences}};
    for (const auto& [name, list] : lists) {
        // One star follows the pointer and the test is on the optional: a list the parse never
        // reached is skipped, and **list below is its text.
        if (!*list) continue;
        for (const std::string_view entry : AdsSDK::SplitProviderList(**list)) {
            if (AdsSDK::AdsProviderFromName(entry)) continue;
            // Dumping as JSON adds quotes and escapes, which makes a stray blank or tab visible in
            // the message.
            const std::string quoted = nlohmann::json(std::string(entry)).dump();
            // The empty test must come first, since front() and back() on an empty view are
            // undefined. Only the ends are examined: " FB" counts as blank, "Unity Ads" does not.
            const bool blank = !entry.empty() && (entry.front() == ' ' || entry.back() == ' ' || entry.front() == '\t' ||
                                                  entry.back() == '\t');
            warnings.push_back(std::string("provider list \"") + name + "\": entry " + quoted +
                               (blank ? " has a blank around it and matches no network"
                                      : " names no network (Admob, Chartboost, UnityAds, AppLovin, FB)"));
        }
    }
    if (values.AdLocations) {
        bool any = false;
        // One listed location is enough to keep quiet; once any is true, the short circuit skips
        // the remaining lookups.
        for (const Location location : AdsSDK::ALL_LOCATIONS) any = any || AdsSDK::IsLocationListed(*values.AdLocations, location);
        if (!any)
            warnings.push_back("\"location\" " + nlohmann::json(*values.AdLocations).dump() +
                               " names no location, so no interstitial is ever asked for");
    }
    return warnings;
}

}  // namespace

void RegisterAdKeysCommand(CLI::App& app) {
    CLI::App* adkeys = app.add_subcommand("adkeys", "Check an ad configuration document");
    adkeys->require_subcommand(1);
    // The callback runs during parsing, after this function has returned, so the option targets
    // live on the heap and the lambda's copies of the pointers keep them alive.
    auto file = std::make_shared<std::string>();
    auto strict = std::make_shared<bool>(false);
    CLI::App* check = adkeys->add_subcommand("check", "Parse FILE as the \"AdKeys\" document and print the values read");
    AddAssetsOption(*check);
    check->footer("Example: outpost adkeys check assets/Resources/AdKeys.json");
    check->add_option("FILE", *file, "The document")->required();
    check->add_flag("--strict", *strict, "Treat warnings (values the game would quietly read as off) as an error");
    check->callback([file, strict] {
        const std::string text = ReadDocumentText(*file);
        const AdsSDK::AdKeysParseResult result = AdsSDK::AdKeysReader::Parse(text);
        // Printed before the error is checked, so a broken document still shows the values read up
        // to the failure.
        std::cout << Properties(result.values).dump(2) << '\n';
        // Throwing here means warnings are worked out only for a document that parsed without
        // error.
        if (result.error) throw CommandFailure(*result.error);
        const std::vector<std::string> warnings = Warnings(text, result.values);
        // Warnings go to standard error, leaving standard output as pure JSON for a pipe.
        for (const std::string& warning : warnings) std::cerr << "outpost: warning: " << *file << ": " << warning << '\n';
        // Thrown only after every warning is printed; without --strict the same warnings leave the
        // command successful.
        if (*strict && !warnings.empty()) throw CommandFailure(std::to_string(warnings.size()) + " warning(s) under --strict");
    });
}

}  // namespace outpost
