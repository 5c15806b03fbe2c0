// The hero data and the unlock rules, and which heroes the player has
// unlocked. One shared instance, kept across scene loads; the menu scene's
// later copies destroy themselves.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "progression/UserHeroData.h"

namespace progression {

class UserHeroController : public engine::Behaviour {
public:
    static UserHeroController* SharedInstance();

    std::vector<UserHeroStats> userStats;
    /// Its length is the number of heroes.
    std::vector<UserHeroMetadata> userHeroUnlockMeta;

    int HeroCount() const { return static_cast<int>(userHeroUnlockMeta.size()); }
    /// Null when the index is out of range.
    const UserHeroStats* GetUserStats(int index) const;
    const UserHeroMetadata* GetUserUnlockMeta(int index) const;
    bool IsUserHeroUnlocked(int index) const;
    /// True when this call unlocked the hero; otherwise failedCriteria says why
    /// (Both: nothing to unlock, or a rule that is not one).
    bool UnlockUserHero(int index, HeroUnlockCriteria& failedCriteria);
    void OnUserHeroUnlockedSuccessfully(int index);
    /// Heard when a hero is unlocked, while the stored selection is still the previous hero
    /// (the hero carousel refreshes then).
    static engine::Event<>& HeroUnlocked();

    /// The first hero open from the start (0 when none is).
    int StartHero() const;
    /// The stored hero when the player has it; otherwise the start hero, with a warning.
    int HeroToFightWith() const;
    /// The price of that skin for that hero; -1 (with a warning) when the data has none.
    int SkinPrice(int hero, int skin) const;
    /// What does not fit in the data, for skinCount gun skins; empty when all fits.
    std::vector<std::string> Problems(int skinCount) const;

    static std::string UnlockKey(int index);

    void Awake() override;
};

}  // namespace progression
