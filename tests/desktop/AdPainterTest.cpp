// The stand-in ads as a person sees them, painted headless: a shown
// interstitial covers the whole frame with its network's name and countdown
// until it closes, and a banner is a strip where it was placed.
#include <gtest/gtest.h>

#include "platform/ads/AdMob.h"
#include "desktop/AdPainter.h"
#include "desktop/FramePainter.h"
#include "support/EngineFixture.h"

namespace {

using platform::ads::AdMob;

class AdsOnScreen : public testing_support::EngineTest {};

// Counts the near-white pixels of a half-open box: x1 and y1 are left out, so 96, 72, 544, 151
// scans 448 by 79 pixels. The box must lie within the frame, as nothing here clips it.
int BrightPixels(const engine::Texture2D& frame, int x0, int y0, int x1, int y1) {
    int bright = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto c = frame.GetPixel(x, y);
            // All three channels must pass, so a strong single colour such as pure blue does not
            // count as lettering.
            if (c.r > 200 && c.g > 200 && c.b > 200) ++bright;
        }
    return bright;
}

TEST_F(AdsOnScreen, InterstitialCoversTheFrameUntilItClosesAndBannersSitWherePlaced) {
    platform::ads::AdNetworkSimulation simulation;
    // Half a second is well inside the one second run below, so a single wait serves both ads.
    simulation.loadDelay = 0.5;
    simulation.closeAfter = 3.0;
    AdMob admob(simulation);
    admob.Initialize("app");
    auto banner = admob.CreateBannerView("banner", platform::ads::AdSize::SmartBanner(), platform::ads::AdPosition::Bottom);
    banner->LoadAd({});
    auto interstitial = admob.CreateInterstitial("inter");
    interstitial->LoadAd({});
    RunSeconds(1.0);
    ASSERT_TRUE(interstitial->IsLoaded());
    ASSERT_TRUE(banner->IsVisible());

    desktop::FramePainter painter(640, 360);
    ASSERT_EQ(painter.error(), "");
    painter.Paint(engine());
    const engine::Texture2D& plain = painter.frame();
    const engine::Color32 strip = plain.GetPixel(320, 355);
    // The channels are added as ints, so the margin of 60 cannot wrap round.
    EXPECT_GT(strip.b, strip.r + 60) << "AdMob's blue strip along the bottom";
    EXPECT_EQ(plain.GetPixel(320, 200), plain.GetPixel(320, 20)) << "and nothing else of the ad";
    EXPECT_FALSE(desktop::AdCoversScreen());

    // The banner had to be checked before this, since the cover hides it.
    interstitial->Show();
    RunFrames(1);
    ASSERT_TRUE(desktop::AdCoversScreen());
    painter.Paint(engine());
    const engine::Texture2D& covered = painter.frame();
    const engine::Color32 corner = covered.GetPixel(5, 340);
    EXPECT_LT(corner.r + corner.g + corner.b, 80) << "the cover darkens the whole frame, the banner too";
    EXPECT_GT(BrightPixels(covered, 96, 72, 544, 151), 200) << "the network's name, large";
    EXPECT_GT(BrightPixels(covered, 96, 270, 544, 310), 50) << "the countdown";

    // Just over the 3.0 seconds set in closeAfter, on top of the frame already run since Show.
    RunSeconds(3.1);
    EXPECT_FALSE(desktop::AdCoversScreen()) << "the stand-in closes its ad when its time is up";
    painter.Paint(engine());
    EXPECT_EQ(painter.frame().GetPixel(320, 200), plain.GetPixel(320, 200));
}

}  // namespace
