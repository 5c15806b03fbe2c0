// What a designer does with no code change: two more heroes in a copy of the
// game data, each with a weapon of its own (one of a kind the shipped guns
// have, with figures of its own; one a burst rifle) and skins of their own.
// The autoplayer buys them and every mission is fought with the weapon the
// hero names, as the trace's loadout and shot lines tell.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "autoplay/PlaySession.h"
#include "engine/core/Debug.h"
#include "support/AssetsCopy.h"
#include "support/TempDir.h"

namespace {

nlohmann::json Hero(const char* name, const char* weapon, int price) {
    return {{"name", name},           {"weapon", weapon},     {"isLocked", true},
            {"unlockCriteria", 0},    {"primaryUnlockValue", price},
            {"skinPrices", {{"Tiger", 50}}}};
}

void AddTwoHeroes(nlohmann::json& game) {
    nlohmann::json& weapons = game["shooter"]["weapons"];
    // After the guns and before the grenade: the thrown weapon is found by its kind, not its place.
    const nlohmann::json carbine = {{"name", "Carbine"}, {"kind", "automatic"}, {"damage", 34}, {"fireInterval", 0.15},
                                       {"clipSize", 24}, {"maxAmmo", 240}, {"reloadTime", 1.4}, {"range", 70},
                                       {"spreadDegrees", 1.0}};
    const nlohmann::json burstRifle = {{"name", "BurstRifle"}, {"kind", "burst"}, {"damage", 30}, {"fireInterval", 0.5},
                                 {"burstLength", 3}, {"burstInterval", 0.07}, {"clipSize", 30}, {"maxAmmo", 300},
                                 {"reloadTime", 1.6}, {"range", 70}, {"spreadDegrees", 1.2}};
    const auto grenade = weapons.insert(weapons.end() - 1, carbine);
    weapons.insert(grenade, burstRifle);
    game["gunSkins"].push_back({{"name", "Tiger"}, {"pattern", "stripes"}, {"colors", {"#E08020", "#201008"}}, {"price", 900}});
    game["gunSkins"].push_back({{"name", "Ocean"}, {"pattern", "dots"}, {"colors", {"#2060C0", "#A0D0F0"}}, {"price", 1100}});
    // Cheap enough for the first missions' cash, the second after the first.
    game["heroes"].push_back(Hero("Vanguard", "Carbine", 100));
    game["heroes"].push_back(Hero("Striker", "BurstRifle", 400));
}

TEST(DesignerHeroes, TwoHeroesAddedInTheDataAreBoughtAndFightWithTheWeaponsTheyName) {
    engine::Debug::SetStderrEnabled(false);
    nlohmann::json game;
    const testing_support::AssetsCopy assets([&](nlohmann::json& document) {
        AddTwoHeroes(document);
        game = document;
    });
    testing_support::TempDir work;
    autoplay::PlayOptions options;
    options.missions = 8;
    options.seed = 3;
    options.dataDir = work.Path() / "profile";
    options.assetsDir = assets.Path();
    options.tracePath = (work.Path() / "trace.jsonl").string();
    const autoplay::PlaySummary summary = autoplay::RunPlaySession(options);
    ASSERT_TRUE(summary.error.empty()) << summary.error;

    std::vector<std::string> order;
    for (const auto& weapon : game["shooter"]["weapons"]) order.push_back(weapon["name"]);
    const auto& heroes = game["heroes"];
    // Each loadout's hero and slot, then the weapon its shots leave from, until the next loadout.
    std::map<std::string, int> missionsWith;
    std::ifstream in(options.tracePath);
    std::string line, fighting;
    int loadouts = 0, shotsChecked = 0;
    while (std::getline(in, line)) {
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded()) continue;
        if (entry.value("kind", "") == "loadout") {
            const int hero = entry["hero"];
            ASSERT_LT(hero, static_cast<int>(heroes.size()));
            fighting = heroes[static_cast<std::size_t>(hero)]["weapon"];
            const int slot = entry["weapon"];
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, static_cast<int>(order.size()));
            EXPECT_EQ(order[static_cast<std::size_t>(slot)], fighting) << line;
            ++missionsWith[heroes[static_cast<std::size_t>(hero)]["name"]];
            ++loadouts;
        } else if (entry.value("kind", "") == "shooter" && entry.value("event", "") == "shot" &&
                   entry.value("side", "") == "player") {
            EXPECT_EQ(entry["weapon"], fighting) << line;
            ++shotsChecked;
        }
    }
    EXPECT_EQ(loadouts, options.missions);
    EXPECT_GT(shotsChecked, 0);
    EXPECT_GE(missionsWith["Vanguard"], 1) << "the first added hero is bought and fought with";
    EXPECT_GE(missionsWith["Striker"], 1) << "the second added hero is bought and fought with";
}

}  // namespace
