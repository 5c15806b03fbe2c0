// The player's weapon order and what the player does with it: select,
// fire along the facing, reload, throw grenades. Reads the touch buttons
// "Fire" (held or pressed, as the weapon's kind asks), "Reload", "Grenade",
// "Next Weapon" and one "Weapon <n>" per weapon of the order, counted from 1
// (a weapon by its place, if owned).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/input/Input.h"
#include "platform/shooter/ShooterSettings.h"

namespace platform::shooter {

class PlayerController;
class Weapon;

class PlayerWeapons : public engine::Behaviour {
public:
    static constexpr const char* FIRE_BUTTON = "Fire";
    static constexpr const char* RELOAD_BUTTON = "Reload";
    static constexpr const char* GRENADE_BUTTON = "Grenade";
    static constexpr const char* NEXT_WEAPON_BUTTON = "Next Weapon";
    // The same buttons by number: they are read every frame.
    static inline const engine::InputId FIRE_INPUT = engine::InputId::Of(FIRE_BUTTON);
    static inline const engine::InputId RELOAD_INPUT = engine::InputId::Of(RELOAD_BUTTON);
    static inline const engine::InputId GRENADE_INPUT = engine::InputId::Of(GRENADE_BUTTON);
    static inline const engine::InputId NEXT_WEAPON_INPUT = engine::InputId::Of(NEXT_WEAPON_BUTTON);
    /// The button that picks the weapon of that slot: "Weapon 1" for slot 0, and so on.
    static std::string WeaponButton(std::size_t slot);

    /// The weapon order, one thrown weapon among them (the grenade). Set by the player's builder.
    std::vector<engine::Ref<Weapon>> weaponOrder;
    GrenadeSettings grenade;
    /// Slot selected at start when the game names no hero.
    int startWeapon = 1;

    /// The selected slot, -1 before the first selection.
    int currentWeapon() const { return current_; }
    Weapon* CurrentWeapon() const;
    Weapon* WeaponAt(int slot) const;
    /// The slot of the thrown weapon, -1 without one.
    int ThrownSlot() const;
    /// The slot of the weapon of that name, -1 without one.
    int SlotNamed(std::string_view name) const;
    /// The current weapon's loaded rounds (a thrown weapon: its stock); 0 without one.
    int LoadedRounds() const;
    /// The current weapon's clip size (0 for a thrown weapon); 0 without one.
    int ClipSize() const;
    bool reloading() const { return reloading_; }

    /// Makes the slot current (and owned): its object is shown, the others hidden. False for a slot not in the order.
    bool SelectWeapon(int slot);
    /// Every weapon owned, clips full, full ammunition carried.
    void GiveAllWeapons();
    /// Sets the ammunition carried for the weapon of that slot (a grenade's whole stock).
    void SetAmmo(int slot, int amount);

    void Start() override;
    void Update() override;

private:
    PlayerController* Player() const;
    void TryFire(Weapon& weapon);
    void StartReload();
    void FinishReload();
    void ThrowGrenade();
    void SelectNext();

    void FireRound(Weapon& weapon);

    /// The weapon buttons by number (read every frame), one per slot, made as the weapons start.
    std::vector<engine::InputId> weaponInputs_;
    int current_ = -1;
    /// Rounds of the burst under way still to leave.
    int burstLeft_ = 0;
    bool reloading_ = false;
    double reloadEnd_ = 0;
    double nextFireTime_ = 0;
    double nextThrowTime_ = 0;
};

}  // namespace platform::shooter
