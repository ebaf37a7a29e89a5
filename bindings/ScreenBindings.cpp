// Native bodies of the script class Screen over the player's screen seam (Runtime/Player/
// PlayerScreen.h), which the shell fills with its screen manager. Main thread only.
//
// Only the screen's extent, modes and orientation are answered here; the members that steer the
// screen manager (full screen, orientation requests, autorotation, sleep timeout, SetResolution)
// come with the shell's screen manager.

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerScreen.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The script Resolution: width, height, refresh rate.
struct ScriptResolution
{
    int width;
    int height;
    int refreshRate;
};

ScriptResolution CurrentResolution()
{
    PlayerScreen& screen = GetPlayerScreen();
    const int refresh = screen.GetRefreshRate();
    return ScriptResolution{screen.GetScreenWidth(), screen.GetScreenHeight(), refresh > 0 ? refresh : 0};
}

int Screen_Get_Custom_PropWidth()
{
    return GetPlayerScreen().GetScreenWidth();
}

int Screen_Get_Custom_PropHeight()
{
    return GetPlayerScreen().GetScreenHeight();
}

// The screen seam reports no density: a device that does not say answers 0.
float Screen_Get_Custom_PropDpi()
{
    return 0.0f;
}

void Screen_CUSTOM_INTERNAL_get_currentResolution(ScriptResolution* value)
{
    *value = CurrentResolution();
}

// A handheld screen has one mode, the current one.
ScriptingArray* Screen_Get_Custom_PropResolutions()
{
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().resolution, sizeof(ScriptResolution), 1);
    *static_cast<ScriptResolution*>(scripting_array_element_ptr(array, 0, sizeof(ScriptResolution))) = CurrentResolution();
    return array;
}

int Screen_Get_Custom_PropOrientation()
{
    ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr ? (int)manager->GetScreenOrientation() : (int)kScreenOrientationUnknown;
}

void RegisterScreenBindings()
{
    scripting_add_internal_call("VuzerAroved.Screen::get_width", (const void*)&Screen_Get_Custom_PropWidth);
    scripting_add_internal_call("VuzerAroved.Screen::get_height", (const void*)&Screen_Get_Custom_PropHeight);
    scripting_add_internal_call("VuzerAroved.Screen::get_dpi", (const void*)&Screen_Get_Custom_PropDpi);
    scripting_add_internal_call("VuzerAroved.Screen::INTERNAL_get_currentResolution",
                                (const void*)&Screen_CUSTOM_INTERNAL_get_currentResolution);
    scripting_add_internal_call("VuzerAroved.Screen::get_resolutions", (const void*)&Screen_Get_Custom_PropResolutions);
    scripting_add_internal_call("VuzerAroved.Screen::get_orientation", (const void*)&Screen_Get_Custom_PropOrientation);
}

InternalCallRegistration sScreenBindingsRegistration(&RegisterScreenBindings);
}
