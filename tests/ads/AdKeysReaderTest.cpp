// The "AdKeys" document as the ad layer reads it: text forms, sections given
// as JSON text, a parse that stops at a missing key keeping what it read.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/AdKeysReader.h"
#include "analytics/AdsProvider.h"
#include "ads/Location.h"

using AdsSDK::AdKeysParseResult;
using AdsSDK::AdKeysReader;
using AdsSDK::AdKeysValues;
using AdsSDK::AdsProvider;
using Json = nlohmann::ordered_json;
using AdsSDK::Location;

namespace {

// The well-formed document that most tests copy and then damage in one place. Its sixteen values
// all differ, so a value landing in the wrong field shows up as a mismatch. The crosspromo value
// is the string "true", not a JSON boolean.
Json CompleteDocument() {
    return Json::parse(R"({
      "android": {
        "adKeys": {"admobAppId": "app", "admobBanner": "banner", "admobInterstitial": "inter",
                   "admobRewardedVideo": "rewarded", "chartboostAppID": "cbId", "chartboostAppSig": "cbSig",
                   "unityAds": "unity", "appLovinAppID": "lovin"},
        "adPreferences": {"banner": "Admob,AppLovin", "interstitial": "AppLovin,Admob,UnityAds",
                          "rewardedVideo": "UnityAds,AppLovin,Admob"},
        "adPlacements": {"fbBannerPlacement": "fbBanner", "fbInterstitialPlacement": "fbInter",
                         "location": "PlayNext,Back,Paused,LevelFailed,LevelClear,MainMenu"},
        "utils": {"privacyurl": "https://example.org/privacy", "crosspromo": "true"}
      }
    })");
}

// Written out by hand, not derived from the document, so that it checks the reader independently.
// Designated initialisers must follow the order in which AdKeysValues declares its fields, which
// is not the order in which the reader takes the keys: UnityAdsID stands before the Chartboost
// fields here and after them in KEYS_IN_ORDER.
AdKeysValues CompleteValues() {
    return AdKeysValues{.AdmobAppID = "app",
                        .AdmobBannerID = "banner",
                        .AdmobInterstitialID = "inter",
                        .AdmobRewardedVideoID = "rewarded",
                        .UnityAdsID = "unity",
                        .ChartboostAppID = "cbId",
                        .ChartboostAppSignature = "cbSig",
                        .ApplovinAppID = "lovin",
                        .FBBannerPlacementID = "fbBanner",
                        .FBInterstitialPlacementID = "fbInter",
                        .AdLocations = "PlayNext,Back,Paused,LevelFailed,LevelClear,MainMenu",
                        .BannerPreferences = "Admob,AppLovin",
                        .InterstitialPreferences = "AppLovin,Admob,UnityAds",
                        .RewardedVideoPreferences = "UnityAds,AppLovin,Admob",
                        .PrivacyURL = "https://example.org/privacy",
                        .IsCrossPromoEnaled = true};
}

// Goes through text so that the tests exercise the reader's own parsing. Cases that are not valid
// JSON cannot be built as a Json and call AdKeysReader::Parse directly.
AdKeysParseResult Parse(const Json& document) { return AdKeysReader::Parse(document.dump()); }

// Section, key and the value it fills, in the order the reader takes them.
struct KeyInOrder {
    const char* section;
    const char* key;
    // Points at the optional string the key fills. It is nullptr for crosspromo, which fills a
    // bool and has to be handled apart wherever the table is walked.
    std::optional<std::string> AdKeysValues::*stringValue;
};

// The positions carry meaning: adKeys holds 0 to 7, adPreferences 8 to 10, adPlacements 11 to 13
// and utils 14 and 15. ValuesBefore counts in them, and MissingSectionStopsBeforeItsValues writes
// the section starts 0, 8, 11 and 14 as numbers, so a key added here shifts those too.
const std::vector<KeyInOrder> KEYS_IN_ORDER = {
    {"adKeys", "admobAppId", &AdKeysValues::AdmobAppID},
    {"adKeys", "admobBanner", &AdKeysValues::AdmobBannerID},
    {"adKeys", "admobInterstitial", &AdKeysValues::AdmobInterstitialID},
    {"adKeys", "admobRewardedVideo", &AdKeysValues::AdmobRewardedVideoID},
    {"adKeys", "chartboostAppID", &AdKeysValues::ChartboostAppID},
    {"adKeys", "chartboostAppSig", &AdKeysValues::ChartboostAppSignature},
    {"adKeys", "unityAds", &AdKeysValues::UnityAdsID},
    {"adKeys", "appLovinAppID", &AdKeysValues::ApplovinAppID},
    {"adPreferences", "banner", &AdKeysValues::BannerPreferences},
    {"adPreferences", "interstitial", &AdKeysValues::InterstitialPreferences},
    {"adPreferences", "rewardedVideo", &AdKeysValues::RewardedVideoPreferences},
    {"adPlacements", "fbBannerPlacement", &AdKeysValues::FBBannerPlacementID},
    {"adPlacements", "fbInterstitialPlacement", &AdKeysValues::FBInterstitialPlacementID},
    {"adPlacements", "location", &AdKeysValues::AdLocations},
    {"utils", "privacyurl", &AdKeysValues::PrivacyURL},
    {"utils", "crosspromo", nullptr},
};

// The complete values up to (not including) position `stop`, null after it.
AdKeysValues ValuesBefore(std::size_t stop) {
    const AdKeysValues complete = CompleteValues();
    // Starts from the defaults, so whatever lies at or after the stop keeps its default. With stop
    // 9, for example, the eight ad keys and the banner preference are filled and the interstitial
    // preference is not.
    AdKeysValues expected;
    for (std::size_t i = 0; i < stop && i < KEYS_IN_ORDER.size(); ++i) {
        if (KEYS_IN_ORDER[i].stringValue) {
            expected.*KEYS_IN_ORDER[i].stringValue = complete.*KEYS_IN_ORDER[i].stringValue;
        } else {
            expected.IsCrossPromoEnaled = complete.IsCrossPromoEnaled;
        }
    }
    return expected;
}

}  // namespace

TEST(AdKeysReader, CompleteDocumentFillsAllSixteenValues) {
    const AdKeysParseResult result = Parse(CompleteDocument());
    // The streamed message is evaluated only when the check fails, which is exactly when there is
    // an error to dereference.
    EXPECT_TRUE(result.Complete()) << *result.error;
    EXPECT_EQ(result.values, CompleteValues());
}

// Every case parses completely; a value other than "true" turns the feature off and is not an
// error. Case and leading spaces count. The JSON boolean true is off as well, because its text
// form is "True", as ValuesAreTakenThroughTheirTextForm shows.
TEST(AdKeysReader, CrossPromoIsOnOnlyForTheExactStringTrue) {
    const std::vector<std::pair<Json, bool>> cases = {
        {"true", true}, {"True", false}, {"TRUE", false}, {"tRue", false}, {" true", false}, {"yes", false},
        {true, false},  {false, false},  {1, false},      {"false", false},
    };
    for (const auto& [value, enabled] : cases) {
        Json document = CompleteDocument();
        document["android"]["utils"]["crosspromo"] = value;
        const AdKeysParseResult result = Parse(document);
        EXPECT_TRUE(result.Complete()) << value.dump();
        EXPECT_EQ(result.values.IsCrossPromoEnaled, enabled) << value.dump();
    }
}

// Uses unityAds as the probe for how non-string values become text. A whole-number float loses its
// fraction (42.0 gives "42"), booleans are capitalised, and spaces in strings survive. Objects and
// arrays are written compactly with their member order kept, so "b" stays ahead of "a"; the
// ordered Json type keeps the test's own dump from sorting them first.
TEST(AdKeysReader, ValuesAreTakenThroughTheirTextForm) {
    const std::vector<std::pair<Json, std::string>> cases = {
        {"as is ", "as is "}, {1234567, "1234567"}, {-5, "-5"},     {42.0, "42"},    {1.5, "1.5"},
        {true, "True"},       {false, "False"},     {Json::parse(R"({"b":1,"a":[2]})"), R"({"b":1,"a":[2]})"},
        {Json::parse("[1,2]"), "[1,2]"},
    };
    for (const auto& [value, text] : cases) {
        Json document = CompleteDocument();
        document["android"]["adKeys"]["unityAds"] = value;
        const AdKeysParseResult result = Parse(document);
        EXPECT_TRUE(result.Complete()) << value.dump();
        EXPECT_EQ(result.values.UnityAdsID, text);
    }
}

// A section may be an object or a string holding the object's JSON. Both spellings have to give
// the same sixteen values.
TEST(AdKeysReader, SectionsGivenAsJsonTextParseLikeObjects) {
    Json document = CompleteDocument();
    for (const char* section : {"adKeys", "adPreferences", "adPlacements", "utils"}) {
        // The indented dump puts line breaks and spaces inside the string, so the inner parse is
        // tested on more than compact text.
        document["android"][section] = document["android"][section].dump(2);
    }
    const AdKeysParseResult inner = Parse(document);
    EXPECT_TRUE(inner.Complete());
    EXPECT_EQ(inner.values, CompleteValues());

    // Now android is itself a string whose four sections are still strings, so the reader has to
    // unwrap text inside text.
    document["android"] = document["android"].dump();
    const AdKeysParseResult outer = Parse(document);
    EXPECT_TRUE(outer.Complete());
    EXPECT_EQ(outer.values, CompleteValues());
}

// Puts unknown members at the root, in android and in each of the four sections. Two of them would
// matter under a known key: a null, which would stop the parse, and an object, which would be
// turned into text. Under unknown names neither has an effect.
TEST(AdKeysReader, ExtraMembersAnywhereAreIgnored) {
    Json document = CompleteDocument();
    document["ios"] = {{"adKeys", {{"admobAppId", "other"}}}};
    document["android"]["extra"] = {1, 2};
    document["android"]["adKeys"]["admobMediation"] = "x";
    document["android"]["adPreferences"]["native"] = "FB";
    document["android"]["adPlacements"]["fbNative"] = nullptr;
    document["android"]["utils"]["rateUrl"] = {{"a", 1}};
    const AdKeysParseResult result = Parse(document);
    EXPECT_TRUE(result.Complete());
    EXPECT_EQ(result.values, CompleteValues());
}

// Damages each of the sixteen keys in two ways, 32 documents in all, which pins down the reading
// order as well as the messages. Removing "banner" at position 8, for example, must keep the eight
// ad keys, leave everything from the banner preference on at its default, and report the key
// together with its section "adPreferences".
TEST(AdKeysReader, MissingOrNullKeyStopsTheParseKeepingEarlierValues) {
    for (std::size_t stop = 0; stop < KEYS_IN_ORDER.size(); ++stop) {
        const KeyInOrder& key = KEYS_IN_ORDER[stop];
        for (bool asNull : {false, true}) {
            SCOPED_TRACE(std::string(key.key) + (asNull ? " null" : " missing"));
            Json document = CompleteDocument();
            if (asNull) {
                document["android"][key.section][key.key] = nullptr;
            } else {
                document["android"][key.section].erase(key.key);
            }
            const AdKeysParseResult result = Parse(document);
            // An assertion, not an expectation, because the error is dereferenced below. Failing
            // it leaves the whole test, and the trace names the key and the kind of damage.
            ASSERT_FALSE(result.Complete());
            EXPECT_EQ(result.values, ValuesBefore(stop));
            const std::string expected = std::string(asNull ? "AdKeys: null value for key \"" : "AdKeys: missing key \"") +
                                         key.key + "\" in \"" + key.section + "\"";
            EXPECT_EQ(*result.error, expected);
        }
    }
}

// Sections are looked up as the parse reaches them, not checked up front: without "utils" the
// fourteen values of the other three sections are still kept. The number beside each section is
// the position of its first key in KEYS_IN_ORDER.
TEST(AdKeysReader, MissingSectionStopsBeforeItsValues) {
    const std::vector<std::pair<const char*, std::size_t>> sections = {{"adKeys", 0}, {"adPreferences", 8}, {"adPlacements", 11}, {"utils", 14}};
    for (const auto& [section, firstKey] : sections) {
        Json document = CompleteDocument();
        document["android"].erase(section);
        const AdKeysParseResult result = Parse(document);
        ASSERT_FALSE(result.Complete()) << section;
        // A missing section is reported like a missing key, with "android" as the place it was
        // looked for.
        EXPECT_EQ(*result.error, std::string("AdKeys: missing key \"") + section + "\" in \"android\"");
        EXPECT_EQ(result.values, ValuesBefore(firstKey)) << section;
    }
}

// Each document fails before the first value is read, so the values must equal a fresh
// AdKeysValues. The number 5 and the boolean true get different messages: "5" is valid JSON but
// not an object, while true has the text form "True", which is not JSON at all.
TEST(AdKeysReader, UnreadableDocumentsStopAtOnce) {
    // Brackets are balanced, so depth is the only thing wrong with this text. The last case below,
    // by contrast, is 100000 unclosed braces, and it must still be reported as too deep and not as
    // broken JSON.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "AdKeys: document is not JSON"},
        {"{\"android\":", "AdKeys: document is not JSON"},
        {"[1,2]", "AdKeys: document is not a JSON object"},
        {"{}", "AdKeys: missing key \"android\""},
        {"{\"android\":null}", "AdKeys: null value for key \"android\""},
        {"{\"android\":\"{not json\"}", "AdKeys: section \"android\" is not JSON"},
        {"{\"android\":5}", "AdKeys: section \"android\" is not a JSON object"},
        {"{\"android\":{\"adKeys\":[1]}}", "AdKeys: section \"adKeys\" is not a JSON object"},
        {"{\"android\":{\"adKeys\":true}}", "AdKeys: section \"adKeys\" is not JSON"},
        // Written back as text, this would recurse once per level.
        {"{\"android\":{\"adKeys\":" + deep + "}}", "AdKeys: document is nested too deeply"},
        {"{\"android\":\"" + std::string(100000, '{') + "\"}", "AdKeys: section \"android\" is nested too deeply"},
    };
    for (const auto& [text, error] : cases) {
        const AdKeysParseResult result = AdKeysReader::Parse(text);
        // The nested cases are more than 100000 characters long; the first 60 are enough to
        // identify one in a failure message.
        ASSERT_FALSE(result.Complete()) << text.substr(0, 60);
        EXPECT_EQ(*result.error, error) << text.substr(0, 60);
        EXPECT_EQ(result.values, AdKeysValues{});
    }
}

// Splitting happens at commas only, without trimming, and names are matched with case. " Admob",
// "admob" and "Admob " therefore name no provider but still take up their place in the list.
// "Admob,,Admob " has three entries, the middle one empty, and an empty list gives one empty
// entry, not none.
TEST(AdKeysReader, ProviderListEntriesMatchExactly) {
    const std::vector<std::pair<std::string, std::vector<std::optional<AdsProvider>>>> cases = {
        {"AppLovin,Admob,UnityAds", {AdsProvider::AppLovin, AdsProvider::Admob, AdsProvider::UnityAds}},
        {"AppLovin, Admob,UnityAds", {AdsProvider::AppLovin, std::nullopt, AdsProvider::UnityAds}},
        {"admob,Chartboost,FB", {std::nullopt, AdsProvider::Chartboost, AdsProvider::FB}},
        {"Admob,,Admob ", {AdsProvider::Admob, std::nullopt, std::nullopt}},
        {"", {std::nullopt}},
    };
    for (const auto& [list, providers] : cases) {
        std::vector<std::optional<AdsProvider>> found;
        for (std::string_view entry : AdsSDK::SplitProviderList(list)) found.push_back(AdsSDK::AdsProviderFromName(entry));
        EXPECT_EQ(found, providers) << list;
    }
}

// No separator is needed or interpreted: a location counts as listed when its name occurs anywhere
// in the text. "MainMenuXYZ" therefore lists MainMenu, and semicolons, spaces or bars work as well
// as commas. Case still matters, so "mainmenu" lists nothing.
TEST(AdKeysReader, LocationListIsASubstringTest) {
    using L = Location;
    const std::vector<std::pair<std::string, std::vector<L>>> cases = {
        {"LevelClear", {L::LevelClear}},
        {"MainMenuXYZ", {L::MainMenu}},
        {"PlayNext;Back Paused|LevelFailed", {L::PlayNext, L::Back, L::Paused, L::LevelFailed}},
        {"PlayNext,Back,Paused,LevelFailed,LevelClear,MainMenu", {L::PlayNext, L::Back, L::Paused, L::LevelFailed, L::LevelClear, L::MainMenu}},
        {"mainmenu,levelclear", {}},
        {"", {}},
    };
    for (const auto& [list, enabled] : cases) {
        std::vector<L> found;
        // Results are collected in the order of ALL_LOCATIONS, not in the order of the text, so
        // the expected vectors above must follow that order.
        for (L location : AdsSDK::ALL_LOCATIONS) {
            if (AdsSDK::IsLocationListed(list, location)) found.push_back(location);
        }
        EXPECT_EQ(found, enabled) << list;
    }
}

// Checks the asset itself, not the reader, so an edit to AdKeys.json that drops a key, misspells a
// provider or leaves out a location fails here.
TEST(AdKeysReader, ShippedDocumentParsesCompletely) {
    std::ifstream file(OUTPOST_SOURCE_DIR "/assets/Resources/AdKeys.json");
    // Stops here so that a wrong path is reported as a missing file and not as a document that is
    // not JSON.
    ASSERT_TRUE(file) << "AdKeys.json not found";
    std::stringstream text;
    text << file.rdbuf();
    const AdKeysParseResult result = AdKeysReader::Parse(text.str());
    // The dereferences of optional values below rely on this: they have a value only once the
    // parse has got through all the keys.
    ASSERT_TRUE(result.Complete()) << *result.error;
    EXPECT_TRUE(result.values.IsCrossPromoEnaled);
    for (const KeyInOrder& key : KEYS_IN_ORDER) {
        if (key.stringValue) {
            EXPECT_FALSE((result.values.*key.stringValue)->empty()) << key.key;
        }
    }
    // Every entry of the three orders names a provider, and the kinds use only the networks that serve them.
    const std::vector<std::pair<std::optional<std::string>, std::vector<AdsProvider>>> orders = {
        {result.values.BannerPreferences, {AdsProvider::Admob, AdsProvider::AppLovin}},
        {result.values.InterstitialPreferences, {AdsProvider::Admob, AdsProvider::AppLovin, AdsProvider::UnityAds}},
        {result.values.RewardedVideoPreferences, {AdsProvider::UnityAds, AdsProvider::AppLovin, AdsProvider::Admob}},
    };
    // The lists may hold any selection of their usable networks in any order; what fails is an
    // entry that names no provider or one outside that kind's set. UnityAds, for instance, is
    // accepted for interstitials and rewarded videos but not for banners.
    for (const auto& [list, usable] : orders) {
        for (std::string_view entry : AdsSDK::SplitProviderList(*list)) {
            const std::optional<AdsProvider> provider = AdsSDK::AdsProviderFromName(entry);
            // Must end the test on failure, since the next line dereferences the provider.
            ASSERT_TRUE(provider) << entry;
            EXPECT_NE(std::find(usable.begin(), usable.end(), *provider), usable.end()) << entry;
        }
    }
    // Every known location has to be listed, so adding one to ALL_LOCATIONS also means adding its
    // name to the asset.
    for (Location location : AdsSDK::ALL_LOCATIONS) EXPECT_TRUE(AdsSDK::IsLocationListed(*result.values.AdLocations, location));
}
