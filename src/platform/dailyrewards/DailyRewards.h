// The daily-rewards kit: a calendar of one reward per day, claimable once
// every 24 hours, with its own window and its own stored state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace platform::dailyrewards {

/// What one day of the calendar hands over.
struct Reward {
    std::string unit;
    int amount = 0;
};

/// The calendar; the content loader may replace the shipped days.
struct DailyRewardsSettings {
    /// Day 1 first.
    std::vector<Reward> rewards = {
        {"Coins", 100}, {"Coins", 200}, {"Grenades", 2}, {"Coins", 300},
        {"Grenades", 3}, {"Coins", 500}, {"Coins", 1000},
    };
};

/// One shared instance, kept across scene loads.
///
/// Timing: a claim makes the next day due 24 hours later. A player who lets
/// more than 48 hours pass since the last claim starts again at day 1, and
/// after the last day of the calendar the next claim is day 1 again.
///
/// Stored state (plain store, keys of the kit's own):
///   "DailyRewards.day"        int, the day last claimed (1-based);
///   "DailyRewards.lastClaim"  text, when it was claimed, in decimal seconds
///                             since 1970-01-01 UTC (text: an int would run
///                             out in 2038).
/// Neither present: nothing claimed yet, day 1 is due now. A stored state
/// that cannot be right (unreadable, a day below 1, a claim before 1970 or
/// after now) is read as a fresh calendar with a warning, and is left as it
/// is until the next claim writes a good one. A day beyond the calendar (a
/// shorter calendar shipped since) counts as the calendar finished.
class DailyRewards final : public engine::Behaviour {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* DAY_KEY = "DailyRewards.day";
    static constexpr const char* LAST_CLAIM_KEY = "DailyRewards.lastClaim";
    static constexpr std::chrono::hours CLAIM_INTERVAL{24};
    static constexpr std::chrono::hours MISSED_AFTER{48};
    static constexpr const char* CORRUPT_STATE_WARNING =
        "DailyRewards: stored state is unreadable, the calendar starts again at day 1";
    static constexpr const char* EMPTY_CALENDAR_WARNING = "DailyRewards: the calendar has no rewards";

    static DailyRewards* SharedInstance();

    DailyRewardsSettings settings;
    /// Shown by ShowWindow; a missing window is skipped.
    engine::Ref<engine::GameObject> rewardWindow;
    /// Called with the number of the day just claimed, after the claim is stored.
    engine::Event<int> onClaimPrize;

    /// An empty function goes back to the system clock.
    void SetClock(Clock clock);
    std::chrono::system_clock::time_point Now() const;

    void ShowWindow();
    void CloseWindow();

    /// True when a claim now would pay (never false for a stored state that is corrupt).
    bool IsRewardAvailable() const;
    /// The day the next claim pays, 1-based.
    int NextDay() const;
    /// Time left until the next reward can be claimed: negative once it is
    /// due (by how long it has been due), zero when nothing was ever claimed.
    std::chrono::seconds TimeUntilNextReward() const;
    /// Claims the due reward: stores the day and the time, then calls
    /// onClaimPrize. False (and nothing happens) when no reward is due.
    bool Claim();
    /// The reward of a day of the calendar; an empty unit with amount 0 for a day outside it.
    Reward GetReward(int day) const;

    void Awake() override;

private:
    struct State {
        int day = 0;  // 0: nothing claimed
        std::int64_t lastClaim = 0;  // seconds since 1970
        std::int64_t now = 0;
    };
    /// Seconds, not time points: a stored value far out must not overflow the clock's ticks.
    State Load() const;
    bool Available(const State& state) const;
    int NextDayOf(const State& state) const;

    Clock clock_;
    mutable bool warnedCorrupt_ = false;
};

}  // namespace platform::dailyrewards
