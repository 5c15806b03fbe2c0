// The daily-rewards kit: one claim per 24 hours with the time left counting
// down past zero, the calendar restarting after a missed day or its last day,
// a corrupt stored state that starts a fresh calendar, and the window.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using engine::PlayerPrefs;
using platform::dailyrewards::DailyRewards;
using platform::dailyrewards::Reward;

// Tests the daily-rewards kit on a clock that stands still until a test moves it, so gaps of days
// take no time and can be exact to the second. The kit reads the time through a function that
// returns the fixture's now, and a listener puts each day paid into claimed. Tests move now,
// claim, and compare the day, the time left and the values in PlayerPrefs. The kit is reached as a
// shared instance, so a test that wants another one destroys this one first.
class DailyRewardsKit : public testing_support::EngineTest {
protected:
    // The base SetUp comes first, since the kit's object is made in the engine it starts. The
    // clock function captures the fixture rather than a time, so a later change to now is seen at
    // once.
    void SetUp() override {
        EngineTest::SetUp();
        kit = &Make("DailyRewards").AddComponent<DailyRewards>();
        kit->SetClock([this] { return now; });
        kit->onClaimPrize.Add([this](int day) { claimed.push_back(day); });
    }
    /// Claims and returns the day paid, or 0 when nothing was due.
    int ClaimDay() {
        const auto before = claimed.size();
        if (!kit->Claim()) return 0;
        // Each successful claim must tell its listeners exactly once.
        EXPECT_EQ(claimed.size(), before + 1);
        return claimed.back();
    }
    // Whole seconds since the epoch, the form in which the kit stores the last claim as text.
    std::int64_t NowSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    }

    std::chrono::system_clock::time_point now{std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + 9h};
    DailyRewards* kit = nullptr;
    std::vector<int> claimed;
};

TEST_F(DailyRewardsKit, OneClaimPer24HoursWithTheTimeLeftGoingNegativeOnceDue) {
    EXPECT_EQ(DailyRewards::SharedInstance(), kit);
    EXPECT_TRUE(kit->IsRewardAvailable());
    EXPECT_EQ(kit->TimeUntilNextReward(), 0s) << "never claimed: due now";

    // Starts as true, so the check below also fails if the listener is never called.
    bool dueInsideCallback = true;
    kit->onClaimPrize.Add([&](int) { dueInsideCallback = kit->IsRewardAvailable(); });
    EXPECT_EQ(ClaimDay(), 1);
    EXPECT_FALSE(dueInsideCallback) << "the claim is stored before the callbacks run";
    EXPECT_EQ(PlayerPrefs::GetInt(DailyRewards::DAY_KEY), 1);
    EXPECT_EQ(PlayerPrefs::GetString(DailyRewards::LAST_CLAIM_KEY), std::to_string(NowSeconds()));
    EXPECT_EQ(kit->TimeUntilNextReward(), 24h);

    EXPECT_EQ(ClaimDay(), 0) << "a second claim before it is due does nothing";
    // One minute short of 24 hours. The 6 minutes added later make it 24 h 5 min since the claim,
    // which reads as -5 min.
    now += 23h + 59min;
    EXPECT_EQ(kit->TimeUntilNextReward(), 1min);
    EXPECT_FALSE(kit->IsRewardAvailable());
    EXPECT_EQ(ClaimDay(), 0);
    EXPECT_EQ(claimed, (std::vector<int>{1}));

    now += 6min;
    EXPECT_EQ(kit->TimeUntilNextReward(), -5min);
    EXPECT_TRUE(kit->IsRewardAvailable());
    EXPECT_EQ(kit->NextDay(), 2);
    EXPECT_EQ(ClaimDay(), 2);
    EXPECT_EQ(kit->TimeUntilNextReward(), 24h);
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, DailyRewards::CORRUPT_STATE_WARNING));
}

TEST_F(DailyRewardsKit, TheCalendarRestartsAfterAMissedDayAndAfterItsLastDay) {
    // Three days are enough to reach the end of the calendar within a few claims.
    kit->settings.rewards = {{"Coins", 10}, {"Coins", 20}, {"Grenades", 1}};
    struct Case {
        std::chrono::seconds gap;
        int expectedDay;
    };
    // From day 1: each gap since the previous claim, and the day it pays.
    const std::vector<Case> cases = {
        {0s, 1}, {48h, 2}, {24h, 3}, {30h, 1}, {24h, 2}, {48h + 1s, 1},
    };
    // A gap of exactly 48 h still counts as in time and pays day 2; one second more is a missed
    // day and pays day 1. The 30 h gap misses nothing, but day 3 was the last, so it starts over
    // as well.
    for (const Case& step : cases) {
        now += step.gap;
        EXPECT_EQ(ClaimDay(), step.expectedDay) << "after a gap of " << step.gap.count() << " s";
    }
    now += 72h;
    // 24 h minus the 72 h gone by. The time left is not reset when a day is missed; only the next
    // day paid is.
    EXPECT_EQ(kit->TimeUntilNextReward(), -48h) << "a missed day still reads as due, by how long";
}

TEST_F(DailyRewardsKit, RewardsOfTheShippedCalendarAndDaysOutsideIt) {
    const Reward first = kit->GetReward(1);
    EXPECT_EQ(first.unit, "Coins");
    EXPECT_EQ(first.amount, 100);
    EXPECT_EQ(kit->GetReward(3).unit, "Grenades");
    // Days count from 1, so 0, a negative day and the one after the last all lie outside and give
    // an empty reward.
    for (int day : {0, -1, static_cast<int>(kit->settings.rewards.size()) + 1}) {
        EXPECT_EQ(kit->GetReward(day).unit, "") << day;
        EXPECT_EQ(kit->GetReward(day).amount, 0) << day;
    }
}

TEST_F(DailyRewardsKit, ACorruptStoredStateStartsAFreshCalendarWithAWarning) {
    const std::string nowText = std::to_string(NowSeconds());
    const std::string hourAgo = std::to_string(NowSeconds() - 3600);
    struct Case {
        const char* what;
        std::function<void()> store;
    };
    // Several times are chosen for how they break a number: "12x" starts with digits but is no
    // number, the lowest 64-bit value can be read but overflows when taken from the present, and
    // the twenty nines don't fit in 64 bits. Others have the wrong kind of value, or only one of
    // the two keys.
    const std::vector<Case> cases = {
        {"negative day", [&] { PlayerPrefs::SetInt(DailyRewards::DAY_KEY, -3); PlayerPrefs::SetString(DailyRewards::LAST_CLAIM_KEY, hourAgo); }},
        {"claim in the future", [&] { PlayerPrefs::SetInt(DailyRewards::DAY_KEY, 2); PlayerPrefs::SetString(DailyRewards::LAST_CLAIM_KEY, std::to_string(NowSeconds() + 86400 * 30)); }},
        {"unreadable time", [&] { PlayerPrefs::SetInt(DailyRewards::DAY_KEY, 2); PlayerPrefs::SetString(DailyRewards::LAST_CLAIM_KEY, "12x"); }},
        {"time beyond any clock", [&] { PlayerPrefs::SetInt(DailyRewards::DAY_KEY, 2); PlayerPrefs::SetString(DailyRewards::LAST_CLAIM_KEY, "-9223372036854775808"); }},
        {"time of another kind", [&] { PlayerPrefs::SetInt(DailyRewards::DAY_KEY, 2); PlayerPrefs::SetInt(DailyRewards::LAST_CLAIM_KEY, 5); }},
        {"day of another kind", [&] { PlayerPrefs::SetString(DailyRewards::DAY_KEY, "two"); PlayerPrefs::SetString(DailyRewards::LAST_CLAIM_KEY, hourAgo); }},
        {"time past the integer range", [&] { PlayerPrefs::SetInt(DailyRewards::DAY_KEY, 2); PlayerPrefs::SetString(DailyRewards::LAST_CLAIM_KEY, "99999999999999999999"); }},
        {"day without a time", [&] { PlayerPrefs::SetInt(DailyRewards::DAY_KEY, 4); }},
    };
    engine::Destroy(kit->gameObject());  // each case gets an instance of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The claim at the end of each pass stores a good state. Without this, "day without a
        // time" would find the time left by the case before it.
        PlayerPrefs::DeleteAll();
        log_.Clear();
        auto& fresh = Make("Kit").AddComponent<DailyRewards>();
        ASSERT_EQ(DailyRewards::SharedInstance(), &fresh);
        fresh.SetClock([this] { return now; });
        // Stored after the kit has been made, so the kit must read the state when it is asked, not
        // only when it is created.
        c.store();
        EXPECT_TRUE(fresh.IsRewardAvailable());
        EXPECT_EQ(fresh.NextDay(), 1);
        EXPECT_EQ(fresh.TimeUntilNextReward(), 0s);
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, DailyRewards::CORRUPT_STATE_WARNING));
        ASSERT_TRUE(fresh.Claim());
        EXPECT_EQ(PlayerPrefs::GetInt(DailyRewards::DAY_KEY), 1);
        EXPECT_EQ(PlayerPrefs::GetString(DailyRewards::LAST_CLAIM_KEY), nowText) << "the claim writes a good state";
        EXPECT_EQ(fresh.TimeUntilNextReward(), 24h);
        // Makes way for the next case, whose new kit has to become the shared instance.
        engine::Destroy(fresh.gameObject());
    }
}

TEST_F(DailyRewardsKit, TheWindowOpensAndClosesAndAMissingOneIsSkipped) {
    // Must do nothing while rewardWindow is not set; the error check at the end covers this call
    // too.
    kit->ShowWindow();  // no window set
    auto& window = Make("DailyRewardWindow");
    window.SetActive(false);
    kit->rewardWindow = &window;
    kit->ShowWindow();
    EXPECT_TRUE(window.activeSelf());
    kit->CloseWindow();
    EXPECT_FALSE(window.activeSelf());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DailyRewardsKit, AnEmptyCalendarPaysNothingAndSaysSo) {
    kit->settings.rewards.clear();
    EXPECT_FALSE(kit->IsRewardAvailable());
    EXPECT_EQ(ClaimDay(), 0);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, DailyRewards::EMPTY_CALENDAR_WARNING));
    // A claim that pays nothing must not store a day either, or the calendar would seem to have
    // begun.
    EXPECT_FALSE(PlayerPrefs::HasKey(DailyRewards::DAY_KEY));
}

}  // namespace
