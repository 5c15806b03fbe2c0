// The menu scene's progression parts: the kept hero controller with the
// game's heroes, the hero repository with one model per hero, the hero
// screen, the gun-skin screen and the store's earning points.
#pragma once

#include "content/GameData.h"
#include "engine/Behaviour.h"

namespace shell {
class UIManager;
}

namespace content {

inline constexpr const char* HERO_REPOSITORY = "HeroRepository";

/// The kept hero controller (a later menu load's copy goes away by itself); data that
/// does not fit together (too few skin prices, no open hero) is reported as an error.
void BuildHeroController(const GameData& data);
/// The repository tagged for the selection screens: one model per hero, all hidden.
void BuildHeroRepository(const GameData& data);
/// The gun-skin textures of the menu controller, one per skin of the data.
void BuildGunTextures(const GameData& data, shell::UIManager& ui);

/// The carousel, toggles, stat bars, price, unlock button and gun items on the hero screen,
/// whose "NextButton" becomes the select button.
void BuildHeroScreen(engine::GameObject& screen, const GameData& data);
void BuildGunSkinScreen(engine::GameObject& screen, const GameData& data);
void BuildStoreItems(engine::GameObject& store, const GameData& data);

}  // namespace content
