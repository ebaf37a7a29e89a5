// Native bodies of the script GUIClip's internal calls: the clip stack of the current display's
// GUI state (its current event carries the mouse the stack converts). Before the GUI module
// made the state the calls do nothing and read zeros. Main thread.
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
GUIState* State()
{
    return FindCurrentGUIState();
}

void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset,
                                       unsigned char resetOffset)
{
    if (GUIState* state = State())
        state->m_GUIClipState.Push(*state->m_CurrentEvent, *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
}

void GUIClip_CUSTOM_Pop()
{
    if (GUIState* state = State())
        state->m_GUIClipState.Pop(*state->m_CurrentEvent);
}

void GUIClip_CUSTOM_Reapply()
{
    if (GUIState* state = State())
        state->m_GUIClipState.Reapply(*state->m_CurrentEvent);
}

void GUIClip_CUSTOM_INTERNAL_CALL_GetTopRect(Rectf* value)
{
    GUIState* state = State();
    *value = state != nullptr ? state->m_GUIClipState.GetTopRect() : Rectf();
}

void GUIClip_CUSTOM_INTERNAL_get_topmostRect(Rectf* value)
{
    GUIState* state = State();
    *value = state != nullptr ? state->m_GUIClipState.GetTopMostPhysicalRect() : Rectf();
}

void GUIClip_CUSTOM_INTERNAL_get_visibleRect(Rectf* value)
{
    GUIState* state = State();
    *value = state != nullptr ? state->m_GUIClipState.GetVisibleRect() : Rectf();
}

bool GUIClip_Get_Custom_PropEnabled()
{
    GUIState* state = State();
    return state != nullptr && state->m_GUIClipState.IsEnabled();
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2(Vector2f* point)
{
    if (GUIState* state = State())
        *point = state->m_GUIClipState.Unclip(*point);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect(Rectf* rect)
{
    if (GUIState* state = State())
        *rect = state->m_GUIClipState.Unclip(*rect);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2(Vector2f* point)
{
    if (GUIState* state = State())
        *point = state->m_GUIClipState.Clip(*point);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Internal_Clip_Rect(Rectf* rect)
{
    if (GUIState* state = State())
        *rect = state->m_GUIClipState.Clip(*rect);
}

void GUIClip_CUSTOM_INTERNAL_CALL_GetMatrix(Matrix4x4f* value)
{
    GUIState* state = State();
    *value = state != nullptr ? state->m_GUIClipState.GetMatrix() : Matrix4x4f::identity;
}

void GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix(const Matrix4x4f* value)
{
    if (GUIState* state = State())
        state->m_GUIClipState.SetMatrix(*state->m_CurrentEvent, *value);
}

void GUIClip_CUSTOM_Internal_GetAbsoluteMousePosition(Vector2f* value)
{
    GUIState* state = State();
    *value = state != nullptr ? state->m_GUIClipState.GetAbsoluteMousePosition() : Vector2f(0, 0);
}

#define DERUD_GUICLIP_ICALL(member, body) {"VuzerAroved.GUIClip::" member, reinterpret_cast<const void*>(&body)}

struct GUIClipInternalCall
{
    const char* name;
    const void* function;
};

const GUIClipInternalCall kGUIClipInternalCalls[] = {
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_Push", GUIClip_CUSTOM_INTERNAL_CALL_Push),
    DERUD_GUICLIP_ICALL("Pop", GUIClip_CUSTOM_Pop),
    DERUD_GUICLIP_ICALL("Reapply", GUIClip_CUSTOM_Reapply),
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_GetTopRect", GUIClip_CUSTOM_INTERNAL_CALL_GetTopRect),
    DERUD_GUICLIP_ICALL("INTERNAL_get_topmostRect", GUIClip_CUSTOM_INTERNAL_get_topmostRect),
    DERUD_GUICLIP_ICALL("INTERNAL_get_visibleRect", GUIClip_CUSTOM_INTERNAL_get_visibleRect),
    DERUD_GUICLIP_ICALL("get_enabled", GUIClip_Get_Custom_PropEnabled),
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_Unclip_Vector2", GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2),
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_Unclip_Rect", GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect),
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_Clip_Vector2", GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2),
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_Internal_Clip_Rect", GUIClip_CUSTOM_INTERNAL_CALL_Internal_Clip_Rect),
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_GetMatrix", GUIClip_CUSTOM_INTERNAL_CALL_GetMatrix),
    DERUD_GUICLIP_ICALL("INTERNAL_CALL_SetMatrix", GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix),
    DERUD_GUICLIP_ICALL("Internal_GetAbsoluteMousePosition", GUIClip_CUSTOM_Internal_GetAbsoluteMousePosition),
};

#undef DERUD_GUICLIP_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGUIClipBindings()
{
    for (const GUIClipInternalCall& call : kGUIClipInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}
InternalCallRegistration sGUIClipBindingsRegistration(&RegisterGUIClipBindings);
}
