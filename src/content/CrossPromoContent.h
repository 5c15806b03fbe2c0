// The cross-promotion's scene content: the More Games list and row templates,
// the own-game picture, the menu's banner and icon views and the exit
// dialog's promotion slots, and the wiring of the library to the layers above it.
#pragma once

#include <string>
#include <vector>

#include "content/GameData.h"
#include "engine/Behaviour.h"
#include "engine/runtime/Engine.h"

namespace ui {
class ExitDialog;
}

namespace content {

inline constexpr int EXIT_PROMOTION_SLOTS = 4;
inline constexpr int MENU_PROMOTION_BANNERS = 2;
/// The More Games list's drawing order: over every other canvas of the game.
inline constexpr int MORE_GAMES_ORDER = 100;

/// Registers "Prefabs/CrossPromoMoreGames" and "Prefabs/CrossPromoMoreGamesItem".
void RegisterCrossPromoTemplates(engine::Engine& engine);
/// The kept manager, its two catalogue loaders, and the hooks to the ad configuration's remote
/// switch and to analytics.
void BuildCrossPromo(const GameData& data);
/// The game's own picture on the More Games list (a small picture made in code).
std::shared_ptr<engine::Texture2D> MakeOwnGamePicture();
/// The main menu's banner promotions ("PromoBanner1", ...) and the pulsing icon ("PromoIcon").
void BuildMenuPromotions(engine::GameObject& mainMenu, const GameData& data);
/// The exit dialog's promotion slots ("PromoSlot1" ... "PromoSlot4") under its object. Their pictures
/// and titles show, and take taps, only with the dialog: they join its images and parts.
void BuildExitPromotionSlots(ui::ExitDialog& dialog);

}  // namespace content
