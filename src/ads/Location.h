// The six screens at which the menu controller may ask for an interstitial;
// their names are what the ad configuration's location list is searched for.
#pragma once

#include <array>
#include <string_view>

namespace AdsSDK {

enum class Location { PlayNext = 0, Back = 1, Paused = 2, LevelFailed = 3, LevelClear = 4, MainMenu = 5 };

/// Every location, in value order.
inline constexpr std::array<Location, 6> ALL_LOCATIONS = {Location::PlayNext,    Location::Back,       Location::Paused,
                                                         Location::LevelFailed, Location::LevelClear, Location::MainMenu};

/// The location's name ("PlayNext", ..., "MainMenu").
std::string_view LocationName(Location location);

/// Whether a location list enables the location: a plain substring test of its name.
bool IsLocationListed(std::string_view locationList, Location location);

}  // namespace AdsSDK
