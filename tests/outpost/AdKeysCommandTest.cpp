// `outpost adkeys check`: the sixteen values as the game would hold them,
// and how far a broken document got.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "RunTool.h"
#include "support/TempDir.h"

using Json = nlohmann::ordered_json;
using outpost_tests::RunTool;
using outpost_tests::ToolRun;

namespace {

// Runs the tool on ad key documents and judges it by exit status, error text and the JSON it
// prints. One test takes the shipped document, one takes documents that stop the reader part way
// or at once, and the last takes documents that read without error but deserve a warning. This
// list is the yardstick for the first two: Names pulls the printed names out and the vectors are
// compared whole, so a name added, dropped, respelt or moved fails. A property the reader did not
// reach must still be printed, as null.
const std::vector<std::string> PROPERTIES = {
    "AdmobAppID",          "AdmobBannerID",       "AdmobInterstitialID",     "AdmobRewardedVideoID",
    "UnityAdsID",          "ChartboostAppID",     "ChartboostAppSignature",  "ApplovinAppID",
    "FBBannerPlacementID", "FBInterstitialPlacementID", "AdLocations",       "BannerPreferences",
    "InterstitialPreferences", "RewardedVideoPreferences", "PrivacyURL",     "IsCrossPromoEnaled",
};

// Keeps the printed order only because Json is ordered_json; plain nlohmann::json sorts its keys,
// and the comparison with PROPERTIES would then fail on order alone.
std::vector<std::string> Names(const Json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items()) names.push_back(name);
    return names;
}

}  // namespace

TEST(AdKeysCommand, ShippedDocumentPrintsEveryValue) {
    const ToolRun run = RunTool({"adkeys", "check", OUTPOST_SOURCE_DIR "/assets/Resources/AdKeys.json"});
    // Stops here on failure, since Json::parse throws on output that is no JSON and the error text
    // would then go unseen.
    ASSERT_EQ(run.status, 0) << run.err;
    const Json printed = Json::parse(run.out);
    EXPECT_EQ(Names(printed), PROPERTIES);
    EXPECT_EQ(printed["AdmobAppID"], "ca-app-pub-3940256099942544~3347511713");
    EXPECT_EQ(printed["AdLocations"], "PlayNext,Back,Paused,LevelFailed,LevelClear,MainMenu");
    EXPECT_EQ(printed["IsCrossPromoEnaled"], true);
    // Covers the properties not compared by value above: none may be left null after a full read.
    for (const auto& [name, value] : printed.items()) EXPECT_FALSE(value.is_null()) << name;
}

TEST(AdKeysCommand, StoppedParseShowsNullsWhereItNeverGot) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "AdKeys.json").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // tool opens it. "adPreferences" ends after "interstitial", which is where the reader must
    // stop, and "unityAds" is a number on purpose.
    std::ofstream(path) << R"({"android":{
        "adKeys":{"admobAppId":"app","admobBanner":"b","admobInterstitial":"i","admobRewardedVideo":"r",
                  "chartboostAppID":"c","chartboostAppSig":"s","unityAds":12345,"appLovinAppID":"l"},
        "adPreferences":{"banner":"Admob","interstitial":"Admob, AppLovin"}}})";
    const ToolRun run = RunTool({"adkeys", "check", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing key \"rewardedVideo\" in \"adPreferences\""), std::string::npos) << run.err;
    // A failed check still prints its JSON: what was read before the stop keeps its value and the
    // rest is null.
    const Json printed = Json::parse(run.out);
    EXPECT_EQ(Names(printed), PROPERTIES);
    // The document holds the number 12345; the property holds it as text.
    EXPECT_EQ(printed["UnityAdsID"], "12345");
    EXPECT_EQ(printed["InterstitialPreferences"], "Admob, AppLovin");
    // Nulls do not follow the printed order: FBBannerPlacementID is null although
    // InterstitialPreferences, printed after it, is filled.
    for (const char* unread : {"RewardedVideoPreferences", "FBBannerPlacementID", "AdLocations", "PrivacyURL", "IsCrossPromoEnaled"}) {
        EXPECT_TRUE(printed[unread].is_null()) << unread;
    }

    // Opening the same path again truncates it, so nothing of the earlier document is left to be
    // read.
    std::ofstream(path) << "not json";
    const ToolRun broken = RunTool({"adkeys", "check", path});
    EXPECT_EQ(broken.status, 1);
    const Json nothingRead = Json::parse(broken.out);
    EXPECT_EQ(Names(nothingRead), PROPERTIES);
    for (const auto& [name, value] : nothingRead.items()) EXPECT_TRUE(value.is_null()) << name;

    const ToolRun missing = RunTool({"adkeys", "check", (dir.Path() / "none.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

namespace {

// Values the reader takes as they are but that switch a feature off quietly.
TEST(AdKeysCommandWarnings, QuietlyOffValuesAreWarnedOfAndStrictFailsOnThem) {
    // Each case changes one value of the shipped document, then runs the check twice on the same
    // file: a warning alone leaves status 0, and --strict turns it into 1.
    testing_support::TempDir dir;
    std::ifstream shipped(OUTPOST_SOURCE_DIR "/assets/Resources/AdKeys.json");
    const Json original = Json::parse(shipped);
    struct Case {
        const char* section;
        const char* key;
        Json value;
        const char* says;
    };
    // The first two rows show that neither the boolean true nor "True" counts as the text "true".
    // In the third, "AppLovin, Admob" is split at the comma with the blank kept, so the second
    // name is " Admob".
    const Case cases[] = {
        {"utils", "crosspromo", true, "only the text \"true\" turns cross-promotion on"},
        {"utils", "crosspromo", "True", "only the text \"true\""},
        {"adPreferences", "banner", "AppLovin, Admob", "\" Admob\" has a blank around it"},
        {"adPreferences", "interstitial", "AppLovin,Mopub", "\"Mopub\" names no network"},
        {"adPlacements", "location", "Everywhere", "names no location"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's change from leaking into the next.
        Json document = original;
        // operator[] adds a key that is not there, so a misspelt section or key in the table would
        // extend the document instead of replacing the shipped value.
        document["android"][c.section][c.key] = c.value;
        const std::string path = (dir.Path() / "AdKeys.json").string();
        std::ofstream(path, std::ios::trunc) << document.dump(2);
        const ToolRun run = RunTool({"adkeys", "check", path});
        EXPECT_EQ(run.status, 0) << c.key;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(RunTool({"adkeys", "check", "--strict", path}).status, 1) << c.key;
    }
    // The counterpart to the cases: the unchanged document passes --strict with empty error
    // output, so the warnings above come from the changed values.
    const ToolRun clean = RunTool({"adkeys", "check", "--strict", OUTPOST_SOURCE_DIR "/assets/Resources/AdKeys.json"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "") << "the shipped document has nothing to warn of";
}

}  // namespace
