// From the splash scene to the menu: the bar's timing against the catalogue's
// answer, the version label, and the menu controller that persists.
#include <gtest/gtest.h>

#include "crosspromo/CrossPromoManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/scene/Objects.h"
#include "shell/SplashLoader.h"
#include "shell/UIManager.h"
#include "support/GameFixture.h"

using shell::UIManager;
using content::GameData;

namespace {

// The splash is timed by reading the loading bar's fill while frames run. One fixture takes the
// catalogue's callback away from its manager and calls it when the test chooses; the others switch
// cross-promotion off, so the answer arrives during start-up. The menu needs both a full bar and
// an answer, and the tests let either one come last. BarFill gives -1 when the bar cannot be
// found, which cannot be mistaken for an empty bar.
float BarFill() {
    auto* bar = engine::GameObject::Find("SplashCanvas/Splash/LoadingBar");
    return bar ? bar->GetComponent<engine::Image>()->fillAmount() : -1.0f;
}

// The catalogue's answer, taken over by the test: the first frame runs the
// loader's start-up, then the test holds the callback until it chooses to answer.
class SplashWithHeldAnswer : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RunFrames(1);
        auto* manager = CrossPromoSDK::CrossPromoManager::SharedInstance();
        ASSERT_NE(manager, nullptr);
        answer = std::move(manager->OnCrossPromosReceived);
        // A moved-from std::function may still hold something, so it is cleared explicitly; the
        // manager can then no longer answer by itself.
        manager->OnCrossPromosReceived = nullptr;
        ASSERT_TRUE(answer);
    }
    // Calling this stands for the catalogue's arrival.
    std::function<void()> answer;
};

TEST_F(SplashWithHeldAnswer, AnAnswerAtTwoSecondsSpeedsTheBarUp) {
    // SetUp has already run one frame, so one frame less brings the total to two seconds: 2 / 10 =
    // 0.2.
    RunSeconds(2.0 - FRAME_TIME);
    EXPECT_NEAR(BarFill(), 0.2f, 0.005f) << "D is 10 while no answer is in";
    answer();
    RunSeconds(3.9);
    EXPECT_EQ(ActiveScene(), content::SPLASH_SCENE);
    // The bar keeps its 0.2 and gains 3.9 / 5 = 0.78. The last 0.02 takes 0.1 seconds more, so the
    // menu is due at about 6 seconds.
    EXPECT_NEAR(BarFill(), 0.98f, 0.005f) << "D is 5 from the answer on";
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 0.3));
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 6.0, 0.1);
}

TEST_F(SplashWithHeldAnswer, ALateAnswerLoadsTheMenuFromTheCallback) {
    RunSeconds(10.1);
    EXPECT_EQ(BarFill(), 1.0f);
    auto* loader = engine::FindObjectOfType<AdsSDK::SplashLoader>();
    ASSERT_NE(loader, nullptr);
    // The bar is done but the data is not, so only the callback is left to trigger the load.
    EXPECT_TRUE(loader->isAnimationCompleted);
    EXPECT_FALSE(loader->isDataLoaded);
    RunSeconds(1.9);
    EXPECT_EQ(ActiveScene(), content::SPLASH_SCENE) << "no time-out: the splash waits for the answer";
    answer();
    EXPECT_EQ(engine::FindObjectOfType<AdsSDK::SplashLoader>(), nullptr) << "the loader destroys itself at once";
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 0.1));
    ASSERT_NE(UIManager::SharedInstance(), nullptr);
}

class SplashWithCrossPromoOff : public testing_support::GameTest {
protected:
    void ChangeData(GameData& data) override { data.configuration["isCrossPromoEnabled"] = false; }
};

TEST_F(SplashWithCrossPromoOff, TheBarTakesFiveSecondsAndTheMenuFollows) {
    auto* loader = engine::FindObjectOfType<AdsSDK::SplashLoader>();
    ASSERT_NE(loader, nullptr);
    RunFrames(1);
    EXPECT_TRUE(loader->isDataLoaded) << "answered inside Init";
    // Together with the frame above this stops just short of five seconds; the 0.25 allowed below
    // reaches past it.
    RunSeconds(4.9);
    EXPECT_EQ(ActiveScene(), content::SPLASH_SCENE);
    EXPECT_FALSE(loader->isMoreGamesShown) << "nothing is cached to show";
    // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
    // when the raw pointer no longer can.
    engine::Ref<AdsSDK::SplashLoader> alive(loader);
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 0.25));
    EXPECT_FALSE(alive) << "the loader destroyed itself on leaving";
}

TEST_F(SplashWithCrossPromoOff, TheVersionLabelCarriesTheDisplayVersion) {
    RunFrames(1);
    auto* label = engine::GameObject::Find("SplashCanvas/Splash/VersionText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "v1.0b3");
}

class SplashOfAnotherVersion : public SplashWithCrossPromoOff {
protected:
    engine::EngineSettings Settings() const override {
        // Starting from the parent's settings leaves the version as the only difference, so the
        // label's "b3" is shown not to depend on it.
        auto settings = SplashWithCrossPromoOff::Settings();
        settings.application.version = "2.0.1";
        return settings;
    }
};

TEST_F(SplashOfAnotherVersion, TheVersionLabelShowsTheApplicationVersion) {
    RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("SplashCanvas/Splash/VersionText")->GetComponent<engine::Text>()->text,
              "v2.0.1b3");
}

}  // namespace
