// The configuration's properties and its notifications around pause and resume.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "data/Configuration.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/dailyrewards/DailyRewards.h"
#include "platform/notifications/LocalNotifications.h"
#include "support/EngineFixture.h"
#include "support/TraceCapture.h"

using platform::notifications::LocalNotifications;
using namespace std::chrono_literals;
using data::AccountTitle;

namespace {

// Runs a Configuration component in a test engine and checks what it leaves in the
// LocalNotifications singleton when the application is paused and resumed. SetUp fixes the time
// and fills in the reminder's texts and delay; each notification test then pauses the engine and
// reads the scheduled list. Resuming empties that list, which lets the looping tests start every
// round from nothing. A derived fixture repeats the setup on another platform, and the last test
// adds a daily-rewards kit so that a second notice joins the reminder.
class ConfigurationNotifications : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LocalNotifications::Instance().SetClock([this] { return now; });
        configuration = &Make("Configuration").AddComponent<RezavazOrod::Configuration>();
        configuration->title = "Come back";
        configuration->message = "The outpost needs you";
        configuration->durationInHours = 24;
        // The fields are filled in before this first frame, so start-up code that runs in it
        // already sees them.
        RunFrames(1);
    }
    // Hands out the live list, not a copy: what a caller holds changes with the next pause or
    // resume.
    const std::vector<platform::notifications::ScheduledNotification>& Scheduled() {
        return LocalNotifications::Instance().scheduled();
    }

    // 1,800,000,000 s is exactly hour 500,000 since the epoch, which keeps the sums in the range
    // test round.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(1'800'000'000s);
    RezavazOrod::Configuration* configuration = nullptr;
    testing_support::TraceCapture trace;
};

TEST_F(ConfigurationNotifications, TheChannelIsRegisteredAtStart) {
    const auto& channels = LocalNotifications::Instance().channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "Outpost Strike");
    EXPECT_EQ(channels[0].name, "Default Channel");
    EXPECT_EQ(channels[0].importance, 4);
    EXPECT_EQ(channels[0].description, "Generic notifications");
}

TEST_F(ConfigurationNotifications, GoingAwaySchedulesTheReminderAndComingBackCancelsIt) {
    engine().SetApplicationPaused(true);
    ASSERT_EQ(Scheduled().size(), 1u) << "no daily-rewards kit: only the reminder";
    // This refers into the live list, so it is used only before the resume below empties it.
    const auto& reminder = Scheduled()[0];
    EXPECT_EQ(reminder.channelId, "Outpost Strike");
    EXPECT_EQ(reminder.notification.title, "Come back");
    EXPECT_EQ(reminder.notification.text, "The outpost needs you");
    EXPECT_EQ(reminder.notification.smallIcon, "icon");
    EXPECT_EQ(reminder.notification.fireTime, now + 24h);
    engine().SetApplicationPaused(false);
    EXPECT_TRUE(Scheduled().empty());
    engine().SetApplicationPaused(true);
    EXPECT_EQ(Scheduled().size(), 1u) << "replaced, not added to";
    auto lines = trace.OfKind("notification");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["action"], "schedule");
    EXPECT_EQ(lines.back()["fire_time"], LocalNotifications::LocalIso8601(now + 24h));
}

TEST_F(ConfigurationNotifications, AReminderBeyondTheClocksRangeIsSetAtItsEdgeNotWrappedRound) {
    using Clock = std::chrono::system_clock;
    struct Case {
        std::int32_t hours;
        Clock::time_point fireTime;
    };
    // On a clock of 64-bit nanoseconds the range is about 2,562,047 hours either side of the
    // epoch. The first two cases land on hours 2,500,000 and -2,500,000, just inside, although
    // -3,000,000 hours alone would not fit as a duration. The int32 extremes lie far outside and
    // must stop at the clock's ends.
    const Case cases[] = {
        {2'000'000, now + std::chrono::hours(2'000'000)},
        {-3'000'000, Clock::time_point(std::chrono::hours(-2'500'000))},  // now is hour 500,000
        {std::numeric_limits<std::int32_t>::max(), Clock::time_point::max()},
        {std::numeric_limits<std::int32_t>::min(), Clock::time_point::min()},
    };
    for (const Case& c : cases) {
        configuration->durationInHours = c.hours;
        engine().SetApplicationPaused(true);
        ASSERT_EQ(Scheduled().size(), 1u);
        EXPECT_EQ(Scheduled()[0].notification.fireTime, c.fireTime) << c.hours << " hours";
        // Clears the reminder, so the count of one in the next round is that round's own.
        engine().SetApplicationPaused(false);
    }
}

TEST_F(ConfigurationNotifications, TheSupportAddressBelongsToTheBrindlewickAccountOnly) {
    configuration->supportEmail = "help@example.com";
    EXPECT_EQ(configuration->SupportEmail(), "help@example.com");
    // Any account value other than the default would serve; the address stays set but the getter
    // withholds it.
    configuration->accountUsed = static_cast<AccountTitle>(1);
    EXPECT_EQ(configuration->SupportEmail(), "");
}

// Changes only the platform and inherits the rest of the setup, so a difference in results comes
// from the platform alone.
class ConfigurationOnDesktop : public ConfigurationNotifications {
protected:
    engine::EngineSettings Settings() const override {
        auto settings = ConfigurationNotifications::Settings();
        settings.application.platform = engine::RuntimePlatform::Desktop;
        return settings;
    }
};

TEST_F(ConfigurationOnDesktop, NoNotificationsAwayFromAndroid) {
    engine().SetApplicationPaused(true);
    EXPECT_TRUE(Scheduled().empty());
    // Not even the channel is there, so the platform check covers start-up as well as pausing.
    EXPECT_TRUE(LocalNotifications::Instance().channels().empty());
}

}  // namespace

namespace {

TEST_F(ConfigurationNotifications, TheDailyRewardNoticeComesTenMinutesAfterTheRewardIsDueButNeverBeforeNow) {
    auto& kit = Make("DailyRewards").AddComponent<platform::dailyrewards::DailyRewards>();
    // A negative left means the reward is already overdue; fireAfter counts from now.
    struct Case {
        std::chrono::seconds left;
        std::chrono::system_clock::duration fireAfter;
        const char* log;
    };
    // Due in 3 h gives 3 h 10 min. Overdue by 5 min gives -5 + 10 = 5 min, still ahead. Overdue by
    // 1 h would give -50 min, in the past, so the notice is set 10 min from now instead.
    for (const Case& c : {Case{3h, 3h + 10min, "Setting time"}, Case{-5min, 5min, "Setting time"},
                          Case{-1h, 10min, "adding 10 min"}}) {
        // The kit's clock stands so that its next reward is `left` away.
        kit.SetClock([this, c] { return now - platform::dailyrewards::DailyRewards::CLAIM_INTERVAL + c.left; });
        // Forgets the claim of the round before, which would otherwise count against this one.
        engine::PlayerPrefs::DeleteAll();
        ASSERT_TRUE(kit.Claim());
        // The claim was made at now - CLAIM_INTERVAL + left, so with the clock back at now the
        // next reward is exactly left away.
        kit.SetClock([this] { return now; });
        ASSERT_EQ(kit.TimeUntilNextReward(), c.left);
        // Two cases expect the same text, so older lines must go or they could satisfy the check.
        log_.Clear();
        engine().SetApplicationPaused(true);
        // The reminder comes first and the reward notice second, hence index 1 below.
        ASSERT_EQ(Scheduled().size(), 2u);
        EXPECT_EQ(Scheduled()[1].notification.title, "Daily Reward Ready!");
        EXPECT_EQ(Scheduled()[1].notification.text, "Collect your daily reward now");
        EXPECT_EQ(Scheduled()[1].notification.fireTime - now, c.fireAfter) << c.log;
        EXPECT_TRUE(log_.Contains(engine::LogLevel::Message, c.log));
        engine().SetApplicationPaused(false);
    }
}

}  // namespace
