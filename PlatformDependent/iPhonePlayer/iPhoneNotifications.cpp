#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

#include <cstring>
#include <optional>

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

std::vector<std::unique_ptr<iPhoneLocalNotification>> gLocalNotifications;
std::vector<std::unique_ptr<iPhoneRemoteNotification>> gRemoteNotifications;
std::optional<std::vector<uint8_t>> gDeviceToken;
std::string gRegistrationError;

// A number's value as an integer; false for anything that is no number.
bool NumberValue(const host::PlistValue& v, int64_t& out)
{
    switch (v.GetType())
    {
        case host::PlistValue::kInteger: out = v.GetInteger(); return true;
        case host::PlistValue::kReal: out = (int64_t)v.GetReal(); return true;
        case host::PlistValue::kBool: out = v.GetBool() ? 1 : 0; return true;
        default: return false;
    }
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
// Without the platform's class no object ever exists, so the accessors have nothing to read or
// write: each answers the empty value the script side expects from a device without the class.

iPhoneLocalNotification::iPhoneLocalNotification() = default;

iPhoneLocalNotification::iPhoneLocalNotification(const std::any& platformNotification) : m_Notification(platformNotification) {}

double iPhoneLocalNotification::GetFireDate() const { return 0.0; }
void iPhoneLocalNotification::SetFireDate(double) {}
const char* iPhoneLocalNotification::GetTimeZone() const { return nullptr; }
void iPhoneLocalNotification::SetTimeZone(const char*) {}
unsigned iPhoneLocalNotification::GetRepeatInterval() const { return 0; }
void iPhoneLocalNotification::SetRepeatInterval(unsigned) {}

int iPhoneLocalNotification::GetRepeatCalendar() const
{
    // A notification without its own calendar repeats on the device's.
    return CalendarIdentifierFromName(CurrentCalendarName());
}

void iPhoneLocalNotification::SetRepeatCalendar(int) {}

const char* iPhoneLocalNotification::GetAlertBody() const { return nullptr; }
void iPhoneLocalNotification::SetAlertBody(const char*) {}
const char* iPhoneLocalNotification::GetAlertAction() const { return nullptr; }
void iPhoneLocalNotification::SetAlertAction(const char*) {}
bool iPhoneLocalNotification::HasAction() const { return false; }
void iPhoneLocalNotification::SetHasAction(bool) {}
const char* iPhoneLocalNotification::GetAlertLaunchImage() const { return nullptr; }
void iPhoneLocalNotification::SetAlertLaunchImage(const char*) {}
int iPhoneLocalNotification::GetApplicationIconBadgeNumber() const { return 0; }
void iPhoneLocalNotification::SetApplicationIconBadgeNumber(int) {}
const char* iPhoneLocalNotification::GetSoundName() const { return nullptr; }
void iPhoneLocalNotification::SetSoundName(const char*) {}
host::PlistValue iPhoneLocalNotification::GetUserInfo() const { return host::PlistValue::EmptyDict(); }
void iPhoneLocalNotification::SetUserInfo(const host::PlistValue*) {}
void iPhoneLocalNotification::Schedule() {}
void iPhoneLocalNotification::PresentNow() {}
void iPhoneLocalNotification::Cancel() {}
void iPhoneLocalNotification::CancelAll() {}

std::vector<std::unique_ptr<iPhoneLocalNotification>> iPhoneLocalNotification::GetScheduled()
{
    return {};
}

const char* iPhoneLocalNotification::GetDefaultSoundName()
{
    return nullptr;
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
        if (const host::PlistValue* b = value.Find("badge"); b && NumberValue(*b, badge))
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
