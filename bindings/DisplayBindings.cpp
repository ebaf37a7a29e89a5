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

namespace
{
// Set by a new list, cleared by the step that reported it.
bool gDisplaysChanged = false;

// A handheld has one screen: every handle answers with the screen seam's extent, and the
// rendering extent is the system one.
void Display_CUSTOM_GetSystemExtImpl(void*, int* width, int* height)
{
    PlayerScreen& screen = GetPlayerScreen();
    *width = screen.GetScreenWidth();
    *height = screen.GetScreenHeight();
}

// The one screen's frame goes to the device's back buffer: its colour and depth surfaces, as
// screen buffers (no render texture). Both stay empty while no device exists.
void Display_CUSTOM_GetRenderingBuffersImpl(void*, ScriptingRenderBuffer* color, ScriptingRenderBuffer* depth)
{
    GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    color->m_RenderTextureInstanceID = 0;
    depth->m_RenderTextureInstanceID = 0;
    color->m_BufferPtr = device != nullptr ? device->GetBackBufferColorSurface().object : nullptr;
    depth->m_BufferPtr = device != nullptr ? device->GetBackBufferDepthSurface().object : nullptr;
}

// The rendering resolution follows the screen on this platform.
void Display_CUSTOM_SetRenderingResolutionImpl(void*, int, int)
{
}

int Display_CUSTOM_ActivateDisplayImpl(void*, int, int, int)
{
    return 0;
}

int Display_CUSTOM_SetParamsImpl(void*, int, int, int, int)
{
    return 0;
}

int Display_CUSTOM_RelativeMouseAtImpl(int, int, int* relativeX, int* relativeY)
{
    *relativeX = 0;
    *relativeY = 0;
    return 0;
}

void RegisterDisplayBindings()
{
    scripting_add_internal_call("VuzerAroved.Display::GetSystemExtImpl", (const void*)&Display_CUSTOM_GetSystemExtImpl);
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
    if (GetMonoManagerPtr() == nullptr || core == nullptr || core->displayRecreateDisplayList.IsNull())
        return;
    ScriptingArray* handles =
        scripting_array_new(GetMonoManager().GetCommonClasses().intptr, sizeof(void*), nativeDisplays.size());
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
    gDisplaysChanged = false;
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (GetMonoManagerPtr() == nullptr || core == nullptr || core->displayFireDisplaysUpdated.IsNull())
        return;
    ScriptingInvocation invocation(core->displayFireDisplaysUpdated);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}
