// Native bodies of the script GUIUtility's internal calls, over the current display's GUI state
// and the eternal GUI state (next id, hot control). Before the GUI module made the display's
// state the per-display calls read zeros and change nothing. The copy buffer is the engine's
// own, inside the process. Main thread.
#include "Runtime/IMGUI/EternalGUIState.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Utilities/CopyBuffer.h"

namespace
{
int GUIUtility_CUSTOM_GetControlID(int hint, int focusType)
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr ? state->GetControlID(hint, focusType) : GetEternalGUIState().NextUniqueID();
}

int GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focusType, const Rectf* rect)
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr ? state->GetControlID(hint, focusType, *rect) : GetEternalGUIState().NextUniqueID();
}

int GUIUtility_CUSTOM_GetPermanentControlID()
{
    return GetEternalGUIState().NextUniqueID();
}

int GUIUtility_CUSTOM_Internal_GetHotControl()
{
    return GetEternalGUIState().m_HotControl;
}

void GUIUtility_CUSTOM_Internal_SetHotControl(int value)
{
    GetEternalGUIState().m_HotControl = value;
}

int GUIUtility_Get_Custom_PropKeyboardControl()
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr ? state->m_MultiFrameGUIState.m_KeyboardControl : 0;
}

void GUIUtility_Set_Custom_PropKeyboardControl(int value)
{
    if (GUIState* state = FindCurrentGUIState())
        state->m_MultiFrameGUIState.m_KeyboardControl = value;
}

bool GUIUtility_Get_Custom_PropMouseUsed()
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr && state->m_MouseUsed;
}

void GUIUtility_Set_Custom_PropMouseUsed(unsigned char value)
{
    if (GUIState* state = FindCurrentGUIState())
        state->m_MouseUsed = value != 0;
}

bool GUIUtility_Get_Custom_PropHasModalWindow()
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr && IMGUI::HasModalWindow(*state);
}

int GUIUtility_CUSTOM_Internal_GetGUIDepth()
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr ? state->m_OnGUIDepth : 0;
}

float GUIUtility_CUSTOM_Internal_GetPixelsPerPoint()
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr ? state->m_PixelsPerPoint : 1.0f;
}

void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(unsigned char value)
{
    GUIState* state = FindCurrentGUIState();
    GUIManager* manager = GetGUIManagerPtr();
    if (state != nullptr && manager != nullptr)
        manager->SetDidGUIWindowsEatLastEvent(value != 0, state->m_DisplayIndex);
}

bool GUIUtility_Get_Custom_PropTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}

void GUIUtility_Set_Custom_PropTextFieldInput(unsigned char value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value != 0);
}

ScriptingString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    return scripting_string_new(GetCopyBuffer().c_str());
}

void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingString* value)
{
    SetCopyBuffer(scripting_cpp_string_for(value));
}

// The built-in skins: only entry 0, the game skin, is ever filled, loaded on the first request
// that finds it empty (again after it was destroyed).
PPtr<Object> gBuiltinSkins[1];

ScriptingObject* BuiltinSkin(int index)
{
    if (index != 0)
        return nullptr;
    if (gBuiltinSkins[0].Resolve() == nullptr)
    {
        // The skin's script first: a skin woken before its script knows its class would come up
        // without its script instance (no styles).
        GetBuiltinResourceManager().GetResource(CLASS_MonoScript, "GUISkin");
        gBuiltinSkins[0] = GetBuiltinResourceManager().GetResource(CLASS_RezuZarozuzer, "GameSkin/GameSkin.guiskin");
    }
    return Scripting::ScriptingWrapperFor(gBuiltinSkins[0].Resolve());
}

// Every skin mode answers the game skin.
ScriptingObject* GUIUtility_CUSTOM_Internal_GetDefaultSkin(int)
{
    return BuiltinSkin(0);
}

ScriptingObject* GUIUtility_CUSTOM_Internal_GetBuiltinSkin(int index)
{
    return BuiltinSkin(index);
}

// Leaving a pass early needs no native work: the clip stack and the GUI depth are repaired by
// the native end of every OnGUI call.
void GUIUtility_CUSTOM_Internal_ExitGUI() {}

// The player keeps no undo history.
void GUIUtility_CUSTOM_UpdateUndoName() {}

#define DERUD_GUIUTILITY_ICALL(member, body) {"VuzerAroved.GUIUtility::" member, reinterpret_cast<const void*>(&body)}

struct GUIUtilityInternalCall
{
    const char* name;
    const void* function;
};

const GUIUtilityInternalCall kGUIUtilityInternalCalls[] = {
    DERUD_GUIUTILITY_ICALL("GetControlID", GUIUtility_CUSTOM_GetControlID),
    DERUD_GUIUTILITY_ICALL("INTERNAL_CALL_Internal_GetNextControlID2", GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2),
    DERUD_GUIUTILITY_ICALL("GetPermanentControlID", GUIUtility_CUSTOM_GetPermanentControlID),
    DERUD_GUIUTILITY_ICALL("Internal_GetHotControl", GUIUtility_CUSTOM_Internal_GetHotControl),
    DERUD_GUIUTILITY_ICALL("Internal_SetHotControl", GUIUtility_CUSTOM_Internal_SetHotControl),
    DERUD_GUIUTILITY_ICALL("get_keyboardControl", GUIUtility_Get_Custom_PropKeyboardControl),
    DERUD_GUIUTILITY_ICALL("set_keyboardControl", GUIUtility_Set_Custom_PropKeyboardControl),
    DERUD_GUIUTILITY_ICALL("get_mouseUsed", GUIUtility_Get_Custom_PropMouseUsed),
    DERUD_GUIUTILITY_ICALL("set_mouseUsed", GUIUtility_Set_Custom_PropMouseUsed),
    DERUD_GUIUTILITY_ICALL("get_hasModalWindow", GUIUtility_Get_Custom_PropHasModalWindow),
    DERUD_GUIUTILITY_ICALL("Internal_GetGUIDepth", GUIUtility_CUSTOM_Internal_GetGUIDepth),
    DERUD_GUIUTILITY_ICALL("Internal_GetPixelsPerPoint", GUIUtility_CUSTOM_Internal_GetPixelsPerPoint),
    DERUD_GUIUTILITY_ICALL("SetDidGUIWindowsEatLastEvent", GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent),
    DERUD_GUIUTILITY_ICALL("get_textFieldInput", GUIUtility_Get_Custom_PropTextFieldInput),
    DERUD_GUIUTILITY_ICALL("set_textFieldInput", GUIUtility_Set_Custom_PropTextFieldInput),
    DERUD_GUIUTILITY_ICALL("get_systemCopyBuffer", GUIUtility_Get_Custom_PropSystemCopyBuffer),
    DERUD_GUIUTILITY_ICALL("set_systemCopyBuffer", GUIUtility_Set_Custom_PropSystemCopyBuffer),
    DERUD_GUIUTILITY_ICALL("Internal_GetDefaultSkin", GUIUtility_CUSTOM_Internal_GetDefaultSkin),
    DERUD_GUIUTILITY_ICALL("Internal_GetBuiltinSkin", GUIUtility_CUSTOM_Internal_GetBuiltinSkin),
    DERUD_GUIUTILITY_ICALL("Internal_ExitGUI", GUIUtility_CUSTOM_Internal_ExitGUI),
    DERUD_GUIUTILITY_ICALL("UpdateUndoName", GUIUtility_CUSTOM_UpdateUndoName),
};

#undef DERUD_GUIUTILITY_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGUIUtilityBindings()
{
    for (const GUIUtilityInternalCall& call : kGUIUtilityInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}
InternalCallRegistration sGUIUtilityBindingsRegistration(&RegisterGUIUtilityBindings);
}
