// The game's data as shipped in assets/game.json: the numbers and texts the
// scenes are built from. Missing members keep their defaults; a malformed
// document is reported and the defaults stand.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/dailyrewards/DailyRewards.h"

struct TutorialHint {
    std::string text;
    float delay = 3.0f;
    /// The name of the screen element the hint points at.
    std::string element;
};

struct GameData {
    std::string culture = "en-US";
    int numberOfLevels = 40;
    /// The maker's social page, opened by the main menu's like button.
    std::string socialPageURL;
    std::vector<TutorialHint> tutorialHints;
    /// The daily-rewards calendar, day 1 first; empty: the kit's own.
    std::vector<platform::dailyrewards::Reward> dailyRewards;
    /// The "configuration" block, applied to the Configuration component as it is built.
    nlohmann::json configuration = nlohmann::json::object();
    /// The whole document, for sections read by the layers that own them.
    nlohmann::json document = nlohmann::json::object();

    static constexpr int MAX_LEVELS = 200;

    /// Reads <assetsDir>/game.json; logs an error and returns the defaults when it cannot.
    static GameData Load(const std::filesystem::path& assetsDir);
};
