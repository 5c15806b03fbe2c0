// What a designer runs before a build: the whole game data read as the game
// reads it, with every problem it has, not only the first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameDocument.h"

namespace content {

struct ContentReport {
    /// One text per problem, in the order they were found; empty when the data is clean.
    std::vector<std::string> problems;
    int heroes = 0;
    int weapons = 0;
    int gunSkins = 0;
    int levels = 0;
};

/// Reads the document's heroes, skins, store, calendar and shooter settings and checks what ties
/// them together (each hero's weapon in the weapon order, a price for every skin of every hero).
ContentReport CheckContent(const engine::GameDocument& document);

}  // namespace content
