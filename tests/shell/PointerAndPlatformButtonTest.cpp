// The pointer hidden once and locked every frame; a platform button that
// switches itself off, the moment it becomes active, where it does not belong.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "shell/CursorLockHide.h"
#include "shell/PlatformSpecificButton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"

using shell::CursorLockHide;
using shell::PlatformSpecificButton;
using content::GameData;

namespace {

using engine::Cursor;
using engine::CursorLockMode;

// The pointer's lock and visibility are checked first on a lone object, then in the game's own
// scenes, and in between a button decides by platform whether it stays active. CursorLockHide acts
// from the first frame on, while PlatformSpecificButton acts within the activation itself, so the
// tests check before and after running a frame. The platform is fixed in the engine settings,
// which is why the platform tests take it as a parameter and override Settings.
class Pointer : public testing_support::EngineTest {};

TEST_F(Pointer, IsHiddenOnceAndRelockedEveryFrame) {
    Make("Player").AddComponent<CursorLockHide>();
    EXPECT_TRUE(Cursor::visible()) << "not inside the call that activated it";
    RunFrames(1);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    // Both effects are undone by hand; a single frame restores the lock but leaves the pointer
    // visible, which tells the repeated step from the one-time step.
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
    RunFrames(1);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked) << "every frame";
    EXPECT_TRUE(Cursor::visible()) << "hidden only when it first became active";
}

TEST_F(Pointer, IsFreedAndShownWhenTheLockGoesWithItsScene) {
    auto& player = Make("Player");
    player.AddComponent<CursorLockHide>();
    RunFrames(2);
    ASSERT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    // The lock is released by the component's removal, so a scene without it gets a free and
    // visible pointer again.
    engine::Destroy(player);
    RunFrames(1);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
}

struct PlatformCase {
    const char* name;
    engine::RuntimePlatform platform;
    bool enableAndroid;
    bool enableApple;
    // The expected outcome, not an input to the button.
    bool shown;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const PlatformCase& c, std::ostream* out) { *out << c.name; }

class PlatformButton : public testing_support::EngineTest, public ::testing::WithParamInterface<PlatformCase> {
protected:
    engine::EngineSettings Settings() const override {
        auto settings = EngineTest::Settings();
        settings.application.platform = GetParam().platform;
        return settings;
    }
};

TEST_P(PlatformButton, StaysOnlyWhereItBelongs) {
    const PlatformCase& c = GetParam();
    auto& button = Make("RestoreButton");
    // The object is switched off before the component is added, because the choice is made on
    // activation and would otherwise be made before the two flags are set.
    button.SetActive(false);
    auto& platform = button.AddComponent<PlatformSpecificButton>();
    platform.enableAndroid = c.enableAndroid;
    platform.enableApple = c.enableApple;
    // The second round shows that a button which switched itself off decides again, and the same
    // way, when something activates it once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        button.SetActive(true);
        EXPECT_EQ(button.activeSelf(), c.shown) << "decided inside the activation, attempt " << attempt;
        RunFrames(1);
        EXPECT_EQ(button.activeSelf(), c.shown);
    }
}

using engine::RuntimePlatform;
// Android and desktop both go by enableAndroid and iOS by enableApple. For example, desktop with
// true, false stays, and with false, true goes. The names become part of the test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformButton,
    ::testing::Values(PlatformCase{"AndroidDefaults", RuntimePlatform::Android, false, true, false},
                      PlatformCase{"AndroidButton", RuntimePlatform::Android, true, false, true},
                      PlatformCase{"IosDefaults", RuntimePlatform::IPhonePlayer, false, true, true},
                      PlatformCase{"IosAndroidOnly", RuntimePlatform::IPhonePlayer, true, false, false},
                      PlatformCase{"DesktopFollowsAndroid", RuntimePlatform::Desktop, true, false, true},
                      PlatformCase{"DesktopDefaults", RuntimePlatform::Desktop, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// As the game's scenes place them: the pointer locked in the mission, and the
// main menu's exit button on Android only.
class PlatformInTheGame : public testing_support::GameTest,
                          public ::testing::WithParamInterface<engine::RuntimePlatform> {
protected:
    // Only the platform differs from the usual game settings, and it is set before the engine
    // starts.
    engine::EngineSettings Settings() const override {
        engine::EngineSettings settings = GameTest::Settings();
        settings.application.platform = GetParam();
        return settings;
    }
    void ChangeData(GameData& data) override { data.configuration["isCrossPromoEnabled"] = false; }
};

TEST_P(PlatformInTheGame, TheExitButtonIsAndroidsAndTheMissionLocksThePointer) {
    engine::PlayerPrefs::SetInt("Tutorial", 0);
    ASSERT_TRUE(RunUntilScene(content::MENU_SCENE, 6.0));
    RunFrames(1);
    const bool android = GetParam() == engine::RuntimePlatform::Android;
    EXPECT_EQ(engine::GameObject::Find("UIManager/Canvas/MainMenu/ExitButton") != nullptr, android);
    // This button is there on both platforms, so a missing exit button on iOS is not just a menu
    // that failed to appear.
    EXPECT_NE(engine::GameObject::Find("UIManager/Canvas/MainMenu/StoreButton"), nullptr);
    EXPECT_TRUE(Cursor::visible()) << "the menus leave the pointer alone";

    // The first-start dialogs are answered before play is pressed from the main menu.
    ASSERT_TRUE(AnswerFirstStartDialogs());
    ASSERT_TRUE(PlayFromMainMenu());
    EXPECT_FALSE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

// Without a name function the two runs are told apart by index: 0 is Android, 1 is iOS.
INSTANTIATE_TEST_SUITE_P(Platforms, PlatformInTheGame,
                         ::testing::Values(engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer));

}  // namespace
