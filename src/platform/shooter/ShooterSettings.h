// The kit's settings in one plain record with the defaults the kit plays
// with, so that a content loader can fill it from the game's data.
#pragma once

#include <string>
#include <vector>

namespace platform::shooter {

/// Slot of the thrown grenade in the player's weapon order; the game's HUD sets its stock there.
inline constexpr int GRENADE_WEAPON_INDEX = 6;
/// How long one heal keeps regenerating, in scaled seconds.
inline constexpr float HEAL_DURATION = 3.0f;
/// Delay after the player controller becomes active before invulnerability is taken from the game.
inline constexpr float INVULNERABILITY_DELAY = 1.0f;
/// The fade to black after the player's death, in scaled seconds.
inline constexpr float DEATH_FADE_TIME = 1.2f;

struct PlayerSettings {
    float maximumHitPoints = 100.0f;
    /// Regeneration stops at this many hit points.
    float regenerationCap = 100.0f;
    /// Hit points per second while regenerating.
    float regenerationRate = 20.0f;
    /// Seconds after the last hit before regeneration heals.
    float regenerationDelay = 1.5f;
    /// Metres per second at full stick.
    float moveSpeed = 4.5f;
    /// The most the look axis may turn in one frame, in degrees.
    float maxTurnPerFrame = 10.0f;
    float radius = 0.4f;
    float height = 1.8f;
    float eyeHeight = 1.6f;
    /// The "Pause" touch button works only with this on (it also shows the cursor while paused).
    bool pauseHidesCursor = true;
    /// The time scale restored when "Pause" is pressed while paused.
    float pauseTimeScale = 1.0f;
};

/// One entry of the weapon order.
struct WeaponSettings {
    std::string name;
    /// A thrown weapon (the grenade): no clip, its stock is its ammunition.
    bool thrown = false;
    float damage = 20.0f;
    /// Seconds between shots (between throws for a thrown weapon).
    float fireInterval = 0.2f;
    int clipSize = 30;
    /// Ammunition carried outside the clip when full.
    int maxAmmo = 120;
    float reloadTime = 1.5f;
    float range = 50.0f;
    /// Each shot leaves within this many degrees of the facing, either side.
    float spreadDegrees = 1.0f;
};

struct GrenadeSettings {
    float throwSpeed = 11.0f;
    float throwUpSpeed = 3.5f;
    float gravity = 9.81f;
    /// Seconds from the throw to the blast; it lands and rolls to a stop before.
    float fuseTime = 1.6f;
    float blastRadius = 5.0f;
    /// Damage at the centre of the blast, falling off linearly to 0 at the radius.
    float blastDamage = 160.0f;
};

struct NpcSettings {
    float hitPoints = 100.0f;
    float walkSpeed = 1.6f;
    float runSpeed = 3.2f;
    float sightRange = 28.0f;
    float attackRange = 14.0f;
    /// Chance of each shot hitting (0..1).
    float accuracy = 0.4f;
    /// Seconds between shots.
    float fireCooldown = 0.9f;
    float damage = 6.0f;
    /// A waypoint counts as reached within this distance.
    float waypointRadius = 0.6f;
    float radius = 0.4f;
    float height = 1.8f;
    float eyeHeight = 1.6f;
};

std::vector<WeaponSettings> DefaultWeapons();

struct ShooterSettings {
    PlayerSettings player;
    /// The weapon order; index GRENADE_WEAPON_INDEX must be the thrown grenade.
    std::vector<WeaponSettings> weapons = DefaultWeapons();
    GrenadeSettings grenade;
    NpcSettings npc;
    /// Seconds a dead NPC's body stays before it is removed.
    float bodyStayTime = 4.0f;
    /// Weapon slot selected at start when the game does not say (the game gives hero + 1).
    int startWeapon = 1;

    /// What is wrong with these settings, one text per fault; empty when they can be played.
    std::vector<std::string> Problems() const;
};

}  // namespace platform::shooter
