// The kit's settings in one plain record with the defaults the kit plays
// with, so that a content loader can fill it from the game's data.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform::shooter {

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
    /// Body height and eye height while the "Crouch" button is held: low enough to hide behind a crate.
    float crouchHeight = 1.0f;
    float crouchEyeHeight = 0.85f;
    /// Share of the move speed kept while crouching.
    float crouchSpeedShare = 0.5f;
    /// The look axis "Look Y" tilts the aim up and down at most this far, in degrees.
    float maxPitch = 60.0f;
    /// The "Pause" touch button works only with this on (it also shows the cursor while paused).
    bool pauseHidesCursor = true;
    /// The time scale restored when "Pause" is pressed while paused.
    float pauseTimeScale = 1.0f;
};

/// How a weapon answers the "Fire" button: one shot a press, shots while held, a burst of
/// `burstLength` a press (bursts while held), or thrown (no clip, its stock is its ammunition).
enum class WeaponKind { SingleShot, Automatic, Burst, Thrown };

/// The kind's name in the game data ("single", "automatic", "burst", "thrown").
const char* KindName(WeaponKind kind);
/// The kind of that name, or nothing.
std::optional<WeaponKind> KindNamed(std::string_view name);

/// One entry of the weapon order.
struct WeaponSettings {
    std::string name;
    WeaponKind kind = WeaponKind::Automatic;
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
    /// Of a burst weapon: rounds a press fires, and the seconds between them (`fireInterval`
    /// then passes between bursts).
    int burstLength = 3;
    float burstInterval = 0.08f;

    bool thrown() const { return kind == WeaponKind::Thrown; }
    /// Rounds a second with the trigger held (a burst's pauses counted in).
    float ShotsPerSecond() const;
};

/// The fastest a grenade may leave the hand, either way, in metres per second.
inline constexpr float MAX_THROW_SPEED = 100.0f;

struct GrenadeSettings {
    /// Speed along the aim at the throw (the aim's tilt decides how far it goes).
    float throwSpeed = 11.0f;
    float throwUpSpeed = 3.5f;
    float gravity = 9.81f;
    /// Seconds from the throw to the blast; it lands and rolls to a stop before.
    float fuseTime = 1.6f;
    float blastRadius = 5.0f;
    /// Damage at the centre of the blast, falling off linearly to 0 at the radius.
    float blastDamage = 160.0f;
    /// Enemies within this distance hear the blast.
    float hearingRadius = 35.0f;
};

struct NpcSettings {
    float hitPoints = 100.0f;
    float walkSpeed = 1.6f;
    float runSpeed = 3.2f;
    /// Sees the player within this distance and a clear line...
    float sightRange = 30.0f;
    /// ...and, until alerted, only within this cone ahead, in degrees from side to side.
    float fieldOfView = 140.0f;
    /// Hears a shot fired within this distance.
    float hearingRadius = 16.0f;
    /// Seconds from first seeing the player to the first shot.
    float reactionTime = 0.7f;
    /// Fights from within this distance; farther off it advances, from cover to cover.
    float attackRange = 20.0f;
    /// Chance of a shot hitting a still player close by (0..1)...
    float accuracy = 0.5f;
    /// ...halved at this distance, a third at twice it, and so on...
    float accuracyFalloff = 18.0f;
    /// ...and this share of it against a player on the move.
    float movingAccuracy = 0.55f;
    /// Shots per burst, the seconds between them and between bursts.
    int burstLength = 3;
    float burstInterval = 0.2f;
    float fireCooldown = 1.6f;
    float damage = 6.0f;
    /// Looks for cover within this distance when shot at or advancing.
    float coverSearchRadius = 14.0f;
    /// Seconds crouched in cover between peeks.
    float coverTime = 1.8f;
    /// Body height while crouched in cover.
    float crouchHeight = 1.0f;
    /// A waypoint counts as reached within this distance.
    float waypointRadius = 0.6f;
    float radius = 0.4f;
    float height = 1.8f;
    float eyeHeight = 1.6f;
};

/// The largest factor a difficulty step may hold.
inline constexpr float MAX_DIFFICULTY_FACTOR = 100.0f;

/// How the enemies grow with the mission counter: from `fromMission` on
/// (until the next step) their settings are scaled by these factors.
struct DifficultyStep {
    int fromMission = 1;
    float accuracy = 1.0f;
    float damage = 1.0f;
    float hitPoints = 1.0f;
    float fireRate = 1.0f;
    float hearing = 1.0f;
    float reaction = 1.0f;
};

std::vector<WeaponSettings> DefaultWeapons();
NpcSettings DefaultHeavy();

struct ShooterSettings {
    PlayerSettings player;
    /// The weapon order: the weapon buttons follow it, and one of its entries is thrown (the grenade).
    std::vector<WeaponSettings> weapons = DefaultWeapons();
    GrenadeSettings grenade;
    /// The rifleman; `heavy` is the slower, tougher kind.
    NpcSettings npc;
    NpcSettings heavy = DefaultHeavy();
    /// Steps by mission counter, in rising order; empty: every mission plays as the settings stand.
    std::vector<DifficultyStep> difficulty;
    /// Seconds a dead NPC's body stays before it is removed.
    float bodyStayTime = 4.0f;
    /// Weapon slot selected at start when the game names no weapon (the game names its hero's).
    int startWeapon = 1;

    /// The slot of the weapon of that name, or -1.
    int SlotOf(std::string_view name) const;

    /// What is wrong with these settings, one text per fault; empty when they can be played.
    std::vector<std::string> Problems() const;
    /// The step that applies at that mission counter (a neutral one before the first step).
    DifficultyStep StepFor(int missionCounter) const;
    /// These settings with both enemy kinds scaled by the step of that mission counter.
    ShooterSettings ForMission(int missionCounter) const;
};

/// Reads a "shooter" block over `base`: members it names replace those of
/// `base`, others keep theirs. A member of the wrong kind is logged as an error
/// and keeps its value; settings that fail Problems() are logged and `base` is returned.
ShooterSettings ReadShooterSettings(const nlohmann::json& block, const ShooterSettings& base = ShooterSettings{});

}  // namespace platform::shooter
