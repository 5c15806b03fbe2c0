// Default weapon set and the checks a loader runs before the kit plays with
// loaded settings.
#include "platform/shooter/ShooterSettings.h"

#include <cmath>

namespace platform::shooter {

std::vector<WeaponSettings> DefaultWeapons() {
    // name, thrown, damage, fire interval, clip, max ammo, reload, range, spread
    return {
        {"Pistol", false, 20.0f, 0.35f, 12, 60, 1.2f, 40.0f, 1.5f},
        {"AssaultRifle", false, 25.0f, 0.12f, 30, 180, 1.8f, 60.0f, 1.5f},
        {"Shotgun", false, 60.0f, 0.9f, 8, 40, 2.5f, 20.0f, 2.5f},
        {"SubmachineGun", false, 18.0f, 0.08f, 35, 210, 1.6f, 35.0f, 2.5f},
        {"SniperRifle", false, 90.0f, 1.2f, 5, 30, 2.8f, 120.0f, 0.2f},
        {"MachineGun", false, 22.0f, 0.1f, 60, 240, 3.0f, 60.0f, 2.0f},
        {"Grenade", true, 0.0f, 1.0f, 0, 10, 0.0f, 0.0f, 0.0f},
    };
}

std::vector<std::string> ShooterSettings::Problems() const {
    std::vector<std::string> problems;
    auto positive = [&](float value, const std::string& what) {
        if (!(value > 0.0f) || !std::isfinite(value)) problems.push_back(what + " must be a positive number");
    };
    auto notNegative = [&](float value, const std::string& what) {
        if (!(value >= 0.0f) || !std::isfinite(value)) problems.push_back(what + " must not be negative");
    };
    positive(player.maximumHitPoints, "player maximumHitPoints");
    notNegative(player.regenerationCap, "player regenerationCap");
    notNegative(player.regenerationRate, "player regenerationRate");
    notNegative(player.regenerationDelay, "player regenerationDelay");
    notNegative(player.moveSpeed, "player moveSpeed");
    positive(player.radius, "player radius");
    positive(player.height, "player height");
    notNegative(player.pauseTimeScale, "player pauseTimeScale");
    if (static_cast<int>(weapons.size()) <= GRENADE_WEAPON_INDEX || !weapons[GRENADE_WEAPON_INDEX].thrown)
        problems.push_back("weapon " + std::to_string(GRENADE_WEAPON_INDEX) + " must be the thrown grenade");
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const WeaponSettings& weapon = weapons[i];
        const std::string what = "weapon " + std::to_string(i) + " (" + weapon.name + ")";
        positive(weapon.fireInterval, what + " fireInterval");
        if (weapon.maxAmmo < 0) problems.push_back(what + " maxAmmo must not be negative");
        if (weapon.thrown) continue;
        if (weapon.clipSize < 1) problems.push_back(what + " clipSize must be at least 1");
        notNegative(weapon.damage, what + " damage");
        notNegative(weapon.reloadTime, what + " reloadTime");
        positive(weapon.range, what + " range");
        notNegative(weapon.spreadDegrees, what + " spreadDegrees");
    }
    if (startWeapon < 0 || startWeapon >= static_cast<int>(weapons.size()))
        problems.push_back("startWeapon must be a slot of the weapon order");
    positive(grenade.fuseTime, "grenade fuseTime");
    positive(grenade.blastRadius, "grenade blastRadius");
    notNegative(grenade.blastDamage, "grenade blastDamage");
    positive(npc.hitPoints, "npc hitPoints");
    if (!(npc.accuracy >= 0.0f && npc.accuracy <= 1.0f)) problems.push_back("npc accuracy must be from 0 to 1");
    positive(npc.fireCooldown, "npc fireCooldown");
    notNegative(npc.damage, "npc damage");
    notNegative(npc.sightRange, "npc sightRange");
    notNegative(npc.attackRange, "npc attackRange");
    positive(npc.radius, "npc radius");
    positive(npc.height, "npc height");
    notNegative(bodyStayTime, "bodyStayTime");
    return problems;
}

}  // namespace platform::shooter
