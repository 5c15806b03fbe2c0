// One weapon of the player's order: its settings, its rounds and whether the
// player owns it. Its object's renderers draw it; the chosen gun skin goes
// onto every material of them when the weapon starts.
#pragma once

#include "engine/Behaviour.h"
#include "platform/shooter/ShooterSettings.h"

namespace platform::shooter {

class Weapon : public engine::Behaviour {
public:
    WeaponSettings settings;
    /// Rounds in the clip (unused by a thrown weapon).
    int loadedRounds = 0;
    /// Ammunition carried outside the clip; a thrown weapon's whole stock.
    int ammo = 0;
    /// Owned by the player: only owned weapons are cycled to.
    bool have = false;

    /// Takes the settings with a full clip and full ammunition.
    void Configure(const WeaponSettings& weaponSettings);
    /// Clip full and full ammunition carried.
    void Refill();
    /// A thrown weapon's stock becomes the game's count (see GameHooks::grenadeStock).
    void FollowStock();

    void Start() override;
};

}  // namespace platform::shooter
