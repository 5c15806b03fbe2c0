// Ads through the scenes, as a player meets them: taps while a video covers
// the screen, a network that cannot show what it loaded, and a declined consent.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "data/Profile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "support/GameFixture.h"
#include "support/TraceCapture.h"

using data::Profile;
using content::GameData;

namespace {

// Plays ad scenarios against simulated networks and checks the player's pay, the ad counters and
// the trace. ChangeData scripts the networks while SetUp builds the game, ToMenu then runs to the
// menu and fetches the ads manager, and Tap presses buttons below this canvas path. The trace
// belongs to the fixture, so it outlives a TearDown and SetUp made inside a test.
constexpr const char* ADS_FLOW_SCREENS = "UIManager/Canvas/";

class AdsFlow : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override {
        data.configuration["isCrossPromoEnabled"] = false;
        // A load answers after 0.5 and an ad leaves after 3. The 1 second wait in ToMenu and the
        // 3.5 and 4 second waits in the tests rely on these numbers, so change them together.
        for (const char* network : {"admob", "unityads", "applovin"})
            data.document["simulation"][network] = {{"fill", "always"}, {"loadDelay", 0.5}, {"closeAfter", 3}};
        if (unityFailsToShow) data.document["simulation"]["unityads"]["ending"] = "failed";
    }
    void ToMenu(bool firstStart = false) {
        if (!firstStart) engine::PlayerPrefs::SetInt("Tutorial", 0);
        ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
        RunSeconds(1.0);  // the networks' first loads have answered
        ads = AdsSDK::AdsManager::SharedInstance();
        ASSERT_NE(ads, nullptr);
    }
    // False stands for a missing object, an object without a Button and a refused click alike, so
    // a refusal proves something only beside a tap on the same path that worked.
    bool Tap(const std::string& path) {
        auto* object = engine::GameObject::Find(ADS_FLOW_SCREENS + path);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->Click();
    }
    int AdStarts() const {
        int starts = 0;
        for (const auto& line : trace.OfKind("analytics")) starts += line["event"] == "ad_start";
        return starts;
    }

    testing_support::TraceCapture trace;
    AdsSDK::AdsManager* ads = nullptr;
    bool unityFailsToShow = false;
};

TEST_F(AdsFlow, TapsUnderAVideoLandOnTheVideoAndItPaysOnce) {
    ToMenu();
    const int cash = Profile::Cash();
    // Three taps in one frame: the first starts a video, which covers the menu.
    EXPECT_TRUE(Tap("MainMenu/EarnCashButton"));
    EXPECT_FALSE(Tap("MainMenu/EarnCashButton"));
    EXPECT_FALSE(Tap("MainMenu/EarnCashButton"));
    EXPECT_FALSE(Tap("MainMenu/PlayButton")) << "nothing under the video can be pressed";
    PressBack();
    RunFrames(1);
    EXPECT_TRUE(engine::GameObject::Find(std::string(ADS_FLOW_SCREENS) + "MainMenu")) << "the back key went to the video";
    EXPECT_EQ(ads->counters.rewardedRequests, 1);
    EXPECT_EQ(ads->counters.rewardedShown[0] + ads->counters.rewardedShown[1] + ads->counters.rewardedShown[2], 1);
    RunSeconds(3.5);
    EXPECT_FALSE(ads->IsShowingAd());
    EXPECT_EQ(Profile::Cash(), cash + data_.configuration["videoReward"].get<int>());
    EXPECT_EQ(AdStarts(), 1);
    EXPECT_TRUE(Tap("MainMenu/EarnCashButton")) << "the menu takes taps again";
}

TEST_F(AdsFlow, AVideoTheNetworkCouldNotShowIsNotCountedAndTheNextNetworkShowsOne) {
    // SetUp has already run with the flag still false; the restart makes ChangeData read it again
    // as true.
    unityFailsToShow = true;
    TearDown();
    SetUp();
    ToMenu();
    const int cash = Profile::Cash();
    ASSERT_TRUE(Tap("MainMenu/EarnCashButton"));
    // No frame runs between the tap and these counters, so the failure and the move to the next
    // network happen within the click itself. Index 2 is UnityAds and index 1 AppLovin.
    EXPECT_EQ(ads->counters.rewardedFailed, (std::array<int, 3>{0, 0, 1})) << "UnityAds, first in the order, failed";
    EXPECT_EQ(ads->counters.rewardedShown, (std::array<int, 3>{0, 1, 0})) << "AppLovin showed the video";
    RunSeconds(3.5);
    EXPECT_EQ(Profile::Cash(), cash + data_.configuration["videoReward"].get<int>());
    const auto events = trace.OfKind("analytics");
    std::vector<std::string> networks;
    for (const auto& line : events)
        if (line["event"] == "ad_start") networks.push_back(line["params"].value("network", ""));
    EXPECT_EQ(networks, std::vector<std::string>{"applovin"});
}

TEST_F(AdsFlow, ADeclinedConsentRidesOnEveryLaterRequestToEveryNetwork) {
    ToMenu(true);
    ASSERT_TRUE(Tap("WelcomeDialog/ClaimButton"));
    // Marks where the ad lines from before the answer end; the load check below starts at this
    // index.
    const std::size_t before = trace.OfKind("ad").size();
    ASSERT_TRUE(Tap("PrivacyPolicyDialog/NoButton"));
    // At once, on the networks that hold consent for the run.
    std::vector<std::string> told;
    for (const auto& line : trace.OfKind("ad"))
        if (line["action"] == "set") told.push_back(line["network"].get<std::string>() + " " + line["detail"].get<std::string>());
    // The list holds the set lines of the whole run, so the answer's own are the last two. The
    // size check also keeps end() - 2 inside the vector.
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ((std::vector<std::string>(told.end() - 2, told.end())),
              (std::vector<std::string>{"UnityAds consent=false", "AppLovin false"}));

    // Then a run of menus: an interstitial, a video, banners, and the refills after them.
    RunFrames(1);
    ASSERT_TRUE(Tap("MainMenu/PlayButton"));
    RunSeconds(4.0);
    ASSERT_TRUE(Tap("GunSkinStore/BackButton"));
    RunSeconds(4.0);
    ASSERT_TRUE(Tap("MainMenu/EarnCashButton"));
    RunSeconds(4.0);
    const auto lines = trace.OfKind("ad");
    int admobLoads = 0;
    for (std::size_t i = before; i < lines.size(); ++i) {
        if (lines[i]["network"] != "AdMob" || lines[i]["action"] != "load") continue;
        ++admobLoads;
        EXPECT_NE(lines[i]["detail"].get<std::string>().find("npa=1"), std::string::npos) << lines[i].dump();
    }
    // Without a minimum, the loop above would also pass on a run that loaded nothing.
    EXPECT_GE(admobLoads, 4);
}

}  // namespace
