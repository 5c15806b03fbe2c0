// The phone's local-notification service as the game uses it on Android:
// channels, cancel-all, and notifications scheduled for a local fire time.
// It keeps what is scheduled (a device would show it at that time) and writes
// each call to the trace. Kept for the run; created on first use.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace platform::notifications {

struct NotificationChannel {
    std::string id;
    std::string name;
    int importance = 3;  // Android's scale: 4 is high
    std::string description;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::chrono::system_clock::time_point fireTime;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    Notification notification;
};

class LocalNotifications final : public engine::Behaviour {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static LocalNotifications& Instance();

    void RegisterNotificationChannel(const NotificationChannel& channel);
    /// Removes every scheduled or shown notification of the application.
    void CancelAllNotifications();
    /// Schedules on a registered channel; 0 (and an error in the log) for an unknown channel.
    int SendNotification(const Notification& notification, const std::string& channelId);

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }

    /// The device clock; an empty function goes back to the system clock.
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    std::chrono::system_clock::time_point Now() const;

    /// Local time as ISO 8601 without a zone: "2026-12-23T18:30:00".
    static std::string LocalIso8601(std::chrono::system_clock::time_point time);

private:
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    int nextId_ = 1;
    Clock clock_;
};

}  // namespace platform::notifications
