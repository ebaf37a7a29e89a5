// Native body of the script GUISettings' internal call: the platform's cursor blink rate, in
// seconds per blink. Any thread.
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The handheld's text fields blink their cursor twice as slowly as a second.
constexpr float kPlatformCursorFlashSpeed = 2.0f;

float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
{
    return kPlatformCursorFlashSpeed;
}

void RegisterGUISettingsBindings()
{
    scripting_add_internal_call("VuzerAroved.GUISettings::Internal_GetCursorFlashSpeed",
                                reinterpret_cast<const void*>(&GUISettings_CUSTOM_Internal_GetCursorFlashSpeed));
}
InternalCallRegistration sGUISettingsBindingsRegistration(&RegisterGUISettingsBindings);
}
