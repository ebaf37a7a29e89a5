#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Host/UI/Application.h"

namespace
{
// The platform's calendar identifiers, by CalendarIdentifier.
const char* const kCalendarNames[kCalendarIdentifierCount] = {
    "gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
    "japanese", "roc", "persian", "indian", "iso8601",
};

// The device's calendar: the locale's is Gregorian on every system this machine runs.
const char* CurrentCalendarName()
{
    return kCalendarNames[kGregorianCalendar];
}

// Whether the system's zone database knows `name` ("Europe/Berlin", "UTC"). The name comes from
// script code: only names made of the database's characters, of parts that climb nowhere, are
// looked up, and only inside the database's folder; a hit must be a compiled zone file.
bool IsKnownTimeZoneName(const char* name)
{
    if (!name || !*name || name[0] == '/')
        return false;
    const size_t length = std::strlen(name);
    if (length > 255)
        return false;
    size_t partStart = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        const char c = name[i];
        if (c == '/' || c == '\0')
        {
            const size_t part = i - partStart;
            if (part == 0 || (name[partStart] == '.'))
                return false;
            partStart = i + 1;
            continue;
        }
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '+' || c == '.';
        if (!plain)
            return false;
    }
    const char* folder = std::getenv("TZDIR");
    if (!folder || folder[0] != '/')
        folder = "/usr/share/zoneinfo";
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    ::close(dir);
    if (fd < 0)
        return false;
    struct stat st;
    char magic[4] = {};
    const bool zone = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, magic, sizeof magic) == sizeof magic &&
                      std::memcmp(magic, "TZif", sizeof magic) == 0;
    ::close(fd);
    return zone;
}

std::vector<std::unique_ptr<iPhoneLocalNotification>> gLocalNotifications;
std::vector<std::unique_ptr<iPhoneRemoteNotification>> gRemoteNotifications;
std::optional<std::vector<uint8_t>> gDeviceToken;
std::string gRegistrationError;

// A number's value as an integer; false for anything that is no number, and for a real no
// 64-bit integer holds (a payload comes from outside: its value is not trusted).
bool NumberValue(const host::PlistValue& v, int64_t& out)
{
    if (v.GetType() == host::PlistValue::kBool)
    {
        out = v.GetBool() ? 1 : 0;
        return true;
    }
    return v.ToInteger(out);
}
}

const char* CalendarIdentifierName(int identifier)
{
    if (identifier < 0 || identifier >= kCalendarIdentifierCount)
        return nullptr;
    return kCalendarNames[identifier];
}

int CalendarIdentifierFromName(const char* name)
{
    if (!name)
        return kGregorianCalendar;
    for (int i = 0; i < kCalendarIdentifierCount; ++i)
        if (std::strcmp(kCalendarNames[i], name) == 0)
            return i;
    return kGregorianCalendar;
}

// ---- Local notifications --------------------------------------------------------------------
// Without the platform's class no record ever exists, so the accessors have nothing to read or
// write: each answers the empty value the script side expects from a device without the class.

namespace
{
LocalNotificationService* gLocalService = nullptr;

const char* TextOrNull(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

void SetText(std::optional<std::string>& field, const char* text)
{
    if (text)
        field = text;
    else
        field.reset();
}
}

void SetLocalNotificationService(LocalNotificationService* service) { gLocalService = service; }

iPhoneLocalNotification::iPhoneLocalNotification()
{
    if (gLocalService)
        m_Record = std::make_unique<LocalNotificationRecord>();
}

iPhoneLocalNotification::iPhoneLocalNotification(const std::any& platformNotification)
{
    if (const LocalNotificationRecord* record = std::any_cast<LocalNotificationRecord>(&platformNotification))
        m_Record = std::make_unique<LocalNotificationRecord>(*record);
}

iPhoneLocalNotification::iPhoneLocalNotification(const iPhoneLocalNotification& other)
{
    if (other.m_Record)
        m_Record = std::make_unique<LocalNotificationRecord>(*other.m_Record);
}

double iPhoneLocalNotification::GetFireDate() const { return m_Record ? m_Record->fireDate : 0.0; }
void iPhoneLocalNotification::SetFireDate(double seconds)
{
    if (m_Record)
        m_Record->fireDate = seconds;
}
const char* iPhoneLocalNotification::GetTimeZone() const { return m_Record ? TextOrNull(m_Record->timeZone) : nullptr; }
void iPhoneLocalNotification::SetTimeZone(const char* name)
{
    if (m_Record)
        SetText(m_Record->timeZone, IsKnownTimeZoneName(name) ? name : nullptr);
}
unsigned iPhoneLocalNotification::GetRepeatInterval() const { return m_Record ? m_Record->repeatInterval : 0; }
void iPhoneLocalNotification::SetRepeatInterval(unsigned calendarUnits)
{
    if (m_Record)
        m_Record->repeatInterval = calendarUnits;
}

int iPhoneLocalNotification::GetRepeatCalendar() const
{
    if (m_Record && m_Record->repeatCalendar >= 0)
        return m_Record->repeatCalendar;
    // A notification without its own calendar repeats on the device's.
    return CalendarIdentifierFromName(CurrentCalendarName());
}

// Every system this machine reports is past the version that brought calendars 7 to 10, so
// only the table's bounds refuse a value.
void iPhoneLocalNotification::SetRepeatCalendar(int identifier)
{
    if (m_Record && CalendarIdentifierName(identifier) != nullptr)
        m_Record->repeatCalendar = identifier;
}

const char* iPhoneLocalNotification::GetAlertBody() const { return m_Record ? TextOrNull(m_Record->alertBody) : nullptr; }
void iPhoneLocalNotification::SetAlertBody(const char* text)
{
    if (m_Record)
        SetText(m_Record->alertBody, text);
}
const char* iPhoneLocalNotification::GetAlertAction() const { return m_Record ? TextOrNull(m_Record->alertAction) : nullptr; }
void iPhoneLocalNotification::SetAlertAction(const char* text)
{
    if (m_Record)
        SetText(m_Record->alertAction, text);
}
bool iPhoneLocalNotification::HasAction() const { return m_Record && m_Record->hasAction; }
void iPhoneLocalNotification::SetHasAction(bool hasAction)
{
    if (m_Record)
        m_Record->hasAction = hasAction;
}
const char* iPhoneLocalNotification::GetAlertLaunchImage() const { return m_Record ? TextOrNull(m_Record->alertLaunchImage) : nullptr; }
void iPhoneLocalNotification::SetAlertLaunchImage(const char* text)
{
    if (m_Record)
        SetText(m_Record->alertLaunchImage, text);
}
int iPhoneLocalNotification::GetApplicationIconBadgeNumber() const { return m_Record ? m_Record->applicationIconBadgeNumber : 0; }
void iPhoneLocalNotification::SetApplicationIconBadgeNumber(int number)
{
    if (m_Record)
        m_Record->applicationIconBadgeNumber = number;
}
const char* iPhoneLocalNotification::GetSoundName() const { return m_Record ? TextOrNull(m_Record->soundName) : nullptr; }
void iPhoneLocalNotification::SetSoundName(const char* text)
{
    if (m_Record)
        SetText(m_Record->soundName, text);
}
host::PlistValue iPhoneLocalNotification::GetUserInfo() const
{
    if (m_Record && m_Record->userInfo.GetType() == host::PlistValue::kDict)
        return m_Record->userInfo;
    return host::PlistValue::EmptyDict();
}
void iPhoneLocalNotification::SetUserInfo(const host::PlistValue* userInfo)
{
    if (m_Record)
        m_Record->userInfo = userInfo ? *userInfo : host::PlistValue();
}

void iPhoneLocalNotification::Schedule()
{
    if (m_Record && gLocalService)
        gLocalService->Schedule(*m_Record);
}

void iPhoneLocalNotification::PresentNow()
{
    if (m_Record && gLocalService)
        gLocalService->PresentNow(*m_Record);
}

void iPhoneLocalNotification::Cancel()
{
    if (m_Record && gLocalService)
        gLocalService->Cancel(*m_Record);
}

void iPhoneLocalNotification::CancelAll()
{
    if (gLocalService)
        gLocalService->CancelAll();
}

std::vector<std::unique_ptr<iPhoneLocalNotification>> iPhoneLocalNotification::GetScheduled()
{
    std::vector<std::unique_ptr<iPhoneLocalNotification>> scheduled;
    if (gLocalService)
        for (const LocalNotificationRecord& record : gLocalService->Scheduled())
            scheduled.push_back(std::make_unique<iPhoneLocalNotification>(std::any(record)));
    return scheduled;
}

const char* iPhoneLocalNotification::GetDefaultSoundName()
{
    return gLocalService ? gLocalService->DefaultSoundName() : nullptr;
}

// ---- Remote notifications -------------------------------------------------------------------

iPhoneRemoteNotification::iPhoneRemoteNotification(const host::PlistValue& payload)
{
    if (payload.GetType() != host::PlistValue::kDict)
        return;
    for (const auto& [key, value] : payload.GetDict())
    {
        if (key != "aps")
        {
            if (m_UserInfo.IsNone())
                m_UserInfo = host::PlistValue::EmptyDict();
            m_UserInfo.Set(key, value);
            continue;
        }
        if (value.GetType() != host::PlistValue::kDict)
            continue;
        if (const host::PlistValue* alert = value.Find("alert"))
        {
            if (alert->GetType() == host::PlistValue::kString)
                m_AlertBody = alert->GetString();
            else if (alert->GetType() == host::PlistValue::kDict)
            {
                const host::PlistValue* body = alert->Find("body");
                if (body && body->GetType() == host::PlistValue::kString)
                    m_AlertBody = body->GetString();
                int64_t showView = 0;
                if (const host::PlistValue* show = alert->Find("show-view"); show && NumberValue(*show, showView))
                    m_HasAction = showView != 0;
            }
        }
        int64_t badge = 0;
        // A badge no int holds is skipped like a badge of another kind, not cut to its low bits.
        if (const host::PlistValue* b = value.Find("badge");
            b && NumberValue(*b, badge) && badge >= INT32_MIN && badge <= INT32_MAX)
            m_ApplicationIconBadgeNumber = (int)badge;
        const host::PlistValue* sound = value.Find("sound");
        if (sound && sound->GetType() == host::PlistValue::kString)
            m_SoundName = sound->GetString();
    }
}

host::PlistValue iPhoneRemoteNotification::GetUserInfo() const
{
    return m_UserInfo.IsNone() ? host::PlistValue::EmptyDict() : m_UserInfo;
}

void iPhoneRemoteNotification::SetDeviceToken(const std::vector<uint8_t>* token)
{
    if (token)
        gDeviceToken = *token;
    else
        gDeviceToken.reset();
}

const uint8_t* iPhoneRemoteNotification::GetDeviceToken()
{
    // An empty token still counts as one: its pointer is non-null with length 0.
    static const uint8_t kNoBytes = 0;
    if (!gDeviceToken)
        return nullptr;
    return gDeviceToken->empty() ? &kNoBytes : gDeviceToken->data();
}

size_t iPhoneRemoteNotification::GetDeviceTokenLength()
{
    return gDeviceToken ? gDeviceToken->size() : 0;
}

void iPhoneRemoteNotification::SetError(const char* localizedDescription)
{
    gRegistrationError = localizedDescription && *localizedDescription ? localizedDescription : "unknown error";
}

const char* iPhoneRemoteNotification::GetError()
{
    return gRegistrationError.empty() ? nullptr : gRegistrationError.c_str();
}

void iPhoneRemoteNotification::Register(unsigned /*types*/)
{
    gRegistrationError.clear();
    gDeviceToken.reset();
    // The newer interface registers without types: they went with the user settings.
    host::Application::Shared().RegisterForRemoteNotifications();
}

void iPhoneRemoteNotification::Unregister()
{
    gRegistrationError.clear();
    gDeviceToken.reset();
    host::Application::Shared().UnregisterForRemoteNotifications();
}

// ---- Lists and registration -----------------------------------------------------------------

void AppendLocalNotification(const std::any& platformNotification)
{
    gLocalNotifications.push_back(std::make_unique<iPhoneLocalNotification>(platformNotification));
}

void AppendRemoteNotification(const host::PlistValue& payload)
{
    gRemoteNotifications.push_back(std::make_unique<iPhoneRemoteNotification>(payload));
}

size_t GetLocalNotificationCount() { return gLocalNotifications.size(); }
size_t GetRemoteNotificationCount() { return gRemoteNotifications.size(); }

std::unique_ptr<iPhoneLocalNotification> CopyLocalNotification(size_t index)
{
    return std::make_unique<iPhoneLocalNotification>(*gLocalNotifications[index]);
}

std::unique_ptr<iPhoneRemoteNotification> CopyRemoteNotification(size_t index)
{
    return std::make_unique<iPhoneRemoteNotification>(*gRemoteNotifications[index]);
}

void ClearLocalNotifications() { gLocalNotifications.clear(); }
void ClearRemoteNotifications() { gRemoteNotifications.clear(); }

void RegisterForNotifications(unsigned types, bool registerForRemote)
{
    // The application has the newer interface: the types go with the user settings.
    host::Application::Shared().RegisterUserNotificationSettings(types);
    if (registerForRemote)
        iPhoneRemoteNotification::Register(types);
}

unsigned GetEnabledNotificationTypes()
{
    return host::Application::Shared().GetCurrentUserNotificationTypes();
}
