/*
 * Keeps the windows of a display as a list ordered front to back, plus one slot for a modal
 * window, and tracks which window has the focus. In a layout pass BeginLayout clears the marks,
 * DoWindow sets them again for declared windows, and EndLayout drops the unmarked ones and repairs
 * focus and order. A mouse press uses that order to find, focus and raise a window. Dragging
 * changes a window's rectangle directly and flags it, so that the next declaration does not
 * overwrite the move.
 */
#include "Runtime/IMGUI/GUIWindowState.h"

#include <algorithm>
#include <limits>

#include "Runtime/IMGUI/GUIEventFilter.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Logging/LogAssert.h"

namespace IMGUI
{
namespace
{
// Where the drag began, shared by all windows (one mouse drags one window at a time): the mouse
// relative to the window's corner in absolute coordinates, and the window's size.
Vector2f gDragStartPos;
Vector2f gDragStartSize;

// The matrix's 2 x 2 part and translation applied to a point of the plane.
Vector2f Apply2D(const Matrix4x4f& m, const Vector2f& p)
{
    // With a scale of 2 and a translation of (10, 0), the point (3, 4) becomes (16, 8).
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

// The right and bottom edges are outside, so windows that touch do not both claim a point on their
// shared edge. An empty rectangle contains nothing.
bool Contains(const RectT<float>& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// Whether the mouse lies in the window as that window sees it: the clip state under the
// window's matrix places the mouse in the coordinates of the group or scroll view the windows
// are declared in (`copy` is the event the clip state recomputes). A matrix without inverse sees
// nothing under the mouse.
bool ContainsMouse(GUIState& state, InputEvent& copy, const GUIWindow& window)
{
    Matrix4x4f inverse = window.m_Matrix;
    if (!inverse.Invert_Full())
        return false;
    // This leaves the window's matrix in the clip state; FindWindowUnderMouse restores the earlier
    // one after its search.
    state.m_GUIClipState.SetMatrix(copy, window.m_Matrix);
    return Contains(window.m_Position, copy.mousePosition);
}
}

// DoWindow only records a window and OnGUI runs it separately, so the state of the declaration is
// copied here for ApplyCapturedState and SetMatrix to put back.
void GUIWindowState::Capture(const GUIState& state, GUIWindow& window)
{
    window.m_Color = state.m_OnGUIState.m_Color;
    window.m_BackgroundColor = state.m_OnGUIState.m_BackgroundColor;
    window.m_ContentColor = state.m_OnGUIState.m_ContentColor;
    window.m_Enabled = state.m_OnGUIState.m_Enabled;
    window.m_Matrix = state.m_GUIClipState.GetMatrix();
}

// The new window has depth -1 while sorted windows start at 0, so the next sort puts it in front.
// The list holds owning pointers, so the returned pointer survives growth and sorting.
GUIWindow* GUIWindowState::AddWindow(int id)
{
    m_Windows.push_back(std::make_unique<GUIWindow>());
    m_Windows.back()->m_ID = id;
    m_LayersChanged = true;
    return m_Windows.back().get();
}

// The modal slot's rules: the modal window of this id is reused, a listed window moves into an
// empty slot, and a second modal window is refused (a brand-new one) or stays ordinary (a listed
// one).
GUIWindow* GUIWindowState::DoModalWindow(int id, GUIWindow* listed, bool& refused)
{
    refused = false;
    if (m_ModalWindow != nullptr && m_ModalWindow->m_ID == id)
        return m_ModalWindow.get();
    if (m_ModalWindow != nullptr && listed == nullptr)
    {
        DebugStringToFile("You cannot show two modal windows at once", 0, "Runtime/IMGUI/GUIWindows", __LINE__, kLogModeError);
        refused = true;
        return nullptr;
    }
    if (listed == nullptr)
    {
        m_ModalWindow = std::make_unique<GUIWindow>();
        m_ModalWindow->m_ID = id;
        return m_ModalWindow.get();
    }
    if (m_ModalWindow != nullptr)
    {
        ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
        return listed;
    }
    // The search always succeeds, because listed came from this same list. The moved-out entry is
    // null and has to be erased at once, since the other loops dereference each entry.
    auto it = std::find_if(m_Windows.begin(), m_Windows.end(), [&](const auto& w) { return w.get() == listed; });
    m_ModalWindow = std::move(*it);
    m_Windows.erase(it);
    m_LayersChanged = true;
    return m_ModalWindow.get();
}

RectT<float> GUIWindowState::DoWindow(const GUIState& state, int id, const RectT<float>& clientRect,
                                      bool forceRectOnLayout, bool isModal, const GUIContent& title,
                                      const GUIWindowScriptObjects& objects)
{
    if (m_CurrentWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        return RectT<float>();
    }
    GUIWindow* listed = FindListedWindow(id);

    GUIWindow* window = nullptr;
    if (isModal)
    {
        bool refused = false;
        window = DoModalWindow(id, listed, refused);
        if (refused)
            return clientRect;
    }
    else
    {
        // FindWindow also looks in the modal slot: declaring the modal window without the modal
        // flag updates it there and does not add a second window with its id.
        window = listed != nullptr ? listed : FindWindow(id);
        if (window == nullptr)
            window = AddWindow(id);
    }

    // After a drag from x 10 to x 25 a script may still pass 10. The flag makes this one
    // declaration keep 25 and return it to the script; the declaration after that takes the
    // rectangle it is given.
    if (window->m_Moved)
        window->m_Moved = false;
    else
        window->m_Position = clientRect;
    window->m_Title = title;
    window->HoldScriptingObjects(objects);
    window->m_Used = true;
    window->m_ForceRect = forceRectOnLayout;
    Capture(state, *window);
    return window->m_Position;
}

void GUIWindowState::SortWindows()
{
    // Stable, so windows of equal depth, such as several new ones at -1, keep their order of
    // declaration. Renumbering then closes gaps: depths 0, 1, -1 put the third window first and
    // become 0, 1, 2.
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
                     [](const auto& a, const auto& b) { return a->m_Depth < b->m_Depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->m_Depth = (int)i;
    m_LayersChanged = false;
}

GUIWindow* GUIWindowState::FindListedWindow(int id) const
{
    for (const auto& window : m_Windows)
        if (window->m_ID == id)
            return window.get();
    return nullptr;
}

// Beyond every other depth and beyond 0 (-1 and 1 in an empty list), on the front or back side.
void GUIWindowState::MoveToEnd(int id, bool front)
{
    // Only listed windows have a place in the order; for the modal window or an unknown id nothing
    // happens.
    GUIWindow* target = FindListedWindow(id);
    if (target == nullptr)
        return;
    int extreme = 0;
    for (const auto& window : m_Windows)
        extreme = front ? std::min(extreme, window->m_Depth) : std::max(extreme, window->m_Depth);
    target->m_Depth = front ? extreme - 1 : extreme + 1;
    m_LayersChanged = true;
}

void GUIWindowState::BringWindowToFront(int id)
{
    MoveToEnd(id, true);
}

void GUIWindowState::BringWindowToBack(int id)
{
    MoveToEnd(id, false);
}

void GUIWindowState::FocusWindow(int id)
{
    // While a modal window exists, no other window can take the focus this way.
    if (m_ModalWindow != nullptr && m_ModalWindow->m_ID != id)
        return;
    m_FocusedWindow = id;
}

GUIWindow* GUIWindowState::FindWindow(int id)
{
    if (GUIWindow* listed = FindListedWindow(id))
        return listed;
    if (m_ModalWindow != nullptr && m_ModalWindow->m_ID == id)
        return m_ModalWindow.get();
    return nullptr;
}

GUIWindow* GUIWindowState::GetFocusedWindow()
{
    return m_FocusedWindow == -1 ? nullptr : FindWindow(m_FocusedWindow);
}

RectT<float> GUIWindowState::GetWindowRect(int id)
{
    const GUIWindow* window = FindWindow(id);
    return window != nullptr ? window->m_Position : RectT<float>();
}

void GUIWindowState::MoveWindowFromLayout(int id, const RectT<float>& rect)
{
    GUIWindow* window = FindWindow(id);
    // An unchanged rectangle must not set the moved flag, or the next declaration's rectangle
    // would be ignored for no reason.
    if (window == nullptr || window->m_Position == rect)
        return;
    window->m_Position = rect;
    window->m_Moved = true;
}

RectT<float> GUIWindowState::GetWindowsBounds() const
{
    // Any window replaces these start values, so the bounds have a meaning only with at least one
    // window. Windows spanning x 0 to 50 and 40 to 100 give x 0 and width 100.
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest(), maxY = std::numeric_limits<float>::lowest();
    auto add = [&](const GUIWindow& window) {
        const RectT<float>& r = window.m_Position;
        minX = std::min(minX, r.x);
        minY = std::min(minY, r.y);
        maxX = std::max(maxX, r.x + r.width);
        maxY = std::max(maxY, r.y + r.height);
    };
    for (const auto& window : m_Windows)
        add(*window);
    if (m_ModalWindow != nullptr)
        add(*m_ModalWindow);
    return RectT<float>(minX, minY, maxX - minX, maxY - minY);
}

void GUIWindowState::BeginLayout(bool ignoreModal)
{
    for (const auto& window : m_Windows)
        window->m_Used = false;
    // With ignoreModal the modal window keeps its mark here and its slot in EndLayout, so a pass
    // that does not declare it cannot drop it.
    if (!ignoreModal && m_ModalWindow != nullptr)
        m_ModalWindow->m_Used = false;
}

void GUIWindowState::EndLayout(bool ignoreModal)
{
    const size_t before = m_Windows.size();
    m_Windows.erase(std::remove_if(m_Windows.begin(), m_Windows.end(), [](const auto& w) { return !w->m_Used; }),
                    m_Windows.end());
    if (m_Windows.size() != before)
        m_LayersChanged = true;
    if (!ignoreModal && m_ModalWindow != nullptr && !m_ModalWindow->m_Used)
        m_ModalWindow.reset();
    // Checked after the removals, because the focus may have belonged to a window that was just
    // dropped.
    if (FindWindow(m_FocusedWindow) == nullptr)
        m_FocusedWindow = -1;
    if (m_LayersChanged)
        SortWindows();
}

GUIWindow* GUIWindowState::FindWindowUnderMouse(GUIState& state)
{
    // Each SetMatrix call recomputes the mouse position of the event it is given; working on a
    // copy leaves the real event untouched.
    InputEvent copy = *state.m_CurrentEvent;
    const Matrix4x4f matrix = state.m_GUIClipState.GetMatrix();
    GUIWindow* found = nullptr;
    if (m_ModalWindow != nullptr && ContainsMouse(state, copy, *m_ModalWindow))
        found = m_ModalWindow.get();
    // The list runs front to back, so the first hit is the topmost window. This needs a sorted
    // list, which is why MouseDown sorts before it searches.
    for (size_t i = 0; found == nullptr && i < m_Windows.size(); ++i)
        if (ContainsMouse(state, copy, *m_Windows[i]))
            found = m_Windows[i].get();
    // The matrix the pass had, so what runs next (a window, the painting) starts from it.
    state.m_GUIClipState.SetMatrix(copy, matrix);
    return found;
}

GUIWindow* GUIWindowState::MouseDown(GUIState& state, GUIWindow* modal)
{
    if (m_LayersChanged)
        SortWindows();
    // A press outside every window therefore also takes the focus away.
    m_FocusedWindow = -1;
    // A modal window that is passed in gets the press even when the mouse is outside it.
    GUIWindow* target = modal != nullptr ? modal : FindWindowUnderMouse(state);
    if (target == nullptr)
        return nullptr;
    // Ahead of every listed window, since the sorted depths start at 0: raising the last of 0, 1,
    // 2 gives 0, 1, -1, and the sort makes it the first.
    target->m_Depth = -1;
    m_FocusedWindow = target->m_ID;
    SortWindows();
    return target;
}

void GUIWindowState::ReleaseScriptingObjects()
{
    for (const auto& window : m_Windows)
        window->ReleaseScriptingObjects();
    if (m_ModalWindow != nullptr)
        m_ModalWindow->ReleaseScriptingObjects();
}

void GUIWindowState::DragWindow(GUIState& state, const RectT<float>& dragRect)
{
    GUIWindow* window = m_CurrentWindow;
    if (window == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    InputEvent& event = *state.m_CurrentEvent;
    // Requested for every event type, because control ids depend on the calls being the same in
    // each pass.
    const int id = state.GetControlID(0, kFocusPassive);
    int& hot = state.m_EternalGUIState->m_HotControl;
    const Vector2f absoluteMouse = state.m_GUIClipState.GetAbsoluteMousePosition();
    switch (GetEventTypeForControl(state, event, id))
    {
        case kMouseDown:
            if (!Contains(dragRect, event.mousePosition))
                return;
            hot = id;
            // For an identity matrix, a corner at (100, 50) and the mouse at (110, 55) store (10,
            // 5); when the mouse reaches (130, 60) the corner becomes (120, 55).
            gDragStartPos = absoluteMouse - Apply2D(window->m_Matrix, Vector2f(window->m_Position.x, window->m_Position.y));
            gDragStartSize = Vector2f(window->m_Position.width, window->m_Position.height);
            event.type = kUsed;
            return;
        case kMouseDrag:
        {
            // Only the control that took the press moves the window, and it keeps doing so when
            // the mouse leaves dragRect.
            if (hot != id)
                return;
            Matrix4x4f inverse = window->m_Matrix;
            if (!inverse.Invert_Full())
                return;
            // Back from absolute coordinates into those of the window's matrix: under a scale of
            // 2, a mouse move of 20 shifts the rectangle by 10.
            const Vector2f corner = Apply2D(inverse, absoluteMouse - gDragStartPos);
            // The size comes from the press, so a size changed in the meantime does not survive
            // the next drag step.
            window->m_Position = RectT<float>(corner.x, corner.y, gDragStartSize.x, gDragStartSize.y);
            window->m_Moved = true;
            event.type = kUsed;
            return;
        }
        case kMouseUp:
            if (hot != id)
                return;
            // Gives up the hot control, so later drag events no longer match this id and the
            // window stays where it is.
            hot = 0;
            event.type = kUsed;
            return;
        default:
            return;
    }
}
}
