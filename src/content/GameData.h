// The game's data as shipped in assets/game.json: the numbers and texts the
// scenes are built from. Missing members keep their defaults; a malformed
// document is reported and the defaults stand.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

struct GameData {
    std::string culture = "en-US";
    int numberOfLevels = 40;
    /// The "configuration" block, applied to the Configuration component as it is built.
    nlohmann::json configuration = nlohmann::json::object();
    /// The whole document, for sections read by the layers that own them.
    nlohmann::json document = nlohmann::json::object();

    /// Reads <assetsDir>/game.json; logs an error and returns the defaults when it cannot.
    static GameData Load(const std::filesystem::path& assetsDir);
};
