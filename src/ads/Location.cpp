// The location list has no syntax of its own: a name anywhere in the text
// enables its screen, whatever separates the names.
#include "ads/Location.h"

namespace AdsSDK {

std::string_view LocationName(Location location) {
    switch (location) {
        case Location::PlayNext: return "PlayNext";
        case Location::Back: return "Back";
        case Location::Paused: return "Paused";
        case Location::LevelFailed: return "LevelFailed";
        case Location::LevelClear: return "LevelClear";
        case Location::MainMenu: return "MainMenu";
    }
    return {};
}

bool IsLocationListed(std::string_view locationList, Location location) {
    const std::string_view name = LocationName(location);
    return !name.empty() && locationList.find(name) != std::string_view::npos;
}

}  // namespace AdsSDK
