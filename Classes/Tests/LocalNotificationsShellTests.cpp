/*
 * Drives the shell's local notification service against a fake desktop and checks what is shown,
 * withdrawn, logged and handed to the application. A test schedules or presents records, then
 * moves time on by passing a made-up "now" to DeliverDue, so nothing waits on a real clock. Shown
 * notices end up in the fake notifier, and received ones in a process-wide list or with the
 * application's delegate. Because the notifier, that list and the shared application outlive a
 * single test, they have to be set up and put back around it.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Classes/Derud/LocalNotificationsShell.h"
#include "Host/DesktopNotifications/DesktopNotifier.h"
#include "Host/UI/Application.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

namespace
{
// Ids are handed out in order from 7, so the first notice shown in a test is 7 and the second 8.
// The cancel test compares withdrawn ids with exactly these values, so changing the start value
// means changing that test too.
class RecordingNotifier : public host::DesktopNotifier
{
public:
    bool IsAvailable() override { return available; }
    uint32_t Show(const host::DesktopNotice& notice) override
    {
        shown.push_back(notice);
        return nextId++;
    }
    void Withdraw(uint32_t id) override { withdrawn.push_back(id); }

    bool available = true;
    std::vector<host::DesktopNotice> shown;
    std::vector<uint32_t> withdrawn;
    uint32_t nextId = 7;
};

// A repeat of 0 means the notification fires once. Fields not set here keep the record's defaults,
// and the first test relies on that: its action label appears without hasAction being set.
LocalNotificationRecord Notification(const char* body, double fireDate, unsigned repeat = 0)
{
    LocalNotificationRecord record;
    record.alertBody = body;
    record.fireDate = fireDate;
    record.repeatInterval = repeat;
    return record;
}

class LocalNotificationsShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host::SetDesktopNotifier(&m_Desktop);
        // The received list is global, so entries left by an earlier test would upset the counts
        // checked here.
        ClearLocalNotifications();
    }
    void TearDown() override
    {
        // The installed notifier is a member of the fixture, so the global pointer must be dropped
        // before the fixture is destroyed.
        host::SetDesktopNotifier(nullptr);
        ClearLocalNotifications();
    }
    // The log callback captures the fixture, so the returned service must not outlive the test.
    // The second callback takes the place of the delivery to the application's delegate and
    // appends to the global list that GetLocalNotificationCount reads.
    ShellLocalNotifications Service()
    {
        return ShellLocalNotifications(
            "Zoriv3o", [this](const std::string& line) { m_Log.push_back(line); },
            [](const LocalNotificationRecord& record) { AppendLocalNotification(std::any(record)); });
    }

    RecordingNotifier m_Desktop;
    std::vector<std::string> m_Log;
};
}

TEST_F(LocalNotificationsShellTest, PresentShowsAtOnceWithTheAppNameActionAndSound)
{
    ShellLocalNotifications service = Service();
    LocalNotificationRecord record = Notification("Your movie is ready", 0.0);
    record.alertAction = "watch";
    record.soundName = service.DefaultSoundName();
    service.PresentNow(record);
    // Stops the test here if nothing was shown, since the lines below index the first element.
    ASSERT_EQ(1u, m_Desktop.shown.size());
    EXPECT_EQ("Zoriv3o", m_Desktop.shown[0].appName);
    EXPECT_EQ("Zoriv3o", m_Desktop.shown[0].summary);
    EXPECT_EQ("Your movie is ready", m_Desktop.shown[0].body);
    EXPECT_EQ("watch", m_Desktop.shown[0].actionLabel);
    EXPECT_EQ("message-new-instant", m_Desktop.shown[0].soundName);
    EXPECT_TRUE(service.Scheduled().empty());
    EXPECT_TRUE(m_Log.empty());
    // Without an action, no button.
    record.hasAction = false;
    service.PresentNow(record);
    EXPECT_EQ("", m_Desktop.shown[1].actionLabel);
}

TEST_F(LocalNotificationsShellTest, AScheduledOneWaitsForItsFireDateThenIsReceived)
{
    ShellLocalNotifications service = Service();
    service.Schedule(Notification("later", 100.0));
    service.DeliverDue(99.5);
    EXPECT_TRUE(m_Desktop.shown.empty());
    ASSERT_EQ(1u, service.Scheduled().size());
    EXPECT_EQ(100.0, service.Scheduled()[0].fireDate);
    // A fire date equal to "now" already counts as due; half a second earlier it did not.
    service.DeliverDue(100.0);
    ASSERT_EQ(1u, m_Desktop.shown.size());
    EXPECT_EQ("later", m_Desktop.shown[0].body);
    EXPECT_TRUE(service.Scheduled().empty());
    // The application received it.
    ASSERT_EQ(1u, GetLocalNotificationCount());
    EXPECT_STREQ("later", CopyLocalNotification(0)->GetAlertBody());
    service.DeliverDue(200.0);
    EXPECT_EQ(1u, m_Desktop.shown.size());
}

TEST_F(LocalNotificationsShellTest, RepeatingOnesComeBackOneUnitLaterKeepingTheirFireDate)
{
    struct Case
    {
        unsigned units;
        double step;   // 0: no repeat
    };
    // The units are bit flags. When several are set the shortest step wins, so 32 | 16 repeats
    // after 3600 seconds, not 86400. A unit with no supported step, such as 2, behaves like 0 and
    // fires once.
    for (const Case& c : {Case{128, 1.0}, Case{64, 60.0}, Case{32, 3600.0}, Case{16, 86400.0}, Case{512, 86400.0},
                          Case{256, 604800.0}, Case{32 | 16, 3600.0}, Case{2, 0.0}, Case{0, 0.0}})
    {
        // The notifier is shared by the cases while the service is new for each one, so only the
        // notices need clearing; a repeating entry left in the previous service cannot show up
        // here.
        m_Desktop.shown.clear();
        ShellLocalNotifications service = Service();
        service.Schedule(Notification("tick", 1000.0, c.units));
        service.DeliverDue(1000.0);
        EXPECT_EQ(1u, m_Desktop.shown.size()) << c.units;
        if (c.step == 0.0)
        {
            EXPECT_TRUE(service.Scheduled().empty()) << c.units;
            continue;
        }
        ASSERT_EQ(1u, service.Scheduled().size()) << c.units;
        // The record keeps its original date even though the next showing is one step later. With
        // a step of 60: shown at 1000, not at 1030, again at 1060, and once at 1630, although nine
        // repeats (1120 to 1600) had come due by then.
        EXPECT_EQ(1000.0, service.Scheduled()[0].fireDate) << c.units;
        service.DeliverDue(1000.0 + c.step * 0.5);
        EXPECT_EQ(1u, m_Desktop.shown.size()) << c.units;
        service.DeliverDue(1000.0 + c.step);
        EXPECT_EQ(2u, m_Desktop.shown.size()) << c.units;
        // Missed repeats while the application did not run are shown once.
        service.DeliverDue(1000.0 + c.step * 10.5);
        EXPECT_EQ(3u, m_Desktop.shown.size()) << c.units;
    }
}

TEST_F(LocalNotificationsShellTest, MonthsAndYearsFollowTheCalendar)
{
    // 2027-01-31 12:00 local time, one month on: the calendar's month (no 31st: 2027-03-03).
    std::tm start{};
    start.tm_year = 127;
    start.tm_mon = 0;
    start.tm_mday = 31;
    start.tm_hour = 12;
    // Lets mktime work out whether daylight saving applies on that date.
    start.tm_isdst = -1;
    // Fire dates count seconds from the start of 2001 UTC, which is 978307200 seconds after the
    // Unix epoch; the same offset is added back before the calendar conversion.
    const double fireDate = (double)std::mktime(&start) - 978307200.0;
    const std::time_t next = (std::time_t)(NextRepeatFireDate(fireDate, 8) + 978307200.0);
    std::tm local{};
    localtime_r(&next, &local);
    // Months count from zero, so 2 is March: February 2027 has 28 days, and a 31st runs three days
    // over.
    EXPECT_EQ(2, local.tm_mon);
    EXPECT_EQ(3, local.tm_mday);
    EXPECT_EQ(12, local.tm_hour);
    // Starts again from the original date, not from the March result, so the 31st of January is
    // kept.
    const std::time_t year = (std::time_t)(NextRepeatFireDate(fireDate, 4) + 978307200.0);
    localtime_r(&year, &local);
    EXPECT_EQ(128, local.tm_year);
    EXPECT_EQ(0, local.tm_mon);
    EXPECT_EQ(31, local.tm_mday);
}

TEST_F(LocalNotificationsShellTest, CancelTakesItOutOfTheListAndOffTheDesktop)
{
    ShellLocalNotifications service = Service();
    // The repeat keeps this one in the list after it is shown, so cancelling it has to both remove
    // the entry and withdraw notice 7.
    const LocalNotificationRecord shown = Notification("shown", 10.0, 16);
    const LocalNotificationRecord waiting = Notification("waiting", 500.0);
    service.Schedule(shown);
    service.Schedule(waiting);
    service.DeliverDue(10.0);
    ASSERT_EQ(1u, m_Desktop.shown.size());
    service.Cancel(shown);
    EXPECT_EQ(std::vector<uint32_t>{7}, m_Desktop.withdrawn);
    ASSERT_EQ(1u, service.Scheduled().size());
    EXPECT_EQ("waiting", *service.Scheduled()[0].alertBody);
    // Another notification with the same text but another date is another notification.
    service.Cancel(Notification("waiting", 501.0));
    EXPECT_EQ(1u, service.Scheduled().size());
    // Presented directly, this one never enters the list, yet CancelAll must still withdraw it as
    // id 8. Id 7 is not withdrawn a second time.
    service.PresentNow(Notification("now", 0.0));
    service.CancelAll();
    EXPECT_TRUE(service.Scheduled().empty());
    EXPECT_EQ((std::vector<uint32_t>{7, 8}), m_Desktop.withdrawn);
    // Well past the waiting one's date of 500: a cancelled entry must not fire.
    service.DeliverDue(1000.0);
    EXPECT_EQ(2u, m_Desktop.shown.size());
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(LocalNotificationsShellTest, WithoutAServiceEachCallLogsOneLineAndTheListStillWorks)
{
    m_Desktop.available = false;
    ShellLocalNotifications service = Service();
    const LocalNotificationRecord record = Notification("hello", 5.0);
    service.PresentNow(record);
    EXPECT_EQ(1u, m_Log.size());
    service.Schedule(record);
    EXPECT_EQ(2u, m_Log.size());
    EXPECT_EQ(1u, service.Scheduled().size());
    service.DeliverDue(5.0);
    EXPECT_EQ(3u, m_Log.size());
    // The application still receives a due notification when the desktop cannot show it.
    EXPECT_EQ(1u, GetLocalNotificationCount());
    service.Schedule(record);
    service.Cancel(record);
    service.CancelAll();
    // Three lines so far plus one each for Schedule, Cancel and CancelAll.
    EXPECT_EQ(6u, m_Log.size());
    EXPECT_TRUE(m_Desktop.shown.empty());
    EXPECT_NE(std::string::npos, m_Log[0].find("\"hello\""));
    EXPECT_NE(std::string::npos, m_Log[0].find("no desktop notification service"));
}

TEST_F(LocalNotificationsShellTest, ADueOneReachesTheApplicationDelegate)
{
    struct Delegate : host::ApplicationDelegate
    {
        void DidReceiveLocalNotification(std::any notification) override
        {
            // The pointer form of any_cast gives null for another type instead of throwing.
            if (const LocalNotificationRecord* record = std::any_cast<LocalNotificationRecord>(&notification))
                bodies.push_back(*record->alertBody);
        }
        std::vector<std::string> bodies;
    } delegate;
    host::ApplicationDelegate* before = host::Application::Shared().GetDelegate();
    host::Application::Shared().SetDelegate(&delegate);
    // Built without a receive callback, so delivery goes to the shared application's delegate and
    // the global list stays empty.
    ShellLocalNotifications service("Zoriv3o", [](const std::string&) {});
    service.Schedule(Notification("for the delegate", 1.0));
    service.DeliverDue(2.0);
    // The delegate is a local object, so the previous one goes back before this one leaves scope.
    host::Application::Shared().SetDelegate(before);
    EXPECT_EQ(std::vector<std::string>{"for the delegate"}, delegate.bodies);
    EXPECT_EQ(0u, GetLocalNotificationCount());
}

TEST_F(LocalNotificationsShellTest, TheEnabledTypesAreTheRegisteredOnesTheDesktopCanDeliver)
{
    const unsigned badge = host::Application::kUserNotificationTypeBadge;
    const unsigned sound = host::Application::kUserNotificationTypeSound;
    const unsigned alert = host::Application::kUserNotificationTypeAlert;
    InstallShellLocalNotifications(true);
    EXPECT_EQ(0u, GetEnabledNotificationTypes()) << "nothing registered yet";
    RegisterForNotifications(badge | sound | alert, false);
    EXPECT_EQ(sound | alert, GetEnabledNotificationTypes()) << "the desktop has no icon to badge";
    // Registering replaces the earlier set rather than adding to it: sound is gone afterwards.
    RegisterForNotifications(alert, false);
    EXPECT_EQ(alert, GetEnabledNotificationTypes());
    RegisterForNotifications(badge, false);
    EXPECT_EQ(0u, GetEnabledNotificationTypes());

    RegisterForNotifications(sound | alert, false);
    m_Desktop.available = false;
    EXPECT_EQ(0u, GetEnabledNotificationTypes()) << "no service shows anything";
    // Availability is looked up at each query, so the registered types count again without a new
    // registration.
    m_Desktop.available = true;
    EXPECT_EQ(sound | alert, GetEnabledNotificationTypes());

    InstallShellLocalNotifications(false);
    EXPECT_EQ(0u, GetEnabledNotificationTypes());
    host::Application::Shared().Reset();
}
