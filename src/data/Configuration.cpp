#include "data/Configuration.h"

#include "engine/Behaviour.h"
#include "engine/app/Application.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "platform/notifications/LocalNotifications.h"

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
    notifications.SendNotification({title, message, SMALL_ICON, now + std::chrono::hours(durationInHours)},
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
