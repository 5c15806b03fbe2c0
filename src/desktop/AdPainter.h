// The stand-in ad networks on screen: a shown interstitial or rewarded video
// as a full-screen cover naming its network, with its countdown and close
// button, and banners as strips where they are placed.
#pragma once

#include "desktop/Canvas2D.h"
#include "desktop/TextPainter.h"

namespace platform::desktop {

/// True while a shown ad covers the screen (taps then reach only the ad).
bool AdCoversScreen();

void PaintAds(Canvas2D& canvas, TextPainter& text);

}  // namespace platform::desktop
