/*
 * Decides which heroes are open, unlocks them against cash or level progress, and prices gun
 * skins. It works on two tables indexed by hero, the stats and the unlock records, and the length
 * of the second is the hero count. Bounds-checked getters turn a bad index into null, and the
 * unlock and price queries build on them. A bought or earned unlock lives in PlayerPrefs under a
 * key per hero, while heroes open from the start need no stored mark. A successful UnlockUserHero
 * ends in OnUserHeroUnlockedSuccessfully, whose order of steps matters to the screens that listen.
 */
#include "progression/UserHeroController.h"

#include "data/Profile.h"
#include "data/ProfileKeys.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Shared.h"
#include "shell/UIManager.h"

namespace progression {

using engine::PlayerPrefs;
using data::Profile;
using shell::UIManager;
namespace profile_keys = data::profile_keys;

UserHeroController* UserHeroController::SharedInstance() { return engine::SharedSlot<UserHeroController>::Get(); }

void UserHeroController::Awake() { engine::SharedSlot<UserHeroController>::Claim(*this, true); }

// The event is created on first use and belongs to no instance, so a screen can connect before a
// controller exists.
engine::Event<>& UserHeroController::HeroUnlocked() {
    static engine::Event<> unlocked;
    return unlocked;
}

std::string UserHeroController::UnlockKey(int index) {
    return profile_keys::HERO_UNLOCKED_PREFIX + std::to_string(index);
}

// Bounded by the stats table itself and not by HeroCount: a hero can have an unlock record and
// still get null here.
const UserHeroStats* UserHeroController::GetUserStats(int index) const {
    if (index < 0 || index >= static_cast<int>(userStats.size())) return nullptr;
    return &userStats[static_cast<std::size_t>(index)];
}

const UserHeroMetadata* UserHeroController::GetUserUnlockMeta(int index) const {
    if (index < 0 || index >= HeroCount()) return nullptr;
    return &userHeroUnlockMeta[static_cast<std::size_t>(index)];
}

bool UserHeroController::IsUserHeroUnlocked(int index) const {
    const UserHeroMetadata* meta = GetUserUnlockMeta(index);
    if (!meta) return false;
    // The cast is needed because the enum names no value 1. A record with isLocked true and
    // criteria 1 is open without any stored mark.
    if (!meta->isLocked || static_cast<int>(meta->unlockCriteria) == 1) return true;
    return PlayerPrefs::GetInt(UnlockKey(index), 0) == 1;
}

bool UserHeroController::UnlockUserHero(int index, HeroUnlockCriteria& failedCriteria) {
    const UserHeroMetadata* meta = GetUserUnlockMeta(index);
    if (!meta || !meta->isLocked || IsUserHeroUnlocked(index)) {
        failedCriteria = HeroUnlockCriteria::Both;
        return false;
    }
    // Set before the attempt, so that each failed attempt below reports the rule that was not met.
    failedCriteria = meta->unlockCriteria;
    switch (meta->unlockCriteria) {
    case HeroUnlockCriteria::VirtualCurrency:
    case HeroUnlockCriteria::Both:
        // The payment is the gate: when SpendCash returns false nothing has been marked and the
        // hero stays locked.
        if (!Profile::SpendCash(meta->primaryUnlockValue)) return false;
        OnUserHeroUnlockedSuccessfully(index);
        return true;
    case HeroUnlockCriteria::LevelBased: {
        UIManager* ui = UIManager::SharedInstance();
        // Without a menu controller the level comes from the profile. With primaryUnlockValue 5,
        // level 4 fails and level 5 unlocks, and no cash is taken either way.
        const int unlocked = ui ? ui->UnlockedLevelNumber() : Profile::UnlockedLevel();
        if (unlocked < meta->primaryUnlockValue) return false;
        OnUserHeroUnlockedSuccessfully(index);
        return true;
    }
    }
    failedCriteria = HeroUnlockCriteria::Both;
    return false;
}

void UserHeroController::OnUserHeroUnlockedSuccessfully(int index) {
    // The mark is stored before the event, so a listener asking IsUserHeroUnlocked already sees
    // the hero as open.
    PlayerPrefs::SetInt(UnlockKey(index), 1);
    // Skins are owned per hero, so the new hero starts without one.
    Profile::SetSelectedHeroSkin(-1);
    // The carousel refreshes while the stored selection is still the previous hero.
    HeroUnlocked().Invoke();
    // This write has to follow the event: UserHeroSelection stores its own selection again while
    // it refreshes, and that would replace an index written earlier.
    Profile::SetSelectedHero(index);
    if (UIManager* ui = UIManager::SharedInstance()) ui->OnUserHeroSelectionNextClicked();
}

// Stored unlocks are not considered, so a bought hero never counts as a start hero. The fallback 0
// is also returned when the table is empty and is then no valid index.
int UserHeroController::StartHero() const {
    for (int i = 0; i < HeroCount(); ++i) {
        const UserHeroMetadata& meta = userHeroUnlockMeta[static_cast<std::size_t>(i)];
        if (!meta.isLocked || static_cast<int>(meta.unlockCriteria) == 1) return i;
    }
    return 0;
}

// The replacement is for the caller only; the stored selection stays as it is. The warning tells a
// locked hero from an index without an unlock record.
int UserHeroController::HeroToFightWith() const {
    const int stored = Profile::SelectedHero();
    if (IsUserHeroUnlocked(stored)) return stored;
    const int start = StartHero();
    engine::Debug::LogWarning("Stored hero " + std::to_string(stored) +
                              (GetUserUnlockMeta(stored) ? " is locked" : " is not a hero") + "; hero " +
                              std::to_string(start) + " fights");
    return start;
}

int UserHeroController::SkinPrice(int hero, int skin) const {
    const UserHeroStats* stats = GetUserStats(hero);
    if (!stats || skin < 0 || skin >= static_cast<int>(stats->skinPrices.size())) {
        engine::Debug::LogWarning("No price for gun skin " + std::to_string(skin) + " of hero " + std::to_string(hero));
        return -1;
    }
    // A negative price in the data is passed on without the warning, so callers should test for
    // below zero and not for -1 alone.
    return stats->skinPrices[static_cast<std::size_t>(skin)];
}

// Only collects messages and changes nothing. With skinCount 6, a hero with 4 prices is reported,
// while one with 8 passes the length check.
std::vector<std::string> UserHeroController::Problems(int skinCount) const {
    std::vector<std::string> problems;
    if (userStats.size() != userHeroUnlockMeta.size())
        problems.push_back("heroes: " + std::to_string(userStats.size()) + " stats for " +
                           std::to_string(userHeroUnlockMeta.size()) + " heroes");
    if (userHeroUnlockMeta.empty()) problems.push_back("heroes: there is no hero");
    // The same test as in StartHero: when no hero passes it, StartHero falls back to 0 although
    // that hero is locked.
    bool anyOpen = false;
    for (const UserHeroMetadata& meta : userHeroUnlockMeta)
        anyOpen = anyOpen || !meta.isLocked || static_cast<int>(meta.unlockCriteria) == 1;
    if (!userHeroUnlockMeta.empty() && !anyOpen) problems.push_back("heroes: no hero is open from the start");
    for (std::size_t i = 0; i < userStats.size(); ++i) {
        const auto& prices = userStats[i].skinPrices;
        if (static_cast<int>(prices.size()) < skinCount)
            problems.push_back("hero " + std::to_string(i) + ": skinPrices holds " + std::to_string(prices.size()) +
                               " prices for " + std::to_string(skinCount) + " gun skins");
        for (std::size_t s = 0; s < prices.size(); ++s)
            if (prices[s] < 0)
                problems.push_back("hero " + std::to_string(i) + ": gun skin " + std::to_string(s) +
                                   " has no price (the hero names none for it and the skin has none of its own)");
    }
    for (int i = 0; i < HeroCount(); ++i) {
        const UserHeroMetadata& meta = userHeroUnlockMeta[static_cast<std::size_t>(i)];
        if (meta.primaryUnlockValue < 0)
            problems.push_back("hero " + std::to_string(i) + ": primaryUnlockValue must not be negative");
    }
    return problems;
}

}  // namespace progression
