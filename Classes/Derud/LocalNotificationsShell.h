#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

// The player's local notifications over the desktop's notification service
// (host::GetDesktopNotifier): presented ones are shown at once; scheduled ones wait in the
// application's own list and are shown by `DeliverDue`, which the player loop calls every
// frame, when their fire date has come (so only while the application runs). A notification
// whose repeat interval names a calendar unit comes back one unit later; others leave the list
// when shown. Each one that comes due is also handed to the application as a received one,
// through the application delegate's local-notification callback as the platform delivers it
// (straight to the received list when there is no delegate).
// Cancelling takes a notification out of the list and off the desktop.
//
// Without a notification service, each call logs one line and changes only the application's
// list; the notifications' fields read back all the same.
//
// Main thread.
class ShellLocalNotifications : public LocalNotificationService
{
public:
    typedef std::function<void(const std::string& line)> LogLine;
    typedef std::function<void(const LocalNotificationRecord& record)> Receive;

    // `appName` titles the desktop's notices. `log` receives the lines (the console by default);
    // `receive` the notifications come due (the application's delegate by default).
    explicit ShellLocalNotifications(std::string appName, LogLine log = LogLine(), Receive receive = Receive());

    void Schedule(const LocalNotificationRecord& record) override;
    void PresentNow(const LocalNotificationRecord& record) override;
    void Cancel(const LocalNotificationRecord& record) override;
    void CancelAll() override;
    std::vector<LocalNotificationRecord> Scheduled() const override;
    const char* DefaultSoundName() const override;

    // Shows every scheduled notification whose fire date is not after `now` (seconds since
    // 2001-01-01 00:00:00 UTC).
    void DeliverDue(double now);

private:
    // A repeating notification keeps its own fire date; `due` moves on.
    struct Pending
    {
        LocalNotificationRecord record;
        double due;
    };
    struct Shown
    {
        LocalNotificationRecord record;
        uint32_t id;
    };
    void Show(const LocalNotificationRecord& record);
    void Log(const std::string& line) const;

    std::string m_AppName;
    LogLine m_Log;
    Receive m_Receive;
    std::vector<Pending> m_Scheduled;
    std::vector<Shown> m_Shown;
};

// Seconds since 2001-01-01 00:00:00 UTC, now.
double LocalNotificationClockNow();
// The fire date one repeat interval after `fireDate`: the finest calendar unit set in
// `calendarUnits` (second, minute, hour, day, weekday and week by their lengths; month, quarter,
// year by the calendar, in local time, keeping the time of day). 0 when no repeating unit is set
// (none, or only the era).
double NextRepeatFireDate(double fireDate, unsigned calendarUnits);

// The player's service: installed with the engine's start-up (null uninstalls), named after the
// bundle's display name.
void InstallShellLocalNotifications(bool install);
// The player loop's platform step: the installed service's due notifications.
void DeliverDueLocalNotifications();
