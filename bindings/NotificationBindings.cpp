// Native bodies of the notification script classes (NotificationBindings.h). Main thread.
#include "bindings/NotificationBindings.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host/PropertyList/PropertyList.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotificationsScripting.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<iPhoneLocalNotification> ScriptLocalNotification;
typedef ScriptingObjectWithIntPtrField<iPhoneRemoteNotification> ScriptRemoteNotification;

// Absent texts cross as null.
ScriptingString* TextOrNull(const char* text)
{
    return text != nullptr ? scripting_string_new(text) : nullptr;
}

// The record of a notification argument; NullReferenceException for a null script object,
// "GetRef" for an empty field.
iPhoneLocalNotification* LocalArgument(ScriptLocalNotification notification)
{
    if (notification.GetScriptingObject() == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return nullptr;
    }
    return notification.GetReference();
}

void DeleteLocal(void* notification)
{
    delete static_cast<iPhoneLocalNotification*>(notification);
}

void DeleteRemote(void* notification)
{
    delete static_cast<iPhoneRemoteNotification*>(notification);
}

// A new script object of `klass` owning `record`; null (the record freed) without the class or
// when the class has no field to own it in.
template<class T>
ScriptingObject* WrapRecord(ScriptingClass* klass, std::unique_ptr<T> record)
{
    if (klass == nullptr || record == nullptr)
        return nullptr;
    ScriptingObject* object = scripting_object_new(klass);
    ScriptingObjectWithIntPtrField<T> owner(object);
    owner.SetPtr(record.get());
    if (owner.GetPtr() != record.get())
        return nullptr;
    record.release();
    return object;
}

// The index checked against the count, else "Index out of bounds." raised.
bool InBounds(int index, size_t count)
{
    if (index >= 0 && size_t(index) < count)
        return true;
    Scripting::RaiseMonoException("Index out of bounds.");
    return false;
}
}

// ---- LocalNotification ----------------------------------------------------------------------

void LocalNotification_CUSTOM_InitWrapper(ScriptLocalNotification self)
{
    self.SetPtr(new iPhoneLocalNotification());
}

// Nothing when the field is empty already; the record is deleted on the main thread.
void LocalNotification_CUSTOM_Destroy(ScriptLocalNotification self)
{
    iPhoneLocalNotification* notification = self.GetPtr();
    if (notification == nullptr)
        return;
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&DeleteLocal, notification);
}

double LocalNotification_CUSTOM_GetFireDate(ScriptLocalNotification self)
{
    iPhoneLocalNotification* notification = self.GetReference();
    return notification != nullptr ? notification->GetFireDate() : 0.0;
}

void LocalNotification_CUSTOM_SetFireDate(ScriptLocalNotification self, double seconds)
{
    if (iPhoneLocalNotification* notification = self.GetReference())
        notification->SetFireDate(seconds);
}

#define DERUD_LOCAL_TEXT(Name)                                                                       \
    ScriptingString* LocalNotification_Get_Custom_Prop##Name(ScriptLocalNotification self)          \
    {                                                                                                \
        iPhoneLocalNotification* notification = self.GetReference();                                \
        return notification != nullptr ? TextOrNull(notification->Get##Name()) : nullptr;           \
    }                                                                                                \
    void LocalNotification_Set_Custom_Prop##Name(ScriptLocalNotification self, ICallString value)   \
    {                                                                                                \
        iPhoneLocalNotification* notification = self.GetReference();                                \
        if (notification == nullptr)                                                                 \
            return;                                                                                  \
        const std::string text = value.AsUTF8();                                                     \
        notification->Set##Name(value.IsNull() ? nullptr : text.c_str());                           \
    }

DERUD_LOCAL_TEXT(TimeZone)
DERUD_LOCAL_TEXT(AlertBody)
DERUD_LOCAL_TEXT(AlertAction)
DERUD_LOCAL_TEXT(AlertLaunchImage)
DERUD_LOCAL_TEXT(SoundName)

#undef DERUD_LOCAL_TEXT

int LocalNotification_Get_Custom_PropRepeatInterval(ScriptLocalNotification self)
{
    iPhoneLocalNotification* notification = self.GetReference();
    return notification != nullptr ? int(notification->GetRepeatInterval()) : 0;
}

void LocalNotification_Set_Custom_PropRepeatInterval(ScriptLocalNotification self, int calendarUnits)
{
    if (iPhoneLocalNotification* notification = self.GetReference())
        notification->SetRepeatInterval(unsigned(calendarUnits));
}

int LocalNotification_Get_Custom_PropRepeatCalendar(ScriptLocalNotification self)
{
    iPhoneLocalNotification* notification = self.GetReference();
    return notification != nullptr ? notification->GetRepeatCalendar() : 0;
}

void LocalNotification_Set_Custom_PropRepeatCalendar(ScriptLocalNotification self, int identifier)
{
    if (iPhoneLocalNotification* notification = self.GetReference())
        notification->SetRepeatCalendar(identifier);
}

bool LocalNotification_Get_Custom_PropHasAction(ScriptLocalNotification self)
{
    iPhoneLocalNotification* notification = self.GetReference();
    return notification != nullptr && notification->HasAction();
}

void LocalNotification_Set_Custom_PropHasAction(ScriptLocalNotification self, unsigned char hasAction)
{
    if (iPhoneLocalNotification* notification = self.GetReference())
        notification->SetHasAction(hasAction != 0);
}

int LocalNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptLocalNotification self)
{
    iPhoneLocalNotification* notification = self.GetReference();
    return notification != nullptr ? notification->GetApplicationIconBadgeNumber() : 0;
}

void LocalNotification_Set_Custom_PropApplicationIconBadgeNumber(ScriptLocalNotification self, int number)
{
    if (iPhoneLocalNotification* notification = self.GetReference())
        notification->SetApplicationIconBadgeNumber(number);
}

ScriptingObject* LocalNotification_Get_Custom_PropUserInfo(ScriptLocalNotification self)
{
    iPhoneLocalNotification* notification = self.GetReference();
    if (notification == nullptr)
        return nullptr;
    const host::PlistValue userInfo = notification->GetUserInfo();
    return NSDictionaryToMono(&userInfo);
}

// A value that does not convert raises "Invalid key/value type." and changes nothing.
void LocalNotification_Set_Custom_PropUserInfo(ScriptLocalNotification self, ScriptingObject* dictionary)
{
    iPhoneLocalNotification* notification = self.GetReference();
    if (notification == nullptr)
        return;
    if (dictionary == nullptr)
    {
        notification->SetUserInfo(nullptr);
        return;
    }
    host::PlistValue userInfo;
    if (MonoToNSDictionary(dictionary, userInfo))
        notification->SetUserInfo(&userInfo);
}

ScriptingString* LocalNotification_Get_Custom_PropDefaultSoundName()
{
    return TextOrNull(iPhoneLocalNotification::GetDefaultSoundName());
}

// ---- RemoteNotification ---------------------------------------------------------------------

// A wrapper made by script code holds no record: it reads empty (null, false, 0), as the empty
// local record does, instead of raising.

ScriptingString* RemoteNotification_Get_Custom_PropAlertBody(ScriptRemoteNotification self)
{
    iPhoneRemoteNotification* notification = self.GetPtr();
    return notification != nullptr ? TextOrNull(notification->GetAlertBody()) : nullptr;
}

bool RemoteNotification_Get_Custom_PropHasAction(ScriptRemoteNotification self)
{
    iPhoneRemoteNotification* notification = self.GetPtr();
    return notification != nullptr && notification->HasAction();
}

int RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptRemoteNotification self)
{
    iPhoneRemoteNotification* notification = self.GetPtr();
    return notification != nullptr ? notification->GetApplicationIconBadgeNumber() : 0;
}

ScriptingString* RemoteNotification_Get_Custom_PropSoundName(ScriptRemoteNotification self)
{
    iPhoneRemoteNotification* notification = self.GetPtr();
    return notification != nullptr ? TextOrNull(notification->GetSoundName()) : nullptr;
}

ScriptingObject* RemoteNotification_Get_Custom_PropUserInfo(ScriptRemoteNotification self)
{
    iPhoneRemoteNotification* notification = self.GetPtr();
    if (notification == nullptr)
        return nullptr;
    const host::PlistValue userInfo = notification->GetUserInfo();
    return NSDictionaryToMono(&userInfo);
}

void RemoteNotification_CUSTOM_Destroy(ScriptRemoteNotification self)
{
    iPhoneRemoteNotification* notification = self.GetPtr();
    if (notification == nullptr)
        return;
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&DeleteRemote, notification);
}

// ---- NotificationServices -------------------------------------------------------------------

int NotificationServices_Get_Custom_PropLocalNotificationCount()
{
    return int(GetLocalNotificationCount());
}

int NotificationServices_Get_Custom_PropRemoteNotificationCount()
{
    return int(GetRemoteNotificationCount());
}

ScriptingObject* NotificationServices_CUSTOM_GetLocalNotification(int index)
{
    if (!InBounds(index, GetLocalNotificationCount()))
        return nullptr;
    return WrapRecord(GetCoreScriptingClasses().localNotification, CopyLocalNotification(size_t(index)));
}

ScriptingObject* NotificationServices_CUSTOM_GetRemoteNotification(int index)
{
    if (!InBounds(index, GetRemoteNotificationCount()))
        return nullptr;
    return WrapRecord(GetCoreScriptingClasses().remoteNotification, CopyRemoteNotification(size_t(index)));
}

void NotificationServices_CUSTOM_ScheduleLocalNotification(ScriptLocalNotification notification)
{
    if (iPhoneLocalNotification* record = LocalArgument(notification))
        record->Schedule();
}

void NotificationServices_CUSTOM_PresentLocalNotificationNow(ScriptLocalNotification notification)
{
    if (iPhoneLocalNotification* record = LocalArgument(notification))
        record->PresentNow();
}

void NotificationServices_CUSTOM_CancelLocalNotification(ScriptLocalNotification notification)
{
    if (iPhoneLocalNotification* record = LocalArgument(notification))
        record->Cancel();
}

void NotificationServices_CUSTOM_CancelAllLocalNotifications()
{
    iPhoneLocalNotification::CancelAll();
}

// One new script object per scheduled notification, each owning the record handed out.
ScriptingArray* NotificationServices_Get_Custom_PropScheduledLocalNotifications()
{
    ScriptingClass* klass = GetCoreScriptingClasses().localNotification;
    std::vector<std::unique_ptr<iPhoneLocalNotification>> scheduled = iPhoneLocalNotification::GetScheduled();
    if (klass == nullptr)
        return nullptr;
    ScriptingArray* array = scripting_array_new(klass, sizeof(ScriptingObject*), scheduled.size());
    for (size_t i = 0; i < scheduled.size(); ++i)
        scripting_array_set_ref(array, i, WrapRecord(klass, std::move(scheduled[i])));
    return array;
}

void NotificationServices_CUSTOM_ClearLocalNotifications()
{
    ClearLocalNotifications();
}

void NotificationServices_CUSTOM_ClearRemoteNotifications()
{
    ClearRemoteNotifications();
}

void NotificationServices_CUSTOM_RegisterForNotifications(int types, unsigned char registerForRemote)
{
    RegisterForNotifications(unsigned(types), registerForRemote != 0);
}

void NotificationServices_CUSTOM_UnregisterForRemoteNotifications()
{
    iPhoneRemoteNotification::Unregister();
}

int NotificationServices_Get_Custom_PropEnabledNotificationTypes()
{
    return int(GetEnabledNotificationTypes());
}

ScriptingArray* NotificationServices_Get_Custom_PropDeviceToken()
{
    const uint8_t* token = iPhoneRemoteNotification::GetDeviceToken();
    if (token == nullptr)
        return nullptr;
    const size_t length = iPhoneRemoteNotification::GetDeviceTokenLength();
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().byte, 1, length);
    if (length > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, 1), token, length);
    return array;
}

ScriptingString* NotificationServices_Get_Custom_PropRegistrationError()
{
    return TextOrNull(iPhoneRemoteNotification::GetError());
}

namespace
{
struct NotificationInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_NOTIFICATION_ICALL(name, function) {"VuzerAroved.iOS." name, reinterpret_cast<const void*>(&function)}
#define DERUD_LOCAL_PROPERTY(script, Name)                                                       \
    DERUD_NOTIFICATION_ICALL("LocalNotification::get_" script, LocalNotification_Get_Custom_Prop##Name), \
        DERUD_NOTIFICATION_ICALL("LocalNotification::set_" script, LocalNotification_Set_Custom_Prop##Name)

const NotificationInternalCall kNotificationInternalCalls[] = {
    DERUD_NOTIFICATION_ICALL("LocalNotification::InitWrapper", LocalNotification_CUSTOM_InitWrapper),
    DERUD_NOTIFICATION_ICALL("LocalNotification::Destroy", LocalNotification_CUSTOM_Destroy),
    DERUD_NOTIFICATION_ICALL("LocalNotification::GetFireDate", LocalNotification_CUSTOM_GetFireDate),
    DERUD_NOTIFICATION_ICALL("LocalNotification::SetFireDate", LocalNotification_CUSTOM_SetFireDate),
    DERUD_LOCAL_PROPERTY("timeZone", TimeZone),
    DERUD_LOCAL_PROPERTY("repeatInterval", RepeatInterval),
    DERUD_LOCAL_PROPERTY("repeatCalendar", RepeatCalendar),
    DERUD_LOCAL_PROPERTY("alertBody", AlertBody),
    DERUD_LOCAL_PROPERTY("alertAction", AlertAction),
    DERUD_LOCAL_PROPERTY("hasAction", HasAction),
    DERUD_LOCAL_PROPERTY("alertLaunchImage", AlertLaunchImage),
    DERUD_LOCAL_PROPERTY("applicationIconBadgeNumber", ApplicationIconBadgeNumber),
    DERUD_LOCAL_PROPERTY("soundName", SoundName),
    DERUD_LOCAL_PROPERTY("userInfo", UserInfo),
    DERUD_NOTIFICATION_ICALL("LocalNotification::get_defaultSoundName", LocalNotification_Get_Custom_PropDefaultSoundName),
    DERUD_NOTIFICATION_ICALL("RemoteNotification::get_alertBody", RemoteNotification_Get_Custom_PropAlertBody),
    DERUD_NOTIFICATION_ICALL("RemoteNotification::get_hasAction", RemoteNotification_Get_Custom_PropHasAction),
    DERUD_NOTIFICATION_ICALL("RemoteNotification::get_applicationIconBadgeNumber",
                             RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber),
    DERUD_NOTIFICATION_ICALL("RemoteNotification::get_soundName", RemoteNotification_Get_Custom_PropSoundName),
    DERUD_NOTIFICATION_ICALL("RemoteNotification::get_userInfo", RemoteNotification_Get_Custom_PropUserInfo),
    DERUD_NOTIFICATION_ICALL("RemoteNotification::Destroy", RemoteNotification_CUSTOM_Destroy),
    DERUD_NOTIFICATION_ICALL("NotificationServices::get_localNotificationCount", NotificationServices_Get_Custom_PropLocalNotificationCount),
    DERUD_NOTIFICATION_ICALL("NotificationServices::get_remoteNotificationCount", NotificationServices_Get_Custom_PropRemoteNotificationCount),
    DERUD_NOTIFICATION_ICALL("NotificationServices::GetLocalNotification", NotificationServices_CUSTOM_GetLocalNotification),
    DERUD_NOTIFICATION_ICALL("NotificationServices::GetRemoteNotification", NotificationServices_CUSTOM_GetRemoteNotification),
    DERUD_NOTIFICATION_ICALL("NotificationServices::ScheduleLocalNotification", NotificationServices_CUSTOM_ScheduleLocalNotification),
    DERUD_NOTIFICATION_ICALL("NotificationServices::PresentLocalNotificationNow", NotificationServices_CUSTOM_PresentLocalNotificationNow),
    DERUD_NOTIFICATION_ICALL("NotificationServices::CancelLocalNotification", NotificationServices_CUSTOM_CancelLocalNotification),
    DERUD_NOTIFICATION_ICALL("NotificationServices::CancelAllLocalNotifications", NotificationServices_CUSTOM_CancelAllLocalNotifications),
    DERUD_NOTIFICATION_ICALL("NotificationServices::get_scheduledLocalNotifications",
                             NotificationServices_Get_Custom_PropScheduledLocalNotifications),
    DERUD_NOTIFICATION_ICALL("NotificationServices::ClearLocalNotifications", NotificationServices_CUSTOM_ClearLocalNotifications),
    DERUD_NOTIFICATION_ICALL("NotificationServices::ClearRemoteNotifications", NotificationServices_CUSTOM_ClearRemoteNotifications),
    DERUD_NOTIFICATION_ICALL("NotificationServices::RegisterForNotifications", NotificationServices_CUSTOM_RegisterForNotifications),
    DERUD_NOTIFICATION_ICALL("NotificationServices::UnregisterForRemoteNotifications",
                             NotificationServices_CUSTOM_UnregisterForRemoteNotifications),
    DERUD_NOTIFICATION_ICALL("NotificationServices::get_enabledNotificationTypes", NotificationServices_Get_Custom_PropEnabledNotificationTypes),
    DERUD_NOTIFICATION_ICALL("NotificationServices::get_deviceToken", NotificationServices_Get_Custom_PropDeviceToken),
    DERUD_NOTIFICATION_ICALL("NotificationServices::get_registrationError", NotificationServices_Get_Custom_PropRegistrationError),
};

#undef DERUD_LOCAL_PROPERTY
#undef DERUD_NOTIFICATION_ICALL

void RegisterNotificationBindings()
{
    for (const NotificationInternalCall& call : kNotificationInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sNotificationBindingsRegistration(&RegisterNotificationBindings);
}
