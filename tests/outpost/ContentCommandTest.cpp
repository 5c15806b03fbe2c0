// `outpost content check`: the shipped data is clean and says what it holds;
// a copy with several slips names every one of them, one a line, and fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunTool.h"
#include "support/AssetsCopy.h"

namespace {

using outpost_tests::RunTool;
using testing_support::AssetsCopy;

// The checker runs on a copy of the shipped assets, first unchanged and then with slips planted in
// game.json. AssetsCopy hands the parsed document to a callback, through which a test can read or
// alter it before the tool is run on the copy's folder. Findings are expected on standard output
// and their total on standard error.
TEST(ContentCheck, TheShippedDataIsCleanAndCountedFromTheData) {
    nlohmann::json game;
    // The callback changes nothing and only keeps the document, so the expected counts follow the
    // data when heroes or weapons are added.
    const AssetsCopy assets([&](nlohmann::json& document) { game = document; });
    const auto run = RunTool({"content", "check", "--assets", assets.Path().string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string summary = "game data is clean: " + std::to_string(game["heroes"].size()) + " heroes, " +
                                std::to_string(game["shooter"]["weapons"].size()) + " weapons, " +
                                std::to_string(game["gunSkins"].size()) + " gun skins, " +
                                std::to_string(game["levels"]["count"].get<int>()) + " levels\n";
    EXPECT_EQ(run.out, summary);
}

TEST(ContentCheck, EveryProblemIsALineOfItsOwnAndTheCheckFails) {
    const AssetsCopy assets([](nlohmann::json& game) {
        game["heroes"][0]["weapon"] = "Railgun";
        game["heroes"][1]["skinPrices"]["Desrt"] = 100;
        game["shooter"]["weapons"][2]["kind"] = "laser";
        // A copy of a whole hero with one field of the wrong type. It is appended last, so the
        // number 5 expected below depends on how many heroes are shipped.
        nlohmann::json stray = game["heroes"][2];
        stray["skinPrices"] = "cheap";
        game["heroes"].push_back(stray);
    });
    const auto run = RunTool({"content", "check", "--assets", assets.Path().string()});
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines;
    // Only text that ends in a line break counts as a line.
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(run.out.substr(at, end - at));
    // Counts lines, not occurrences, so a result of 1 means the slip was reported and was not
    // repeated on another line.
    const auto named = [&](const std::string& part) {
        int count = 0;
        for (const std::string& line : lines) count += line.find(part) != std::string::npos;
        return count;
    };
    EXPECT_EQ(named("\"Railgun\""), 1) << run.out;
    EXPECT_EQ(named("Desrt"), 1) << run.out;
    EXPECT_EQ(named("weapons.[2]"), 1) << run.out;
    EXPECT_EQ(named("hero " + std::to_string(5) + ": skinPrices"), 1) << run.out;
    // Compared with the lines found and not with a fixed 4, so the summary has to match whatever
    // was listed.
    EXPECT_NE(run.err.find(std::to_string(lines.size()) + " problem(s)"), std::string::npos) << run.err;
}

}  // namespace
