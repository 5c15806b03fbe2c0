// The game's side of the shooter kit: what the kit's hooks do in this game.
#pragma once

namespace platform::shooter {
class ShooterKit;
struct ShooterSettings;
}

namespace mission {

/// Fills the kit's hooks with the game's reactions (pause, heals, kills, ...); `settings` is what
/// the player's weapons are built from (the hero's weapon is found in its order by name).
void BindShooterKit(platform::shooter::ShooterKit& kit, const platform::shooter::ShooterSettings& settings);

}  // namespace mission
