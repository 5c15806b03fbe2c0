#include "data/Configuration.h"

#include "engine/Behaviour.h"
#include "engine/app/Application.h"
#include "engine/scene/Shared.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "platform/notifications/LocalNotifications.h"

using data::AccountTitle;

namespace RezavazOrod {

using platform::notifications::LocalNotifications;

Configuration* Configuration::SharedInstance() { return engine::SharedSlot<Configuration>::Get(); }

void Configuration::Awake() { engine::SharedSlot<Configuration>::Claim(*this, true); }

std::string Configuration::SupportEmail() const {
    return accountUsed == AccountTitle::Brindlewick ? supportEmail : std::string();
}

namespace {
// The game uses the device's notifications on Android only.
bool OnAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

// The clock counts nanoseconds, which reach about 2.5 million hours either side of 1970: a
// reminder set further away would wrap round to a time long past, which the phone fires the
// moment the player leaves. Such a reminder is set at the edge of the clock's range instead.
std::chrono::system_clock::time_point HoursAfter(std::chrono::system_clock::time_point now, std::int32_t hours) {
    using Clock = std::chrono::system_clock;
    using std::chrono::ceil;
    using std::chrono::floor;
    // Counted in whole hours, which cannot overflow; the nanoseconds only once the result fits.
    const auto hour = floor<std::chrono::hours>(now.time_since_epoch());
    const std::int64_t target = hour.count() + hours;
    if (target >= floor<std::chrono::hours>(Clock::time_point::max().time_since_epoch()).count())
        return Clock::time_point::max();
    if (target <= ceil<std::chrono::hours>(Clock::time_point::min().time_since_epoch()).count())
        return Clock::time_point::min();
    return Clock::time_point(std::chrono::hours(target)) + (now.time_since_epoch() - hour);
}
}  // namespace

void Configuration::Start() {
    if (!OnAndroid()) return;
    LocalNotifications::Instance().RegisterNotificationChannel(
        {engine::Application::productName(), CHANNEL_NAME, CHANNEL_IMPORTANCE, CHANNEL_DESCRIPTION});
}

void Configuration::OnApplicationPause(bool paused) {
    if (!OnAndroid()) return;
    LocalNotifications& notifications = LocalNotifications::Instance();
    notifications.CancelAllNotifications();
    if (!paused) return;
    const auto now = notifications.Now();
    notifications.SendNotification({title, message, SMALL_ICON, HoursAfter(now, durationInHours)},
                                   engine::Application::productName());
    ScheduleDailyRewardNotice(now);
}

void Configuration::ScheduleDailyRewardNotice(std::chrono::system_clock::time_point now) {
    auto* kit = platform::dailyrewards::DailyRewards::SharedInstance();
    if (!kit) return;
    const auto left = kit->TimeUntilNextReward();
    const auto soon = now + std::chrono::minutes(10);
    std::chrono::system_clock::time_point fireTime;
    if (soon + left < now) {
        engine::Debug::Log(ADDING_LOG);
        fireTime = soon;
    } else {
        engine::Debug::Log(SETTING_LOG);
        fireTime = soon + left;
    }
    LocalNotifications::Instance().SendNotification({DAILY_TITLE, DAILY_TEXT, SMALL_ICON, fireTime},
                                                    engine::Application::productName());
}

}  // namespace RezavazOrod
