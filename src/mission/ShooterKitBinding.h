// The game's side of the shooter kit: what the kit's hooks do in this game.
#pragma once

namespace platform::shooter {
class ShooterKit;
}

namespace mission {

/// Fills the kit's hooks with the game's reactions (pause, heals, kills, ...).
void BindShooterKit(platform::shooter::ShooterKit& kit);

}  // namespace mission
