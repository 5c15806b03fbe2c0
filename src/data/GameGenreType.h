// Genres of promoted games: the numbers sent in catalogue queries and found in
// the records' "gameGenre" member. A record may carry a number outside the list.
#pragma once

#include <cstdint>

namespace CrossPromoSDK {

enum class GameGenreType : std::int32_t {
    Racing = 1,
    Parking = 2,
    Action = 3,
    Fighting = 4,
    Simulation = 5,
    Casual = 6,
    Superhero = 7,
    Robots = 8,
    Sports = 9,
    Adventure = 10,
};

}  // namespace CrossPromoSDK
