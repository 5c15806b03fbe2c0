// The menu controller driven through its buttons and the back key: ad points
// and banners at each moment, pause and results over the mission, the ways
// out of a result screen, reward popups and the rate-us rule.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Objects.h"
#include "mission/GamePlayController.h"
#include "ui/BackStackController.h"
#include "shell/UIManager.h"
#include "support/GameFixture.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "ui/ExitDialog.h"
#include "ui/RateUs.h"

using engine::PlayerPrefs;
using AdsSDK::Location;
using ui::BackStackController;
using ui::RateUs;
using shell::UIManager;
using mission::GamePlayController;
using content::GameData;

namespace {

// Drives menus, missions and popups by button presses and checks screens, ad requests, cash and
// time scale after the steps. SetUp brings every test to the main menu with the tutorial not due
// and keeps the UIManager and AdsManager pointers for the test's length. Press waits until no ad
// covers the input, clicks below this canvas path and runs one frame. A bare ClickButton takes a
// full path and runs no frame, for objects outside the canvas or checks made at once. Results of a
// mission appear after 3 simulated seconds, hence the waits of 3.1.
constexpr const char* MENU_SCREENS = "UIManager/Canvas/";

class MenuFlow : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override {
        data.configuration["isCrossPromoEnabled"] = false;
        // Ads that fill at once and leave the screen within the frame they were shown in,
        // so that the next press reaches the menus rather than an ad.
        for (const char* network : {"admob", "unityads", "applovin"})
            data.document["simulation"][network] = {{"fill", "always"}, {"loadDelay", 0}, {"closeAfter", 0}};
    }
    void SetUp() override {
        GameTest::SetUp();
        PlayerPrefs::SetInt("Tutorial", 0);
        ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
        RunFrames(1);
        ui = UIManager::SharedInstance();
        ads = AdsSDK::AdsManager::SharedInstance();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(ads, nullptr);
    }
    /// A player waits out a shown ad before the next tap or key.
    void WaitOutAd() {
        // The bound of 60 frames keeps an ad that never leaves from hanging the test; reaching it
        // is not itself a failure.
        for (int frame = 0; frame < 60 && engine().input().IsCovered(); ++frame) RunFrames(1);
    }
    void Press(const std::string& path) {
        WaitOutAd();
        ASSERT_TRUE(ClickButton(MENU_SCREENS + path)) << path;
        RunFrames(1);
    }
    bool Showing(const std::string& screen) { return engine::GameObject::Find(MENU_SCREENS + screen) != nullptr; }
    // Counts how often the game asked at this point, even when the ask brought no ad: in the step
    // table below, PlayNext reaches 2 although it is served once per run. The Location value is
    // the index into the array.
    int Requests(Location location) const { return ads->requestsAt[static_cast<std::size_t>(location)]; }
    // Goes in as a player does: play, next in the gun store, then the level's button, which is
    // named by its number in the grid. Each call therefore also adds a PlayNext ask.
    void EnterMission(int level = 1) {
        Press("MainMenu/PlayButton");
        Press("GunSkinStore/NextButton");
        Press("LevelsMenu/Grid/" + std::to_string(level));
        ASSERT_TRUE(RunUntilScene(content::MISSION_SCENE, 1.0));
        RunFrames(2);
    }

    UIManager* ui = nullptr;
    AdsSDK::AdsManager* ads = nullptr;
};

TEST_F(MenuFlow, AdPointsAndBannersAtEachMomentOfTheMenus) {
    EXPECT_TRUE(ads->IsBannerShown(0));
    EXPECT_FALSE(ads->IsBannerShown(1));
    EXPECT_TRUE(Showing("MainMenu"));

    struct Step {
        const char* press;
        Location location;
        int requestsAfter;
        bool banner0, banner1;
        const char* onTop;
    };
    // requestsAfter is the running total at that step's location, not a change. NextButton lists
    // Back with an unchanged 1 to show that going forward does not count as going back.
    const Step steps[] = {
        {"MainMenu/PlayButton", Location::PlayNext, 1, false, true, "GunSkinStore"},
        {"GunSkinStore/BackButton", Location::Back, 1, true, false, "MainMenu"},
        {"MainMenu/PlayButton", Location::PlayNext, 2, false, true, "GunSkinStore"},
        {"GunSkinStore/NextButton", Location::Back, 1, false, true, "LevelsMenu"},
        {"LevelsMenu/BackButton", Location::Back, 2, false, true, "GunSkinStore"},
    };
    for (const Step& step : steps) {
        Press(step.press);
        SCOPED_TRACE(step.press);
        EXPECT_EQ(Requests(step.location), step.requestsAfter);
        EXPECT_EQ(ads->IsBannerShown(0), step.banner0);
        EXPECT_EQ(ads->IsBannerShown(1), step.banner1);
        EXPECT_TRUE(Showing(step.onTop));
    }
    // Four asks were made, two at PlayNext and two at Back. The second PlayNext is dropped by its
    // once-per-run rule, which leaves 3: one request and two paced.
    EXPECT_EQ(ads->counters.interstitialRequests + ads->counters.interstitialsPaced, 3)
        << "PlayNext only once per run, Back every time (shown, or held back by the pacing)";
    EXPECT_EQ(ads->counters.interstitialRequests, 1) << "the Backs come within a minute of the PlayNext ad";
}

TEST_F(MenuFlow, TheBackKeyPopsScreensButNeverTheMainMenuAndAsksForNoAd) {
    Press("MainMenu/StoreButton");
    EXPECT_TRUE(Showing("StoreMenu"));
    PressBack();
    RunFrames(1);
    EXPECT_TRUE(Showing("MainMenu"));
    EXPECT_FALSE(Showing("StoreMenu"));
    PressBack();
    RunFrames(1);
    EXPECT_TRUE(Showing("MainMenu")) << "the lone main menu stays";
    EXPECT_EQ(Requests(Location::Back), 0) << "only the back button asks for an interstitial";
}

TEST_F(MenuFlow, PauseResumeAndTheBackKeyInTheMission) {
    EnterMission();
    EXPECT_TRUE(Showing("GamePlayMenu"));
    EXPECT_EQ(BackStackController::SharedInstance()->Count(), 0u) << "the stack is emptied for the mission";
    ASSERT_TRUE(ClickButton("MissionHUD/PauseButton"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Showing("GamePausedMenu"));
    EXPECT_EQ(Requests(Location::Paused), 1);
    Press("GamePausedMenu/ResumeButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Showing("GamePausedMenu"));

    PressBack();
    RunFrames(1);
    EXPECT_TRUE(Showing("GamePausedMenu")) << "the back key pauses";
    // Pausing asks for an ad, and an ad over the screen would take the next back key in place of
    // the pause menu.
    WaitOutAd();
    PressBack();
    RunFrames(1);
    EXPECT_FALSE(Showing("GamePausedMenu")) << "and resumes";

    GamePlayController::SharedInstance()->OnGameLose();
    RunSeconds(3.1);
    ASSERT_TRUE(Showing("LevelFailedMenu"));
    EXPECT_EQ(Requests(Location::LevelFailed), 1);
    // Time is already stopped here, so a back key wrongly taken as pause or resume would show up
    // below as a pause menu or a time scale of 1.
    PressBack();
    RunFrames(1);
    EXPECT_FALSE(Showing("GamePausedMenu")) << "no pause over a result screen";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(MenuFlow, TheWaysOutOfAResultScreen) {
    EnterMission(1);
    ui->SetCurrentSelectedLevel(ui->numberOfLevels);
    GamePlayController::SharedInstance()->OnGameWin();
    RunSeconds(3.1);
    ASSERT_TRUE(Showing("LevelClearMenu"));
    Press("LevelClearMenu/PlayNextButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(ui->CurrentSelectedLevel(), ui->numberOfLevels) << "never past the last level";
    ASSERT_TRUE(RunUntilScene(content::MISSION_SCENE, 1.0));
    RunFrames(2);

    GamePlayController::SharedInstance()->OnGameLose();
    RunSeconds(3.1);
    Press("LevelFailedMenu/RestartButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Showing("LevelFailedMenu"));
    RunFrames(3);
    EXPECT_EQ(ActiveScene(), content::MISSION_SCENE);

    ASSERT_TRUE(ClickButton("MissionHUD/PauseButton"));
    Press("GamePausedMenu/MainMenuButton");
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 1.0));
    RunFrames(1);
    EXPECT_EQ(Requests(Location::MainMenu), 1);
    EXPECT_TRUE(Showing("MainMenu"));
    EXPECT_FALSE(Showing("GamePlayMenu"));
    EXPECT_TRUE(ads->IsBannerShown(0));
    EXPECT_FALSE(ads->IsBannerShown(1));
    // The first menu's manager lives on through scene loads, so coming back to the menu meets a
    // second one. The old one has to win, or the ui pointer kept since SetUp would no longer be
    // the shared instance.
    EXPECT_EQ(engine::FindObjectsOfType<UIManager>().size(), 1u) << "the menu scene's new copy went at once";
    EXPECT_EQ(UIManager::SharedInstance(), ui);
}

TEST_F(MenuFlow, RewardPopupsPayFirstAndClaimClosesThem) {
    const int cash = ui->PlayerCash();
    // The networks' videos end at once here; their reports come within a few frames.
    Press("MainMenu/GetCashButton");
    EXPECT_EQ(ads->counters.rewardedRequests, 1);
    RunFrames(3);
    EXPECT_EQ(ui->PlayerCash(), cash + 150) << "the fixed amount, whatever the network passes";
    ASSERT_TRUE(Showing("Popup"));
    auto* body = engine::GameObject::Find(std::string(MENU_SCREENS) + "Popup/Panel/Body");
    EXPECT_EQ(body->GetComponent<engine::Text>()->text, "You have got 150 coins");
    Press("Popup/Panel/LeftButton");
    EXPECT_FALSE(Showing("Popup"));
    EXPECT_TRUE(Showing("MainMenu"));

    Press("MainMenu/EarnCashButton");
    RunFrames(3);
    EXPECT_EQ(ui->PlayerCash(), cash + 150 + data_.configuration["videoReward"].get<int>())
        << "earn cash pays what the manager passes";

    // Both stocks are read before the press, since the surprise may be either. The default 3
    // applies while nothing is stored; the count expected afterwards is then 4.
    const int grenades = PlayerPrefs::GetInt("Grenades", 3), heals = PlayerPrefs::GetInt("Heal", 3);
    Press("MainMenu/SurpriseButton");
    RunFrames(3);
    const std::string text = engine::GameObject::Find(std::string(MENU_SCREENS) + "Popup/Panel/Body")->GetComponent<engine::Text>()->text;
    if (text == "You have got 1 grenade") EXPECT_EQ(PlayerPrefs::GetInt("Grenades", 3), grenades + 1);
    else {
        EXPECT_EQ(text, "You have got 1 medkit");
        EXPECT_EQ(PlayerPrefs::GetInt("Heal", 3), heals + 1);
    }
}

TEST_F(MenuFlow, TheSecondClearOpensRateUsInsteadOfTheInterstitial) {
    RateUs* rateUs = RateUs::SharedInstance();
    ASSERT_NE(rateUs, nullptr);
    std::vector<int> requestsAfterClear, opened;
    for (int clear = 1; clear <= 6; ++clear) {
        // ShowLevelClear does nothing while its screen is up, so the screen is hidden first to
        // make the next call a new clear.
        ui->levelClearMenu->SetActive(false);
        ui->ShowLevelClear();
        ui->ShowLevelClear();  // a second report while shown does nothing
        requestsAfterClear.push_back(Requests(Location::LevelClear));
        if (rateUs->rateUS->activeSelf()) {
            opened.push_back(clear);
            rateUs->OnNotNow();
        }
    }
    // The total stands still at clear 2 alone, where the dialog takes the interstitial's place. At
    // clears 3 and 5 the dialog opens as well, yet the total still rises, from 1 to 2 and from 3
    // to 4.
    EXPECT_EQ(requestsAfterClear, (std::vector<int>{1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(opened, (std::vector<int>{2, 3, 5}));
    // Twelve calls count as six clears, because each repeat finds the screen already shown.
    EXPECT_EQ(rateUs->GamePlayNumber, 6);
}

TEST_F(MenuFlow, OnceRatedTheClearsNeverAskAgainButTheButtonStillDoes) {
    RateUs* rateUs = RateUs::SharedInstance();
    // Makes the next clear number 2, the first at which an unrated player is asked.
    rateUs->GamePlayNumber = 1;
    ui->ShowLevelClear();
    ASSERT_TRUE(rateUs->rateUS->activeSelf());
    ASSERT_TRUE(ClickButton("RateUs/RateUsDialog/RateButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("isRated", 0), 1);
    EXPECT_EQ(engine().application().openedUrls().back(), "market://details?id=com.rezavazorod.outpoststrike");
    EXPECT_FALSE(rateUs->rateUS->activeSelf());
    rateUs->GamePlayNumber = 2;
    EXPECT_FALSE(rateUs->ShowRateUsAtLevel({3}));
    ui->OnMainMenuRateUsClicked();
    EXPECT_TRUE(rateUs->rateUS->activeSelf());
}

TEST_F(MenuFlow, TheExitDialogTogglesAndAnnouncesEachShowing) {
    int shown = 0;
    // The count rises on showing and not on hiding: open, close and open again gives 2 at the
    // check below. The listener refers to the local shown, which must live as long as the dialog
    // can still be opened.
    ui->exitPopup->OnExitDialogShown.Add([&] { ++shown; });
    Press("MainMenu/ExitButton");
    EXPECT_TRUE(Showing("ExitDialog/YesButton"));
    ui->ToggleExitDialog();
    EXPECT_FALSE(Showing("ExitDialog/YesButton"));
    ui->ToggleExitDialog();
    EXPECT_EQ(shown, 2);
    Press("ExitDialog/NoButton");
    EXPECT_FALSE(Showing("ExitDialog/YesButton"));
    Press("MainMenu/ExitButton");
    ASSERT_TRUE(ClickButton(std::string(MENU_SCREENS) + "ExitDialog/YesButton"));
    EXPECT_TRUE(engine().quitRequested());
}

}  // namespace

namespace {

TEST_F(MenuFlow, LeavingTheTutorialThroughTheMainMenuKeepsItDue) {
    // SetUp stored 0; the value has to be 1 again before the mission loads, or no tutorial would
    // run.
    PlayerPrefs::SetInt("Tutorial", 1);
    EnterMission();
    ASSERT_TRUE(GamePlayController::SharedInstance()->isTutorial);
    EXPECT_TRUE(engine::GameObject::Find("TutorialCanvas/HintPanel")) << "the first hint is up";
    ASSERT_TRUE(ClickButton("MissionHUD/PauseButton"));
    Press("GamePausedMenu/MainMenuButton");
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 1.0));
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial", 1), 1);
}

TEST_F(MenuFlow, ThePlayButtonEndsTheTutorialAsAClearedMission) {
    PlayerPrefs::SetInt("Tutorial", 1);
    EnterMission();
    // Allows 3600 frames, one simulated minute at 60 frames a second, for the tutorial to reach
    // its play button with no input from the test.
    ASSERT_TRUE(engine().RunUntil([] { return engine::GameObject::Find("TutorialCanvas/PlayButton") != nullptr; },
                                  60 * 60));
    ASSERT_TRUE(ClickButton("TutorialCanvas/PlayButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial", 1), 0);
    // 2.9 seconds and then 0.2 more bracket the delay of 3: the screen is still hidden at 2.9 and
    // up by 3.1.
    RunSeconds(2.9);
    EXPECT_FALSE(Showing("LevelClearMenu"));
    RunSeconds(0.2);
    EXPECT_TRUE(Showing("LevelClearMenu")) << "3 s after the play button";
    EXPECT_EQ(ui->PlayerCash(), 300) << "the tutorial pays its completion bonus";
}

}  // namespace

namespace {

TEST_F(MenuFlow, TheRewardButtonOpensTheDailyWindowAndAClaimPays) {
    const int cash = ui->PlayerCash();
    Press("MainMenu/RewardButton");
    ASSERT_TRUE(engine::GameObject::Find("DailyRewards/RewardWindow"));
    // The daily window lies outside the menu canvas, so its button is clicked by its full path.
    // The click itself pays and uses up the reward, as no frame runs before the checks.
    ASSERT_TRUE(ClickButton("DailyRewards/RewardWindow/ClaimButton"));
    EXPECT_EQ(ui->PlayerCash(), cash + 100) << "day 1 of the shipped calendar";
    EXPECT_FALSE(platform::dailyrewards::DailyRewards::SharedInstance()->IsRewardAvailable());
}

}  // namespace
