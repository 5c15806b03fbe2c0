// Firing and throwing tell the game first (so enemies wake before the shot
// lands), then act. Nothing is done while time stands still or the player is dead.
#include "platform/shooter/PlayerWeapons.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Transform.h"
#include "engine/input/Input.h"
#include "platform/shooter/FightTally.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcAi.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/ShooterKit.h"
#include "platform/shooter/Target.h"
#include "platform/shooter/Weapon.h"

namespace platform::shooter {

using engine::Input;
using engine::Time;

// Turns the player's buttons into weapon changes, reloads, shots and throws, once per frame from
// Update. Start must run first, since it builds the slot buttons and makes the first selection.
// From then on the current slot, the reload flag, the burst counter and the two time stamps decide
// whether a trigger pull becomes a round. A gun's shot goes from Update through TryFire to
// FireRound, while a thrown weapon branches off to ThrowGrenade. Slots are looked up through
// WeaponAt, which gives nullptr both for a number outside the order and for a weapon whose
// reference reads null.
Weapon* PlayerWeapons::WeaponAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(weaponOrder.size())) return nullptr;
    return weaponOrder[static_cast<std::size_t>(slot)].get();
}

Weapon* PlayerWeapons::CurrentWeapon() const { return WeaponAt(current_); }

// The first thrown weapon wins. The -1 can go straight into WeaponAt, which answers it with
// nullptr, and ThrowGrenade relies on that.
int PlayerWeapons::ThrownSlot() const {
    for (std::size_t slot = 0; slot < weaponOrder.size(); ++slot)
        if (const Weapon* weapon = weaponOrder[slot].get(); weapon && weapon->settings.thrown()) return static_cast<int>(slot);
    return -1;
}

int PlayerWeapons::SlotNamed(std::string_view name) const {
    for (std::size_t slot = 0; slot < weaponOrder.size(); ++slot)
        if (const Weapon* weapon = weaponOrder[slot].get(); weapon && weapon->settings.name == name)
            return static_cast<int>(slot);
    return -1;
}

std::string PlayerWeapons::WeaponButton(std::size_t slot) { return "Weapon " + std::to_string(slot + 1); }

// A gun counts what is in its clip, not the ammo carried beside it. A thrown weapon has no clip,
// so its whole stock stands in.
int PlayerWeapons::LoadedRounds() const {
    const Weapon* weapon = CurrentWeapon();
    if (!weapon) return 0;
    return weapon->settings.thrown() ? weapon->ammo : weapon->loadedRounds;
}

int PlayerWeapons::ClipSize() const {
    const Weapon* weapon = CurrentWeapon();
    return weapon && !weapon->settings.thrown() ? weapon->settings.clipSize : 0;
}

// Searched from this object upwards at each call, so moving the weapons to another player needs no
// update here. The result is nullptr when no parent is a player.
PlayerController* PlayerWeapons::Player() const { return gameObject().GetComponentInParent<PlayerController>(); }

// The player's way to its weapons lives with them: the player's own file
// then needs nothing of this one, while the weapons use the player throughout.
PlayerWeapons* PlayerController::Weapons() const {
    // The kept reference counts only while its object still hangs below this player; weapons moved
    // elsewhere cause a fresh search. When nothing is found the reference stays null and the next
    // call searches again.
    if (PlayerWeapons* kept = weapons_.get(); kept && kept->transform().IsChildOf(transform())) return kept;
    weapons_ = gameObject().GetComponentInChildren<PlayerWeapons>(true);
    return weapons_.get();
}

void PlayerController::GiveAllWeapons() {
    if (PlayerWeapons* weapons = Weapons()) weapons->GiveAllWeapons();
    else engine::Debug::LogWarning("The player has no weapons to give");
}

// weaponOrder must be complete by now: a weapon added later gets no button of its own, though
// SelectNext can still reach it.
void PlayerWeapons::Start() {
    weaponInputs_.clear();
    for (std::size_t slot = 0; slot < weaponOrder.size(); ++slot) weaponInputs_.push_back(engine::InputId::Of(WeaponButton(slot)));
    const GameHooks& hooks = ShooterKit::Hooks();
    const std::string named = hooks.heroWeapon ? hooks.heroWeapon() : std::string();
    // An unknown name gives slot -1, which SelectWeapon refuses, so control falls through to the
    // error and the start weapon.
    if (named.empty() ? SelectWeapon(startWeapon) : SelectWeapon(SlotNamed(named))) return;
    engine::Debug::LogError("The hero's weapon \"" + named + "\" is not in the weapon order; slot " +
                            std::to_string(startWeapon) + " is used");
    SelectWeapon(startWeapon);
}

// A refused slot changes nothing. An accepted one drops a running reload without moving rounds, as
// those move only in FinishReload, and ends a burst so its remainder is not fired from the new
// weapon. nextFireTime_ is left alone, so switching does not shorten the wait after the last shot.
bool PlayerWeapons::SelectWeapon(int slot) {
    Weapon* chosen = WeaponAt(slot);
    if (!chosen) return false;
    reloading_ = false;
    burstLeft_ = 0;
    current_ = slot;
    chosen->have = true;
    for (const auto& entry : weaponOrder)
        if (Weapon* weapon = entry.get()) weapon->gameObject().SetActive(weapon == chosen);
    return true;
}

// The selection stays as it is, and a reload under way keeps running; if the clip is full when it
// ends, FinishReload has nothing to move.
void PlayerWeapons::GiveAllWeapons() {
    for (const auto& entry : weaponOrder) {
        if (Weapon* weapon = entry.get()) {
            weapon->have = true;
            weapon->Refill();
        }
    }
    engine::Trace::Emit("shooter", {{"event", "give_weapons"}, {"object", gameObject().name()}});
}

// Changes the carried ammo alone, neither the loaded rounds nor ownership. A negative amount
// becomes 0, and no upper limit is applied here.
void PlayerWeapons::SetAmmo(int slot, int amount) {
    Weapon* weapon = WeaponAt(slot);
    if (!weapon) {
        engine::Debug::LogWarning("SetAmmo: weapon slot " + std::to_string(slot) + " is not in the weapon order");
        return;
    }
    weapon->ammo = std::max(0, amount);
}

void PlayerWeapons::Update() {
    PlayerController* player = Player();
    if (!player || player->dead() || Time::timeScale() <= 0.0f) return;
    // A due reload is finished before any button is read, so its rounds go to the weapon that was
    // being reloaded even if this frame switches away, and a held trigger can fire them at once.
    if (reloading_ && Time::time() >= reloadEnd_) FinishReload();
    if (Input::GetButtonDown(NEXT_WEAPON_INPUT)) SelectNext();
    // Picking by place only reaches weapons already owned: a key is no way to get a gun.
    for (std::size_t slot = 0; slot < weaponInputs_.size(); ++slot)
        if (Input::GetButtonDown(weaponInputs_[slot]))
            if (Weapon* weapon = WeaponAt(static_cast<int>(slot)); weapon && weapon->have && current_ != static_cast<int>(slot))
                SelectWeapon(static_cast<int>(slot));
    if (Input::GetButtonDown(RELOAD_INPUT)) StartReload();
    if (Input::GetButtonDown(GRENADE_INPUT)) ThrowGrenade();
    Weapon* weapon = CurrentWeapon();
    if (!weapon) return;
    // A single shot wants a fresh press; a burst once begun runs out by itself.
    const bool pulled = weapon->settings.kind == WeaponKind::SingleShot ? Input::GetButtonDown(FIRE_INPUT)
                                                                        : Input::GetButton(FIRE_INPUT);
    // Running this after the selection and reload buttons means the newly chosen weapon fires, and
    // a reload begun this frame already blocks the shot.
    if (pulled || burstLeft_ > 0) TryFire(*weapon);
}

void PlayerWeapons::TryFire(Weapon& weapon) {
    if (weapon.settings.thrown()) {
        ThrowGrenade();
        return;
    }
    if (reloading_ || Time::time() < nextFireTime_ || weapon.loadedRounds <= 0) {
        // Without this, an emptied clip would leave the burst pending and Update would keep trying
        // to fire with the trigger released.
        if (weapon.loadedRounds <= 0) burstLeft_ = 0;
        return;
    }
    if (weapon.settings.kind == WeaponKind::Burst) {
        // With a burst of 3, a burst interval of 0.1 s and a fire interval of 0.5 s, the counter
        // goes 3 to 2 to 1 to 0. The first two rounds are each followed by 0.1 s and the last by
        // 0.5 s.
        if (burstLeft_ <= 0) burstLeft_ = weapon.settings.burstLength;
        --burstLeft_;
        nextFireTime_ = Time::time() + (burstLeft_ > 0 ? weapon.settings.burstInterval : weapon.settings.fireInterval);
    } else {
        nextFireTime_ = Time::time() + weapon.settings.fireInterval;
    }
    FireRound(weapon);
}

// Expects a loaded round and an existing player: TryFire has checked the first and Update the
// second, which is why Player() is dereferenced without a test.
void PlayerWeapons::FireRound(Weapon& weapon) {
    PlayerController& player = *Player();
    const GameHooks& hooks = ShooterKit::Hooks();
    if (hooks.weaponFired) hooks.weaponFired();
    --weapon.loadedRounds;

    // The spread scatters the shot round the aim, left and right and up and down.
    const float spread = weapon.settings.spreadDegrees;
    // Yaw and tilt are drawn separately, so the scatter is a square rather than a cone: at 1.5
    // degrees a level shot can stray about 2.1 degrees into a corner. A spread of 0 draws no
    // random numbers.
    const float yaw = spread > 0.0f ? engine::Random::Range(-spread, spread) : 0.0f;
    const float tilt = spread > 0.0f ? engine::Random::Range(-spread, spread) : 0.0f;
    const glm::vec3 aim = player.aim();
    // The horizontal axis at right angles to the aim, used for the tilt. For an aim straight up or
    // down both terms are 0, and the tiny offset keeps normalize from dividing by zero; an aim of
    // (0, 0, 1) gives roughly (1, 0, 0).
    const glm::vec3 side = glm::normalize(glm::vec3(aim.z, 0.0f, -aim.x) + glm::vec3(1e-6f, 0.0f, 0.0f));
    const glm::vec3 direction = glm::angleAxis(glm::radians(tilt), side) *
                                (glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * aim);
    const glm::vec3 muzzle = player.MuzzlePosition();
    Target* struck = nullptr;
    // The player's own object is passed along with the ray. A hit on something that is no target
    // leaves struck null, so it counts as a shot but not as a hit.
    if (auto hit = Level::Raycast(muzzle, direction, weapon.settings.range, &player.gameObject())) struck = hit->target;
    const bool hitEnemy = struck && struck->side() == Side::Enemy;
    FightTally& tally = FightTally::Running();
    ++tally.shots;
    if (hitEnemy) ++tally.hits;
    engine::Trace::Emit("shooter", [&] {
        return nlohmann::ordered_json{{"event", "shot"},
                                      {"object", player.gameObject().name()},
                                      {"side", "player"},
                                      {"weapon", weapon.gameObject().name()},
                                      {"hit", hitEnemy},
                                      {"target", hitEnemy ? nlohmann::ordered_json(struck->gameObject().name())
                                                          : nlohmann::ordered_json(nullptr)}};
    });
    // Damage goes to whatever target was struck, of either side, whereas the tally above counts
    // enemies alone.
    if (struck) struck->ApplyDamage(weapon.settings.damage, muzzle);
    // Heard by the enemies near the shooter, not across the whole level.
    NpcAi::MakeNoise(muzzle, -1.0f);
}

// Refused for a full clip or empty stock, so no time is lost on a reload that could move nothing.
// Pressing again during a reload does not restart the clock.
void PlayerWeapons::StartReload() {
    Weapon* weapon = CurrentWeapon();
    if (!weapon || weapon->settings.thrown() || reloading_) return;
    if (weapon->loadedRounds >= weapon->settings.clipSize || weapon->ammo <= 0) return;
    reloading_ = true;
    burstLeft_ = 0;
    reloadEnd_ = Time::time() + weapon->settings.reloadTime;
}

void PlayerWeapons::FinishReload() {
    reloading_ = false;
    Weapon* weapon = CurrentWeapon();
    if (!weapon) return;
    // Limited by the room in the clip and by the stock: a clip of 12 holding 5 takes 7 from a
    // stock of 60, but only 4 from a stock of 4, ending at 9 loaded and 0 carried.
    const int moved = std::min(weapon->settings.clipSize - weapon->loadedRounds, weapon->ammo);
    if (moved <= 0) return;
    weapon->loadedRounds += moved;
    weapon->ammo -= moved;
}

// Works from the thrown weapon's slot whichever weapon is in hand, so a grenade can be thrown
// without switching. It has its own timer and does not look at reloading_, so neither a reload nor
// a gun's fire interval delays it.
void PlayerWeapons::ThrowGrenade() {
    Weapon* stock = WeaponAt(ThrownSlot());
    if (stock) stock->FollowStock();
    if (!stock || !stock->settings.thrown() || stock->ammo < 1 || Time::time() < nextThrowTime_) return;
    PlayerController& player = *Player();
    const GameHooks& hooks = ShooterKit::Hooks();
    if (hooks.weaponFired) hooks.weaponFired();
    --stock->ammo;
    nextThrowTime_ = Time::time() + stock->settings.fireInterval;

    const glm::vec3 from = player.EyePosition() + player.forward() * 0.5f;
    engine::GameObject& thrown = engine::GameObject::Create("Grenade");
    thrown.transform().SetPosition(from);
    Grenade& grenadeBody = thrown.AddComponent<Grenade>();
    grenadeBody.settings = grenade;
    // The start point lies half a metre ahead along the level facing, while the velocity follows
    // the tilted aim, so looking up or down changes the flight but not where it begins.
    grenadeBody.velocity = Grenade::ThrowVelocity(grenade, player.aim());
    ++FightTally::Running().grenadesThrown;
    engine::Trace::Emit("shooter", {{"event", "grenade_thrown"},
                                    {"object", gameObject().name()},
                                    {"from", {from.x, from.y, from.z}},
                                    {"pitch", player.pitch()}});
    if (hooks.grenadeThrown) hooks.grenadeThrown();
}

// Tries the slots after the current one, wrapping round and skipping thrown or unowned weapons.
// With 7 slots, slot 5 current and the grenade in 6, step 2 gives (5 + 2) % 7 = 0. The current
// slot is never revisited, so a lone gun keeps its reload, and an empty order never reaches the
// division.
void PlayerWeapons::SelectNext() {
    const int count = static_cast<int>(weaponOrder.size());
    for (int step = 1; step < count; ++step) {
        const int slot = ((current_ < 0 ? 0 : current_) + step) % count;
        const Weapon* weapon = WeaponAt(slot);
        if (weapon && weapon->have && !weapon->settings.thrown()) {
            SelectWeapon(slot);
            return;
        }
    }
}

}  // namespace platform::shooter
