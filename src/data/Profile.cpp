/*
 * Reads go straight to the preference store on each call and nothing is cached here, so a getter
 * sees whatever was last stored. Cash, grenades and medkits are floored at 0 on reading, while
 * level, mission and hero choices come back raw. Cash changes all pass through SetCash, which is
 * what keeps listeners of CashChanged informed.
 */
#include "data/Profile.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/ProfileKeys.h"
#include "engine/prefs/PlayerPrefs.h"

namespace data {

using engine::PlayerPrefs;
namespace keys = profile_keys;

// Summed in 64 bits, where two ints cannot overflow, then clamped: 2147483600 + 100 gives
// 2147483647.
int Profile::SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

namespace {

// A stored count or balance below 0 (hand-edited, or left by an older build)
// is no debt the player owes: it reads as none, so it is never shown, and what
// is added starts from none.
int CountOf(const char* key, int fallback) { return std::max(0, PlayerPrefs::GetInt(key, fallback)); }

/// Adds to a count that never goes below 0.
void AddToCount(const char* key, int fallback, int amount) {
    PlayerPrefs::SetInt(key, std::max(0, Profile::SaturatingAdd(CountOf(key, fallback), amount)));
}

// Works on the raw value: a stored -2 is refused and stays -2. With no key stored and a fallback
// of 3, the first call stores 2.
bool TakeOne(const char* key, int fallback) {
    const int stored = PlayerPrefs::GetInt(key, fallback);
    if (stored < 1) return false;
    PlayerPrefs::SetInt(key, stored - 1);
    return true;
}

}  // namespace

int Profile::Cash() { return CountOf(keys::CASH, 0); }

void Profile::SetCash(int value) {
    PlayerPrefs::SetInt(keys::CASH, value);
    // Invoked after the store, so a listener that calls Cash() reads the new balance.
    CashChanged().Invoke(value);
}

void Profile::AddCash(int amount) { SetCash(std::max(0, SaturatingAdd(Cash(), amount))); }

bool Profile::SpendCash(int price) {
    const int cash = Cash();
    // A negative price would raise the balance, so it is refused. A price of 0 succeeds and still
    // notifies listeners.
    if (price < 0 || cash < price) return false;
    SetCash(cash - price);
    return true;
}

int Profile::UnlockedLevel() { return PlayerPrefs::GetInt(keys::UNLOCKED_LEVEL, 1); }

void Profile::SetUnlockedLevel(int value) {
    PlayerPrefs::SetInt(keys::UNLOCKED_LEVEL, value);
    // Overwrites any mission progress: with the counter at 7, unlocking level 5 sets it to 5.
    PlayerPrefs::SetInt(keys::MISSION, value);
}

int Profile::Mission() { return PlayerPrefs::GetInt(keys::MISSION, 1); }
void Profile::NextMission() { PlayerPrefs::SetInt(keys::MISSION, keys::Next(Mission())); }

int Profile::Grenades() { return CountOf(keys::GRENADES, keys::DEFAULT_GRENADES); }
void Profile::AddGrenades(int amount) { AddToCount(keys::GRENADES, keys::DEFAULT_GRENADES, amount); }
bool Profile::UseGrenade() { return TakeOne(keys::GRENADES, keys::DEFAULT_GRENADES); }

int Profile::Medkits() { return CountOf(keys::HEAL, keys::DEFAULT_HEAL); }
void Profile::AddMedkits(int amount) { AddToCount(keys::HEAL, keys::DEFAULT_HEAL, amount); }
bool Profile::UseMedkit() { return TakeOne(keys::HEAL, keys::DEFAULT_HEAL); }

int Profile::SelectedHero() { return PlayerPrefs::GetInt(keys::SELECTED_HERO, 0); }
void Profile::SetSelectedHero(int value) { PlayerPrefs::SetInt(keys::SELECTED_HERO, value); }
int Profile::SelectedHeroSkin() { return PlayerPrefs::GetInt(keys::SELECTED_SKIN, -1); }
void Profile::SetSelectedHeroSkin(int value) { PlayerPrefs::SetInt(keys::SELECTED_SKIN, value); }

// A missing key counts as due; a stored number other than 1 does not.
bool Profile::TutorialDue() { return PlayerPrefs::GetInt(keys::TUTORIAL, 1) == 1; }
void Profile::SetTutorialDue(bool due) { PlayerPrefs::SetInt(keys::TUTORIAL, due ? 1 : 0); }

engine::Event<int>& Profile::CashChanged() {
    // Created on the first call, so subscribers need no particular initialisation order.
    static engine::Event<int> changed;
    return changed;
}

}  // namespace data
