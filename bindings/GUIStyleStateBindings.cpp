// Native bodies of the script GUIStyleState's internal calls. The state's address is the script
// object's first field: Init makes a free-standing state (no background, text colour opaque
// black) that Cleanup frees; a state handed out by a style points into the style and is never
// freed here. Every other body on a null object or pointer raises NullReferenceException
// "GetRef". Main thread, but for GetBackgroundInternalFromDeserialization (a file read's loading
// thread).
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIStyleState.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<GUIStyleState> ScriptingGUIStyleStatePtr;

void GUIStyleState_CUSTOM_Init(ScriptingGUIStyleStatePtr self)
{
    if (self.GetScriptingObject() == nullptr)
        return;
    if (GUIStyleState* previous = self.GetPtr())
        DERUD_DELETE(previous, kMemDefault);
    self.SetPtr(DERUD_NEW(GUIStyleState, kMemDefault)());
}

void GUIStyleState_CUSTOM_Cleanup(ScriptingGUIStyleStatePtr self)
{
    GUIStyleState* state = self.GetPtr();
    if (state == nullptr)
        return;
    DERUD_DELETE(state, kMemDefault);
    self.SetPtr(nullptr);
}

void GUIStyleState_CUSTOM_SetBackgroundInternal(ScriptingGUIStyleStatePtr self, ScriptingObject* texture)
{
    if (GUIStyleState* state = self.GetReference())
        state->m_Background = PPtr<Texture2D>(Scripting::GetInstanceIDFromScriptingWrapper(texture));
}

ScriptingObject* GUIStyleState_CUSTOM_GetBackgroundInternal(ScriptingGUIStyleStatePtr self)
{
    GUIStyleState* state = self.GetReference();
    if (state == nullptr || state->m_Background.GetInstanceID() == 0)
        return nullptr;
    return Scripting::GetScriptingWrapperForInstanceID(state->m_Background.GetInstanceID());
}

// While a file is read the texture may be half made: only one already in memory is wrapped.
ScriptingObject* GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization(ScriptingGUIStyleStatePtr self)
{
    GUIStyleState* state = self.GetReference();
    if (state == nullptr || Object::IDToPointer(state->m_Background.GetInstanceID()) == nullptr)
        return nullptr;
    return Scripting::GetScriptingWrapperForInstanceID(state->m_Background.GetInstanceID());
}

void GUIStyleState_CUSTOM_INTERNAL_get_textColor(ScriptingGUIStyleStatePtr self, ColorRGBAf* value)
{
    if (GUIStyleState* state = self.GetReference())
        *value = state->m_TextColor;
}

void GUIStyleState_CUSTOM_INTERNAL_set_textColor(ScriptingGUIStyleStatePtr self, const ColorRGBAf* value)
{
    if (GUIStyleState* state = self.GetReference())
        state->m_TextColor = *value;
}

#define DERUD_GUISTYLESTATE_ICALL(member, body) {"VuzerAroved.GUIStyleState::" member, reinterpret_cast<const void*>(&body)}

struct GUIStyleStateInternalCall
{
    const char* name;
    const void* function;
};

const GUIStyleStateInternalCall kGUIStyleStateInternalCalls[] = {
    DERUD_GUISTYLESTATE_ICALL("Init", GUIStyleState_CUSTOM_Init),
    DERUD_GUISTYLESTATE_ICALL("Cleanup", GUIStyleState_CUSTOM_Cleanup),
    DERUD_GUISTYLESTATE_ICALL("SetBackgroundInternal", GUIStyleState_CUSTOM_SetBackgroundInternal),
    DERUD_GUISTYLESTATE_ICALL("GetBackgroundInternal", GUIStyleState_CUSTOM_GetBackgroundInternal),
    DERUD_GUISTYLESTATE_ICALL("GetBackgroundInternalFromDeserialization", GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization),
    DERUD_GUISTYLESTATE_ICALL("INTERNAL_get_textColor", GUIStyleState_CUSTOM_INTERNAL_get_textColor),
    DERUD_GUISTYLESTATE_ICALL("INTERNAL_set_textColor", GUIStyleState_CUSTOM_INTERNAL_set_textColor),
};

#undef DERUD_GUISTYLESTATE_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGUIStyleStateBindings()
{
    for (const GUIStyleStateInternalCall& call : kGUIStyleStateInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}
InternalCallRegistration sGUIStyleStateBindingsRegistration(&RegisterGUIStyleStateBindings);
}
