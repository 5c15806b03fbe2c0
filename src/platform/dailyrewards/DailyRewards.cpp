// The kit reads its stored state on every question, so it agrees with the
// store after a profile reset or a second instance, and does its time
// arithmetic in whole seconds on values it has checked first.
#include "platform/dailyrewards/DailyRewards.h"

#include <charconv>
#include <string>
#include <system_error>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Shared.h"

namespace platform::dailyrewards {

namespace {

constexpr std::int64_t CLAIM_SECONDS = std::chrono::seconds(DailyRewards::CLAIM_INTERVAL).count();
constexpr std::int64_t MISSED_SECONDS = std::chrono::seconds(DailyRewards::MISSED_AFTER).count();

std::optional<std::int64_t> ParseSeconds(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

DailyRewards* DailyRewards::SharedInstance() { return engine::SharedSlot<DailyRewards>::Get(); }

void DailyRewards::Awake() { engine::SharedSlot<DailyRewards>::Claim(*this, true); }

void DailyRewards::SetClock(Clock clock) { clock_ = std::move(clock); }

std::chrono::system_clock::time_point DailyRewards::Now() const {
    return clock_ ? clock_() : std::chrono::system_clock::now();
}

void DailyRewards::ShowWindow() {
    if (!rewardWindow) return;
    rewardWindow->SetActive(true);
    if (engine::Trace::enabled())
        engine::Trace::Emit("dailyrewards", {{"action", "show"}, {"nextDay", NextDay()}});
}

void DailyRewards::CloseWindow() {
    if (rewardWindow) rewardWindow->SetActive(false);
}

DailyRewards::State DailyRewards::Load() const {
    State state;
    state.now = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
    const bool hasDay = engine::PlayerPrefs::HasKey(DAY_KEY);
    const bool hasTime = engine::PlayerPrefs::HasKey(LAST_CLAIM_KEY);
    if (!hasDay && !hasTime) return state;

    const int day = engine::PlayerPrefs::GetInt(DAY_KEY, 0);
    const auto last = ParseSeconds(engine::PlayerPrefs::GetString(LAST_CLAIM_KEY));
    if (day < 1 || !last || *last < 0 || *last > state.now) {
        // Warned once per instance: the time left is asked at every background switch.
        if (!warnedCorrupt_) engine::Debug::LogWarning(CORRUPT_STATE_WARNING);
        warnedCorrupt_ = true;
        return state;
    }
    state.day = day;
    state.lastClaim = *last;
    return state;
}

bool DailyRewards::Available(const State& state) const {
    if (settings.rewards.empty()) return false;
    return state.day == 0 || state.now - state.lastClaim >= CLAIM_SECONDS;
}

int DailyRewards::NextDayOf(const State& state) const {
    if (state.day == 0 || state.now - state.lastClaim > MISSED_SECONDS) return 1;
    if (state.day >= static_cast<int>(settings.rewards.size())) return 1;
    return state.day + 1;
}

bool DailyRewards::IsRewardAvailable() const { return Available(Load()); }

int DailyRewards::NextDay() const { return NextDayOf(Load()); }

std::chrono::seconds DailyRewards::TimeUntilNextReward() const {
    const State state = Load();
    if (state.day == 0) return std::chrono::seconds(0);
    return std::chrono::seconds(state.lastClaim + CLAIM_SECONDS - state.now);
}

bool DailyRewards::Claim() {
    if (settings.rewards.empty()) {
        engine::Debug::LogWarning(EMPTY_CALENDAR_WARNING);
        return false;
    }
    // One reading of the clock for the whole claim.
    const State state = Load();
    if (!Available(state)) return false;
    const int day = NextDayOf(state);
    // Stored before the callbacks run, so a payout that forces a save commits the claim with it.
    engine::PlayerPrefs::SetInt(DAY_KEY, day);
    engine::PlayerPrefs::SetString(LAST_CLAIM_KEY, std::to_string(state.now));
    if (engine::Trace::enabled()) {
        const Reward reward = GetReward(day);
        engine::Trace::Emit("dailyrewards",
                            {{"action", "claim"}, {"day", day}, {"unit", reward.unit}, {"amount", reward.amount}});
    }
    onClaimPrize.Invoke(day);
    return true;
}

Reward DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(settings.rewards.size())) return {};
    return settings.rewards[static_cast<std::size_t>(day - 1)];
}

}  // namespace platform::dailyrewards
