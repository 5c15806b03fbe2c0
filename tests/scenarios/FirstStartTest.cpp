// The welcome and privacy dialogs over the first and later starts.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "data/SecurePlayerPrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/UIManager.h"
#include "support/GameFixture.h"
#include "ui/WelcomeDialog.h"

using ui::WelcomeDialog;
using shell::UIManager;
using content::GameData;

namespace {

// Starts the game repeatedly on kept player data to check which dialogs a start brings up and what
// their answers leave behind. ChangeData fixes the gift at 500 coins, ToMenu runs to the menu
// scene, and Showing asks whether a screen below this path can be found. A test makes a later
// start with TearDown, SetUp and ToMenu in that order, and fetches the shared UIManager again
// instead of keeping a pointer across starts.
constexpr const char* SCREENS = "UIManager/Canvas/";

class FirstStart : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override {
        data.configuration["isCrossPromoEnabled"] = false;
        data.configuration["isWelcomeRewardEnabled"] = welcomeEnabled;
        data.configuration["welcomeReward"] = 500;
    }
    void ToMenu() {
        ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
        RunFrames(1);
    }
    bool Showing(const std::string& screen) { return engine::GameObject::Find(SCREENS + screen) != nullptr; }
    bool welcomeEnabled = true;
};

TEST_F(FirstStart, WelcomeThenPrivacyOnTheFirstStartAndNeitherOnTheNext) {
    ToMenu();
    ASSERT_TRUE(Showing("WelcomeDialog"));
    EXPECT_EQ(engine::GameObject::Find(std::string(SCREENS) + "WelcomeDialog/WelcomeText")->GetComponent<engine::Text>()->text,
              "Welcome to Outpost Strike, soldier! Take 500 coins to gear up.");
    EXPECT_FALSE(Showing("PrivacyPolicyDialog"));
    ASSERT_TRUE(ClickButton(std::string(SCREENS) + "WelcomeDialog/ClaimButton"));
    EXPECT_EQ(UIManager::SharedInstance()->PlayerCash(), 500);
    EXPECT_TRUE(Showing("PrivacyPolicyDialog")) << "no consent stored yet";
    ASSERT_TRUE(ClickButton(std::string(SCREENS) + "PrivacyPolicyDialog/NoButton"));
    // The default passed is 0, so -1 can only be a stored refusal and not a missing value.
    EXPECT_EQ(Secure::SecurePlayerPrefs::GetInt("personalized_ads", 0, true), -1);
    EXPECT_FALSE(Showing("PrivacyPolicyDialog"));

    // The next start of the game on the same data.
    TearDown();
    SetUp();
    ToMenu();
    EXPECT_FALSE(Showing("WelcomeDialog"));
    EXPECT_FALSE(Showing("PrivacyPolicyDialog"));
    EXPECT_EQ(UIManager::SharedInstance()->PlayerCash(), 500) << "paid once";
    ASSERT_TRUE(ClickButton(std::string(SCREENS) + "MainMenu/PrivacyButton"));
    EXPECT_TRUE(Showing("PrivacyPolicyDialog")) << "the privacy button always opens it";
}

// Damaged stored answers on a returning player's start: the privacy question is asked again and
// its answer replaces the damage; the welcome flag reads as given (no second gift) and is mended.
TEST_F(FirstStart, ADamagedConsentIsAskedAgainAndADamagedWelcomeFlagIsNotAGiftAgain) {
    ToMenu();
    ASSERT_TRUE(AnswerFirstStartDialogs());
    // Plain PlayerPrefs writes under the same keys, so the encrypted reader finds text it did not
    // produce. Save stores the damage before the game is torn down.
    engine::PlayerPrefs::SetString("personalized_ads", "not what encryption writes");
    engine::PlayerPrefs::SetString("is_welcome", "nor this");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    TearDown();

    SetUp();
    ToMenu();
    EXPECT_FALSE(Showing("WelcomeDialog"));
    EXPECT_EQ(UIManager::SharedInstance()->PlayerCash(), 500) << "no second gift";
    ASSERT_TRUE(Showing("PrivacyPolicyDialog")) << "asked again, as the log says";
    // Read before any dialog is answered on this start: the start itself mended the flag.
    EXPECT_EQ(Secure::SecurePlayerPrefs::GetInt("is_welcome", 0, true), 1) << "written again";
    ASSERT_TRUE(Tap(std::string(SCREENS) + "PrivacyPolicyDialog/NoButton"));
    EXPECT_EQ(Secure::SecurePlayerPrefs::GetInt("personalized_ads", 0, true), -1) << "the answer over the damaged value";

    // A third start, with nothing damaged in between, shows that both repairs were stored.
    TearDown();
    SetUp();
    ToMenu();
    EXPECT_FALSE(Showing("PrivacyPolicyDialog"));
    EXPECT_FALSE(Showing("WelcomeDialog"));
    int welcomeReports = 0, consentReports = 0;
    // Errors() spans the starts of this test, so a count of one means that the damaged second
    // start reported and the third stayed quiet. Each starts_with result adds 0 or 1.
    for (const std::string& text : Errors()) {
        welcomeReports += text.starts_with(WelcomeDialog::WELCOME_UNREADABLE_LOG);
        consentReports += text.starts_with(AdsSDK::AdsManager::CONSENT_UNREADABLE_LOG);
    }
    EXPECT_EQ(welcomeReports, 1) << "reported on the damaged start only";
    EXPECT_EQ(consentReports, 1);
}

class FirstStartWithoutWelcome : public FirstStart {
protected:
    // Set in the constructor because SetUp runs after it and already needs the flag for
    // ChangeData.
    FirstStartWithoutWelcome() { welcomeEnabled = false; }
};

TEST_F(FirstStartWithoutWelcome, NoWelcomeMeansNoAutomaticPrivacyQuestion) {
    ToMenu();
    EXPECT_FALSE(Showing("WelcomeDialog"));
    EXPECT_FALSE(Showing("PrivacyPolicyDialog"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("is_welcome"));
}

TEST(WelcomeTemplate, EveryPlaceholderIsFilledAndOtherTextStays) {
    EXPECT_EQ(WelcomeDialog::Format("{0} gives {1}; {1}!", "Game", "5"), "Game gives 5; 5!");
    EXPECT_EQ(WelcomeDialog::Format("no placeholders", "a", "b"), "no placeholders");
    // {0} turns into the text {1}, which must stay. Filling {0} first and then {1} over the whole
    // string would give x.
    EXPECT_EQ(WelcomeDialog::Format("{0}", "{1}", "x"), "{1}") << "a value is never read as a placeholder";
}

}  // namespace
