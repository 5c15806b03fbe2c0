// The player's profile: the one place that reads and changes the stored
// cash, level, mission counter, stock and choices. Every change saturates,
// because a stored value may hold anything an older build or a hand-edited
// store left there.
#pragma once

#include "engine/core/Event.h"

namespace data {

class Profile {
public:
    /// The stored cash, 0 for a stored balance below 0 (as for the grenades and medkits).
    static int Cash();
    /// Stores the cash as given, then tells CashChanged.
    static void SetCash(int value);
    /// Adds a reward to the cash read, staying between 0 and the largest int.
    static void AddCash(int amount);
    /// Takes the price if the cash covers it; false (and nothing changes) otherwise.
    static bool SpendCash(int price);

    /// The highest level the player may choose (raw stored value, default 1).
    static int UnlockedLevel();
    /// Stores the unlocked level and sets the mission counter to it.
    static void SetUnlockedLevel(int value);
    /// The mission counter, default 1.
    static int Mission();
    /// Counts a cleared mission: the counter plus one, staying at the largest int.
    static void NextMission();

    static int Grenades();
    static void AddGrenades(int amount);
    /// Takes one grenade; false when none is stored (the count never goes below 0).
    static bool UseGrenade();
    static int Medkits();
    static void AddMedkits(int amount);
    /// Takes one medkit; false when none is stored.
    static bool UseMedkit();

    static int SelectedHero();
    static void SetSelectedHero(int value);
    /// −1 when no skin is chosen.
    static int SelectedHeroSkin();
    static void SetSelectedHeroSkin(int value);

    /// The tutorial has not been played through yet.
    static bool TutorialDue();
    static void SetTutorialDue(bool due);

    /// Heard after every change of the stored cash, with the new value (labels follow it).
    static engine::Event<int>& CashChanged();

    /// a + b clamped to the int range.
    static int SaturatingAdd(int a, int b);
};

}  // namespace data
