/*
 * Drives a set of GUI windows through declaration, sorting, focus, layout passes and dragging
 * without running a script's window function. The tests declare windows by id, place the mouse
 * through the current event of display 0, and read back order, focus, rectangles and logged
 * errors. Ordinary windows are kept in a sorted list, while a modal one sits in a slot of its own,
 * so Order does not show it. Order and focus carry over from step to step, which makes the
 * sequence of calls within a test matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindowState.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using IMGUI::GUIWindow;
using IMGUI::GUIWindowState;

namespace
{
// The tests count these messages in the log, so a change to the wording logged by the window code
// has to be made here too.
const char* const kTwoModal = "You cannot show two modal windows at once";
const char* const kNested = "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.";

class GUIWindowStateTest : public ::testing::Test
{
protected:
    void SetUp() override { InitGUIState(0); }
    void TearDown() override
    {
        CleanupGUIState(0);
        CleanupGlobalGUIState();
    }

    GUIState& State() { return GetSpecificGUIState(0); }
    // Hands back the rectangle DoWindow returns, which can differ from the one passed in: after a
    // move it is the moved one, and for a window refused inside another's function it is empty.
    RectT<float> Declare(int id, const RectT<float>& rect, bool modal = false)
    {
        return m_Windows.DoWindow(State(), id, rect, false, modal);
    }
    // The ids front to back.
    std::vector<int> Order()
    {
        std::vector<int> ids;
        for (const auto& window : m_Windows.GetWindows())
            ids.push_back(window->m_ID);
        return ids;
    }
    void LayoutPass(const std::vector<int>& declared)
    {
        // The ids are declared again at the rectangles they already have, so nothing moves. Modal
        // is not asked for, yet a window already in the modal slot stays there.
        m_Windows.BeginLayout(false);
        for (int id : declared)
            Declare(id, m_Windows.GetWindowRect(id));
        m_Windows.EndLayout(false);
    }

    // One event of the given type at the mouse position, sent to the window's function that
    // calls DragWindow with the rectangle; the type the event is left with.
    int DragEvent(GUIWindow& window, int type, const Vector2f& mouse, const RectT<float>& dragRect)
    {
        // A reference to the state's own event, so the type returned at the end shows whether
        // DragWindow used it.
        InputEvent& event = *State().m_CurrentEvent;
        event.type = type;
        event.mousePosition = mouse;
        State().m_GUIClipState.BeginOnGUI(event);
        // The window's own state is passed for each event, so what the mouse down leaves in it is
        // there for the drag and the mouse up.
        State().BeginOnGUI(window.m_ObjectGUIState);
        // DragWindow moves the current window and logs an error when there is none. It is cleared
        // again afterwards because declarations are refused while it is set.
        m_Windows.m_CurrentWindow = &window;
        m_Windows.DragWindow(State(), dragRect);
        m_Windows.m_CurrentWindow = nullptr;
        State().EndOnGUI();
        State().m_GUIClipState.EndOnGUI(event);
        return event.type;
    }

    // The current event's mouse at `mouse`, the clip state at the start of a pass.
    void MouseAt(const Vector2f& mouse)
    {
        InputEvent& event = *State().m_CurrentEvent;
        event.mousePosition = mouse;
        event.delta = Vector2f(0, 0);
        State().m_GUIClipState.BeginOnGUI(event);
    }

    GUIWindowState m_Windows;
};

TEST_F(GUIWindowStateTest, NewWindowsSortInFrontAndFrontOrBackMovesThem)
{
    Declare(1, RectT<float>(0, 0, 100, 100));
    // Sorting between the declarations settles window 1 before 2 arrives; the newcomer then goes
    // in front.
    m_Windows.SortWindows();
    Declare(2, RectT<float>(50, 50, 100, 100));
    m_Windows.SortWindows();
    EXPECT_EQ((std::vector<int>{2, 1}), Order());
    m_Windows.BringWindowToFront(1);
    m_Windows.SortWindows();
    EXPECT_EQ((std::vector<int>{1, 2}), Order());
    m_Windows.BringWindowToBack(1);
    m_Windows.BringWindowToBack(99); // no such window: nothing
    m_Windows.SortWindows();
    EXPECT_EQ((std::vector<int>{2, 1}), Order());
    // After sorting, the depths count up from 0 at the front, whatever the calls above did to
    // them.
    EXPECT_EQ(0, m_Windows.GetWindows()[0]->m_Depth);
    EXPECT_EQ(1, m_Windows.GetWindows()[1]->m_Depth);
}

TEST_F(GUIWindowStateTest, AMouseDownRaisesAndFocusesTheWindowUnderItOrDropsFocus)
{
    Declare(1, RectT<float>(0, 0, 100, 100));
    Declare(2, RectT<float>(50, 50, 100, 100));
    m_Windows.SortWindows(); // 2 in front of 1

    const struct
    {
        Vector2f mouse;
        int target; // 0: none
        std::vector<int> order;
    } rows[] = {
        {{10, 10}, 1, {1, 2}},   // the visible part of the back window: raised and focused
        {{120, 120}, 2, {2, 1}}, // only 2 there
        {{75, 75}, 2, {2, 1}},   // both there: the front one
        {{300, 300}, 0, {2, 1}}, // outside every window: focus dropped, order kept
    };
    // The rows build on each other: the order one leaves is where the next starts. The first puts
    // 1 in front, so the second has to bring 2 back.
    for (const auto& row : rows)
    {
        MouseAt(row.mouse);
        // No SortWindows call follows, so MouseDown itself has to leave the list in its new order.
        GUIWindow* target = m_Windows.MouseDown(State(), nullptr);
        EXPECT_EQ(row.target, target != nullptr ? target->m_ID : 0) << row.mouse.x;
        // The focused id is -1 when no window has focus; the table writes that case as 0.
        EXPECT_EQ(row.target == 0 ? -1 : row.target, m_Windows.GetFocusedWindowID()) << row.mouse.x;
        EXPECT_EQ(row.order, Order()) << row.mouse.x;
    }
}

TEST_F(GUIWindowStateTest, TheWindowUnderTheMouseIsFoundThroughItsOwnMatrix)
{
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 1) = 2.0f;
    State().m_GUIClipState.SetMatrix(*State().m_CurrentEvent, scale);
    Declare(1, RectT<float>(0, 0, 50, 50)); // covers 0 to 100 on the screen
    // The window keeps the matrix it was declared under, so the lookup must still work after the
    // current one is back to identity. The mouse at 90 becomes 45 in the window's units, inside
    // its 50, while 110 becomes 55 and misses.
    State().m_GUIClipState.SetMatrix(*State().m_CurrentEvent, Matrix4x4f::identity);
    MouseAt(Vector2f(90, 90));
    EXPECT_NE(nullptr, m_Windows.FindWindowUnderMouse(State()));
    MouseAt(Vector2f(110, 10));
    EXPECT_EQ(nullptr, m_Windows.FindWindowUnderMouse(State()));
}

// Windows run inside a group are declared, and drawn, in the group's coordinates: the mouse is
// tested there too. The event and the pass's matrix are left as they were.
TEST_F(GUIWindowStateTest, WindowsInAGroupAreFoundWhereTheGroupPutsThem)
{
    Declare(1, RectT<float>(10, 10, 100, 100));
    const struct
    {
        Vector2f mouse;
        bool found;
    } rows[] = {
        {{250, 250}, true},  // the window's place on the screen
        {{50, 50}, false},   // its rectangle taken as screen coordinates
    };
    for (const auto& row : rows)
    {
        MouseAt(row.mouse);
        InputEvent& event = *State().m_CurrentEvent;
        // The group starts at (200, 200), so a mouse at 250 becomes 50, inside the window's 10 to
        // 110, while 50 becomes -150 and misses.
        State().m_GUIClipState.Push(event, RectT<float>(200, 200, 400, 400), Vector2f(0, 0), Vector2f(0, 0), false);
        // Read after the push, so the comparison below catches a lookup that converts the event's
        // mouse and does not put it back.
        const Vector2f inGroup = event.mousePosition;
        EXPECT_EQ(row.found, m_Windows.FindWindowUnderMouse(State()) != nullptr) << row.mouse.x;
        EXPECT_EQ(inGroup, event.mousePosition);
        State().m_GUIClipState.Pop(event);
    }
}

TEST_F(GUIWindowStateTest, TheModalWindowTakesEveryMouseDownAndASecondOneIsRefused)
{
    Declare(1, RectT<float>(0, 0, 100, 100));
    Declare(5, RectT<float>(200, 200, 50, 50), true);
    ScopedLogCapture log;
    const RectT<float> asked(10, 10, 20, 20);
    // The slot holds one modal window. Window 6 is new, so it is not created at all, not even as
    // an ordinary window; one that is already listed stays in the list instead, as the next test
    // shows.
    EXPECT_EQ(asked, Declare(6, asked, true)) << "refused: the rectangle comes back unchanged";
    EXPECT_EQ(1, log.Count(kTwoModal));
    EXPECT_EQ(nullptr, m_Windows.FindWindow(6));

    MouseAt(Vector2f(10, 10)); // over window 1
    // The modal window passed in becomes the target although the mouse is far outside its
    // rectangle.
    GUIWindow* target = m_Windows.MouseDown(State(), m_Windows.GetModalWindow());
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(5, target->m_ID);
    m_Windows.FocusWindow(1);
    EXPECT_EQ(5, m_Windows.GetFocusedWindowID()) << "focus stays on the modal window";

    // The same modal window declared again is the one kept.
    Declare(5, RectT<float>(210, 210, 50, 50), true);
    EXPECT_EQ(RectT<float>(210, 210, 50, 50), m_Windows.GetWindowRect(5));
    EXPECT_EQ(1, log.Count(kTwoModal));
}

TEST_F(GUIWindowStateTest, AListedWindowAskedAsModalMovesIntoAnEmptySlotOnly)
{
    Declare(1, RectT<float>(0, 0, 10, 10));
    Declare(2, RectT<float>(0, 0, 10, 10));
    // Window 1 leaves the list as it enters the slot, so it is not found in both.
    Declare(1, RectT<float>(0, 0, 10, 10), true);
    ASSERT_NE(nullptr, m_Windows.GetModalWindow());
    EXPECT_EQ(1, m_Windows.GetModalWindow()->m_ID);
    EXPECT_EQ((std::vector<int>{2}), Order());

    ScopedLogCapture log;
    // The slot is taken, so the request is dropped, with a different message from the one a new
    // window gets.
    Declare(2, RectT<float>(0, 0, 10, 10), true);
    EXPECT_EQ(1, log.Count("Attempting to show modal windows at once; the newer windows will not be modal"));
    EXPECT_EQ((std::vector<int>{2}), Order()) << "it stays an ordinary window";
}

TEST_F(GUIWindowStateTest, ALayoutPassDestroysTheWindowsItDidNotDeclareAndTheirFocus)
{
    Declare(1, RectT<float>(0, 0, 10, 10));
    Declare(2, RectT<float>(20, 0, 10, 10));
    Declare(3, RectT<float>(40, 0, 10, 10), true);
    m_Windows.FocusWindow(3);
    LayoutPass({1, 2, 3});
    EXPECT_EQ(2u, m_Windows.GetWindows().size());
    ASSERT_NE(nullptr, m_Windows.GetModalWindow());

    // A declaration outside the layout pass (a repaint) does not save a window.
    m_Windows.BeginLayout(false);
    // Windows 1 and 3 are left out of this pass and go at EndLayout; being declared in the pass
    // before does not help them. Window 3 held the focus, so that is dropped too.
    Declare(2, RectT<float>(20, 0, 10, 10));
    m_Windows.EndLayout(false);
    EXPECT_EQ((std::vector<int>{2}), Order());
    EXPECT_EQ(nullptr, m_Windows.GetModalWindow());
    EXPECT_EQ(-1, m_Windows.GetFocusedWindowID()) << "the focused window is gone";
}

TEST_F(GUIWindowStateTest, AMovedWindowKeepsItsRectangleForOneDeclaration)
{
    Declare(1, RectT<float>(0, 0, 10, 10));
    // The move makes the next declaration return the moved rectangle and ignore its own; the one
    // after that is followed again. Without this, a script that still passes the old rectangle
    // would undo the move at once.
    m_Windows.MoveWindowFromLayout(1, RectT<float>(5, 5, 10, 10));
    EXPECT_EQ(RectT<float>(5, 5, 10, 10), Declare(1, RectT<float>(0, 0, 10, 10)));
    EXPECT_EQ(RectT<float>(0, 0, 10, 10), Declare(1, RectT<float>(0, 0, 10, 10)));
    // An id without a window gives an empty rectangle.
    EXPECT_EQ(RectT<float>(), m_Windows.GetWindowRect(42));
}

TEST_F(GUIWindowStateTest, BoundsAreTheUnionOfAllWindowsAndAWindowInsideAFunctionIsRefused)
{
    Declare(1, RectT<float>(0, 0, 10, 10));
    Declare(2, RectT<float>(20, 5, 10, 10));
    Declare(3, RectT<float>(-5, 30, 10, 10), true);
    // The modal window counts too: x runs from -5 to 30 and y from 0 to 40, which makes 35 x 40.
    EXPECT_EQ(RectT<float>(-5, 0, 35, 40), m_Windows.GetWindowsBounds());

    // Setting the current window stands in for running inside its function. The refusal returns an
    // empty rectangle, unlike that of a second modal window, which returns the one asked for.
    m_Windows.m_CurrentWindow = m_Windows.FindWindow(1);
    ScopedLogCapture log;
    EXPECT_EQ(RectT<float>(), Declare(4, RectT<float>(1, 1, 1, 1)));
    EXPECT_EQ(1, log.Count(kNested));
    EXPECT_EQ(nullptr, m_Windows.FindWindow(4));
    m_Windows.m_CurrentWindow = nullptr;
}

TEST_F(GUIWindowStateTest, DraggingMovesTheWindowByTheMouseKeepingItsSize)
{
    Declare(1, RectT<float>(10, 10, 100, 50));
    GUIWindow& window = *m_Windows.FindWindow(1);
    const RectT<float> titleBar(10, 10, 100, 20);
    const int hotBefore = State().m_EternalGUIState->m_HotControl;

    EXPECT_EQ(IMGUI::kMouseDown, DragEvent(window, IMGUI::kMouseDown, Vector2f(200, 200), titleBar)) << "outside: not taken";
    // (15, 15) lies inside the title bar, so this press uses the event and takes the hot control.
    EXPECT_EQ(IMGUI::kUsed, DragEvent(window, IMGUI::kMouseDown, Vector2f(15, 15), titleBar));
    EXPECT_NE(hotBefore, State().m_EternalGUIState->m_HotControl);
    // The mouse has moved by (30, 20) since the press, so (10, 10) becomes (40, 30). The point
    // lies below the title bar, which ends at 30: once the drag has begun, the mouse may leave the
    // rectangle.
    EXPECT_EQ(IMGUI::kUsed, DragEvent(window, IMGUI::kMouseDrag, Vector2f(45, 35), titleBar));
    EXPECT_EQ(RectT<float>(40, 30, 100, 50), m_Windows.GetWindowRect(1));
    EXPECT_EQ(IMGUI::kUsed, DragEvent(window, IMGUI::kMouseUp, Vector2f(45, 35), titleBar));
    // Letting go releases the hot control; 0 stands for none.
    EXPECT_EQ(0, State().m_EternalGUIState->m_HotControl);

    // The script's rectangle is ignored once after the move.
    EXPECT_EQ(RectT<float>(40, 30, 100, 50), Declare(1, RectT<float>(10, 10, 100, 50)));
    EXPECT_EQ(RectT<float>(10, 10, 100, 50), Declare(1, RectT<float>(10, 10, 100, 50)));

    ScopedLogCapture log;
    // DragEvent has cleared the current window, so this call has nothing to move and logs the
    // error.
    m_Windows.DragWindow(State(), titleBar);
    EXPECT_EQ(1, log.Count("Dragwindow can only be called within a window callback"));
}
}
