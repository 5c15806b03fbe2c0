// The records a hero is described by in the scene: its stats with the price
// of each gun skin, and how it is unlocked.
#pragma once

#include <string>
#include <vector>

namespace progression {

/// How a locked hero opens. 1 is not a rule: a hero carrying it is open from the start.
enum class HeroUnlockCriteria : int {
    VirtualCurrency = 0,
    Both = 2,
    LevelBased = 3,
};

/// What the hero screen shows of the hero's weapon, taken from the weapon itself.
struct UserHeroStats {
    /// The weapon the hero fights with (a name of the shooter kit's weapon order).
    std::string weapon;
    /// Its bar is full at 100.
    float damage = 0;
    /// Its bar is full at 40.
    float megSize = 0;
    /// Already a fraction of the full bar (see FIRE_RATE_FULL_BAR).
    float fireRate = 0;
    /// Cash price of each gun skin for this hero, by skin index.
    std::vector<int> skinPrices;
};

/// Shots a second that fill the fire-rate bar.
inline constexpr float FIRE_RATE_FULL_BAR = 12.5f;

struct UserHeroMetadata {
    /// False: always available.
    bool isLocked = false;
    HeroUnlockCriteria unlockCriteria = HeroUnlockCriteria::VirtualCurrency;
    /// The cash price, or the level that must be unlocked (LevelBased); also the number on the price label.
    int primaryUnlockValue = 0;
};

}  // namespace progression
