// Native bodies of the script GUI's internal calls that need no window: the running OnGUI's
// settings (tints, changed, enabled, depth, tooltips), named controls, the native label,
// button and toggle, and the GUI's materials, on the current display's GUI state. Before the
// GUI module made that state they read defaults and do nothing. Main thread.
#include <string>

#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleResources.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "bindings/GUIContentBindings.h"

namespace
{
OnGUIState* Settings()
{
    GUIState* state = FindCurrentGUIState();
    return state != nullptr ? &state->m_OnGUIState : nullptr;
}

void GetColor(ColorRGBAf OnGUIState::*field, ColorRGBAf* value)
{
    const OnGUIState* settings = Settings();
    *value = settings != nullptr ? settings->*field : ColorRGBAf(1, 1, 1, 1);
}

void SetColor(ColorRGBAf OnGUIState::*field, const ColorRGBAf* value)
{
    if (OnGUIState* settings = Settings())
        settings->*field = *value;
}

void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf* value) { GetColor(&OnGUIState::m_Color, value); }
void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf* value) { SetColor(&OnGUIState::m_Color, value); }
void GUI_CUSTOM_INTERNAL_get_backgroundColor(ColorRGBAf* value) { GetColor(&OnGUIState::m_BackgroundColor, value); }
void GUI_CUSTOM_INTERNAL_set_backgroundColor(const ColorRGBAf* value) { SetColor(&OnGUIState::m_BackgroundColor, value); }
void GUI_CUSTOM_INTERNAL_get_contentColor(ColorRGBAf* value) { GetColor(&OnGUIState::m_ContentColor, value); }
void GUI_CUSTOM_INTERNAL_set_contentColor(const ColorRGBAf* value) { SetColor(&OnGUIState::m_ContentColor, value); }

bool GUI_Get_Custom_PropChanged()
{
    const OnGUIState* settings = Settings();
    return settings != nullptr && settings->m_Changed;
}

void GUI_Set_Custom_PropChanged(unsigned char value)
{
    if (OnGUIState* settings = Settings())
        settings->m_Changed = value != 0;
}

bool GUI_Get_Custom_PropEnabled()
{
    const OnGUIState* settings = Settings();
    return settings == nullptr || settings->m_Enabled;
}

void GUI_Set_Custom_PropEnabled(unsigned char value)
{
    if (OnGUIState* settings = Settings())
        settings->m_Enabled = value != 0;
}

int GUI_Get_Custom_PropDepth()
{
    const OnGUIState* settings = Settings();
    return settings != nullptr ? settings->m_Depth : 0;
}

void GUI_Set_Custom_PropDepth(int value)
{
    if (OnGUIState* settings = Settings())
        settings->m_Depth = value;
}

ScriptingString* NewString(const std::optional<UTF16String>& text)
{
    if (!text.has_value())
        return nullptr;
    return scripting_string_new_utf16(text->GetData(), text->GetLength());
}

ScriptingString* GUI_CUSTOM_Internal_GetTooltip()
{
    const OnGUIState* settings = Settings();
    if (settings == nullptr)
        return nullptr;
    return NewString(settings->m_MouseTooltip.has_value() ? settings->m_MouseTooltip : settings->m_KeyTooltip);
}

ScriptingString* GUI_CUSTOM_Internal_GetMouseTooltip()
{
    const OnGUIState* settings = Settings();
    return settings != nullptr ? NewString(settings->m_MouseTooltip) : nullptr;
}

// A script's tooltip (the button grids' among them) is the mouse tooltip until the call ends;
// null is stored as the empty text, so that what was set is what is read back.
void GUI_CUSTOM_Internal_SetTooltip(ScriptingString* value)
{
    OnGUIState* settings = Settings();
    if (settings == nullptr)
        return;
    UTF16String borrowed;
    borrowed.BorrowString(value);
    settings->SetMouseTooltip(borrowed);
}

void GUI_CUSTOM_SetNextControlName(ScriptingString* name)
{
    if (OnGUIState* settings = Settings())
        settings->SetNameOfNextKeyboardControl(scripting_cpp_string_for(name));
}

ScriptingString* GUI_CUSTOM_GetNameOfFocusedControl()
{
    GUIState* state = FindCurrentGUIState();
    return scripting_string_new(state != nullptr ? state->GetNameOfFocusedControl().c_str() : "");
}

void GUI_CUSTOM_FocusControl(ScriptingString* name)
{
    if (GUIState* state = FindCurrentGUIState())
        state->FocusKeyboardControl(scripting_cpp_string_for(name));
}

// The native controls take the style's address; a null one is the script's null reference.
GUIStyle* StyleAt(GUIStyle* style)
{
    if (style == nullptr)
        Scripting::RaiseNullException("GetRef");
    return style;
}

void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf* position, ScriptingObject* content, GUIStyle* style)
{
    GUIContent temp;
    GUIState* state = FindCurrentGUIState();
    if (StyleAt(style) != nullptr && state != nullptr)
        IMGUI::GUILabel(*state, *position, MonoGUIContentToTempNative(content, temp), *style);
}

bool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf* position, ScriptingObject* content, GUIStyle* style)
{
    GUIContent temp;
    GUIState* state = FindCurrentGUIState();
    if (StyleAt(style) == nullptr || state == nullptr)
        return false;
    return IMGUI::GUIButton(*state, *position, MonoGUIContentToTempNative(content, temp), *style);
}

bool GUI_CUSTOM_INTERNAL_CALL_DoToggle(const Rectf* position, int id, unsigned char on, ScriptingObject* content, GUIStyle* style)
{
    const bool value = on != 0;
    GUIContent temp;
    GUIState* state = FindCurrentGUIState();
    if (StyleAt(style) == nullptr || state == nullptr)
        return value;
    return IMGUI::GUIToggle(*state, *position, value, MonoGUIContentToTempNative(content, temp), *style, id);
}

void GUI_CUSTOM_InitializeGUIClipTexture()
{
    IMGUI::InitializeGUIClipTexture();
}

ScriptingObject* GUI_Get_Custom_PropBlendMaterial()
{
    return Scripting::ScriptingWrapperFor(IMGUI::GetGUIBlendMaterial());
}

ScriptingObject* GUI_Get_Custom_PropBlitMaterial()
{
    return Scripting::ScriptingWrapperFor(IMGUI::GetGUIBlitMaterial());
}

bool GUI_Get_Custom_PropUsePageScrollbars()
{
    return true;
}

// The player has no editor windows to repaint.
void GUI_CUSTOM_InternalRepaintEditorWindow() {}

#define DERUD_GUI_ICALL(member, body) {"VuzerAroved.GUI::" member, reinterpret_cast<const void*>(&body)}

struct GUIInternalCall
{
    const char* name;
    const void* function;
};

const GUIInternalCall kGUIInternalCalls[] = {
    DERUD_GUI_ICALL("INTERNAL_get_color", GUI_CUSTOM_INTERNAL_get_color),
    DERUD_GUI_ICALL("INTERNAL_set_color", GUI_CUSTOM_INTERNAL_set_color),
    DERUD_GUI_ICALL("INTERNAL_get_backgroundColor", GUI_CUSTOM_INTERNAL_get_backgroundColor),
    DERUD_GUI_ICALL("INTERNAL_set_backgroundColor", GUI_CUSTOM_INTERNAL_set_backgroundColor),
    DERUD_GUI_ICALL("INTERNAL_get_contentColor", GUI_CUSTOM_INTERNAL_get_contentColor),
    DERUD_GUI_ICALL("INTERNAL_set_contentColor", GUI_CUSTOM_INTERNAL_set_contentColor),
    DERUD_GUI_ICALL("get_changed", GUI_Get_Custom_PropChanged),
    DERUD_GUI_ICALL("set_changed", GUI_Set_Custom_PropChanged),
    DERUD_GUI_ICALL("get_enabled", GUI_Get_Custom_PropEnabled),
    DERUD_GUI_ICALL("set_enabled", GUI_Set_Custom_PropEnabled),
    DERUD_GUI_ICALL("get_depth", GUI_Get_Custom_PropDepth),
    DERUD_GUI_ICALL("set_depth", GUI_Set_Custom_PropDepth),
    DERUD_GUI_ICALL("Internal_GetTooltip", GUI_CUSTOM_Internal_GetTooltip),
    DERUD_GUI_ICALL("Internal_GetMouseTooltip", GUI_CUSTOM_Internal_GetMouseTooltip),
    DERUD_GUI_ICALL("Internal_SetTooltip", GUI_CUSTOM_Internal_SetTooltip),
    DERUD_GUI_ICALL("SetNextControlName", GUI_CUSTOM_SetNextControlName),
    DERUD_GUI_ICALL("GetNameOfFocusedControl", GUI_CUSTOM_GetNameOfFocusedControl),
    DERUD_GUI_ICALL("FocusControl", GUI_CUSTOM_FocusControl),
    DERUD_GUI_ICALL("INTERNAL_CALL_DoLabel", GUI_CUSTOM_INTERNAL_CALL_DoLabel),
    DERUD_GUI_ICALL("INTERNAL_CALL_DoButton", GUI_CUSTOM_INTERNAL_CALL_DoButton),
    DERUD_GUI_ICALL("INTERNAL_CALL_DoToggle", GUI_CUSTOM_INTERNAL_CALL_DoToggle),
    DERUD_GUI_ICALL("InitializeGUIClipTexture", GUI_CUSTOM_InitializeGUIClipTexture),
    DERUD_GUI_ICALL("get_blendMaterial", GUI_Get_Custom_PropBlendMaterial),
    DERUD_GUI_ICALL("get_blitMaterial", GUI_Get_Custom_PropBlitMaterial),
    DERUD_GUI_ICALL("get_usePageScrollbars", GUI_Get_Custom_PropUsePageScrollbars),
    DERUD_GUI_ICALL("InternalRepaintEditorWindow", GUI_CUSTOM_InternalRepaintEditorWindow),
};

#undef DERUD_GUI_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGUIBindings()
{
    for (const GUIInternalCall& call : kGUIInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}
InternalCallRegistration sGUIBindingsRegistration(&RegisterGUIBindings);
}
