#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TouchMouseSimulation.h"

using namespace inputtest;

namespace
{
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

    // One frame of touches, then the input manager's axes, as the frame runs them.
    void Touches(std::vector<SimulatedTouch> touches, float deltaTime = 0.1f)
    {
        Input().InputEndFrame();
        m_Events.ClearEvents();
        m_Simulation->SimulateMouseInput(0, touches.data(), (int)touches.size());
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

TEST_F(TouchMouseSimulationTest, FirstTouchPressesMouseZeroAndQueuesADown)
{
    Input().SetMousePosition(Vector2f(100.0f, 200.0f));
    Touches({{Vector2f(100.0f, 200.0f), 1}});
    EXPECT_TRUE(Input().GetKeyDown(323));
    EXPECT_TRUE(Input().GetButtonDown("Fire1"));
    EXPECT_FALSE(Input().GetKey(324));
    const std::vector<InputEvent> events = Events();
    ASSERT_EQ(1u, events.size());   // no movement: no move event
    EXPECT_EQ(InputEvent::kMouseDown, events[0].type);
    EXPECT_EQ(0, events[0].button);
    EXPECT_EQ(100.0f, events[0].mousePosition.x);
    EXPECT_EQ(400.0f, events[0].mousePosition.y);   // measured from the top
    EXPECT_EQ(1.0f, events[0].pressure);
    EXPECT_EQ(1, events[0].clickCount);
    EXPECT_EQ(0, events[0].displayIndex);
}

TEST_F(TouchMouseSimulationTest, MovingFingerDragsAndDrivesMouseAxes)
{
    Input().SetMousePosition(Vector2f(100.0f, 100.0f));
    Touches({{Vector2f(100.0f, 100.0f), 1}});
    Touches({{Vector2f(130.0f, 90.0f), 1}});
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

TEST_F(TouchMouseSimulationTest, LiftingTheFingerQueuesUpAndAnUpFarAway)
{
    Input().SetMousePosition(Vector2f(10.0f, 20.0f));
    Touches({{Vector2f(10.0f, 20.0f), 2}});
    Touches({});
    EXPECT_TRUE(Input().GetKeyUp(323));
    EXPECT_TRUE(Input().GetButtonUp("Fire1"));
    const std::vector<InputEvent> events = Events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseUp, events[0].type);
    EXPECT_EQ(10.0f, events[0].mousePosition.x);
    EXPECT_EQ(InputEvent::kMouseUp, events[1].type);
    EXPECT_EQ(0, events[1].button);
    EXPECT_EQ(TouchMouseSimulation::kReleasedPointerPosition, events[1].mousePosition.x);
    EXPECT_EQ(TouchMouseSimulation::kReleasedPointerPosition, events[1].mousePosition.y);
    // The position stays where the finger was.
    EXPECT_EQ(10.0f, Input().GetMousePosition().x);
}

TEST_F(TouchMouseSimulationTest, MoreFingersPressMoreButtonsAtTheirAverage)
{
    Input().SetMousePosition(Vector2f(150.0f, 150.0f));
    Touches({{Vector2f(100.0f, 100.0f), 1}, {Vector2f(200.0f, 200.0f), 3}});
    EXPECT_TRUE(Input().GetKey(323));
    EXPECT_TRUE(Input().GetKey(324));
    EXPECT_FALSE(Input().GetKey(325));
    EXPECT_TRUE(Input().GetButtonDown("Fire2"));
    EXPECT_EQ(150.0f, Input().GetMousePosition().x);
    const std::vector<InputEvent> events = Events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(0, events[0].button);
    EXPECT_EQ(1, events[1].button);
    EXPECT_EQ(3, events[1].clickCount);   // the largest tap count
    Touches({{Vector2f(100.0f, 100.0f), 1}, {Vector2f(200.0f, 200.0f), 1}, {Vector2f(300.0f, 0.0f), 1}});
    EXPECT_TRUE(Input().GetKeyDown(325));
    // Only the first two buttons produce events; the position moved, so a drag comes first.
    const std::vector<InputEvent> more = Events();
    ASSERT_EQ(1u, more.size());
    EXPECT_EQ(InputEvent::kMouseDrag, more[0].type);
}

TEST_F(TouchMouseSimulationTest, NothingHappensWhenSimulationIsOff)
{
    Input().SetSimulateMouseWithTouches(false);
    Touches({{Vector2f(5.0f, 5.0f), 1}});
    EXPECT_FALSE(Input().GetAnyKey());
    EXPECT_EQ(0, m_Events.GetEventCount());
    EXPECT_EQ(0.0f, Input().GetMousePosition().x);
}

TEST_F(TouchMouseSimulationTest, ScrollIsZeroedAndAnIdleFrameQueuesNothing)
{
    Input().SetMouseScrollDelta(Vector2f(0.0f, 5.0f));
    Touches({});
    EXPECT_EQ(0.0f, Input().GetMouseScrollDelta().y);
    EXPECT_EQ(0, m_Events.GetEventCount());
    EXPECT_FALSE(Input().GetAnyKey());
}
