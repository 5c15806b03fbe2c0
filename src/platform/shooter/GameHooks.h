// Every call the kit makes into the game, as single-slot callbacks that the
// game's binding fills. The kit knows nothing of the game beyond these; an
// empty slot means the game has nothing to say, and each call site states
// what the kit then does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/image/Texture2D.h"

namespace platform::shooter {

struct GameHooks {
    /// The "Pause" touch button was pressed while time runs; called before the kit stops time.
    std::function<void()> pausePressed;
    /// Takes one stored heal; false when none is left (empty: no heal is available).
    std::function<bool()> takeHeal;
    /// Whether this mission is the tutorial; the player is invulnerable in it (empty: no).
    std::function<bool()> isTutorial;
    /// The player's death fade has reached black.
    std::function<void()> deathFadeFinished;
    /// The name of the weapon the chosen hero fights with, asked once as the player's weapons start
    /// (empty, or an empty name: the kit's start weapon; a name not in the weapon order is an error,
    /// and the start weapon).
    std::function<std::string()> heroWeapon;
    /// The chosen gun skin, -1 for none (empty: none).
    std::function<int()> selectedSkin;
    /// The texture of a gun skin, or nullptr when the game has none of that index.
    std::function<std::shared_ptr<engine::Texture2D>(int skin)> skinTexture;
    /// A weapon of the player fires; called before the shot leaves.
    std::function<void()> weaponFired;
    /// Whether NPCs may look for a target now (empty: always).
    std::function<bool()> mayEnemiesLook;
    /// A dead NPC's body is being removed; called once, just before the body is destroyed.
    std::function<void()> bodyRemoved;
    /// A grenade thrown by the player has come into being.
    std::function<void()> grenadeThrown;
    /// The grenades the player holds; the thrown weapon's stock follows it from the moment the
    /// weapon exists and before every throw (empty: the weapon's own maximum ammunition).
    std::function<int()> grenadeStock;
};

}  // namespace platform::shooter
