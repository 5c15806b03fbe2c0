// The store's earning points: the grenade item's stock before and after a
// watched video, free coins for a video, and neither pays without one.
#include <gtest/gtest.h>

#include "ProgressionFixture.h"

using engine::PlayerPrefs;

namespace progression_tests {
namespace {

// Presses the store's two earning buttons and checks the grenade stock and the cash afterwards.
// Press waits until an ad it brought up is over, so the reward can be read next. A derived fixture
// repeats the presses with no video on offer.
constexpr const char* STORE = "UIManager/Canvas/StoreMenu/";

class Store : public ProgressionTest {
protected:
    void OpenStore() { Press(std::string(SCREENS) + "MainMenu/StoreButton"); }
    std::string Stock() const { return Label(std::string(STORE) + "GrenadeItem/GrenadeCount"); }
};

TEST_F(Store, TheGrenadeItemShowsThreeThenSixAfterAWatchedVideo) {
    OpenStore();
    EXPECT_EQ(Stock(), "You Have : 3");
    Press(std::string(STORE) + "GrenadeItem");
    FinishVideo();
    EXPECT_EQ(Stock(), "You Have : 6") << "three grenades, whatever the video's reward";
    EXPECT_EQ(PlayerPrefs::GetInt("Grenades"), 6);
    EXPECT_EQ(ui->PlayerCash(), 0) << "no cash is involved";
}

TEST_F(Store, FreeCoinsPayTheVideoRewardWithAClick) {
    testing_support::TraceCapture trace;
    ui->SetPlayerCash(250);
    OpenStore();
    // Drops the sounds of opening the store, so a click found below comes from this button.
    trace.Clear();
    Press(std::string(STORE) + "FreeCoinsButton");
    bool clicked = false;
    for (const auto& line : trace.OfKind("audio")) clicked = clicked || line["clip"] == "button_click";
    EXPECT_TRUE(clicked);
    FinishVideo();
    // 250 plus 100 for the video.
    EXPECT_EQ(ui->PlayerCash(), 350);
}

class StoreWithoutVideos : public Store {
protected:
    // ChangeData writes this into the fill setting of each simulated network.
    const char* VideoFill() const override { return "never"; }
};

TEST_F(StoreWithoutVideos, NothingIsPaidWithoutAVideo) {
    OpenStore();
    Press(std::string(STORE) + "FreeCoinsButton");
    Press(std::string(STORE) + "GrenadeItem");
    RunSeconds(3);
    EXPECT_EQ(ui->PlayerCash(), 0);
    EXPECT_EQ(Stock(), "You Have : 3");
    // The 3 on the label is the starting stock; no count has been stored.
    EXPECT_FALSE(PlayerPrefs::HasKey("Grenades"));
}

}  // namespace
}  // namespace progression_tests
