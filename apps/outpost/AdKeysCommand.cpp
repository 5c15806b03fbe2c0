// `outpost adkeys check`: reads a document as the game's ad layer does and
// shows how far it got, so a broken "AdKeys" is caught before it ships.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "ads/AdKeysReader.h"

namespace outpost {
namespace {

nlohmann::ordered_json Value(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The sixteen properties of the holder, in its order; null for what the parse never reached.
nlohmann::ordered_json Properties(const AdsSDK::AdKeysValues& values) {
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
    out["IsCrossPromoEnaled"] = values.IsCrossPromoEnaled ? nlohmann::ordered_json(*values.IsCrossPromoEnaled) : nullptr;
    return out;
}

}  // namespace

void RegisterAdKeysCommand(CLI::App& app) {
    CLI::App* adkeys = app.add_subcommand("adkeys", "Check an ad configuration document");
    adkeys->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    CLI::App* check = adkeys->add_subcommand("check", "Parse FILE as the \"AdKeys\" document and print the values read");
    AddAssetsOption(*check);
    check->footer("Example: outpost adkeys check assets/Resources/AdKeys.json");
    check->add_option("FILE", *file, "The document")->required();
    check->callback([file] {
        const std::string text = ReadFileText(*file);
        const AdsSDK::AdKeysParseResult result = AdsSDK::AdKeysReader::Parse(text);
        std::cout << Properties(result.values).dump(2) << '\n';
        if (result.error) throw CommandFailure(*result.error);
    });
}

}  // namespace outpost
