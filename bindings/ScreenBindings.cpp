// Native bodies of the script class Screen over the player's screen seam (Runtime/Player/
// PlayerScreen.h), which the shell fills with its screen manager. Main thread only.
//
// The extent comes from the seam; the list of display modes and the members that steer the
// screen (full screen, orientation requests, autorotation, sleep timeout, SetResolution) go to the
// engine's screen manager, which the platform makes at start-up. Before it exists they store
// nothing and read neutral values.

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

// The platform's density: a device that does not say answers 0.
float Screen_Get_Custom_PropDpi()
{
    return GetPlayerPlatform().GetScreenDPI();
}

void Screen_CUSTOM_INTERNAL_get_currentResolution(ScriptResolution* value)
{
    *value = CurrentResolution();
}

// The display modes the screen manager lists for the main display; a handheld's manager lists
// none, and without a manager there is nothing to list either.
ScriptingArray* Screen_Get_Custom_PropResolutions()
{
    std::vector<Resolution> modes;
    if (ScreenManager* manager = GetScreenManagerPtr())
        modes = manager->GetResolutions(0, false);
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().resolution, sizeof(ScriptResolution), modes.size());
    for (size_t i = 0; i < modes.size(); ++i)
        *static_cast<ScriptResolution*>(scripting_array_element_ptr(array, i, sizeof(ScriptResolution))) =
            ScriptResolution{modes[i].width, modes[i].height, modes[i].refreshRate};
    return array;
}

int Screen_Get_Custom_PropOrientation()
{
    ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr ? (int)manager->GetScreenOrientation() : (int)kScreenOrientationUnknown;
}

// ---- The members that steer the screen manager: full screen, the orientations autorotation may
// turn to, the orientation asked for, the sleep timeout and the resolution. Setters hand their
// value to the screen manager (full screen, orientation and resolution as requests it applies
// later); without a screen manager the getters answer false or 0 and the setters do nothing.

bool Screen_Get_Custom_PropFullScreen()
{
    ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr && manager->IsFullScreen();
}

// A request that is already pending counts as the current state: asking again changes nothing.
void Screen_Set_Custom_PropFullScreen(unsigned char on)
{
    const bool fullScreen = on != 0;
    ScreenManager* manager = GetScreenManagerPtr();
    if (manager == nullptr)
        return;
    const bool current = manager->m_RequestedFullscreen != -1 ? manager->m_RequestedFullscreen == 1 : manager->IsFullScreen();
    if (current != fullScreen)
        manager->RequestSetFullscreen(fullScreen);
}

template <int Bit>
bool Screen_Get_Custom_PropAutorotate()
{
    ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr && (manager->GetEnabledOrientations() & Bit) != 0;
}

template <int Bit>
void Screen_Set_Custom_PropAutorotate(unsigned char enabled)
{
    if (ScreenManager* manager = GetScreenManagerPtr())
        manager->SetIsOrientationEnabled(Bit, enabled != 0);
}

void Screen_Set_Custom_PropOrientation(int orientation)
{
    if (ScreenManager* manager = GetScreenManagerPtr())
        manager->RequestOrientation(static_cast<ScreenOrientation>(orientation));
}

int Screen_Get_Custom_PropSleepTimeout()
{
    ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr ? manager->GetScreenTimeout() : 0;
}

void Screen_Set_Custom_PropSleepTimeout(int timeout)
{
    if (ScreenManager* manager = GetScreenManagerPtr())
        manager->SetScreenTimeout(timeout);
}

// Recorded; the player loop applies it once per frame.
void Screen_CUSTOM_SetResolution(int width, int height, unsigned char fullScreen, int preferredRefreshRate)
{
    if (ScreenManager* manager = GetScreenManagerPtr())
        manager->RequestResolution(width, height, fullScreen != 0 ? 1 : 0, preferredRefreshRate);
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
    scripting_add_internal_call("VuzerAroved.Screen::set_orientation", (const void*)&Screen_Set_Custom_PropOrientation);
    scripting_add_internal_call("VuzerAroved.Screen::get_fullScreen", (const void*)&Screen_Get_Custom_PropFullScreen);
    scripting_add_internal_call("VuzerAroved.Screen::set_fullScreen", (const void*)&Screen_Set_Custom_PropFullScreen);
    scripting_add_internal_call("VuzerAroved.Screen::get_autorotateToPortrait", (const void*)&Screen_Get_Custom_PropAutorotate<kAutorotateToPortrait>);
    scripting_add_internal_call("VuzerAroved.Screen::set_autorotateToPortrait", (const void*)&Screen_Set_Custom_PropAutorotate<kAutorotateToPortrait>);
    scripting_add_internal_call("VuzerAroved.Screen::get_autorotateToPortraitUpsideDown",
                                (const void*)&Screen_Get_Custom_PropAutorotate<kAutorotateToPortraitUpsideDown>);
    scripting_add_internal_call("VuzerAroved.Screen::set_autorotateToPortraitUpsideDown",
                                (const void*)&Screen_Set_Custom_PropAutorotate<kAutorotateToPortraitUpsideDown>);
    scripting_add_internal_call("VuzerAroved.Screen::get_autorotateToLandscapeLeft", (const void*)&Screen_Get_Custom_PropAutorotate<kAutorotateToLandscapeLeft>);
    scripting_add_internal_call("VuzerAroved.Screen::set_autorotateToLandscapeLeft", (const void*)&Screen_Set_Custom_PropAutorotate<kAutorotateToLandscapeLeft>);
    scripting_add_internal_call("VuzerAroved.Screen::get_autorotateToLandscapeRight",
                                (const void*)&Screen_Get_Custom_PropAutorotate<kAutorotateToLandscapeRight>);
    scripting_add_internal_call("VuzerAroved.Screen::set_autorotateToLandscapeRight",
                                (const void*)&Screen_Set_Custom_PropAutorotate<kAutorotateToLandscapeRight>);
    scripting_add_internal_call("VuzerAroved.Screen::get_sleepTimeout", (const void*)&Screen_Get_Custom_PropSleepTimeout);
    scripting_add_internal_call("VuzerAroved.Screen::set_sleepTimeout", (const void*)&Screen_Set_Custom_PropSleepTimeout);
    scripting_add_internal_call("VuzerAroved.Screen::SetResolution", (const void*)&Screen_CUSTOM_SetResolution);
}

InternalCallRegistration sScreenBindingsRegistration(&RegisterScreenBindings);
}
