#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/Tests/InputTestSupport.h"

using namespace inputtest;

namespace
{
InputEvent MakeEvent(int type, int display = 0, float x = 0.0f)
{
    InputEvent event;
    event.Init(display);
    event.type = type;
    event.mousePosition = Vector2f(x, 0.0f);
    return event;
}

class GUIEventManagerTest : public ::testing::Test
{
protected:
    LogCapture m_Log;
    GUIEventManager m_Queue;
};
}

TEST(InputEvent, InitGivesAnEmptyEventOfTheDisplay)
{
    InputEvent event;
    event.type = InputEvent::kMouseDrag;
    event.button = 2;
    event.clickCount = 3;
    event.pressure = 0.5f;
    event.keycode = 32;
    event.SetCommandName("Copy");
    event.Init(4);
    EXPECT_EQ(InputEvent::kIgnore, event.type);
    EXPECT_EQ(0, event.button);
    EXPECT_EQ(0, event.clickCount);
    EXPECT_EQ(0.0f, event.pressure);
    EXPECT_EQ(0, event.keycode);
    EXPECT_EQ(0, event.character);
    EXPECT_EQ(nullptr, event.GetCommandName());
    EXPECT_EQ(4, event.displayIndex);
}

TEST(InputEvent, CopiesOwnTheirCommandName)
{
    std::vector<InputEvent> copies;
    {
        InputEvent source = MakeEvent(14);
        source.SetCommandName("SelectAll");
        InputEvent copy(source);
        EXPECT_NE(source.GetCommandName(), copy.GetCommandName());
        copies.push_back(copy);
        InputEvent assigned = MakeEvent(1);
        assigned.SetCommandName("an older, longer name");
        assigned = source;
        copies.push_back(assigned);
    }
    for (const InputEvent& copy : copies)
    {
        ASSERT_NE(nullptr, copy.GetCommandName());
        EXPECT_STREQ("SelectAll", copy.GetCommandName());
        EXPECT_EQ(14, copy.type);
    }
    // No command name copies as null; self-assignment keeps the name.
    InputEvent plain = MakeEvent(4);
    InputEvent plainCopy(plain);
    EXPECT_EQ(nullptr, plainCopy.GetCommandName());
    InputEvent& self = copies[0];
    self = copies[0];
    EXPECT_STREQ("SelectAll", self.GetCommandName());
}

TEST_F(GUIEventManagerTest, EmptyAndNeverQueuedTypesAreDropped)
{
    InputEvent fresh;
    fresh.Init(0);
    m_Queue.QueueEvent(fresh);
    m_Queue.QueueEvent(MakeEvent(16));
    EXPECT_EQ(0, m_Queue.GetEventCount());
    m_Queue.QueueEvent(MakeEvent(InputEvent::kUsed));
    EXPECT_EQ(1, m_Queue.GetEventCount());
}

TEST_F(GUIEventManagerTest, PopsInQueueOrder)
{
    const int types[] = {InputEvent::kMouseDown, InputEvent::kMouseMove, InputEvent::kMouseDrag, InputEvent::kMouseUp, 4};
    for (int type : types)
        m_Queue.QueueEvent(MakeEvent(type));
    ASSERT_EQ(5, m_Queue.GetEventCount());
    InputEvent out;
    for (int type : types)
    {
        ASSERT_TRUE(m_Queue.PopEvent(out));
        EXPECT_EQ(type, out.type);
    }
    EXPECT_EQ(0, m_Queue.GetEventCount());
    // Empty: false, and `out` keeps what it had.
    out.SetCommandName("kept");
    EXPECT_FALSE(m_Queue.PopEvent(out));
    EXPECT_EQ(4, out.type);
    EXPECT_STREQ("kept", out.GetCommandName());
}

TEST_F(GUIEventManagerTest, PoppedEventKeepsItsCommandNameAfterTheQueueLetsGo)
{
    InputEvent command = MakeEvent(14);
    command.SetCommandName("Paste");
    m_Queue.QueueEvent(command);
    command.SetCommandName("changed after queueing");
    InputEvent out;
    ASSERT_TRUE(m_Queue.PopEvent(out));
    m_Queue.ClearEvents();
    EXPECT_STREQ("Paste", out.GetCommandName());
}

TEST_F(GUIEventManagerTest, LastEventForDisplaySearchesFromTheBack)
{
    m_Queue.QueueEvent(MakeEvent(InputEvent::kMouseDown, 1, 1.0f));
    m_Queue.QueueEvent(MakeEvent(InputEvent::kMouseMove, 1, 2.0f));
    m_Queue.QueueEvent(MakeEvent(InputEvent::kMouseDown, 0, 3.0f));
    m_Queue.QueueEvent(MakeEvent(InputEvent::kMouseUp, 0, 4.0f));
    const InputEvent* display1 = m_Queue.GetLastEventForDisplay(1);
    ASSERT_NE(nullptr, display1);
    EXPECT_EQ(2.0f, display1->mousePosition.x);
    const InputEvent* display0 = m_Queue.GetLastEventForDisplay(0);
    ASSERT_NE(nullptr, display0);
    EXPECT_EQ(4.0f, display0->mousePosition.x);
    EXPECT_EQ(nullptr, m_Queue.GetLastEventForDisplay(2));
}

TEST_F(GUIEventManagerTest, RemovingAnEventMovesTheLaterOnesUp)
{
    for (int i = 0; i < 4; ++i)
        m_Queue.QueueEvent(MakeEvent(InputEvent::kMouseDown, 0, (float)i));
    m_Queue.RemoveEventAtIndex(0);
    ASSERT_EQ(3, m_Queue.GetEventCount());
    EXPECT_EQ(1.0f, m_Queue.GetEventAtIndex(0).mousePosition.x);
    m_Queue.RemoveEventAtIndex(1);
    EXPECT_EQ(1.0f, m_Queue.GetEventAtIndex(0).mousePosition.x);
    EXPECT_EQ(3.0f, m_Queue.GetEventAtIndex(1).mousePosition.x);
}

TEST_F(GUIEventManagerTest, TheGuiRemovesUsedEventsHighestIndexFirst)
{
    // What the immediate-mode GUI does each frame: skip moves, dispatch the rest, remember which
    // became used, remove those from the back so the remembered indices stay valid.
    const int types[] = {InputEvent::kMouseMove, InputEvent::kMouseDown, 4, InputEvent::kMouseMove, InputEvent::kMouseUp};
    for (int i = 0; i < 5; ++i)
        m_Queue.QueueEvent(MakeEvent(types[i], 0, (float)i));
    std::vector<int> used;
    for (int i = 0; i < m_Queue.GetEventCount(); ++i)
    {
        InputEvent event = m_Queue.GetEventAtIndex(i);
        if (event.type == InputEvent::kMouseMove)
            continue;
        if (event.type != 4)   // the GUI "uses" mouse buttons, not this key
            used.push_back(i);
    }
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        m_Queue.RemoveEventAtIndex(*it);
    ASSERT_EQ(3, m_Queue.GetEventCount());
    EXPECT_EQ(0.0f, m_Queue.GetEventAtIndex(0).mousePosition.x);
    EXPECT_EQ(2.0f, m_Queue.GetEventAtIndex(1).mousePosition.x);
    EXPECT_EQ(3.0f, m_Queue.GetEventAtIndex(2).mousePosition.x);
}

TEST_F(GUIEventManagerTest, OutOfRangeIndicesAreReportedNotFollowed)
{
    m_Queue.QueueEvent(MakeEvent(InputEvent::kMouseDown));
    const int bad[] = {-1, 1, 1000};
    for (int index : bad)
    {
        m_Log.Clear();
        EXPECT_EQ(InputEvent::kIgnore, m_Queue.GetEventAtIndex(index).type) << index;
        m_Queue.RemoveEventAtIndex(index);
        EXPECT_EQ(2, m_Log.Count("index out of range")) << index;
    }
    EXPECT_EQ(1, m_Queue.GetEventCount());
}

TEST_F(GUIEventManagerTest, ClearedEventsAreGoneNextFrame)
{
    for (int i = 0; i < 3; ++i)
        m_Queue.QueueEvent(MakeEvent(InputEvent::kMouseDrag));
    InputEvent out;
    m_Queue.PopEvent(out);
    m_Queue.ClearEvents();   // end of frame
    EXPECT_EQ(0, m_Queue.GetEventCount());
    EXPECT_FALSE(m_Queue.PopEvent(out));
    EXPECT_EQ(nullptr, m_Queue.GetLastEventForDisplay(0));
}

TEST(GUIEventManagerGlobal, ExistsFromStaticInitialisation)
{
    GUIEventManager& queue = GetGUIEventManager();
    EXPECT_EQ(&queue, &GetGUIEventManager());
    queue.ClearEvents();
    queue.QueueEvent(MakeEvent(InputEvent::kMouseDown));
    EXPECT_EQ(1, GetGUIEventManager().GetEventCount());
    queue.ClearEvents();
}
