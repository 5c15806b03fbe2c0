// Where the game data (game.json and Resources/) of this program is: next to
// an installed program, in the folder it was installed with, or, for a
// program run from its build tree, the source tree's assets folder.
#pragma once

#include <filesystem>

namespace engine {

/// The installed layout: <prefix>/bin/<program> and <prefix>/share/outpost-strike/assets.
inline constexpr const char* INSTALLED_ASSETS = "share/outpost-strike/assets";

/// The first folder holding game.json of: <program's folder>/../share/outpost-strike/assets,
/// <program's folder>/assets, and the build tree's assets folder. The last one
/// when none holds it (so a missing file is reported against a real path).
std::filesystem::path ShippedAssetsDir();

}  // namespace engine
