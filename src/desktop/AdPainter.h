// The stand-in ad networks on screen: a shown interstitial or rewarded video
// as a full-screen cover naming its network, with its countdown and close
// button, and banners as strips where they are placed.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "desktop/Canvas2D.h"
#include "desktop/TextPainter.h"

namespace desktop {

/// True while a shown ad covers the screen (taps then reach only the ad).
bool AdCoversScreen();

/// `warnEarlyClose`: the person has pressed the close button of a rewarded video before its
/// end once; the cover says what a second press costs.
void PaintAds(Canvas2D& canvas, TextPainter& text, bool warnEarlyClose = false);

/// The shown ad's close button (x0, y0, x1, y1) in a frame of that size.
glm::vec4 AdCloseButton(int width, int height);
/// Whether the shown ad is a rewarded video that has not yet paid.
bool RewardStillToCome();
/// Whether the shown ad's close button works now.
bool ShownAdClosable();

/// The banners shown now, as screen rectangles (x0, y0, x1, y1) in a frame of that size.
std::vector<glm::vec4> BannerRects(int width, int height);
/// The part of the frame no banner covers: a banner along the top or the bottom edge takes
/// that edge's whole strip, so the interface, laid out inside, is never under one.
glm::vec4 SafeArea(int width, int height);

}  // namespace desktop
