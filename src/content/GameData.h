// The game's data as shipped in assets/game.json: the numbers and texts the
// scenes are built from. Missing members keep their defaults; for the game, a
// document that cannot be read is reported and the defaults stand.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameDocument.h"
#include "engine/image/Texture2D.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "platform/shooter/ShooterSettings.h"
#include "progression/StoreView.h"
#include "progression/UserHeroData.h"

namespace content {

struct TutorialHint {
    std::string text;
    float delay = 3.0f;
    /// The name of the screen element the hint points at.
    std::string element;
    /// What a player with a mouse and a keyboard reads instead, and the keys the element
    /// shows for them (empty: the phone's text, no keys).
    std::string desktopText;
    std::string desktopKeys;
};

struct HeroData {
    std::string name;
    /// The weapon (which the hero's model carries and fights with) and the skin prices by index; the
    /// bars are filled from the weapon's figures as the hero screen is built.
    progression::UserHeroStats stats;
    /// The prices the hero's entry gives, by skin name (an empty name: by the skin's place).
    std::vector<std::pair<std::string, int>> skinPrices;
    progression::UserHeroMetadata unlock;
};

/// A gun skin as a small picture made when the menu is built.
struct GunSkinData {
    std::string name;
    /// "solid", "stripes", "checks", "diagonal", "dots" or "camo".
    std::string pattern = "solid";
    engine::Color32 base{128, 128, 128, 255};
    engine::Color32 accent{64, 64, 64, 255};
    /// What a hero that does not list this skin asks for it; -1: no price (the skin is not sold).
    int price = -1;
};

struct GameData {
    std::string culture = "en-US";
    int numberOfLevels = 40;
    /// The maker's social page, opened by the main menu's like button.
    std::string socialPageURL;
    std::vector<TutorialHint> tutorialHints;
    /// The daily-rewards calendar, day 1 first; empty: the kit's own.
    std::vector<platform::dailyrewards::Reward> dailyRewards;
    /// The heroes, index 0 first; the built-in list is one hero open from the start.
    std::vector<HeroData> heroes{HeroData{"Ranger", {"AssaultRifle"}, {}, {}}};
    /// Every well-formed entry of the document's heroes, also when a bad one leaves the built-in
    /// hero to play: what the content check goes through.
    std::vector<HeroData> heroEntries;
    std::vector<GunSkinData> gunSkins;
    /// The store's packs for cash (the "store" block): what a player spends on once the shop is bought.
    progression::StockPack grenadePack{600, 3};
    progression::StockPack medkitPack{400, 1};
    /// The "configuration" block, applied to the Configuration component as it is built.
    nlohmann::json configuration = nlohmann::json::object();
    /// The document's blocks, for those read by the libraries that own them (the shooter kit's,
    /// the ad simulation's, the secure store's, the catalogue's).
    nlohmann::json document = nlohmann::json::object();

    static constexpr int MAX_LEVELS = 200;

    /// The shooter kit's settings as the "shooter" block gives them (the kit's own where it is silent).
    platform::shooter::ShooterSettings KitSettings() const;
    /// A hero whose weapon is not in that weapon order, one text each.
    std::vector<std::string> WeaponProblems(const platform::shooter::ShooterSettings& kit) const;

    /// The data of <assetsDir>/game.json (FromDocument of what engine::GameDocument::Read gives).
    static GameData Load(const std::filesystem::path& assetsDir);
    /// The data the game document gives: its bad parts are logged; a document that could not be
    /// read is logged and the defaults stand.
    static GameData FromDocument(const engine::GameDocument& document);
};

}  // namespace content
