// Default weapon set and the checks a loader runs before the kit plays with
// loaded settings.
#include "platform/shooter/ShooterSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

namespace platform::shooter {

// Supplies the kit's built-in weapons and heavy enemy, lays a JSON block over a base set of
// settings, checks the result, and scales enemies for a mission. ReadShooterSettings works on a
// copy: a member of the wrong type is logged and keeps its base value, but anything Problems
// reports afterwards discards the whole copy in favour of the base. Problems and ForMission share
// Scale, so the check runs the same arithmetic the mission will. Weapons are addressed by their
// place in the list, so the order of the defaults matters, and the thrown grenade must stay at
// GRENADE_WEAPON_INDEX.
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

// Fields not set here keep the values NpcSettings starts with, so a change to those defaults
// reaches the heavy as well.
NpcSettings DefaultHeavy() {
    NpcSettings heavy;
    heavy.hitPoints = 220.0f;
    heavy.walkSpeed = 1.1f;
    heavy.runSpeed = 2.2f;
    heavy.damage = 9.0f;
    heavy.accuracy = 0.45f;
    heavy.burstLength = 5;
    heavy.burstInterval = 0.15f;
    heavy.fireCooldown = 2.2f;
    heavy.radius = 0.5f;
    heavy.height = 1.9f;
    heavy.eyeHeight = 1.7f;
    heavy.crouchHeight = 1.1f;
    return heavy;
}

namespace {

// Changes its argument in place, so a second call would multiply the factors again; both callers
// hand it a copy. Ranges, speeds and body sizes are not scaled.
void Scale(NpcSettings& enemy, const DifficultyStep& step) {
    // Accuracy has a ceiling, so it is clamped: 0.8 times 1.5 would be 1.2 and becomes 1. The
    // other values have no limit here, which is why Problems tests them for overflow.
    enemy.accuracy = std::clamp(enemy.accuracy * step.accuracy, 0.0f, 1.0f);
    enemy.damage *= step.damage;
    enemy.hitPoints *= step.hitPoints;
    // A higher fire rate shortens the pauses between bursts and between their shots.
    enemy.fireCooldown /= step.fireRate;
    // The division needs a fire rate above zero; Problems reports a step without one and never
    // scales by it. A rate of 2 halves the pause, from 0.15 to 0.075.
    enemy.burstInterval /= step.fireRate;
    enemy.hearingRadius *= step.hearing;
    // This multiplies a time, so a factor below 1 makes the enemy react sooner, the opposite
    // direction to the fire rate.
    enemy.reactionTime *= step.reaction;
}

}  // namespace

// Gathers every problem instead of stopping at the first, so one run shows all that needs
// correcting. An empty list means the settings can be played; nothing is changed here.
std::vector<std::string> ShooterSettings::Problems() const {
    std::vector<std::string> problems;
    // The comparison is written as a negation because any comparison with NaN is false: value <= 0
    // would let NaN through, while !(value > 0) catches it. Infinity passes the comparison, so
    // isfinite is tested as well.
    auto positive = [&](float value, const std::string& what) {
        if (!(value > 0.0f) || !std::isfinite(value)) problems.push_back(what + " must be a positive number");
    };
    // Zero is allowed here, and the same message also covers NaN and infinity.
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
    // The size is tested first, so the slot is only read when the list reaches that far.
    if (static_cast<int>(weapons.size()) <= GRENADE_WEAPON_INDEX || !weapons[GRENADE_WEAPON_INDEX].thrown)
        problems.push_back("weapon " + std::to_string(GRENADE_WEAPON_INDEX) + " must be the thrown grenade");
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const WeaponSettings& weapon = weapons[i];
        const std::string what = "weapon " + std::to_string(i) + " (" + weapon.name + ")";
        positive(weapon.fireInterval, what + " fireInterval");
        if (weapon.maxAmmo < 0) problems.push_back(what + " maxAmmo must not be negative");
        // A thrown weapon has no clip or range of its own; the default grenade carries 0 for both
        // and would fail the checks below.
        if (weapon.thrown) continue;
        if (weapon.clipSize < 1) problems.push_back(what + " clipSize must be at least 1");
        notNegative(weapon.damage, what + " damage");
        notNegative(weapon.reloadTime, what + " reloadTime");
        positive(weapon.range, what + " range");
        notNegative(weapon.spreadDegrees, what + " spreadDegrees");
    }
    if (startWeapon < 0 || startWeapon >= static_cast<int>(weapons.size()))
        problems.push_back("startWeapon must be a slot of the weapon order");
    // No arm throws at half this speed. A speed near the largest float, which the reader takes, squares a
    // frame's step of the flight past it: the grenade went through the walls, then flew to NaN.
    for (const auto& [speed, what] : {std::pair<float, const char*>{grenade.throwSpeed, "grenade throwSpeed"},
                                      {grenade.throwUpSpeed, "grenade throwUpSpeed"}})
        if (!(std::abs(speed) <= MAX_THROW_SPEED))
            problems.push_back(std::string(what) + " must be from -" + std::to_string(static_cast<int>(MAX_THROW_SPEED)) +
                               " to " + std::to_string(static_cast<int>(MAX_THROW_SPEED)) + " metres a second");
    positive(grenade.fuseTime, "grenade fuseTime");
    positive(grenade.blastRadius, "grenade blastRadius");
    notNegative(grenade.blastDamage, "grenade blastDamage");
    notNegative(grenade.hearingRadius, "grenade hearingRadius");
    positive(player.crouchHeight, "player crouchHeight");
    // Equal heights are accepted; crouching then simply does not lower the body.
    if (player.crouchHeight > player.height) problems.push_back("player crouchHeight must not exceed its height");
    // The pair holds a reference, so neither enemy is copied. Its type is spelled out on the first
    // element because the braces of the second cannot supply it.
    for (const auto& [kind, enemy] : {std::pair<const char*, const NpcSettings&>{"npc", npc}, {"heavy", heavy}}) {
        const std::string what = kind;
        positive(enemy.hitPoints, what + " hitPoints");
        // Negated like the checks above, so that NaN is reported too.
        if (!(enemy.accuracy >= 0.0f && enemy.accuracy <= 1.0f)) problems.push_back(what + " accuracy must be from 0 to 1");
        if (!(enemy.movingAccuracy >= 0.0f && enemy.movingAccuracy <= 1.0f))
            problems.push_back(what + " movingAccuracy must be from 0 to 1");
        positive(enemy.accuracyFalloff, what + " accuracyFalloff");
        positive(enemy.fireCooldown, what + " fireCooldown");
        notNegative(enemy.burstInterval, what + " burstInterval");
        if (enemy.burstLength < 1) problems.push_back(what + " burstLength must be at least 1");
        notNegative(enemy.damage, what + " damage");
        notNegative(enemy.sightRange, what + " sightRange");
        notNegative(enemy.hearingRadius, what + " hearingRadius");
        notNegative(enemy.fieldOfView, what + " fieldOfView");
        notNegative(enemy.reactionTime, what + " reactionTime");
        notNegative(enemy.attackRange, what + " attackRange");
        notNegative(enemy.coverSearchRadius, what + " coverSearchRadius");
        notNegative(enemy.coverTime, what + " coverTime");
        positive(enemy.radius, what + " radius");
        positive(enemy.height, what + " height");
        positive(enemy.crouchHeight, what + " crouchHeight");
    }
    // Starting at the smallest int lets the first step begin at any mission above it, negative
    // ones included.
    int previous = std::numeric_limits<int>::min();
    for (const DifficultyStep& step : difficulty) {
        const std::string what = "difficulty step from mission " + std::to_string(step.fromMission);
        // StepFor takes the last step that fits, which is the right one only while missions
        // strictly rise. Two steps from the same mission are reported too, since the first could
        // never be chosen.
        if (step.fromMission <= previous) problems.push_back(what + " must come after the step before it");
        // Updated even after a complaint, so each step is compared with its direct neighbour: 5,
        // 3, 4 reports only the 3.
        previous = step.fromMission;
        // Bounded, so that a slip of the keyboard cannot scale hit points to infinity.
        bool bounded = true;
        for (float factor : {step.accuracy, step.damage, step.hitPoints, step.fireRate, step.hearing, step.reaction})
            if (!(factor > 0.0f && factor <= MAX_DIFFICULTY_FACTOR)) {
                problems.push_back(what + ": every factor must be a positive number up to " +
                                   std::to_string(static_cast<int>(MAX_DIFFICULTY_FACTOR)));
                bounded = false;
                // One message covers all six factors, so a step with several bad ones is reported
                // once.
                break;
            }
        // Scaling by a zero or NaN factor would only add follow-on messages about the same
        // mistake.
        if (!bounded) continue;
        // A bounded factor still carries a value near the largest float past it (and a tiny fire
        // rate a pause past it), which the fight would meet as infinity.
        for (const auto& [kind, enemy] : {std::pair<const char*, const NpcSettings&>{"npc", npc}, {"heavy", heavy}}) {
            // Works on a copy, since the settings under test must stay unscaled.
            NpcSettings scaled = enemy;
            Scale(scaled, step);
            // Damage of 3e38 is a valid float, but a factor of 2 takes it past the limit of about
            // 3.4e38 to infinity. Accuracy is not in the list because Scale clamps it.
            for (float value : {scaled.damage, scaled.hitPoints, scaled.fireCooldown, scaled.burstInterval,
                                scaled.hearingRadius, scaled.reactionTime})
                if (!std::isfinite(value)) {
                    problems.push_back(what + " scales the " + kind + "'s settings past the largest number");
                    break;
                }
        }
    }
    notNegative(bodyStayTime, "bodyStayTime");
    return problems;
}

// Runs through the whole list and keeps the last step that has begun. With steps from missions 1,
// 4 and 8, mission 5 takes 1, then 4, and passes over 8.
DifficultyStep ShooterSettings::StepFor(int missionCounter) const {
    DifficultyStep chosen;
    // When no step has begun, the result carries the factors a DifficultyStep starts with, and
    // this lowest value as its mission.
    chosen.fromMission = std::numeric_limits<int>::min();
    for (const DifficultyStep& step : difficulty)
        if (step.fromMission <= missionCounter) chosen = step;
    return chosen;
}

// Call it on the unscaled settings: the copy it returns still holds the difficulty list, so
// calling it on a result would apply the factors twice. Player, weapons and grenade come through
// unchanged.
ShooterSettings ShooterSettings::ForMission(int missionCounter) const {
    ShooterSettings scaled = *this;
    const DifficultyStep step = StepFor(missionCounter);
    Scale(scaled.npc, step);
    Scale(scaled.heavy, step);
    return scaled;
}

namespace {

// The block is hand-edited: a typo must say where it is, not silently change the fight.
class Reader {
public:
    // The path names the place in the block for messages: "shooter", then Inside("player"), then
    // the member gives "shooter.player.moveSpeed".
    explicit Reader(std::string where) : where_(std::move(where)) {}

    // A missing member is not an error: the field keeps what it held, which is the base value. A
    // member that is present but null is no number and is complained about.
    void Number(const nlohmann::json& block, const char* member, float& field) const {
        const auto it = block.find(member);
        if (it == block.end()) return;
        // Within the float range: a larger number has no float and would be read as infinity.
        if (it->is_number() && std::abs(it->get<double>()) <= std::numeric_limits<float>::max()) field = it->get<float>();
        else Complain(member, "a number");
    }
    void Whole(const nlohmann::json& block, const char* member, int& field) const {
        const auto it = block.find(member);
        if (it == block.end()) return;
        // JsonWhole yields nothing for a value it cannot give as an int, and the field is then
        // left alone.
        if (const auto whole = engine::JsonWhole<int>(*it)) field = *whole;
        else Complain(member, "a whole number");
    }
    void Flag(const nlohmann::json& block, const char* member, bool& field) const {
        const auto it = block.find(member);
        if (it == block.end()) return;
        if (it->is_boolean()) field = it->get<bool>();
        else Complain(member, "true or false");
    }
    /// The member as an object, or nullptr (complaining when it is there but not one).
    const nlohmann::json* Object(const nlohmann::json& block, const char* member) const {
        const auto it = block.find(member);
        if (it == block.end()) return nullptr;
        // Points into the block itself, so it is valid only as long as the block lives and is not
        // changed.
        if (it->is_object()) return &*it;
        Complain(member, "an object");
        return nullptr;
    }
    Reader Inside(const std::string& member) const { return Reader(where_ + "." + member); }
    void Complain(const std::string& member, const char* expected) const {
        // Only logs; reading goes on with the next member, so one pass reports every wrong type.
        engine::Debug::LogError("game data: " + where_ + "." + member + " must be " + expected + "; the default is kept");
    }

private:
    std::string where_;
};

// Serves both enemy kinds. Each call writes over that kind's own base values, so a heavy block
// holding only "damage" leaves the heavy's other numbers as they were.
void ReadNpc(const Reader& read, const nlohmann::json& block, NpcSettings& npc) {
    read.Number(block, "hitPoints", npc.hitPoints);
    read.Number(block, "walkSpeed", npc.walkSpeed);
    read.Number(block, "runSpeed", npc.runSpeed);
    read.Number(block, "sightRange", npc.sightRange);
    read.Number(block, "fieldOfView", npc.fieldOfView);
    read.Number(block, "hearingRadius", npc.hearingRadius);
    read.Number(block, "reactionTime", npc.reactionTime);
    read.Number(block, "attackRange", npc.attackRange);
    read.Number(block, "accuracy", npc.accuracy);
    read.Number(block, "accuracyFalloff", npc.accuracyFalloff);
    read.Number(block, "movingAccuracy", npc.movingAccuracy);
    read.Whole(block, "burstLength", npc.burstLength);
    read.Number(block, "burstInterval", npc.burstInterval);
    read.Number(block, "fireCooldown", npc.fireCooldown);
    read.Number(block, "damage", npc.damage);
    read.Number(block, "coverSearchRadius", npc.coverSearchRadius);
    read.Number(block, "coverTime", npc.coverTime);
    read.Number(block, "crouchHeight", npc.crouchHeight);
    read.Number(block, "waypointRadius", npc.waypointRadius);
    read.Number(block, "radius", npc.radius);
    read.Number(block, "height", npc.height);
    read.Number(block, "eyeHeight", npc.eyeHeight);
}

}  // namespace

// The base is returned as it came, without being checked, so the caller must pass settings that
// can be played.
ShooterSettings ReadShooterSettings(const nlohmann::json& block, const ShooterSettings& base) {
    const Reader read("shooter");
    if (!block.is_object()) {
        engine::Debug::LogError("game data: shooter must be an object; the kit's own settings are used");
        return base;
    }
    ShooterSettings settings = base;
    // An absent section gives nullptr and is passed over without a message. The player's radius
    // and height are not read from the block, so a new crouchHeight is later judged against the
    // base height.
    if (const auto* player = read.Object(block, "player")) {
        const Reader at = read.Inside("player");
        PlayerSettings& p = settings.player;
        at.Number(*player, "maximumHitPoints", p.maximumHitPoints);
        at.Number(*player, "regenerationCap", p.regenerationCap);
        at.Number(*player, "regenerationRate", p.regenerationRate);
        at.Number(*player, "regenerationDelay", p.regenerationDelay);
        at.Number(*player, "moveSpeed", p.moveSpeed);
        at.Number(*player, "maxTurnPerFrame", p.maxTurnPerFrame);
        at.Number(*player, "crouchHeight", p.crouchHeight);
        at.Number(*player, "crouchEyeHeight", p.crouchEyeHeight);
        at.Number(*player, "crouchSpeedShare", p.crouchSpeedShare);
        at.Flag(*player, "pauseHidesCursor", p.pauseHidesCursor);
        at.Number(*player, "pauseTimeScale", p.pauseTimeScale);
    }
    if (const auto* grenade = read.Object(block, "grenade")) {
        const Reader at = read.Inside("grenade");
        GrenadeSettings& g = settings.grenade;
        at.Number(*grenade, "throwSpeed", g.throwSpeed);
        at.Number(*grenade, "throwUpSpeed", g.throwUpSpeed);
        at.Number(*grenade, "fuseTime", g.fuseTime);
        at.Number(*grenade, "blastRadius", g.blastRadius);
        at.Number(*grenade, "blastDamage", g.blastDamage);
        at.Number(*grenade, "hearingRadius", g.hearingRadius);
    }
    if (const auto* weapons = read.Object(block, "weapons")) {
        // By name: the order (and the grenade's slot) is the kit's.
        for (const auto& [key, entry] : weapons->items()) {
            // A named copy: a lambda may not capture a structured binding in every compiler we build with.
            const std::string& name = key;
            // Looks only among the weapons already there, so a block can change numbers but cannot
            // add, remove or move a slot. The name and the thrown flag are never read from it.
            auto weapon = std::find_if(settings.weapons.begin(), settings.weapons.end(),
                                       [&](const WeaponSettings& w) { return w.name == name; });
            const Reader at = read.Inside("weapons");
            // The end test has to come before the weapon is used below. An unknown name and a
            // value that is no object share one message, and the remaining weapons are still read.
            if (weapon == settings.weapons.end() || !entry.is_object()) {
                at.Complain(name, "an object named after a weapon of the order");
                continue;
            }
            const Reader in = at.Inside(name);
            // Only members present are replaced: {"Pistol": {"damage": 30}} leaves the pistol's
            // clip, range and the rest alone.
            in.Number(entry, "damage", weapon->damage);
            in.Number(entry, "fireInterval", weapon->fireInterval);
            in.Whole(entry, "clipSize", weapon->clipSize);
            in.Whole(entry, "maxAmmo", weapon->maxAmmo);
            in.Number(entry, "reloadTime", weapon->reloadTime);
            in.Number(entry, "range", weapon->range);
            in.Number(entry, "spreadDegrees", weapon->spreadDegrees);
        }
    }
    if (const auto* npc = read.Object(block, "npc")) ReadNpc(read.Inside("npc"), *npc, settings.npc);
    if (const auto* heavy = read.Object(block, "heavy")) ReadNpc(read.Inside("heavy"), *heavy, settings.heavy);
    read.Number(block, "bodyStayTime", settings.bodyStayTime);
    if (const auto steps = block.find("difficulty"); steps != block.end()) {
        if (!steps->is_array()) {
            read.Complain("difficulty", "an array of steps");
        } else {
            // The block's steps replace the base list instead of being merged with it, so an empty
            // array leaves no steps at all. Clearing only after the type check keeps the base list
            // when the member is not an array.
            settings.difficulty.clear();
            const Reader at = read.Inside("difficulty");
            for (const auto& entry : *steps) {
                if (!entry.is_object() || !entry.contains("fromMission")) {
                    at.Complain("[" + std::to_string(settings.difficulty.size()) + "]",
                                "an object with a fromMission");
                    continue;
                }
                // A fresh step for every entry: a factor left out takes the step's own default,
                // not the value of the entry before.
                DifficultyStep step;
                at.Whole(entry, "fromMission", step.fromMission);
                at.Number(entry, "accuracy", step.accuracy);
                at.Number(entry, "damage", step.damage);
                at.Number(entry, "hitPoints", step.hitPoints);
                at.Number(entry, "fireRate", step.fireRate);
                at.Number(entry, "hearing", step.hearing);
                at.Number(entry, "reaction", step.reaction);
                settings.difficulty.push_back(step);
            }
        }
    }
    // Checked only once everything is read, because some rules span sections: the difficulty
    // factors are tried against the npc and heavy numbers, which the same block may have changed.
    const std::vector<std::string> problems = settings.Problems();
    if (!problems.empty()) {
        std::string text = "game data: the shooter block cannot be played (";
        for (std::size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
        engine::Debug::LogError(text + "); the kit's own settings are used");
        // One problem drops the whole block: a negative moveSpeed also undoes a valid pistol
        // damage. This avoids playing a half-applied mix nobody balanced.
        return base;
    }
    return settings;
}

}  // namespace platform::shooter
