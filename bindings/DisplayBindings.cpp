/*
 * Answers the script Display class's size, buffer and resolution calls from the player screen, and
 * passes changes in the set of displays on to script code. Queries try the given display handle
 * first and fall back to the main screen. The list travels the other way:
 * RecreateScriptDisplayList copies the native handles into a script array, invokes the script
 * method that rebuilds the list and sets gDisplaysChanged. DeliverScriptDisplaysUpdated later
 * clears that flag and fires the script event, so several rebuilds between two deliveries give a
 * single event.
 */
#include "bindings/DisplayBindings.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerScreen.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/TextureBindings.h"

// Each display answers through the platform's display manager; a handle it does not know (the
// placeholder before the first list, or no shell) answers for the one screen: the screen seam's
// extent, and the device's back buffer, whose surfaces stay empty while no device exists.
void Display_CUSTOM_GetSystemExtImpl(void* display, int* width, int* height)
{
    PlayerScreen& screen = GetPlayerScreen();
    if (screen.GetDisplaySystemResolution(display, *width, *height))
        return;
    *width = screen.GetScreenWidth();
    *height = screen.GetScreenHeight();
}

// The surfaces go out as screen buffers (no render texture).
void Display_CUSTOM_GetRenderingBuffersImpl(void* display, ScriptingRenderBuffer* color, ScriptingRenderBuffer* depth)
{
    color->m_RenderTextureInstanceID = 0;
    depth->m_RenderTextureInstanceID = 0;
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    // The device is asked only when the display lookup fails, and IsGfxDevice must come before
    // GetGfxDevice. If neither source answers, both pointers stay null and are written out as
    // null.
    if (!GetPlayerScreen().GetDisplayRenderingBuffers(display, colorSurface, depthSurface) && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        colorSurface = device.GetBackBufferColorSurface().object;
        depthSurface = device.GetBackBufferDepthSurface().object;
    }
    color->m_BufferPtr = colorSurface;
    depth->m_BufferPtr = depthSurface;
}

void Display_CUSTOM_SetRenderingResolutionImpl(void* display, int width, int height)
{
    GetPlayerScreen().SetDisplayRenderingResolution(display, width, height);
}

namespace
{
// Set by a new list, cleared by the step that reported it.
bool gDisplaysChanged = false;

int Display_CUSTOM_ActivateDisplayImpl(void*, int, int, int)
{
    return 0;
}

int Display_CUSTOM_SetParamsImpl(void*, int, int, int, int)
{
    return 0;
}

// Both outputs are written even though the answer is 0, so the caller never reads unset variables.
int Display_CUSTOM_RelativeMouseAtImpl(int, int, int* relativeX, int* relativeY)
{
    *relativeX = 0;
    *relativeY = 0;
    return 0;
}

void RegisterDisplayBindings()
{
    scripting_add_internal_call("VuzerAroved.Display::GetSystemExtImpl", (const void*)&Display_CUSTOM_GetSystemExtImpl);
    // Both size queries share one body, so the rendering extent is reported as the system extent
    // and a change to that body affects both.
    scripting_add_internal_call("VuzerAroved.Display::GetRenderingExtImpl", (const void*)&Display_CUSTOM_GetSystemExtImpl);
    scripting_add_internal_call("VuzerAroved.Display::GetRenderingBuffersImpl", (const void*)&Display_CUSTOM_GetRenderingBuffersImpl);
    scripting_add_internal_call("VuzerAroved.Display::SetRenderingResolutionImpl", (const void*)&Display_CUSTOM_SetRenderingResolutionImpl);
    scripting_add_internal_call("VuzerAroved.Display::ActivateDisplayImpl", (const void*)&Display_CUSTOM_ActivateDisplayImpl);
    scripting_add_internal_call("VuzerAroved.Display::SetParamsImpl", (const void*)&Display_CUSTOM_SetParamsImpl);
    scripting_add_internal_call("VuzerAroved.Display::RelativeMouseAtImpl", (const void*)&Display_CUSTOM_RelativeMouseAtImpl);
}

InternalCallRegistration sDisplayBindingsRegistration(&RegisterDisplayBindings);
}

void RecreateScriptDisplayList(const std::vector<void*>& nativeDisplays)
{
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    // Before the script side is loaded there is no list to rebuild. Returning here also leaves the
    // flag unset, so no event follows.
    if (GetMonoManagerPtr() == nullptr || core == nullptr || core->displayRecreateDisplayList.IsNull())
        return;
    ScriptingArray* handles =
        scripting_array_new(GetMonoManager().GetCommonClasses().intptr, sizeof(void*), nativeDisplays.size());
    // The elements are native addresses, not script object references, so they can be stored
    // directly without telling the garbage collector.
    for (size_t i = 0; i < nativeDisplays.size(); ++i)
        *static_cast<void**>(scripting_array_element_ptr(handles, i, sizeof(void*))) = nativeDisplays[i];
    ScriptingInvocation invocation(core->displayRecreateDisplayList);
    invocation.arguments.AddArray(handles);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
    gDisplaysChanged = true;
}

void DeliverScriptDisplaysUpdated()
{
    if (!gDisplaysChanged)
        return;
    // Cleared before the event fires: if a handler causes another rebuild, the flag it sets
    // survives and is reported at the next step. Clearing it afterwards would lose that change.
    gDisplaysChanged = false;
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (GetMonoManagerPtr() == nullptr || core == nullptr || core->displayFireDisplaysUpdated.IsNull())
        return;
    ScriptingInvocation invocation(core->displayFireDisplaysUpdated);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}
