#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/PropertyList/PropertyList.h"

// Local and remote notifications for the script classes LocalNotification, RemoteNotification
// and NotificationServices: the notifications the application received, the remote device
// token and registration error, scheduling and registration.
//
// The platform's local notification class is the installed notification service
// (`SetLocalNotificationService`; the player installs the desktop's, tests their own):
// notifications made while one is there hold a record, keep what is set and reach the service.
// Without one every local notification is empty: its setters and actions do nothing and its
// getters answer 0, false or null, except the repeat calendar, which answers the device's
// current calendar (Gregorian). Remote payloads are Host dictionaries; a remote registration is
// answered later with a failure (no push service).
//
// Main thread only (the application's callbacks and script code); nothing here is locked.

enum CalendarIdentifier
{
    kGregorianCalendar = 0,
    kBuddhistCalendar,
    kChineseCalendar,
    kHebrewCalendar,
    kIslamicCalendar,
    kIslamicCivilCalendar,
    kJapaneseCalendar,
    kRepublicOfChinaCalendar,
    kPersianCalendar,
    kIndianCalendar,
    kISO8601Calendar,
    kCalendarIdentifierCount
};

// The platform's calendar identifier ("gregorian" ...) of a number, null outside the table.
const char* CalendarIdentifierName(int identifier);
// The number of a platform calendar identifier; 0 (Gregorian) for one not in the table.
int CalendarIdentifierFromName(const char* name);

// What a platform local notification holds.
struct LocalNotificationRecord
{
    double fireDate = 0.0;  // seconds since 2001-01-01 00:00:00 UTC
    std::optional<std::string> timeZone, alertBody, alertAction, alertLaunchImage, soundName;
    unsigned repeatInterval = 0;
    int repeatCalendar = -1;  // a CalendarIdentifier; -1: none, the device's calendar applies
    bool hasAction = true;
    int applicationIconBadgeNumber = 0;
    host::PlistValue userInfo;  // none, or a dictionary
};

// The platform's side of local notifications: delivery and the scheduled list. Each call gets
// the notification's record as it stands (the platform keeps copies, as a device does).
class LocalNotificationService
{
public:
    virtual ~LocalNotificationService() = default;
    virtual void Schedule(const LocalNotificationRecord& record) = 0;
    virtual void PresentNow(const LocalNotificationRecord& record) = 0;
    virtual void Cancel(const LocalNotificationRecord& record) = 0;
    virtual void CancelAll() = 0;
    virtual std::vector<LocalNotificationRecord> Scheduled() const = 0;
    // Null: no default sound.
    virtual const char* DefaultSoundName() const = 0;
};
// Null: none (no local notification class). Not owned.
void SetLocalNotificationService(LocalNotificationService* service);

class iPhoneLocalNotification
{
public:
    // A fresh platform notification when the platform has the class: empty here.
    iPhoneLocalNotification();
    // Holds a copy of a platform notification (as received by the application): a
    // LocalNotificationRecord; anything else gives an empty notification.
    explicit iPhoneLocalNotification(const std::any& platformNotification);
    // A copy holds its own record.
    iPhoneLocalNotification(const iPhoneLocalNotification& other);
    iPhoneLocalNotification& operator=(const iPhoneLocalNotification& other) = delete;

    bool IsEmpty() const { return !m_Record; }

    // Seconds since 2001-01-01 00:00:00 UTC; 0 without a date.
    double GetFireDate() const;
    void SetFireDate(double seconds);
    const char* GetTimeZone() const;
    void SetTimeZone(const char* name);
    unsigned GetRepeatInterval() const;
    void SetRepeatInterval(unsigned calendarUnits);
    // A CalendarIdentifier: the notification's calendar, else the device's current one.
    int GetRepeatCalendar() const;
    // Values outside the table change nothing.
    void SetRepeatCalendar(int identifier);
    const char* GetAlertBody() const;
    void SetAlertBody(const char* text);
    const char* GetAlertAction() const;
    void SetAlertAction(const char* text);
    bool HasAction() const;
    void SetHasAction(bool hasAction);
    const char* GetAlertLaunchImage() const;
    void SetAlertLaunchImage(const char* text);
    int GetApplicationIconBadgeNumber() const;
    void SetApplicationIconBadgeNumber(int number);
    const char* GetSoundName() const;
    void SetSoundName(const char* text);
    // A dictionary; an empty one when there is none.
    host::PlistValue GetUserInfo() const;
    // Null clears the user info.
    void SetUserInfo(const host::PlistValue* userInfo);

    void Schedule();
    void PresentNow();
    void Cancel();
    static void CancelAll();
    // One new record per scheduled notification, in the platform's order.
    static std::vector<std::unique_ptr<iPhoneLocalNotification>> GetScheduled();
    // Null: the platform has no default sound name.
    static const char* GetDefaultSoundName();

private:
    std::unique_ptr<LocalNotificationRecord> m_Record;  // none without the platform's class
};

class iPhoneRemoteNotification
{
public:
    iPhoneRemoteNotification() = default;
    // From a received payload: "aps" gives the alert, badge and sound; every other key goes to
    // the user info. Values of unexpected kinds are skipped. A payload that is no dictionary
    // gives the defaults.
    explicit iPhoneRemoteNotification(const host::PlistValue& payload);

    const char* GetAlertBody() const { return m_AlertBody.c_str(); }
    bool HasAction() const { return m_HasAction; }
    int GetApplicationIconBadgeNumber() const { return m_ApplicationIconBadgeNumber; }
    const char* GetSoundName() const { return m_SoundName.c_str(); }
    // A dictionary; an empty one when the payload held nothing but "aps".
    host::PlistValue GetUserInfo() const;

    // The registration's results; each registration or unregistration clears both first.
    // Null clears the token.
    static void SetDeviceToken(const std::vector<uint8_t>* token);
    static const uint8_t* GetDeviceToken();
    static size_t GetDeviceTokenLength();
    // The error's localized description; null or empty gives "unknown error".
    static void SetError(const char* localizedDescription);
    // Null when there is no error.
    static const char* GetError();
    static void Register(unsigned types);
    static void Unregister();

private:
    std::string m_AlertBody;
    bool m_HasAction = true;
    int m_ApplicationIconBadgeNumber = 0;
    std::string m_SoundName;
    host::PlistValue m_UserInfo;  // none until a key other than "aps"
};

// The application's callbacks (through the engine interface): a copy appended to its list.
void AppendLocalNotification(const std::any& platformNotification);
void AppendRemoteNotification(const host::PlistValue& payload);

size_t GetLocalNotificationCount();
size_t GetRemoteNotificationCount();
// New records owned by the caller; the caller checks the index first.
std::unique_ptr<iPhoneLocalNotification> CopyLocalNotification(size_t index);
std::unique_ptr<iPhoneRemoteNotification> CopyRemoteNotification(size_t index);
void ClearLocalNotifications();
void ClearRemoteNotifications();

// Registers the notification types (the platform's badge, sound, alert bits, unchanged) and,
// when asked, for remote notifications.
void RegisterForNotifications(unsigned types, bool registerForRemote);
unsigned GetEnabledNotificationTypes();
