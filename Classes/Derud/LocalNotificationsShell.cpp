/*
 * Keeps scheduled notifications in a list and passes them to the desktop notifier and the
 * application when they fall due. Scheduling adds a record with its due time, and the delivery
 * step takes out or moves on what is due before showing it and handing it over. Shown notices stay
 * in a second list with the desktop's id, so that cancelling can withdraw them. Dates are seconds
 * since the start of 2001 UTC, the same base for fire dates and for the clock. The installer owns
 * the one service object and registers a plain pointer to it.
 */
#include "Classes/Derud/LocalNotificationsShell.h"

#include <chrono>
#include <ctime>
#include <memory>

#include "Classes/Derud/ApplicationInfoShell.h"
#include "Host/DesktopNotifications/DesktopNotifier.h"
#include "Host/UI/Application.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Seconds from 1970-01-01 to 2001-01-01, both UTC.
constexpr double kReferenceDateUnixSeconds = 978307200.0;
// The platform's name of its default sound, and the sound theme's name that stands for it.
const char kDefaultSoundName[] = "UILocalNotificationDefaultSoundName";
const char kThemeDefaultSound[] = "message-new-instant";

// The platform's calendar units, finest first.
enum
{
    kEra = 2,
    kYear = 4,
    kMonth = 8,
    kDay = 16,
    kHour = 32,
    kMinute = 64,
    kSecond = 128,
    kWeek = 256,
    kWeekday = 512,
    kWeekdayOrdinal = 1024,
    kQuarter = 2048,
};

bool SameText(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

// The platform compares notifications by what they hold.
bool SameNotification(const LocalNotificationRecord& a, const LocalNotificationRecord& b)
{
    // Records carry no identity of their own, so two equal ones cannot be told apart and
    // cancelling one cancels both. A new field that distinguishes notifications has to be added
    // here too.
    return a.fireDate == b.fireDate && SameText(a.alertBody, b.alertBody) && SameText(a.alertAction, b.alertAction) &&
           SameText(a.soundName, b.soundName) && SameText(a.alertLaunchImage, b.alertLaunchImage) &&
           SameText(a.timeZone, b.timeZone) && a.repeatInterval == b.repeatInterval && a.hasAction == b.hasAction &&
           a.applicationIconBadgeNumber == b.applicationIconBadgeNumber;
}

std::string Describe(const LocalNotificationRecord& record)
{
    return record.alertBody ? "\"" + *record.alertBody + "\"" : std::string("(no alert)");
}

// `months` calendar months after `fireDate`, in local time, at the same time of day.
double AddMonths(double fireDate, int months)
{
    const std::time_t t = (std::time_t)(fireDate + kReferenceDateUnixSeconds);
    // time_t has whole seconds only; the part cut off is kept aside and added back, so a fire date
    // ending in .5 still does after the step.
    const double fraction = fireDate + kReferenceDateUnixSeconds - (double)t;
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0.0;
    // The month may pass 11: December is 11, plus 1 is 12, which mktime turns into January of the
    // next year. A day the target month lacks runs over into the month after it in the same way.
    local.tm_mon += months;
    // -1 makes mktime work out daylight saving for the new date. Keeping the old flag could shift
    // the time of day by an hour across a clock change.
    local.tm_isdst = -1;
    const std::time_t next = std::mktime(&local);
    // A failed conversion gives 0.0, which the delivery step reads as no further repeat.
    return next == (std::time_t)-1 ? 0.0 : (double)next + fraction - kReferenceDateUnixSeconds;
}

std::unique_ptr<ShellLocalNotifications> s_Installed;
}

double LocalNotificationClockNow()
{
    const double unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return unix - kReferenceDateUnixSeconds;
}

double NextRepeatFireDate(double fireDate, unsigned units)
{
    // The tests run from finest to coarsest, so the first match wins: kSecond | kDay (144) repeats
    // after one second. Putting a coarser test first would change the result for combined units.
    if (units & kSecond)
        return fireDate + 1.0;
    if (units & kMinute)
        return fireDate + 60.0;
    if (units & kHour)
        return fireDate + 3600.0;
    if (units & (kDay | kWeekday))
        return fireDate + 86400.0;
    if (units & (kWeek | kWeekdayOrdinal))
        return fireDate + 7.0 * 86400.0;
    if (units & kMonth)
        return AddMonths(fireDate, 1);
    if (units & kQuarter)
        return AddMonths(fireDate, 3);
    if (units & kYear)
        return AddMonths(fireDate, 12);
    return 0.0;
}

ShellLocalNotifications::ShellLocalNotifications(std::string appName, LogLine log, Receive receive)
    : m_AppName(std::move(appName)), m_Log(std::move(log)), m_Receive(std::move(receive))
{
}

const char* ShellLocalNotifications::DefaultSoundName() const { return kDefaultSoundName; }

void ShellLocalNotifications::Log(const std::string& line) const
{
    if (m_Log)
        m_Log(line);
    else
        printf_console("%s\n", line.c_str());
}

std::vector<LocalNotificationRecord> ShellLocalNotifications::Scheduled() const
{
    std::vector<LocalNotificationRecord> records;
    for (const Pending& pending : m_Scheduled)
        records.push_back(pending.record);
    return records;
}

void ShellLocalNotifications::Schedule(const LocalNotificationRecord& record)
{
    // Due starts as the fire date and is stored beside the record, so a repeat can move it while
    // the record still equals the one a caller passes to Cancel.
    m_Scheduled.push_back({record, record.fireDate});
    if (!host::GetDesktopNotifier().IsAvailable())
        Log("Local notification " + Describe(record) + " scheduled, but no desktop notification service answers");
}

void ShellLocalNotifications::PresentNow(const LocalNotificationRecord& record)
{
    if (!host::GetDesktopNotifier().IsAvailable())
    {
        Log("Local notification " + Describe(record) + " not shown: no desktop notification service answers");
        return;
    }
    Show(record);
}

void ShellLocalNotifications::Cancel(const LocalNotificationRecord& record)
{
    // Every equal entry goes, not just the first. erase returns the following element, so the
    // iterator must not be advanced as well.
    for (auto it = m_Scheduled.begin(); it != m_Scheduled.end();)
        it = SameNotification(it->record, record) ? m_Scheduled.erase(it) : it + 1;
    const bool available = host::GetDesktopNotifier().IsAvailable();
    for (auto it = m_Shown.begin(); it != m_Shown.end();)
    {
        if (!SameNotification(it->record, record))
        {
            ++it;
            continue;
        }
        if (available)
            host::GetDesktopNotifier().Withdraw(it->id);
        // The entry is dropped even when no service answered, since the application no longer
        // wants it.
        it = m_Shown.erase(it);
    }
    if (!available)
        Log("Local notification " + Describe(record) + " cancelled; no desktop notification service answers");
}

void ShellLocalNotifications::CancelAll()
{
    m_Scheduled.clear();
    const bool available = host::GetDesktopNotifier().IsAvailable();
    if (available)
        for (const Shown& shown : m_Shown)
            host::GetDesktopNotifier().Withdraw(shown.id);
    // Cleared only after the loop above, which needs the ids for withdrawing.
    m_Shown.clear();
    if (!available)
        Log("Local notifications cancelled; no desktop notification service answers");
}

void ShellLocalNotifications::Show(const LocalNotificationRecord& record)
{
    // A notification without an alert only reaches the application (sound and badge alone have
    // nothing to show on the desktop).
    if (!record.alertBody)
        return;
    // The application's name serves as both sender and title; the alert text is the body.
    host::DesktopNotice notice;
    notice.appName = m_AppName;
    notice.summary = m_AppName;
    notice.body = *record.alertBody;
    // The platform's default name is swapped for the theme's; other names pass through unchanged.
    // With no sound name the notice's own default stays.
    if (record.soundName)
        notice.soundName = *record.soundName == kDefaultSoundName ? kThemeDefaultSound : *record.soundName;
    if (record.hasAction && record.alertAction)
        notice.actionLabel = *record.alertAction;
    const uint32_t id = host::GetDesktopNotifier().Show(notice);
    // An id of 0 means nothing was shown, so there is nothing to remember for a later withdrawal.
    if (id == 0)
        Log("Local notification " + Describe(record) + " not shown: the desktop notification service refused it");
    else
        m_Shown.push_back({record, id});
}

void ShellLocalNotifications::DeliverDue(double now)
{
    // The desktop's answers to earlier calls first (ids to withdraw by, its coming and going).
    host::GetDesktopNotifier().Poll();
    // Due records are copied out first and handed over after the loop. A receiver may schedule or
    // cancel from its callback, which would invalidate the iterator if it ran inside the loop.
    std::vector<LocalNotificationRecord> due;
    for (auto it = m_Scheduled.begin(); it != m_Scheduled.end();)
    {
        if (it->due > now)
        {
            ++it;
            continue;
        }
        due.push_back(it->record);
        // A repeating one comes back at its next date after now (missed repeats are not
        // caught up one by one).
        double next = NextRepeatFireDate(it->due, it->record.repeatInterval);
        // Skips dates already past. Due at 100, repeating by the minute, with now at 250: 160 and
        // 220 are passed over and 280 becomes the next date, so one delivery stands for all three.
        while (next > 0.0 && next <= now)
            next = NextRepeatFireDate(next, it->record.repeatInterval);
        if (next > 0.0)
        {
            it->due = next;
            ++it;
        }
        else
            it = m_Scheduled.erase(it);
    }
    // The application receives the record whether or not the desktop could show it.
    for (const LocalNotificationRecord& record : due)
    {
        if (host::GetDesktopNotifier().IsAvailable())
            Show(record);
        else
            Log("Local notification " + Describe(record) + " is due, but no desktop notification service answers");
        if (m_Receive)
            m_Receive(record);
        else if (host::ApplicationDelegate* delegate = host::Application::Shared().GetDelegate())
            delegate->DidReceiveLocalNotification(std::any(record));
        else
            AppendLocalNotification(std::any(record));
    }
}

void InstallShellLocalNotifications(bool install)
{
    // The registered pointer is cleared before the object behind it is destroyed; the other order
    // would leave it dangling for a moment. This also makes a repeated install start afresh, with
    // both lists empty.
    SetLocalNotificationService(nullptr);
    s_Installed.reset();
    host::Application::Shared().SetNotificationTypesAllowed(nullptr);
    if (!install)
        return;
    // The desktop shows an alert and plays its sound; it has no icon to badge.
    host::Application::Shared().SetNotificationTypesAllowed([] {
        // Evaluated when the permission is asked for, so the answer follows a service that comes
        // or goes after installation.
        return host::GetDesktopNotifier().IsAvailable()
                   ? unsigned(host::Application::kUserNotificationTypeAlert | host::Application::kUserNotificationTypeSound)
                   : 0u;
    });
    std::string name = MainBundleInfoString("CFBundleDisplayName");
    if (name.empty())
        name = MainBundleInfoString("CFBundleName");
    if (name.empty())
        name = "Zoriv3o";
    // Owned here; the service registration below only borrows the pointer.
    s_Installed = std::make_unique<ShellLocalNotifications>(name);
    SetLocalNotificationService(s_Installed.get());
}

void DeliverDueLocalNotifications()
{
    // Does nothing before installation or after removal, so the player loop can call it
    // regardless.
    if (s_Installed)
        s_Installed->DeliverDue(LocalNotificationClockNow());
}
