#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TouchMouseSimulation.h"

using namespace inputtest;

namespace
{
// A published touch at (x, y), pixels from the bottom left; phase 3 (ended) counts as published
// but not active.
PlatformTouch At(float x, float y, int tapCount = 1, int phase = 0, int type = 0)
{
    PlatformTouch touch;
    touch.position = Vector2f(x, y);
    touch.tapCount = tapCount;
    touch.phase = phase;
    touch.type = type;
    return touch;
}

class TouchMouseSimulationTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        m_Input = &MakeInputManager();
        m_Simulation = std::make_unique<TouchMouseSimulation>(*m_Input, m_Events);
        m_Simulation->SetScreenHeight(600.0f);
    }

    InputManager& Input() { return *m_Input; }

    // One frame of published touches, then the input manager's axes, as the frame runs them.
    void Touches(std::vector<PlatformTouch> touches, float deltaTime = 0.1f)
    {
        int active = 0;
        for (const PlatformTouch& t : touches)
            active += t.phase != 3 && t.phase != 4 ? 1 : 0;
        Input().InputEndFrame();
        m_Events.ClearEvents();
        m_Simulation->SimulateMouseInput(0, touches.data(), (int)touches.size(), active);
        Input().ProcessInput(deltaTime);
    }

    std::vector<InputEvent> Events() const
    {
        std::vector<InputEvent> events;
        for (int i = 0; i < m_Events.GetEventCount(); ++i)
            events.push_back(m_Events.GetEventAtIndex(i));
        return events;
    }

    InputManager* m_Input = nullptr;
    GUIEventManager m_Events;
    std::unique_ptr<TouchMouseSimulation> m_Simulation;
};
}

TEST_F(TouchMouseSimulationTest, FirstTouchMovesFromTheOriginPressesMouseZeroAndQueuesADown)
{
    Touches({At(100.0f, 200.0f)});
    EXPECT_TRUE(Input().GetKeyDown(323));
    EXPECT_TRUE(Input().GetButtonDown("Fire1"));
    EXPECT_FALSE(Input().GetKey(324));
    // The previous average starts at (0, 0), so the first touch is a move too.
    EXPECT_EQ(100.0f, Input().GetMouseDelta().x);
    EXPECT_EQ(200.0f, Input().GetMouseDelta().y);
    const std::vector<InputEvent> events = Events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseMove, events[0].type);   // button 0 was not down before
    EXPECT_EQ(InputEvent::kMouseDown, events[1].type);
    EXPECT_EQ(0, events[1].button);
    EXPECT_EQ(100.0f, events[1].mousePosition.x);
    EXPECT_EQ(400.0f, events[1].mousePosition.y);   // measured from the top
    EXPECT_EQ(1.0f, events[1].pressure);
    EXPECT_EQ(1, events[1].clickCount);
    EXPECT_EQ(0, events[1].displayIndex);
}

TEST_F(TouchMouseSimulationTest, MovingFingerDragsAndDrivesMouseAxes)
{
    Touches({At(100.0f, 100.0f)});
    Touches({At(130.0f, 90.0f)});
    EXPECT_EQ(30.0f, Input().GetMouseDelta().x);
    EXPECT_EQ(-10.0f, Input().GetMouseDelta().y);
    EXPECT_FLOAT_EQ(3.0f, Input().GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(-1.0f, Input().GetAxis("Mouse Y"));
    EXPECT_TRUE(Input().GetButton("Fire1"));
    EXPECT_FALSE(Input().GetButtonDown("Fire1"));
    const std::vector<InputEvent> events = Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDrag, events[0].type);
    EXPECT_EQ(0, events[0].button);
    EXPECT_EQ(30.0f, events[0].delta.x);
    EXPECT_EQ(510.0f, events[0].mousePosition.y);
}

TEST_F(TouchMouseSimulationTest, LiftingTheFingerQueuesUpAndAnUpAtTheLargestFloat)
{
    Touches({At(10.0f, 20.0f, 2)});
    // The frame of the end still publishes the touch (inactive): the position stays.
    Touches({At(10.0f, 20.0f, 2, 3)});
    EXPECT_TRUE(Input().GetKeyUp(323));
    EXPECT_TRUE(Input().GetButtonUp("Fire1"));
    const std::vector<InputEvent> events = Events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseUp, events[0].type);
    EXPECT_EQ(10.0f, events[0].mousePosition.x);
    EXPECT_EQ(InputEvent::kMouseUp, events[1].type);
    EXPECT_EQ(0, events[1].button);
    EXPECT_EQ(3.40282347e+38f, events[1].mousePosition.x);
    EXPECT_EQ(3.40282347e+38f, events[1].mousePosition.y);
    EXPECT_EQ(TouchMouseSimulation::kReleasedPointerPosition, events[1].mousePosition.x);
    // The second is a fresh event: none of the finger's pressure, taps or movement.
    EXPECT_EQ(1.0f, events[0].pressure);
    EXPECT_EQ(1, events[0].clickCount);
    EXPECT_EQ(0.0f, events[1].pressure);
    EXPECT_EQ(0, events[1].clickCount);
    EXPECT_EQ(0.0f, events[1].delta.x);
    EXPECT_EQ(0.0f, events[1].delta.y);
    EXPECT_EQ(events[0].displayIndex, events[1].displayIndex);
    // With nothing published the input manager is left alone.
    Touches({});
    EXPECT_EQ(10.0f, Input().GetMousePosition().x);
    EXPECT_EQ(0, m_Events.GetEventCount());
    EXPECT_FALSE(Input().GetKey(323));
}

TEST_F(TouchMouseSimulationTest, MoreFingersPressMoreButtonsAtTheirAverage)
{
    Touches({At(100.0f, 100.0f, 1), At(200.0f, 200.0f, 3)});
    EXPECT_TRUE(Input().GetKey(323));
    EXPECT_TRUE(Input().GetKey(324));
    EXPECT_FALSE(Input().GetKey(325));
    EXPECT_TRUE(Input().GetButtonDown("Fire2"));
    EXPECT_EQ(150.0f, Input().GetMousePosition().x);
    const std::vector<InputEvent> events = Events();
    ASSERT_EQ(3u, events.size());   // move from the origin, then the two downs
    EXPECT_EQ(0, events[1].button);
    EXPECT_EQ(1, events[2].button);
    EXPECT_EQ(3, events[2].clickCount);   // the largest tap count
    Touches({At(100.0f, 100.0f), At(200.0f, 200.0f), At(300.0f, 0.0f)});
    EXPECT_TRUE(Input().GetKeyDown(325));
    // Only the first two buttons produce events; the position moved, so one drag of button 1.
    const std::vector<InputEvent> more = Events();
    ASSERT_EQ(1u, more.size());
    EXPECT_EQ(InputEvent::kMouseDrag, more[0].type);
    EXPECT_EQ(1, more[0].button);
}

TEST_F(TouchMouseSimulationTest, IndirectTouchesMoveNothingButCountInTheAverage)
{
    Touches({At(100.0f, 100.0f), At(500.0f, 500.0f, 1, 0, 1)});
    EXPECT_EQ(50.0f, Input().GetMousePosition().x);
}

// The flag gates the three button keys only: position, delta and GUI events follow the touches.
TEST_F(TouchMouseSimulationTest, WithSimulationOffOnlyTheButtonKeysStayAlone)
{
    Input().SetSimulateMouseWithTouches(false);
    Touches({At(5.0f, 5.0f)});
    EXPECT_FALSE(Input().GetAnyKey());
    EXPECT_EQ(5.0f, Input().GetMousePosition().x);
    ASSERT_EQ(2, m_Events.GetEventCount());
    EXPECT_EQ(InputEvent::kMouseDown, m_Events.GetEventAtIndex(1).type);
    Touches({At(5.0f, 5.0f, 1, 3)});
    EXPECT_FALSE(Input().GetAnyKey());
    EXPECT_EQ(2, m_Events.GetEventCount());   // up, and up far away
    // Switched on while nothing is down: nothing is released that was never pressed.
    Input().SetSimulateMouseWithTouches(true);
    Touches({});
    EXPECT_FALSE(Input().GetKeyUp(323));
}

TEST_F(TouchMouseSimulationTest, ScrollIsZeroedAndAnIdleFrameQueuesNothing)
{
    Touches({At(0.0f, 0.0f)});
    Input().SetMouseScrollDelta(Vector2f(0.0f, 5.0f));
    Touches({At(0.0f, 0.0f)});
    EXPECT_EQ(0.0f, Input().GetMouseScrollDelta().y);
    EXPECT_EQ(0, m_Events.GetEventCount());
}
