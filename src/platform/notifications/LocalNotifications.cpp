/*
 * Keeps notification channels and scheduled notifications in memory and reports changes to the
 * trace. A channel has to be registered before anything is sent on it, because sending checks the
 * id against the stored channels. Cancelling empties the schedule but leaves the channels
 * registered, so sending can go on straight after.
 */
#include "platform/notifications/LocalNotifications.h"

#include <ctime>

#include "engine/Behaviour.h"
#include "engine/core/Trace.h"
#include "engine/scene/Shared.h"

namespace platform::notifications {

LocalNotifications& LocalNotifications::Instance() {
    return engine::SharedSlot<LocalNotifications>::GetOrCreate("LocalNotifications");
}

std::chrono::system_clock::time_point LocalNotifications::Now() const {
    return clock_ ? clock_() : std::chrono::system_clock::now();
}

std::string LocalNotifications::LocalIso8601(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // A time the C library cannot break down into calendar fields gives an empty string.
    if (!localtime_r(&seconds, &local)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

void LocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    for (auto& known : channels_) {
        // The id alone decides identity. A known channel is overwritten in place and returns
        // early, so only a new one is traced.
        if (known.id == channel.id) {
            known = channel;  // registering again updates it, as on the device
            return;
        }
    }
    channels_.push_back(channel);
    engine::Trace::Emit("notification", {{"action", "channel"}, {"title", channel.name}, {"text", channel.description},
                                         {"fire_time", nullptr}});
}

void LocalNotifications::CancelAllNotifications() {
    // nextId_ is not reset, so ids given out before a cancel are not handed out again.
    scheduled_.clear();
    engine::Trace::Emit("notification", {{"action", "cancel_all"}});
}

int LocalNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
    bool known = false;
    for (const auto& channel : channels_) known = known || channel.id == channelId;
    if (!known) {
        engine::Debug::LogError("Notification for unknown channel " + channelId + " not scheduled");
        return 0;
    }
    // Taken only after the channel check, so a refused call uses up no id; counting starts at 1,
    // which keeps 0 free to mean refusal.
    const int id = nextId_++;
    scheduled_.push_back({id, channelId, notification});
    engine::Trace::Emit("notification", {{"action", "schedule"},
                                         {"title", notification.title},
                                         {"text", notification.text},
                                         {"fire_time", LocalIso8601(notification.fireTime)}});
    return id;
}

}  // namespace platform::notifications
