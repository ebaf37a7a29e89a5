/*
 * Runs the window part of a GUI event around the behaviours' own OnGUI calls. BeginWindows sorts
 * the windows, picks at most one target for the event and runs it; EndWindows later paints the
 * windows on a repaint, or closes the layout pass that BeginWindows opened and lays them out.
 * RepaintModalWindow comes last, because EndWindows leaves the modal window unpainted and its
 * script objects held. The remaining functions fetch the display's GUIWindowState and forward to
 * it.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include <memory>

#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Logging/LogAssert.h"

namespace IMGUI
{
namespace
{
// Event types (beyond the mouse's) that go to the window under the pointer.
constexpr int kPointerTypesUnderMouse[] = {6, 9, 10, 15};

// What a window's OnGUI changes in the GUI state and a pass puts back.
struct GUIStatePropertiesCache
{
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    bool enabled;
};

// Copies by value, so nothing a window function does to the GUI state can reach the saved set.
GUIStatePropertiesCache CacheGUIStateProperties(const GUIState& state)
{
    const OnGUIState& s = state.m_OnGUIState;
    return GUIStatePropertiesCache{state.m_GUIClipState.GetMatrix(), s.m_Color, s.m_BackgroundColor, s.m_ContentColor,
                                   s.m_Enabled};
}

void RestoreGUIStateProperties(GUIState& state, const GUIStatePropertiesCache& cache)
{
    OnGUIState& s = state.m_OnGUIState;
    s.m_Color = cache.color;
    s.m_BackgroundColor = cache.backgroundColor;
    s.m_ContentColor = cache.contentColor;
    s.m_Enabled = cache.enabled;
    // The matrix goes back through the clip state together with the event, so the current event
    // must still be set when this runs.
    state.m_GUIClipState.SetMatrix(*state.m_CurrentEvent, cache.matrix);
}

bool GoesUnderMouse(int type)
{
    for (int t : kPointerTypesUnderMouse)
        if (t == type)
            return true;
    return false;
}

GUIWindow* UnderMouse(GUIState& state, GUIWindowState& windows)
{
    return windows.FindWindowUnderMouse(state);
}

// The window the event goes to, or null; a layout starts the windows' layout pass, a repaint sets
// the hover look of what lies behind them.
GUIWindow* ChooseTarget(GUIState& state, GUIWindowState& windows, GUIWindow* modal, bool ignoreModal)
{
    const int type = state.m_CurrentEvent->type;
    const bool hot = state.m_EternalGUIState->m_HotControl != 0;
    switch (type)
    {
        case kMouseDown:
            // A pass that ignores the modal window clicks through to the window under the mouse.
            return windows.MouseDown(state, modal);
        case kMouseUp:
        case kMouseMove:
        case kMouseDrag:
            if (modal != nullptr)
                return modal;
            // While a control holds the mouse, the focused window keeps getting the events even
            // when the pointer has left it: a press in window 3 focuses it, and the drag still
            // goes to 3 while over window 5. If the press hit no window, focus was dropped, so
            // this gives null and the behaviours get the drag.
            return hot ? windows.GetFocusedWindow() : UnderMouse(state, windows);
        case kRepaint:
            // Asks the state and not `modal`, so a modal window this pass ignores still turns off
            // the hover look behind it.
            state.m_EternalGUIState->m_AllowHover =
                windows.GetModalWindow() == nullptr && UnderMouse(state, windows) == nullptr;
            // No window runs yet: EndWindows paints them after the behaviours, so that they cover
            // what the behaviours draw.
            return nullptr;
        case kLayout:
            windows.BeginLayout(ignoreModal);
            // The windows are laid out in EndWindows, once the behaviours have declared them
            // again.
            return nullptr;
        default:
            if (GoesUnderMouse(type))
                return modal != nullptr ? modal : UnderMouse(state, windows);
            // Events not tied to the pointer, such as keys, follow the focus.
            return modal != nullptr ? modal : windows.GetFocusedWindow();
    }
}

// Behind a modal window nothing reacts to the mouse-down and wheel, nor to mouse events no
// control holds.
void IgnoreBehindModal(GUIState& state)
{
    InputEvent& event = *state.m_CurrentEvent;
    // Read after the target window has run, so a control that let go of the mouse in that window's
    // function no longer counts as holding it.
    const bool hot = state.m_EternalGUIState->m_HotControl != 0;
    const bool freeMouse = (event.type == kMouseUp || event.type == kMouseMove || event.type == kMouseDrag) && !hot;
    // Types not named here pass through unchanged, including an event the modal window has already
    // used.
    if (freeMouse || event.type == kMouseDown || event.type == kScrollWheel)
        event.type = kIgnore;
}

void PaintWindows(GUIState& state, GUIWindowState& windows, bool ignoreModal)
{
    GUIWindow* modal = windows.GetModalWindow();
    // Looked up once, before any window function runs. With a modal window the search is skipped,
    // since the loop then gives the hover look to none.
    GUIWindow* hover = modal != nullptr ? modal : UnderMouse(state, windows);
    const auto& list = windows.GetWindows();
    // Back to front: the front window paints last, on top. The list may not change meanwhile
    // (window functions cannot declare windows), so indices stay valid.
    for (size_t i = list.size(); i-- > 0;)
    {
        state.m_EternalGUIState->m_AllowHover = list[i].get() == hover && modal == nullptr;
        list[i]->OnGUI(state, windows);
    }
    // Sets the flag for whatever is drawn next: off only when a modal window counts in this pass.
    // RepaintModalWindow turns it on again for that window.
    state.m_EternalGUIState->m_AllowHover = !(modal != nullptr && !ignoreModal);
}

void LayOutWindows(GUIState& state, GUIWindowState& windows, bool ignoreModal)
{
    // Must come first: it destroys the undeclared windows, so their functions do not run again,
    // and it may destroy the modal window, whose pointer is therefore fetched only afterwards.
    windows.EndLayout(ignoreModal);
    if (!ignoreModal)
        if (GUIWindow* modal = windows.GetModalWindow())
            modal->OnGUI(state, windows);
    const auto& list = windows.GetWindows();
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->OnGUI(state, windows);
}
}

// Null until the display's first DoWindow; callers must check.
GUIWindowState* GetWindowState(GUIState& state)
{
    return state.m_MultiFrameGUIState.m_Windows.get();
}

bool HasModalWindow(GUIState& state)
{
    const GUIWindowState* windows = GetWindowState(state);
    return windows != nullptr && windows->GetModalWindow() != nullptr;
}

// The one place that creates the window state, so a GUI without windows never allocates it. On the
// first layout BeginWindows finds no state and returns, a behaviour's DoWindow creates it, and
// EndWindows of the same event already lays the new window out.
RectT<float> DoWindow(GUIState& state, int id, const RectT<float>& clientRect, const GUIWindowScriptObjects& objects,
                      const GUIContent& title, bool forceRectOnLayout, bool isModal)
{
    std::unique_ptr<GUIWindowState>& windows = state.m_MultiFrameGUIState.m_Windows;
    if (windows == nullptr)
        windows = std::make_unique<GUIWindowState>();
    return windows->DoWindow(state, id, clientRect, forceRectOnLayout, isModal, title, objects);
}

void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow)
{
    GUIWindowState* windows = GetWindowState(state);
    if (windows == nullptr)
        return;
    // From here on an ignored modal window is null, so it neither receives the event nor blocks it
    // for the others.
    GUIWindow* modal = ignoreModalWindow ? nullptr : windows->GetModalWindow();
    const GUIStatePropertiesCache cache = CacheGUIStateProperties(state);
    InputEvent& event = *state.m_CurrentEvent;
    if (setupClipping)
        state.m_GUIClipState.BeginOnGUI(event);
    // The search for the front-most window under the mouse relies on the list order, so sorting
    // has to precede the choice of target.
    if (windows->NeedsSorting())
        windows->SortWindows();

    if (GUIWindow* target = ChooseTarget(state, *windows, modal, ignoreModalWindow))
        target->OnGUI(state, *windows);
    // Only after the target has run: done earlier, this would turn the modal window's own
    // mouse-down into an ignored event.
    if (modal != nullptr)
        IgnoreBehindModal(state);

    // Undone in reverse order: the properties go back while the pass's clipping is still open,
    // then EndOnGUI closes it.
    RestoreGUIStateProperties(state, cache);
    if (setupClipping)
        state.m_GUIClipState.EndOnGUI(event);
}

void EndWindows(GUIState& state, bool ignoreModalWindow)
{
    GUIWindowState* windows = GetWindowState(state);
    if (windows == nullptr)
        return;
    const GUIStatePropertiesCache cache = CacheGUIStateProperties(state);
    // Kept from before the window functions run, since they can change the event's type and the
    // release below must go by the type the pass started with.
    const int type = state.m_CurrentEvent->type;
    if (type == kRepaint)
        PaintWindows(state, *windows, ignoreModalWindow);
    else if (type == kLayout)
        LayOutWindows(state, *windows, ignoreModalWindow);
    RestoreGUIStateProperties(state, cache);
    // A modal window still to be painted needs its script objects, so the release is left to
    // RepaintModalWindow.
    const bool modalPending = windows->GetModalWindow() != nullptr && !ignoreModalWindow;
    if (type != kLayout && !modalPending)
        windows->ReleaseScriptingObjects();
}

void RepaintModalWindow(GUIState& state)
{
    GUIWindowState* windows = GetWindowState(state);
    if (windows == nullptr)
        return;
    const int type = state.m_CurrentEvent->type;
    if (type == kRepaint)
    {
        // EndWindows left the hover look off because of the modal window; its own controls need it
        // on.
        state.m_EternalGUIState->m_AllowHover = true;
        if (GUIWindow* modal = windows->GetModalWindow())
        {
            const GUIStatePropertiesCache cache = CacheGUIStateProperties(state);
            modal->OnGUI(state, *windows);
            RestoreGUIStateProperties(state, cache);
        }
    }
    // Runs for every event but a layout, even when nothing was painted, and so makes up for the
    // release EndWindows put off.
    if (type != kLayout)
        windows->ReleaseScriptingObjects();
}

void DragWindow(GUIState& state, const RectT<float>& dragRect)
{
    GUIWindowState* windows = GetWindowState(state);
    if (windows == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    windows->DragWindow(state, dragRect);
}

RectT<float> GetWindowRect(GUIState& state, int id)
{
    GUIWindowState* windows = GetWindowState(state);
    // An id no window has gives the same zero rectangle as a missing state, so callers cannot tell
    // the two apart.
    return windows != nullptr ? windows->GetWindowRect(id) : RectT<float>();
}

void MoveWindowFromLayout(GUIState& state, int id, const RectT<float>& rect)
{
    if (GUIWindowState* windows = GetWindowState(state))
        windows->MoveWindowFromLayout(id, rect);
}

RectT<float> GetWindowsBounds(GUIState& state)
{
    GUIWindowState* windows = GetWindowState(state);
    return windows != nullptr ? windows->GetWindowsBounds() : RectT<float>();
}

void BringWindowToFront(GUIState& state, int id)
{
    if (GUIWindowState* windows = GetWindowState(state))
        windows->BringWindowToFront(id);
}

void BringWindowToBack(GUIState& state, int id)
{
    if (GUIWindowState* windows = GetWindowState(state))
        windows->BringWindowToBack(id);
}

void FocusWindow(GUIState& state, int id)
{
    if (GUIWindowState* windows = GetWindowState(state))
        windows->FocusWindow(id);
}

GUIWindow* GetFocusedWindow(GUIState& state)
{
    GUIWindowState* windows = GetWindowState(state);
    return windows != nullptr ? windows->GetFocusedWindow() : nullptr;
}
}
