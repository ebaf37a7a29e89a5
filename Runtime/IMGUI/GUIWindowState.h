#pragma once

#include <memory>
#include <vector>

#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/Math/Vector2.h"

class GUIState;

namespace IMGUI
{
// The windows of one display: declared by GUI.Window (or GUI.ModalWindow) during OnGUI, kept
// sorted front first, one of them focused, at most one modal (kept apart from the list). A layout
// pass marks every window unused; the windows it did not declare again are destroyed at its end.
// A mouse-down focuses and raises the window under the mouse (the modal one first) and drops
// focus when it hits none. Main thread.
class GUIWindowState
{
public:
    // Registers the window or finds it again and returns its rectangle: the stored one after a
    // move, else clientRect. Refused with its message (and a zero rectangle) inside another
    // window's function; a second modal window is refused with its message and gets clientRect.
    // The title is copied and the script objects are held until the end of the event.
    RectT<float> DoWindow(const GUIState& state, int id, const RectT<float>& clientRect, bool forceRectOnLayout,
                          bool isModal, const GUIContent& title = GUIContent(),
                          const GUIWindowScriptObjects& objects = GUIWindowScriptObjects());

    // Ascending depth, then depths renumbered 0, 1, 2, ...
    void SortWindows();
    // Neither touches the modal window or an id no window has.
    void BringWindowToFront(int id);
    void BringWindowToBack(int id);
    // -1 unfocuses; refused while a modal window with another id exists.
    void FocusWindow(int id);
    GUIWindow* GetFocusedWindow();
    // The list first, then the modal slot; null when no window has the id.
    GUIWindow* FindWindow(int id);
    // Zero when no window has the id.
    RectT<float> GetWindowRect(int id);
    void MoveWindowFromLayout(int id, const RectT<float>& rect);
    // The union of every window's rectangle (the modal one included).
    RectT<float> GetWindowsBounds() const;

    // The layout pass: every window unused at its start (the modal one unless ignored); at its
    // end the undeclared ones are destroyed and a focus on a destroyed window is dropped.
    void BeginLayout(bool ignoreModal);
    void EndLayout(bool ignoreModal);
    // The modal window if the current event's mouse lies in it, else the front-most window
    // containing it; null for none. Each window sees the mouse as the clip state puts it under
    // that window's matrix, in the group or scroll view the pass runs in (the clip state's matrix
    // is the pass's again afterwards; the event is not touched).
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    // A mouse-down: focus is dropped, then `modal` (the modal window, null when the pass ignores
    // it) or else the one under the mouse is raised and focused. Returns the window the event goes
    // to, or null.
    GUIWindow* MouseDown(GUIState& state, GUIWindow* modal);
    // Every window lets go of its script objects (the end of an event).
    void ReleaseScriptingObjects();
    bool NeedsSorting() const { return m_LayersChanged; }

    // Called from the running window's function with a rectangle in window coordinates: a press in
    // it takes the mouse, a drag moves the window by the mouse (keeping its size; the script's
    // next rectangle is ignored once), the release gives the mouse back; each uses the event.
    // Outside a window function it logs its message and does nothing.
    void DragWindow(GUIState& state, const RectT<float>& dragRect);

    const std::vector<std::unique_ptr<GUIWindow>>& GetWindows() const { return m_Windows; }
    GUIWindow* GetModalWindow() const { return m_ModalWindow.get(); }
    int GetFocusedWindowID() const { return m_FocusedWindow; }

    GUIWindow* m_CurrentWindow = nullptr; // the window whose function runs, or null

private:
    GUIWindow* DoModalWindow(int id, GUIWindow* listed, bool& refused);
    GUIWindow* AddWindow(int id);
    GUIWindow* FindListedWindow(int id) const;
    void MoveToEnd(int id, bool front);
    static void Capture(const GUIState& state, GUIWindow& window);

    std::vector<std::unique_ptr<GUIWindow>> m_Windows; // front first once sorted
    int m_FocusedWindow = -1;
    bool m_LayersChanged = false;
    std::unique_ptr<GUIWindow> m_ModalWindow;
};
}
