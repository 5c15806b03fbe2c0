/*
 * Paints the simulated ad networks over a frame and answers questions about what they show. Each
 * call reads SimulatedNetwork::Live() afresh, so nothing is cached between frames. PlaceBanners
 * turns visible banners into pixel rectangles for both PaintAds and BannerRects, so the drawn
 * strips and the room SafeArea leaves agree for equal frame sizes. The cover, RewardStillToCome
 * and ShownAdClosable each settle on the first live network showing an ad, so they speak of the
 * same one. Rectangles are (x0, y0, x1, y1) with y down: z is the right edge and w the bottom.
 */
#include "desktop/AdPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/SimulatedNetwork.h"

namespace desktop {
namespace {

// Density pixels: a phone's short side is about 360 of them.
constexpr float DP_PER_SHORT_SIDE = 360.0f;

// Names not listed fall through to grey, so a further network still paints.
glm::vec4 NetworkColour(const std::string& name) {
    if (name == "AdMob") return {0.20f, 0.45f, 0.85f, 1};
    if (name == "AppLovin") return {0.10f, 0.62f, 0.60f, 1};
    return {0.35f, 0.35f, 0.38f, 1};
}

}  // namespace

bool AdCoversScreen() {
    for (const platform::ads::SimulatedNetwork* network : platform::ads::SimulatedNetwork::Live())
        if (network->IsShowingAd()) return true;
    return false;
}

namespace {

// The network pointer is borrowed from Live() and used only within the call that placed the
// banner.
struct PlacedBanner {
    glm::vec4 rect;
    const platform::ads::SimulatedNetwork* network;
};

std::vector<PlacedBanner> PlaceBanners(float w, float h) {
    // A 1280x720 frame gives 720 / 360 = 2 pixels per dp, so a 320x50 banner becomes 640x100.
    const float dp = std::min(w, h) / DP_PER_SHORT_SIDE;  // held upright too
    std::vector<PlacedBanner> placed;
    for (const platform::ads::SimulatedNetwork* network : platform::ads::SimulatedNetwork::Live())
        for (const platform::ads::BannerOnScreen& banner : network->VisibleBanners()) {
            // A width below 1 asks for the full frame width; other sizes are cut to the frame,
            // which keeps the spare room below from going negative.
            const glm::vec2 size{banner.size.x < 1 ? w : std::min(w, banner.size.x * dp), std::min(h, banner.size.y * dp)};
            // The anchor shares out the spare room: (0.5, 1) with a 640x100 banner in 1280x720
            // puts the corner at (320, 620), centred on the bottom edge.
            const glm::vec2 corner = (glm::vec2(w, h) - size) * glm::clamp(banner.anchor, 0.0f, 1.0f);
            placed.push_back({{corner.x, corner.y, corner.x + size.x, corner.y + size.y}, network});
        }
    return placed;
}

}  // namespace

std::vector<glm::vec4> BannerRects(int width, int height) {
    std::vector<glm::vec4> rects;
    for (const PlacedBanner& banner : PlaceBanners(static_cast<float>(width), static_cast<float>(height)))
        rects.push_back(banner.rect);
    return rects;
}

// Only y and w ever shrink, the width stays whole. Half a pixel of tolerance absorbs rounding in
// the placement, and of several banners on one edge the deepest counts. A banner touching both
// edges is taken as a top one, leaves no height, and so ends in the whole-frame fallback.
glm::vec4 SafeArea(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glm::vec4 area{0, 0, w, h};
    for (const glm::vec4& banner : BannerRects(width, height)) {
        // Along an edge: the strip goes. A banner in the middle of the screen is not a place the game knows.
        if (banner.y <= 0.5f) area.y = std::max(area.y, banner.w);
        else if (banner.w >= h - 0.5f) area.w = std::min(area.w, banner.y);
    }
    // Banners that leave nothing (a frame a few pixels tall) leave the whole frame.
    if (area.w - area.y < h * 0.25f) return {0, 0, w, h};
    return area;
}

// Sized by height alone: at 1280x720 the centre is (1236.8, 43.2) and the half side 25.2.
glm::vec4 AdCloseButton(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const glm::vec2 close{w - 0.06f * h, 0.06f * h};
    const float half = 0.035f * h;
    return {close.x - half, close.y - half, close.x + half, close.y + half};
}

bool RewardStillToCome() {
    for (const platform::ads::SimulatedNetwork* network : platform::ads::SimulatedNetwork::Live())
        if (network->IsShowingAd()) return network->shownFormat() == platform::ads::REWARDED && network->SecondsLeftOfAd() > 0;
    return false;
}

bool ShownAdClosable() {
    for (const platform::ads::SimulatedNetwork* network : platform::ads::SimulatedNetwork::Live())
        if (network->IsShowingAd()) return network->CanCloseAd();
    return false;
}

void PaintAds(Canvas2D& canvas, TextPainter& text, bool warnEarlyClose) {
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    // Banners go first, so that a full-screen ad covers them.
    for (const PlacedBanner& banner : PlaceBanners(w, h)) {
        const glm::vec4& r = banner.rect;
        canvas.FillRect({r.x, r.y}, {r.z, r.w}, NetworkColour(banner.network->networkName()));
        text.Draw(canvas, banner.network->networkName() + " banner", r, (r.w - r.y) * 0.42f, glm::vec4(1.0f));
    }
    for (const platform::ads::SimulatedNetwork* network : platform::ads::SimulatedNetwork::Live()) {
        if (!network->IsShowingAd()) continue;
        canvas.FillRect({0, 0}, {w, h}, {0.06f, 0.07f, 0.09f, 0.96f});
        const glm::vec4 colour = NetworkColour(network->networkName());
        canvas.FillRect({w * 0.15f, h * 0.2f}, {w * 0.85f, h * 0.72f}, colour);
        const bool rewarded = network->shownFormat() == "rewarded";
        text.Draw(canvas, network->networkName(), {w * 0.15f, h * 0.24f, w * 0.85f, h * 0.42f}, h * 0.09f, glm::vec4(1.0f),
                  engine::TextAnchor::MiddleCenter, true);
        text.Draw(canvas, rewarded ? "Rewarded video" : "Interstitial", {w * 0.15f, h * 0.44f, w * 0.85f, h * 0.56f}, h * 0.05f,
                  glm::vec4(1.0f));
        // Rounded up, so 0.2 seconds left still reads 1 and 0 appears only when the time is out.
        const int left = static_cast<int>(std::ceil(network->SecondsLeftOfAd()));
        const std::string countdown = warnEarlyClose && rewarded ? "Close now and lose the reward? Press X again."
                                      : rewarded                  ? "Reward in " + std::to_string(left) + " s"
                                                                  : "Closes in " + std::to_string(left) + " s";
        text.Draw(canvas, countdown, {w * 0.15f, h * 0.76f, w * 0.85f, h * 0.86f}, h * 0.045f, glm::vec4(0.9f));
        // The close button: it works once the network allows a close; the stand-in also
        // closes the ad itself when its time is up.
        const glm::vec4 button = AdCloseButton(canvas.width(), canvas.height());
        const glm::vec2 close{(button.x + button.z) / 2, (button.y + button.w) / 2};
        // Shorter than the button's half side of 0.035 h, so the cross stays inside its square.
        const float r = 0.025f * h;
        const bool closable = network->CanCloseAd();
        canvas.FillRect({button.x, button.y}, {button.z, button.w}, {1, 1, 1, closable ? 0.3f : 0.1f});
        canvas.Line(close - r, close + r, {1, 1, 1, 0.9f}, 3);
        canvas.Line(close + glm::vec2(r, -r), close + glm::vec2(-r, r), {1, 1, 1, 0.9f}, 3);
        break;  // one ad covers the screen at a time
    }
}

}  // namespace desktop
