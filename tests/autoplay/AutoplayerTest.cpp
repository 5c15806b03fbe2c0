// The autoplayer presses only what a person could press, and plays the store
// visit as a person would make it.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "autoplay/Autoplayer.h"
#include "autoplay/PlaySession.h"
#include "engine/core/Debug.h"
#include "support/GameFixture.h"
#include "support/Files.h"
#include "support/TempDir.h"

using autoplay::Autoplayer;
using content::GameData;

namespace {

constexpr const char* SCREENS = "UIManager/Canvas/";
std::string Screen(const std::string& path) { return SCREENS + path; }

// Walks one menu through the states that cover it, asking at each whether a button can be pressed.
// The order matters, because each dialog has to be dismissed before the next state can be reached.
class AutoplayerReach : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override { data.configuration["isCrossPromoEnabled"] = false; }
};

TEST_F(AutoplayerReach, OnlyWhatAPersonCouldPressOnTheMenu) {
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
    EXPECT_FALSE(Autoplayer::CanPress(Screen("MainMenu/StoreButton")))
        << "the menu scene is built but its first frame has not run: its screens are not set up yet";
    RunFrames(1);
    ASSERT_NE(engine::GameObject::Find(Screen("WelcomeDialog")), nullptr);
    EXPECT_FALSE(Autoplayer::CanPress(Screen("MainMenu/StoreButton"))) << "under the welcome dialog";
    EXPECT_TRUE(Autoplayer::CanPress(Screen("WelcomeDialog/ClaimButton")));
    // Claiming brings up the privacy dialog, and only answering that one leaves the main menu
    // uncovered.
    ASSERT_TRUE(ClickButton(Screen("WelcomeDialog/ClaimButton")));
    ASSERT_TRUE(ClickButton(Screen("PrivacyPolicyDialog/YesButton")));
    EXPECT_TRUE(Autoplayer::CanPress(Screen("MainMenu/StoreButton")));
    EXPECT_FALSE(Autoplayer::CanPress(Screen("StoreMenu/BackButton"))) << "a hidden screen";
    EXPECT_FALSE(Autoplayer::CanPress(Screen("MainMenu/NoSuchButton")));

    // A full-screen ad covers everything.
    auto* ads = AdsSDK::AdsManager::SharedInstance();
    RunSeconds(3);
    // Has to succeed, or the check below would look at an uncovered menu and prove nothing about
    // ads.
    ASSERT_TRUE(ads->ShowRewardedVideo());
    RunFrames(2);
    ASSERT_TRUE(ads->IsShowingAd());
    EXPECT_FALSE(Autoplayer::CanPress(Screen("MainMenu/StoreButton")));
    while (ads->IsShowingAd()) RunFrames(10);
    EXPECT_TRUE(Autoplayer::CanPress(Screen("MainMenu/StoreButton")));

    // A dialog over the main menu: only its own buttons.
    ASSERT_TRUE(ClickButton(Screen("MainMenu/RateUsButton")));
    RunFrames(1);
    // This dialog hangs under its own root object, not under the UI manager's canvas, so its path
    // goes without the Screen prefix.
    ASSERT_NE(engine::GameObject::Find("RateUs/RateUsDialog"), nullptr);
    EXPECT_FALSE(Autoplayer::CanPress(Screen("MainMenu/StoreButton"))) << "under the rate-us dialog";
    EXPECT_TRUE(Autoplayer::CanPress("RateUs/RateUsDialog/NotNowButton"));
}

using testing_support::ReadTrace;

// Plays a one-mission session and then judges it from the trace file alone, by comparing the
// frames and times at which the store's events were recorded.
TEST(AutoplayerRun, TheStoreIsOpenedOnTheStartedMenuLookedAtAndLeftWithTheBackKey) {
    engine::Debug::SetStderrEnabled(false);
    // Two directories keep the trace apart from the saved data of the session.
    testing_support::TempDir data, traces;
    autoplay::PlayOptions options;
    options.missions = 1;
    options.dataDir = data.Path();
    options.tracePath = (traces.Path() / "trace.jsonl").string();
    const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
    ASSERT_TRUE(summary.error.empty()) << summary.error;

    // Frame -1 stands for "not seen". Since menuLoaded is asserted to be at least 0, a
    // store_opened that never came also fails the comparison with it.
    long long menuLoaded = -1, opened = -1, shown = -1, hidden = -1, mainBack = -1, popped = -1;
    double shownAt = 0, hiddenAt = 0;
    int storeShows = 0;
    for (const auto& line : ReadTrace(traces.Path() / "trace.jsonl")) {
        const long long frame = line["frame"];
        const std::string kind = line["kind"];
        // Keeps the first load of the menu only; the session may come back to that scene later.
        if (kind == "scene" && line["index"] == 1 && line["phase"] == "loaded" && menuLoaded < 0) menuLoaded = frame;
        if (kind == "analytics" && line["event"] == "store_opened") opened = frame;
        // Matches the log text exactly, spaces included, so a change to that message's wording
        // breaks this test.
        if (kind == "log" && line["text"] == "Peak : StoreMenu  count :    2") popped = frame;
        if (kind != "active") continue;
        if (line["object"] == "StoreMenu" && line["active"] == true) {
            ++storeShows;
            shown = frame;
            shownAt = line["t"];
        }
        // A hide counts only after a show, so the store being switched off while the screens are
        // set up is not taken for the end of the visit.
        if (line["object"] == "StoreMenu" && line["active"] == false && shown >= 0 && hidden < 0) {
            hidden = frame;
            hiddenAt = line["t"];
        }
        // Relies on the order of lines: the store's hide must be recorded before the main menu's
        // return, even though both fall in the same frame.
        if (line["object"] == "MainMenu" && line["active"] == true && hidden >= 0 && mainBack < 0) mainBack = frame;
    }
    ASSERT_GE(menuLoaded, 0);
    EXPECT_EQ(storeShows, 1);
    EXPECT_GT(opened, menuLoaded) << "pressed only once the menu had run its first frame";
    EXPECT_EQ(shown, opened) << "store_opened goes with a store that shows";
    // The small allowance absorbs rounding in the subtraction of two recorded times.
    EXPECT_GE(hiddenAt - shownAt, Autoplayer::THINK_TIME - 1e-9) << "the store is looked at, not flashed";
    EXPECT_EQ(popped, hidden) << "the back key took the store away";
    EXPECT_EQ(mainBack, hidden) << "and uncovered the main menu";
}

}  // namespace
