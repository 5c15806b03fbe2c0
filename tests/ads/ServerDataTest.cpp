// The ad configuration's loader in a running engine: the shipped resource
// into the holder, a document that stops half-way, the shared instance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdKeysController.h"
#include "ads/ServerData.h"
#include "engine/core/Ref.h"
#include "support/EngineFixture.h"

using AdsSDK::AdKeysController;
using AdsSDK::AdKeysError;
using AdsSDK::ServerData;
using AdsSDK::Location;

namespace {

// The values under test sit in static members of AdKeysController, so the fixture clears them on
// both sides of the engine's life. Tests create the component themselves and call Init or a single
// parser, then read the result from the holder.
class ServerDataTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // Comes before the engine starts, so values left by an earlier test cannot pass for values
        // read by this one.
        AdKeysController::Reset();
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        AdKeysController::Reset();
    }

    // The new component is already the shared instance when this returns, but the holder stays
    // empty until the test calls Init or a parser.
    ServerData& MakeServerData() { return Make("AdsServerData").AddComponent<ServerData>(); }
};

// Assets of the test's own, with the given AdKeys text (none for nullptr).
class OwnAssets : public ServerDataTest {
protected:
    // Keeps the base settings and swaps in the temporary directory, which has no AdKeys resource
    // until WriteAdKeys puts one there.
    engine::EngineSettings Settings() const override {
        engine::EngineSettings settings = EngineTest::Settings();
        settings.assetsDir = assets_.Path();
        return settings;
    }
    // Must run before Init. The unnamed stream closes at the end of its statement, so the whole
    // text is in the file when this returns.
    void WriteAdKeys(const std::string& text) {
        std::filesystem::create_directories(assets_.Path() / "Resources");
        std::ofstream(assets_.Path() / "Resources" / "AdKeys.json") << text;
    }
    testing_support::TempDir assets_;
};

}  // namespace

TEST_F(ServerDataTest, InitReadsTheShippedDocumentIntoTheHolder) {
    ServerData& serverData = MakeServerData();
    ASSERT_EQ(ServerData::SharedInstance(), &serverData);
    serverData.Init();
    EXPECT_EQ(AdKeysController::AdmobAppID, "ca-app-pub-3940256099942544~3347511713");
    EXPECT_EQ(AdKeysController::AdmobInterstitialID, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(AdKeysController::InterstitialPreferences, "AppLovin,Admob,UnityAds");
    EXPECT_TRUE(AdKeysController::IsCrossPromoEnaled);
    for (Location location : AdsSDK::ALL_LOCATIONS) EXPECT_TRUE(AdKeysController::IsLocationEnabled(location));
}

TEST_F(OwnAssets, MissingResourceFailsAndStoresNothing) {
    ServerData& serverData = MakeServerData();
    EXPECT_THROW(serverData.Init(), AdKeysError);
    EXPECT_EQ(AdKeysController::AdmobAppID, "");
    EXPECT_FALSE(AdKeysController::IsCrossPromoEnaled);
}

TEST_F(OwnAssets, DocumentThatStopsKeepsWhatWasReadBeforeIt) {
    // The value of adPreferences is itself JSON inside a string, hence the escaped quotes.
    // adPlacements lacks "location", while the utils section after it is complete, so an empty
    // utils result can come only from reading having stopped.
    WriteAdKeys(R"({"android":{
        "adKeys":{"admobAppId":"app","admobBanner":"banner","admobInterstitial":"inter","admobRewardedVideo":"rv",
                  "chartboostAppID":"cb","chartboostAppSig":"sig","unityAds":"unity","appLovinAppID":"lovin"},
        "adPreferences":"{\"banner\":\"Admob\",\"interstitial\":\"Admob\",\"rewardedVideo\":\"UnityAds\"}",
        "adPlacements":{"fbBannerPlacement":"fbB","fbInterstitialPlacement":"fbI"},
        "utils":{"privacyurl":"https://example.org/p","crosspromo":"true"}}})");
    ServerData& serverData = MakeServerData();
    try {
        serverData.Init();
        // Reached only if Init returns normally; without it a load that raised no error would go
        // on to the checks below.
        FAIL() << "no error";
    } catch (const AdKeysError& error) {
        EXPECT_STREQ(error.what(), "AdKeys: missing key \"location\" in \"adPlacements\"");
    }
    EXPECT_EQ(AdKeysController::ApplovinAppID, "lovin");
    // Comes from the nested adPreferences text, which shows that the inner document was parsed
    // before the fault.
    EXPECT_EQ(AdKeysController::RewardedVideoPreferences, "UnityAds");
    // Stored from the same section that fails: the fields ahead of the missing key are kept, not
    // rolled back.
    EXPECT_EQ(AdKeysController::FBInterstitialPlacementID, "fbI");
    EXPECT_EQ(AdKeysController::AdLocations, "");
    // The document does hold a privacyurl and a crosspromo of "true", but the error in
    // adPlacements ends the load before utils.
    EXPECT_EQ(AdKeysController::PrivacyURL, "");
    EXPECT_FALSE(AdKeysController::IsCrossPromoEnaled);
    for (Location location : AdsSDK::ALL_LOCATIONS) EXPECT_FALSE(AdKeysController::IsLocationEnabled(location));
}

TEST_F(ServerDataTest, SectionParsersStoreWhatTheyReadUpToTheFault) {
    ServerData& serverData = MakeServerData();
    // One name in "location" switches on that location alone: LevelClear becomes enabled and
    // MainMenu stays off.
    serverData.ParsePlacements(R"({"fbBannerPlacement":"b","fbInterstitialPlacement":"i","location":"LevelClear"})");
    EXPECT_TRUE(AdKeysController::IsLocationEnabled(Location::LevelClear));
    EXPECT_FALSE(AdKeysController::IsLocationEnabled(Location::MainMenu));

    // The null crosspromo raises the error after privacyurl has been stored, so the address ending
    // in /p remains and the flag stays false. The next call replaces both.
    EXPECT_THROW(serverData.ParseUtils(R"({"privacyurl":"https://example.org/p","crosspromo":null})"), AdKeysError);
    EXPECT_EQ(AdKeysController::PrivacyURL, "https://example.org/p");
    EXPECT_FALSE(AdKeysController::IsCrossPromoEnaled);
    serverData.ParseUtils(R"({"privacyurl":"https://example.org/q","crosspromo":"true"})");
    EXPECT_TRUE(AdKeysController::IsCrossPromoEnaled);

    EXPECT_THROW(serverData.ParseKeys("not json"), AdKeysError);
    EXPECT_THROW(serverData.ParseData(R"({"adKeys":{}})"), AdKeysError);
    EXPECT_EQ(AdKeysController::AdmobAppID, "");
}

TEST_F(ServerDataTest, ALaterInstanceDestroysItsOwnObject) {
    ServerData& first = MakeServerData();
    engine::GameObject& secondObject = Make("SecondServerData");
    // Taken before the component is added, because adding it destroys the object. From then on the
    // plain reference must not be used, and the Ref tells of the destruction by testing false.
    engine::Ref<engine::GameObject> second(&secondObject);
    secondObject.AddComponent<ServerData>();
    EXPECT_FALSE(second);
    EXPECT_EQ(ServerData::SharedInstance(), &first);
}
