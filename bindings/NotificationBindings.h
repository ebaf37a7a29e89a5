#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of iOS.LocalNotification, iOS.RemoteNotification and iOS.NotificationServices
// over the engine's notification layer (PlatformDependent/iPhonePlayer/iPhoneNotifications.h).
// A notification script object owns its native record in its first field: InitWrapper (or the
// services handing one out) stores it, Destroy clears the field and queues the deletion for the
// main thread (the finaliser's thread is not it). Calls on an empty field raise
// NullReferenceException "GetRef". Registered statically; the first ones are declared for the
// tests, which drive them through stand-in script classes. Main thread.

int NotificationServices_Get_Custom_PropLocalNotificationCount();
int NotificationServices_Get_Custom_PropRemoteNotificationCount();
ScriptingArray* NotificationServices_Get_Custom_PropDeviceToken();
ScriptingString* NotificationServices_Get_Custom_PropRegistrationError();
