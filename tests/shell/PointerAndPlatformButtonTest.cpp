// The pointer hidden once and locked every frame; a platform button that
// switches itself off, the moment it becomes active, where it does not belong.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "shell/CursorLockHide.h"
#include "shell/PlatformSpecificButton.h"
#include "support/EngineFixture.h"

namespace {

using engine::Cursor;
using engine::CursorLockMode;

class Pointer : public testing_support::EngineTest {};

TEST_F(Pointer, IsHiddenOnceAndRelockedEveryFrame) {
    Make("Player").AddComponent<CursorLockHide>();
    EXPECT_TRUE(Cursor::visible()) << "not inside the call that activated it";
    RunFrames(1);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
    RunFrames(1);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked) << "every frame";
    EXPECT_TRUE(Cursor::visible()) << "hidden only when it first became active";
}

struct PlatformCase {
    const char* name;
    engine::RuntimePlatform platform;
    bool enableAndroid;
    bool enableApple;
    bool shown;
};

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
    button.SetActive(false);
    auto& platform = button.AddComponent<PlatformSpecificButton>();
    platform.enableAndroid = c.enableAndroid;
    platform.enableApple = c.enableApple;
    for (int attempt = 0; attempt < 2; ++attempt) {
        button.SetActive(true);
        EXPECT_EQ(button.activeSelf(), c.shown) << "decided inside the activation, attempt " << attempt;
        RunFrames(1);
        EXPECT_EQ(button.activeSelf(), c.shown);
    }
}

using engine::RuntimePlatform;
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformButton,
    ::testing::Values(PlatformCase{"AndroidDefaults", RuntimePlatform::Android, false, true, false},
                      PlatformCase{"AndroidButton", RuntimePlatform::Android, true, false, true},
                      PlatformCase{"IosDefaults", RuntimePlatform::IPhonePlayer, false, true, true},
                      PlatformCase{"IosAndroidOnly", RuntimePlatform::IPhonePlayer, true, false, false},
                      PlatformCase{"DesktopFollowsAndroid", RuntimePlatform::Desktop, true, false, true},
                      PlatformCase{"DesktopDefaults", RuntimePlatform::Desktop, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
