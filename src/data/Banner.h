// One configured banner slot and the sizes and positions it is described by;
// the game configuration holds an array of them, addressed by index.
#pragma once

#include <cstdint>

namespace data {

/// AdMob's standard banner sizes; Custom takes the slot's width and height.
enum class BannerSize { SmartBanner = 0, Banner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4, Custom = 5 };

/// Where AdMob places a banner on the screen, with AdMob's numbering.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct Banner {
    BannerSize bannerSize = BannerSize::SmartBanner;
    AdPosition bannerPosition = AdPosition::Top;
    /// Width for the Custom size.
    std::int32_t width = 0;
    /// Height for the Custom size.
    std::int32_t height = 0;
};

}  // namespace data
