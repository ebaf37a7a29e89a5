/*
 * Runs one window for the current event: the GUI state captured at its declaration is put back,
 * the background is drawn in a repaint, and the window function runs inside the window's own clip
 * and control ids. Afterwards the surrounding state is unwound, also when the function threw. The
 * function, skin and style are reached through garbage collector handles that each declaration
 * replaces. The call itself goes through a replaceable runner, by default the script delegate.
 */
#include "Runtime/IMGUI/GUIWindow.h"

#include "Runtime/IMGUI/BehaviourOnGUICall.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIRectMath.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindowState.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace IMGUI
{
namespace
{
// The old handle is freed before it is overwritten; a window declared again would otherwise leak a
// handle and keep its old object alive.
void Replace(ScriptingGCHandle& handle, ScriptingObject* object)
{
    scripting_gchandle_free(handle);
    handle = scripting_gchandle_new(object);
}

void Free(ScriptingGCHandle& handle)
{
    scripting_gchandle_free(handle);
    // Zeroed so that a later release, such as the destructor's after an explicit one, does not
    // free the same handle twice.
    handle = 0;
}

// GUI.CallWindowDelegate (function, id, skin, forceRect, width, height, style); a window without
// a function (or without the script side) runs nothing.
ScriptingException* CallWindowDelegate(GUIState&, GUIWindow& window)
{
    const IMGUIScriptingClasses* classes = FindIMGUIScriptingClasses();
    if (window.GetFunction() == nullptr || classes == nullptr || !classes->guiCallWindowDelegate)
        return nullptr;
    ScriptingInvocation invocation(classes->guiCallWindowDelegate);
    invocation.arguments.AddObject(window.GetFunction());
    invocation.arguments.AddInt(window.m_ID);
    invocation.arguments.AddObject(window.GetSkin());
    invocation.arguments.AddInt(window.m_ForceRect ? 1 : 0);
    invocation.arguments.AddFloat(window.m_Position.width);
    invocation.arguments.AddFloat(window.m_Position.height);
    invocation.arguments.AddObject(window.GetStyle());
    // The exception goes back to OnGUI, which decides about logging; logging here as well would
    // also report the GUI's exit request.
    invocation.logCaughtException = false;
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
    return exception;
}

// Never null, since the setter turns null into the script call; OnGUI therefore calls it
// unchecked.
GUIWindowFunctionRunner gRunner = &CallWindowDelegate;

void ApplyCapturedState(GUIState& state, const GUIWindow& window)
{
    state.m_OnGUIState.m_Color = window.m_Color;
    state.m_OnGUIState.m_BackgroundColor = window.m_BackgroundColor;
    state.m_OnGUIState.m_ContentColor = window.m_ContentColor;
    state.m_OnGUIState.m_Enabled = window.m_Enabled;
}
}

void SetGUIWindowFunctionRunner(GUIWindowFunctionRunner runner)
{
    gRunner = runner != nullptr ? runner : &CallWindowDelegate;
}

GUIWindow::~GUIWindow()
{
    // Covers a window destroyed while it still holds handles, for example one dropped at the end
    // of a layout.
    ReleaseScriptingObjects();
}

void GUIWindow::HoldScriptingObjects(const GUIWindowScriptObjects& objects)
{
    Replace(m_Delegate, objects.function);
    Replace(m_Skin, objects.skin);
    Replace(m_Style, objects.style);
}

void GUIWindow::ReleaseScriptingObjects()
{
    Free(m_Delegate);
    Free(m_Skin);
    Free(m_Style);
}

ScriptingObject* GUIWindow::GetFunction() const
{
    return scripting_gchandle_get_target(m_Delegate);
}

ScriptingObject* GUIWindow::GetSkin() const
{
    return scripting_gchandle_get_target(m_Skin);
}

ScriptingObject* GUIWindow::GetStyle() const
{
    return scripting_gchandle_get_target(m_Style);
}

void GUIWindow::OnGUI(GUIState& state, GUIWindowState& windows)
{
    InputEvent& event = *state.m_CurrentEvent;
    ApplyCapturedState(state, *this);
    // Has to come before the mouse test below: it recomputes the event's mouse position under the
    // window's matrix, the coordinates m_Position is in.
    state.m_GUIClipState.SetMatrix(event, m_Matrix);
    // While this is set, DoWindow refuses nested declarations and DragWindow knows which window to
    // move.
    windows.m_CurrentWindow = this;
    const bool focused = windows.GetFocusedWindowID() == m_ID;
    const bool mouseInside = RectContains(m_Position, event.mousePosition);

    if (event.type == kRepaint)
    {
        if (mouseInside)
            state.m_MouseUsed = true;
        // A window without a style gets no background, but its function still runs.
        if (GUIStyle* style = ScriptingObjectWithIntPtrField<GUIStyle>(GetStyle()).GetPtr())
            style->Draw(state, m_Position, m_Title, mouseInside, false, focused, false);
    }

    // Taken before the push, so the unwinding also removes the window's own clip: a count of 2
    // becomes 3 with the push and 5 if the function leaves two groups open, and three pops return
    // it to 2.
    const int clipCount = state.m_GUIClipState.GetCount();
    state.m_GUIClipState.Push(event, m_Position, Vector2f(0, 0), Vector2f(0, 0), false);
    ObjectGUIState* saved = state.m_ObjectGUIState;
    const bool savedHighlight = state.m_OnGUIState.m_ShowKeyboardControl;
    // A window pass inside a behaviour's OnGUI leaves that behaviour's GUI depth as it set it.
    const int savedDepth = state.m_OnGUIState.m_Depth;
    state.BeginOnGUI(m_ObjectGUIState);
    // BeginOnGUI resets the tints: the window's own come back on top.
    ApplyCapturedState(state, *this);
    state.m_OnGUIState.m_ShowKeyboardControl = focused;

    if (ScriptingException* exception = gRunner(state, *this))
    {
        // True means the exception was the GUI's own exit request, which is not an error. Either
        // way control goes on to the unwinding below.
        if (!EndScriptGUIFromException(exception, 0))
            Scripting::LogException(exception, 0, "");
    }

    state.EndOnGUI();
    state.m_ObjectGUIState = saved;
    // Down to the depth before the window's own clip: a function that threw may have left groups open.
    while (state.m_GUIClipState.GetCount() > clipCount)
        state.m_GUIClipState.Pop(event);
    windows.m_CurrentWindow = nullptr;
    state.m_OnGUIState.m_ShowKeyboardControl = savedHighlight;
    state.m_OnGUIState.m_Depth = savedDepth;
}
}
