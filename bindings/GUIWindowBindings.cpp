// Native bodies of the script GUI's window calls and of GUILayoutUtility's three window calls, on
// the current display's GUI state. Before the GUI module made that state they answer zero
// rectangles and do nothing. The window function, skin and style are held by the window until
// the end of the event. Main thread.
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/GUIContentBindings.h"

namespace
{
// Both window-declaring calls end here. The rectangles travel by pointer: clientRect is read, and
// the window's resulting rectangle is written to value on both paths. The parameters run style
// then skin, while GUIWindowScriptObjects below is filled function, skin, style, so keep that
// order in mind when changing either list.
void DeclareWindow(int id, const Rectf* clientRect, ScriptingObject* function, ScriptingObject* title,
                   ScriptingObject* style, ScriptingObject* skin, bool forceRectOnLayout, bool isModal, Rectf* value)
{
    // Lives at function scope because the content reference taken below may refer to it and has to
    // stay valid through DoWindow.
    GUIContent temp;
    GUIState* state = FindCurrentGUIState();
    // With no GUI state the caller's own rectangle comes back unchanged, so a script that stores
    // the result keeps its window where it was.
    if (state == nullptr)
    {
        *value = *clientRect;
        return;
    }
    const GUIContent& content = MonoGUIContentToTempNative(title, temp);
    *value = IMGUI::DoWindow(*state, id, *clientRect, IMGUI::GUIWindowScriptObjects{function, skin, style}, content,
                             forceRectOnLayout, isModal);
}

void GUI_CUSTOM_INTERNAL_CALL_DoWindow(int id, const Rectf* clientRect, ScriptingObject* function,
                                       ScriptingObject* title, ScriptingObject* style, ScriptingObject* skin,
                                       unsigned char forceRectOnLayout, Rectf* value)
{
    // The script's bool arrives as a byte; any non-zero value counts as true. The false after it
    // marks the window as not modal.
    DeclareWindow(id, clientRect, function, title, style, skin, forceRectOnLayout != 0, false, value);
}

void GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int id, const Rectf* clientRect, ScriptingObject* function,
                                            ScriptingObject* content, ScriptingObject* style, ScriptingObject* skin,
                                            Rectf* value)
{
    // A modal window has no force flag of its own: its rectangle is forced on layout every time.
    DeclareWindow(id, clientRect, function, content, style, skin, true, true, value);
}

void GUI_CUSTOM_INTERNAL_CALL_DragWindow(const Rectf* position)
{
    if (GUIState* state = FindCurrentGUIState())
        IMGUI::DragWindow(*state, *position);
}

void GUI_CUSTOM_BringWindowToFront(int id)
{
    if (GUIState* state = FindCurrentGUIState())
        IMGUI::BringWindowToFront(*state, id);
}

void GUI_CUSTOM_BringWindowToBack(int id)
{
    if (GUIState* state = FindCurrentGUIState())
        IMGUI::BringWindowToBack(*state, id);
}

void GUI_CUSTOM_FocusWindow(int id)
{
    if (GUIState* state = FindCurrentGUIState())
        IMGUI::FocusWindow(*state, id);
}

void GUI_CUSTOM_UnfocusWindow()
{
    // Goes through FocusWindow with -1 standing for no window, so it shares the check for a
    // missing GUI state.
    GUI_CUSTOM_FocusWindow(-1);
}

// Inside OnGUI: the clip stack is already set up, and the modal window is the manager's.
void GUI_CUSTOM_Internal_BeginWindows()
{
    if (GUIState* state = FindCurrentGUIState())
        IMGUI::BeginWindows(*state, false, true);
}

void GUI_CUSTOM_Internal_EndWindows()
{
    // Closes what Internal_BeginWindows opened. Both find the state for themselves and do nothing
    // without one.
    if (GUIState* state = FindCurrentGUIState())
        IMGUI::EndWindows(*state, true);
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect(int id, Rectf* value)
{
    // value is written on both paths, so the script never reads an unset rectangle.
    GUIState* state = FindCurrentGUIState();
    *value = state != nullptr ? IMGUI::GetWindowRect(*state, id) : Rectf();
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int id, const Rectf* rect)
{
    if (GUIState* state = FindCurrentGUIState())
        IMGUI::MoveWindowFromLayout(*state, id, *rect);
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_GetWindowsBounds(Rectf* value)
{
    GUIState* state = FindCurrentGUIState();
    *value = state != nullptr ? IMGUI::GetWindowsBounds(*state) : Rectf();
}

// One row of the registration table: the full script name and the address of its body.
struct GUIWindowInternalCall
{
    const char* name;
    const void* function;
};

// Joins the literals at compile time: "GUI" and "FocusWindow" give "VuzerAroved.GUI::FocusWindow".
// The cast drops the body's signature, so the compiler cannot check it against the script
// declaration; parameter types and order have to be kept in step by hand.
#define DERUD_GUI_WINDOW_ICALL(klass, member, body) {"VuzerAroved." klass "::" member, reinterpret_cast<const void*>(&body)}

// A body that has no row here is not registered by this table and cannot be reached from script
// through it.
const GUIWindowInternalCall kGUIWindowInternalCalls[] = {
    DERUD_GUI_WINDOW_ICALL("GUI", "INTERNAL_CALL_DoWindow", GUI_CUSTOM_INTERNAL_CALL_DoWindow),
    DERUD_GUI_WINDOW_ICALL("GUI", "INTERNAL_CALL_DoModalWindow", GUI_CUSTOM_INTERNAL_CALL_DoModalWindow),
    DERUD_GUI_WINDOW_ICALL("GUI", "INTERNAL_CALL_DragWindow", GUI_CUSTOM_INTERNAL_CALL_DragWindow),
    DERUD_GUI_WINDOW_ICALL("GUI", "BringWindowToFront", GUI_CUSTOM_BringWindowToFront),
    DERUD_GUI_WINDOW_ICALL("GUI", "BringWindowToBack", GUI_CUSTOM_BringWindowToBack),
    DERUD_GUI_WINDOW_ICALL("GUI", "FocusWindow", GUI_CUSTOM_FocusWindow),
    DERUD_GUI_WINDOW_ICALL("GUI", "UnfocusWindow", GUI_CUSTOM_UnfocusWindow),
    DERUD_GUI_WINDOW_ICALL("GUI", "Internal_BeginWindows", GUI_CUSTOM_Internal_BeginWindows),
    DERUD_GUI_WINDOW_ICALL("GUI", "Internal_EndWindows", GUI_CUSTOM_Internal_EndWindows),
    DERUD_GUI_WINDOW_ICALL("GUILayoutUtility", "INTERNAL_CALL_Internal_GetWindowRect",
                           GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect),
    DERUD_GUI_WINDOW_ICALL("GUILayoutUtility", "INTERNAL_CALL_Internal_MoveWindow",
                           GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow),
    DERUD_GUI_WINDOW_ICALL("GUILayoutUtility", "INTERNAL_CALL_GetWindowsBounds",
                           GUILayoutUtility_CUSTOM_INTERNAL_CALL_GetWindowsBounds),
};

#undef DERUD_GUI_WINDOW_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGUIWindowBindings()
{
    for (const GUIWindowInternalCall& call : kGUIWindowInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}
// Constructed during static initialisation, which hands the register function over without any
// caller naming it; everything here has internal linkage.
InternalCallRegistration sGUIWindowBindingsRegistration(&RegisterGUIWindowBindings);
}
