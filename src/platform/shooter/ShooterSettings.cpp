// Default weapon set and the checks a loader runs before the kit plays with
// loaded settings.
#include "platform/shooter/ShooterSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/FieldTable.h"

namespace platform::shooter {

// Supplies the built-in weapons and heavy enemy, lays game data over a set of base settings, and
// scales enemies by mission. ReadShooterSettings copies the base, fills the copy from JSON through
// the field tables, then has Problems test the result with those same tables plus checks that span
// several members. If Problems reports anything, the base comes back whole, so a half-accepted
// block is never played. ForMission picks a difficulty step and applies Scale to a copy; Problems
// runs the same Scale beforehand, so overflow is found at load time.
std::vector<WeaponSettings> DefaultWeapons() {
    // name, kind, damage, fire interval, clip, max ammo, reload, range, spread
    constexpr auto AUTO = WeaponKind::Automatic;
    // The position in this list is the slot, so the first weapon button picks the pistol and the
    // grenade sits in slot 6. The burst members are not given and keep their defaults. The
    // grenade's zeros stand for gun values it has no use for; its fire interval is the wait
    // between throws and its 10 the largest stock.
    return {
        {"Pistol", AUTO, 20.0f, 0.35f, 12, 60, 1.2f, 40.0f, 1.5f},
        {"AssaultRifle", AUTO, 25.0f, 0.12f, 30, 180, 1.8f, 60.0f, 1.5f},
        {"Shotgun", AUTO, 60.0f, 0.9f, 8, 40, 2.5f, 20.0f, 2.5f},
        {"SubmachineGun", AUTO, 18.0f, 0.08f, 35, 210, 1.6f, 35.0f, 2.5f},
        {"SniperRifle", AUTO, 90.0f, 1.2f, 5, 30, 2.8f, 120.0f, 0.2f},
        {"MachineGun", AUTO, 22.0f, 0.1f, 60, 240, 3.0f, 60.0f, 2.0f},
        {"Grenade", WeaponKind::Thrown, 0.0f, 1.0f, 0, 10, 0.0f, 0.0f, 0.0f},
    };
}

namespace {
// Read in both directions, by KindName and KindNamed. A new kind needs a row here, or game data
// cannot name it and KindName reports it as automatic.
constexpr std::pair<WeaponKind, const char*> KIND_NAMES[] = {
    {WeaponKind::SingleShot, "single"},
    {WeaponKind::Automatic, "automatic"},
    {WeaponKind::Burst, "burst"},
    {WeaponKind::Thrown, "thrown"},
};
}  // namespace

const char* KindName(WeaponKind kind) {
    for (const auto& [each, name] : KIND_NAMES)
        if (each == kind) return name;
    return "automatic";
}

// The match is exact, capitals included. An unknown word gives no value rather than a default, so
// the reader can reject the entry.
std::optional<WeaponKind> KindNamed(std::string_view name) {
    for (const auto& [kind, each] : KIND_NAMES)
        if (name == each) return kind;
    return std::nullopt;
}

// The average rate over a full firing cycle, with reloads left out. A burst of 3 at 0.1 s with a
// fire interval of 0.5 s takes 0.5 + 2 * 0.1 = 0.7 s, about 4.3 shots a second. A cycle of zero or
// less gives 0 instead of a division by zero.
float WeaponSettings::ShotsPerSecond() const {
    if (kind != WeaponKind::Burst) return fireInterval > 0.0f ? 1.0f / fireInterval : 0.0f;
    const float cycle = fireInterval + static_cast<float>(std::max(0, burstLength - 1)) * burstInterval;
    return cycle > 0.0f ? static_cast<float>(burstLength) / cycle : 0.0f;
}

// Returns the first match, which Problems uses to detect repeated names.
int ShooterSettings::SlotOf(std::string_view name) const {
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i].name == name) return static_cast<int>(i);
    return -1;
}

// Members not set here keep NpcSettings' own defaults, so changing one of those changes the heavy
// as well.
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

// Changes the enemy in place, so applying it twice scales twice. The fire rate divides and
// therefore must not be 0, which Problems checks.
void Scale(NpcSettings& enemy, const DifficultyStep& step) {
    // Accuracy is a fraction and is capped after scaling: 0.45 times 3 would be 1.35 and becomes
    // 1.
    enemy.accuracy = std::clamp(enemy.accuracy * step.accuracy, 0.0f, 1.0f);
    enemy.damage *= step.damage;
    enemy.hitPoints *= step.hitPoints;
    // A higher fire rate shortens the pauses between bursts and between their shots.
    enemy.fireCooldown /= step.fireRate;
    enemy.burstInterval /= step.fireRate;
    enemy.hearingRadius *= step.hearing;
    enemy.reactionTime *= step.reaction;
}

}  // namespace

namespace {

using engine::Field;
using engine::FieldRule;

// Each member the game data may set, with what it must be for the kit to play.
constexpr Field<PlayerSettings> PLAYER_FIELDS[] = {
    {"maximumHitPoints", &PlayerSettings::maximumHitPoints, FieldRule::Positive()},
    {"regenerationCap", &PlayerSettings::regenerationCap, FieldRule::NotNegative()},
    {"regenerationRate", &PlayerSettings::regenerationRate, FieldRule::NotNegative()},
    {"regenerationDelay", &PlayerSettings::regenerationDelay, FieldRule::NotNegative()},
    {"moveSpeed", &PlayerSettings::moveSpeed, FieldRule::NotNegative()},
    {"maxTurnPerFrame", &PlayerSettings::maxTurnPerFrame},
    {"crouchHeight", &PlayerSettings::crouchHeight, FieldRule::Positive()},
    {"crouchEyeHeight", &PlayerSettings::crouchEyeHeight},
    {"crouchSpeedShare", &PlayerSettings::crouchSpeedShare},
    {"pauseHidesCursor", &PlayerSettings::pauseHidesCursor},
    {"pauseTimeScale", &PlayerSettings::pauseTimeScale, FieldRule::NotNegative()},
};
// The player's body is the kit's own: checked, never read.
constexpr Field<PlayerSettings> PLAYER_BODY[] = {
    {"radius", &PlayerSettings::radius, FieldRule::Positive()},
    {"height", &PlayerSettings::height, FieldRule::Positive()},
};
// Of every weapon, the grenade too...
constexpr Field<WeaponSettings> WEAPON_FIELDS[] = {
    {"fireInterval", &WeaponSettings::fireInterval, FieldRule::Positive()},
    {"maxAmmo", &WeaponSettings::maxAmmo, FieldRule::NotNegative()},
};
// ...and of a gun (a thrown weapon has no clip, reload or range).
constexpr Field<WeaponSettings> GUN_FIELDS[] = {
    {"damage", &WeaponSettings::damage, FieldRule::NotNegative()},
    {"clipSize", &WeaponSettings::clipSize, FieldRule::AtLeast(1)},
    {"reloadTime", &WeaponSettings::reloadTime, FieldRule::NotNegative()},
    {"range", &WeaponSettings::range, FieldRule::Positive()},
    {"spreadDegrees", &WeaponSettings::spreadDegrees, FieldRule::NotNegative()},
};
// ...and of a burst weapon.
constexpr Field<WeaponSettings> BURST_FIELDS[] = {
    {"burstLength", &WeaponSettings::burstLength, FieldRule::AtLeast(1)},
    {"burstInterval", &WeaponSettings::burstInterval, FieldRule::Positive()},
};
// No arm throws at half this speed. A speed near the largest float, which the reader takes, squares a
// frame's step of the flight past it: the grenade went through the walls, then flew to NaN.
constexpr FieldRule THROW_SPEED = FieldRule::Between(-MAX_THROW_SPEED, MAX_THROW_SPEED, "metres a second");
// Both throw speeds may be zero or negative within their bound, while the fuse and the blast
// radius must be above zero.
constexpr Field<GrenadeSettings> GRENADE_FIELDS[] = {
    {"throwSpeed", &GrenadeSettings::throwSpeed, THROW_SPEED},
    {"throwUpSpeed", &GrenadeSettings::throwUpSpeed, THROW_SPEED},
    {"fuseTime", &GrenadeSettings::fuseTime, FieldRule::Positive()},
    {"blastRadius", &GrenadeSettings::blastRadius, FieldRule::Positive()},
    {"blastDamage", &GrenadeSettings::blastDamage, FieldRule::NotNegative()},
    {"hearingRadius", &GrenadeSettings::hearingRadius, FieldRule::NotNegative()},
};
// Serves the ordinary enemy and the heavy alike, for reading and for checking, so a rule changed
// here binds both. Rows without a rule are read with no limit stated in this table.
constexpr Field<NpcSettings> NPC_FIELDS[] = {
    {"hitPoints", &NpcSettings::hitPoints, FieldRule::Positive()},
    {"walkSpeed", &NpcSettings::walkSpeed},
    {"runSpeed", &NpcSettings::runSpeed},
    {"sightRange", &NpcSettings::sightRange, FieldRule::NotNegative()},
    {"fieldOfView", &NpcSettings::fieldOfView, FieldRule::NotNegative()},
    {"hearingRadius", &NpcSettings::hearingRadius, FieldRule::NotNegative()},
    {"reactionTime", &NpcSettings::reactionTime, FieldRule::NotNegative()},
    {"attackRange", &NpcSettings::attackRange, FieldRule::NotNegative()},
    {"accuracy", &NpcSettings::accuracy, FieldRule::Fraction()},
    {"accuracyFalloff", &NpcSettings::accuracyFalloff, FieldRule::Positive()},
    {"movingAccuracy", &NpcSettings::movingAccuracy, FieldRule::Fraction()},
    {"burstLength", &NpcSettings::burstLength, FieldRule::AtLeast(1)},
    {"burstInterval", &NpcSettings::burstInterval, FieldRule::NotNegative()},
    {"fireCooldown", &NpcSettings::fireCooldown, FieldRule::Positive()},
    {"damage", &NpcSettings::damage, FieldRule::NotNegative()},
    {"coverSearchRadius", &NpcSettings::coverSearchRadius, FieldRule::NotNegative()},
    {"coverTime", &NpcSettings::coverTime, FieldRule::NotNegative()},
    {"crouchHeight", &NpcSettings::crouchHeight, FieldRule::Positive()},
    {"waypointRadius", &NpcSettings::waypointRadius},
    {"radius", &NpcSettings::radius, FieldRule::Positive()},
    {"height", &NpcSettings::height, FieldRule::Positive()},
    {"eyeHeight", &NpcSettings::eyeHeight},
};
// A step's factors are bounded, so that a slip of the keyboard cannot scale hit points to infinity.
constexpr FieldRule FACTOR{0, MAX_DIFFICULTY_FACTOR, true};
// fromMission carries no rule of its own, because what matters is its place among the other steps,
// and Problems compares those.
constexpr Field<DifficultyStep> STEP_FIELDS[] = {
    {"fromMission", &DifficultyStep::fromMission},
    {"accuracy", &DifficultyStep::accuracy, FACTOR},
    {"damage", &DifficultyStep::damage, FACTOR},
    {"hitPoints", &DifficultyStep::hitPoints, FACTOR},
    {"fireRate", &DifficultyStep::fireRate, FACTOR},
    {"hearing", &DifficultyStep::hearing, FACTOR},
    {"reaction", &DifficultyStep::reaction, FACTOR},
};
// Members that sit directly in the shooter block. startWeapon is not among them, so game data
// cannot move it and the base's slot has to fit whatever weapon order is loaded.
constexpr Field<ShooterSettings> TOP_FIELDS[] = {
    {"bodyStayTime", &ShooterSettings::bodyStayTime, FieldRule::NotNegative()},
};

// Template deduction does not turn an array into a span by itself. This takes the length from the
// array, so a table can gain rows without a count to maintain. The span points at the table, which
// must outlive it; the tables here are constants at namespace scope.
template <class Record, std::size_t N>
constexpr std::span<const Field<Record>> Table(const Field<Record> (&fields)[N]) {
    return fields;
}

}  // namespace

// Gathers every complaint instead of stopping at the first, so one load shows all that needs
// mending. An empty list means the settings can be played.
std::vector<std::string> ShooterSettings::Problems() const {
    std::vector<std::string> problems;
    engine::CheckFields(Table(PLAYER_FIELDS), player, "player", problems);
    engine::CheckFields(Table(PLAYER_BODY), player, "player", problems);
    // Compares two members, which a single row's rule cannot express. The height comes from the
    // kit while the crouch height may come from game data.
    if (player.crouchHeight > player.height) problems.push_back("player crouchHeight must not exceed its height");
    // None and two are both refused: throwing looks up one slot, so a second thrown weapon would
    // never be the one whose stock is used.
    const auto thrownCount = std::count_if(weapons.begin(), weapons.end(), [](const WeaponSettings& w) { return w.thrown(); });
    if (thrownCount != 1) problems.push_back("the weapon order must hold one thrown weapon (the grenade)");
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const WeaponSettings& weapon = weapons[i];
        // Carries the slot as well as the name, so a weapon with an empty or repeated name can
        // still be found in the message.
        const std::string what = "weapon " + std::to_string(i) + " (" + weapon.name + ")";
        if (weapon.name.empty()) problems.push_back(what + " must have a name");
        else if (SlotOf(weapon.name) != static_cast<int>(i)) problems.push_back(what + ": the name is taken by an earlier weapon");
        engine::CheckFields(Table(WEAPON_FIELDS), weapon, what, problems);
        // The kind decides which rules apply. The default grenade has a clip and range of 0 and
        // would fail the gun rules, and burst values are ignored for weapons that do not fire in
        // bursts.
        if (!weapon.thrown()) engine::CheckFields(Table(GUN_FIELDS), weapon, what, problems);
        if (weapon.kind == WeaponKind::Burst) engine::CheckFields(Table(BURST_FIELDS), weapon, what, problems);
    }
    // An empty order fails here for any startWeapon, since no slot is below a size of 0.
    if (startWeapon < 0 || startWeapon >= static_cast<int>(weapons.size()))
        problems.push_back("startWeapon must be a slot of the weapon order");
    engine::CheckFields(Table(GRENADE_FIELDS), grenade, "grenade", problems);
    engine::CheckFields(Table(NPC_FIELDS), npc, "npc", problems);
    engine::CheckFields(Table(NPC_FIELDS), heavy, "heavy", problems);
    // Steps must rise strictly, so two steps from the same mission are refused too. StepFor
    // depends on this order, because it keeps the last step that fits.
    int previous = std::numeric_limits<int>::min();
    for (const DifficultyStep& step : difficulty) {
        const std::string what = "difficulty step from mission " + std::to_string(step.fromMission);
        if (step.fromMission <= previous) problems.push_back(what + " must come after the step before it");
        previous = step.fromMission;
        bool bounded = true;
        for (const Field<DifficultyStep>& factor : Table(STEP_FIELDS))
            bounded = bounded && engine::KeepsRule(factor, step);
        if (!bounded) {
            problems.push_back(what + ": every factor must be a positive number up to " +
                               std::to_string(static_cast<int>(MAX_DIFFICULTY_FACTOR)));
            // The trial scaling is skipped for a step with a bad factor: it would divide by a fire
            // rate that may be 0 and add a second complaint about the same mistake.
            continue;
        }
        // A bounded factor still carries a value near the largest float past it (and a tiny fire
        // rate a pause past it), which the fight would meet as infinity.
        for (const auto& [kind, enemy] : {std::pair<const char*, const NpcSettings&>{"npc", npc}, {"heavy", heavy}}) {
            // Scaled on a copy, so checking leaves the settings untouched.
            NpcSettings scaled = enemy;
            Scale(scaled, step);
            // These are the values Scale multiplies or divides without a cap; accuracy is missing
            // because it is clamped. A float ends near 3.4e38, so hit points of 1e38 times 4 would
            // already be infinite. A member newly added to Scale belongs in this list too.
            for (float value : {scaled.damage, scaled.hitPoints, scaled.fireCooldown, scaled.burstInterval,
                                scaled.hearingRadius, scaled.reactionTime})
                if (!std::isfinite(value)) {
                    problems.push_back(what + " scales the " + kind + "'s settings past the largest number");
                    // One complaint per enemy and step is enough, so the remaining values are not
                    // looked at.
                    break;
                }
        }
    }
    for (const Field<ShooterSettings>& field : Table(TOP_FIELDS))
        if (!engine::KeepsRule(field, *this)) problems.push_back(std::string(field.name) + " " + field.rule.Words());
    return problems;
}

// With steps from missions 0, 5 and 10, mission 7 matches the first two and the later one, 5,
// stays chosen.
DifficultyStep ShooterSettings::StepFor(int missionCounter) const {
    DifficultyStep chosen;
    // Marks the fallback as older than any mission. It is returned with DifficultyStep's default
    // factors when the list is empty or the mission comes before the first step.
    chosen.fromMission = std::numeric_limits<int>::min();
    for (const DifficultyStep& step : difficulty)
        if (step.fromMission <= missionCounter) chosen = step;
    return chosen;
}

// Call it on the unscaled settings. The result is already scaled, so asking it for another mission
// would multiply the factors together. Player, weapons and grenade are copied unchanged.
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
    explicit Reader(std::string where) : where_(std::move(where)) {}

    // The table decides which keys are looked up, so adding a row is enough to make a member
    // readable. A complaint reports the member under this reader's path.
    template <class Record>
    void Fields(const nlohmann::json& block, std::span<const Field<Record>> table, Record& record) const {
        engine::ReadFields(block, table, record,
                           [&](const Field<Record>& field) { Complain(std::string(field.name), engine::KindWords(field)); });
    }
    /// The member as an object, or nullptr (complaining when it is there but not one).
    const nlohmann::json* Object(const nlohmann::json& block, const char* member) const {
        // A missing member is no error and stays silent, which lets game data leave out whole
        // sections and keep the base's values.
        const auto it = block.find(member);
        if (it == block.end()) return nullptr;
        if (it->is_object()) return &*it;
        Complain(member, "an object");
        return nullptr;
    }
    // Extends the path for messages: "shooter" becomes "shooter.player", and a bad member below it
    // is reported as "shooter.player.moveSpeed".
    Reader Inside(const std::string& member) const { return Reader(where_ + "." + member); }
    // Logs and returns, so reading goes on and later mistakes in the same block are reported as
    // well.
    void Complain(const std::string& member, const std::string& expected) const {
        engine::Debug::LogError("game data: " + where_ + "." + member + " must be " + expected + "; the default is kept");
    }

private:
    std::string where_;
};

}  // namespace

// The base is what the caller falls back to, and it is returned unchecked; the complaints go to
// the log, not to the caller.
ShooterSettings ReadShooterSettings(const nlohmann::json& block, const ShooterSettings& base) {
    const Reader read("shooter");
    if (!block.is_object()) {
        engine::Debug::LogError("game data: shooter must be an object; the kit's own settings are used");
        return base;
    }
    // Starting from a copy means that members the block does not mention keep the base's values.
    ShooterSettings settings = base;
    // A weapon entry that cannot be read leaves the order without it: the kit's own is played.
    bool malformed = false;
    if (const auto* player = read.Object(block, "player"))
        read.Inside("player").Fields(*player, Table(PLAYER_FIELDS), settings.player);
    if (const auto* grenade = read.Object(block, "grenade"))
        read.Inside("grenade").Fields(*grenade, Table(GRENADE_FIELDS), settings.grenade);
    // An array replaces the whole weapon order, while an object, handled further down, adjusts
    // weapons already in it. Any other type is reported there.
    if (const auto list = block.find("weapons"); list != block.end() && list->is_array()) {
        // The whole order, as the weapon buttons follow it.
        settings.weapons.clear();
        const Reader at = read.Inside("weapons");
        for (const auto& entry : *list) {
            const std::string index = "[" + std::to_string(settings.weapons.size()) + "]";
            // For an entry that is no object, the end iterator stands for "not found", so the
            // single test below covers a wrong type and a missing member alike.
            const auto name = entry.is_object() ? entry.find("name") : entry.end();
            const auto kindName = entry.is_object() ? entry.find("kind") : entry.end();
            const std::optional<WeaponKind> kind =
                kindName != entry.end() && kindName->is_string() ? KindNamed(kindName->get<std::string>()) : std::nullopt;
            if (name == entry.end() || !name->is_string() || !kind) {
                engine::Debug::LogError("game data: shooter.weapons." + index +
                                        " must be an object with a name and a kind (single, automatic, burst or "
                                        "thrown); the kit's own settings are used");
                // The loop goes on so that other bad entries are logged in the same run, although
                // the result is already bound to be the base.
                malformed = true;
                continue;
            }
            // Begins from WeaponSettings' own defaults, not from the base weapon of the same name,
            // so an array entry has to spell out whatever should differ from those defaults.
            WeaponSettings weapon;
            weapon.name = name->get<std::string>();
            weapon.kind = *kind;
            const Reader in = at.Inside(weapon.name);
            // The three tables are read whatever the kind; Problems later applies just the rules
            // that fit it.
            in.Fields(entry, Table(WEAPON_FIELDS), weapon);
            in.Fields(entry, Table(GUN_FIELDS), weapon);
            in.Fields(entry, Table(BURST_FIELDS), weapon);
            settings.weapons.push_back(weapon);
        }
    } else if (const auto* weapons = read.Object(block, "weapons")) {
        // By name: the order (and the grenade's slot) is the kit's.
        for (const auto& [key, entry] : weapons->items()) {
            // A named copy: a lambda may not capture a structured binding in every compiler we build with.
            const std::string& name = key;
            // Finds the weapon to change in the copied order. Name and kind are in none of the
            // tables, so this form can tune a weapon but not rename it, turn it into another kind
            // or add one.
            auto weapon = std::find_if(settings.weapons.begin(), settings.weapons.end(),
                                       [&](const WeaponSettings& w) { return w.name == name; });
            const Reader at = read.Inside("weapons");
            if (weapon == settings.weapons.end() || !entry.is_object()) {
                at.Complain(name, "an object named after a weapon of the order");
                // An unknown name or a value that is no object is dropped alone and the other
                // weapons are still applied, unlike a bad array entry, which discards the block.
                continue;
            }
            const Reader in = at.Inside(name);
            in.Fields(entry, Table(WEAPON_FIELDS), *weapon);
            in.Fields(entry, Table(GUN_FIELDS), *weapon);
            in.Fields(entry, Table(BURST_FIELDS), *weapon);
        }
    }
    if (const auto* npc = read.Object(block, "npc")) read.Inside("npc").Fields(*npc, Table(NPC_FIELDS), settings.npc);
    if (const auto* heavy = read.Object(block, "heavy"))
        read.Inside("heavy").Fields(*heavy, Table(NPC_FIELDS), settings.heavy);
    // Reads from the block itself rather than a section, so these members are reported directly
    // under "shooter".
    read.Fields(block, Table(TOP_FIELDS), settings);
    if (const auto steps = block.find("difficulty"); steps != block.end()) {
        if (!steps->is_array()) {
            read.Complain("difficulty", "an array of steps");
        } else {
            // The listed steps replace the base's instead of joining them. An empty array
            // therefore leaves no steps, and each mission gets StepFor's fallback.
            settings.difficulty.clear();
            const Reader at = read.Inside("difficulty");
            for (const auto& entry : *steps) {
                // StepFor chooses by fromMission, so a step without it has no place in the order.
                // It is skipped and the remaining steps are kept.
                if (!entry.is_object() || !entry.contains("fromMission")) {
                    at.Complain("[" + std::to_string(settings.difficulty.size()) + "]",
                                "an object with a fromMission");
                    continue;
                }
                // Factors the entry leaves out keep DifficultyStep's defaults; nothing carries
                // over from the step before.
                DifficultyStep step;
                at.Fields(entry, Table(STEP_FIELDS), step);
                settings.difficulty.push_back(step);
            }
        }
    }
    // Run on the merged result, not on the block alone, because the rules also tie loaded values
    // to those kept from the base, such as the start slot to the new weapon order.
    const std::vector<std::string> problems = settings.Problems();
    if (!problems.empty()) {
        std::string text = "game data: the shooter block cannot be played (";
        for (std::size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
        engine::Debug::LogError(text + "); the kit's own settings are used");
        return base;
    }
    // Reached with malformed set when the readable weapons alone would pass the checks. Playing
    // them would shift the later slots, so the base is used instead.
    return malformed ? base : settings;
}

}  // namespace platform::shooter
