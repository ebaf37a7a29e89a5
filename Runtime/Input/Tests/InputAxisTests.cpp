#include <gtest/gtest.h>

#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/Tests/InputTestSupport.h"

using namespace inputtest;

namespace
{
// Axes advanced against a private manager, with the frame delta given by the test.
class InputAxisTest : public ObjectModelTest
{
protected:
    void SetUp() override { m_Input = &MakeInputManager(); }

    InputManager& Input() { return *m_Input; }

    void Hold(int key) { Input().SetKeyState(key, true); }
    void Release(int key) { Input().SetKeyState(key, false); }

    // One frame: advance the axis, then end the frame as the player loop does.
    float Step(InputAxis& axis, float deltaTime = 0.1f)
    {
        axis.Update(Input(), deltaTime);
        Input().InputEndFrame();
        return axis.GetValue();
    }

    InputManager* m_Input = nullptr;
};

constexpr int kRight = 275;
constexpr int kLeft = 276;

InputAxis AnalogAxis()
{
    InputAxis axis("Horizontal");
    axis.MakeAnalogKey(kRight, kLeft, 100, 97);
    return axis;
}
}

TEST(InputAxisSetup, ConstructionAndSetupsChangeOnlyTheirFields)
{
    InputAxis axis("Steer");
    EXPECT_EQ("Steer", axis.GetName());
    EXPECT_EQ(FNVHash("Steer"), axis.GetNameHash());
    EXPECT_EQ(0, axis.GetType());
    EXPECT_EQ(0.0f, axis.GetGravity());
    EXPECT_EQ(0.001f, axis.GetDeadZone());
    EXPECT_EQ(0.1f, axis.GetSensitivity());
    EXPECT_FALSE(axis.GetSnap());
    EXPECT_FALSE(axis.GetInvert());

    axis.MakeAnalogKey(1, 2, 3, 4);
    EXPECT_EQ(3.0f, axis.GetSensitivity());
    EXPECT_EQ(3.0f, axis.GetGravity());
    EXPECT_TRUE(axis.GetSnap());
    EXPECT_EQ(0.001f, axis.GetDeadZone());

    axis.MakeButton(5, 6);
    EXPECT_EQ(5, axis.GetPositiveButton());
    EXPECT_EQ(0, axis.GetNegativeButton());
    EXPECT_EQ(6, axis.GetAltPositiveButton());
    EXPECT_EQ(0, axis.GetAltNegativeButton());
    EXPECT_EQ(1000.0f, axis.GetSensitivity());
    EXPECT_FALSE(axis.GetSnap());

    axis.SetInvert(true);
    axis.SetGravity(7.0f);
    axis.MakeMouse(2);
    EXPECT_EQ(1, axis.GetType());
    EXPECT_EQ(2, axis.GetAxis());
    EXPECT_EQ(0.0f, axis.GetDeadZone());
    EXPECT_EQ(0.1f, axis.GetSensitivity());
    EXPECT_EQ(7.0f, axis.GetGravity());   // not touched by MakeMouse
    EXPECT_TRUE(axis.GetInvert());

    axis.MakeJoystick(4);
    EXPECT_EQ(2, axis.GetType());
    EXPECT_EQ(4, axis.GetAxis());
    EXPECT_EQ(0.0f, axis.GetGravity());
    EXPECT_EQ(0.19f, axis.GetDeadZone());
    EXPECT_EQ(1.0f, axis.GetSensitivity());
    EXPECT_FALSE(axis.GetInvert());

    axis.SetName("Other");
    EXPECT_EQ(FNVHash("Other"), axis.GetNameHash());
}

TEST_F(InputAxisTest, HeldKeyRampsUpAndGravityBringsItBack)
{
    InputAxis axis = AnalogAxis();
    Hold(kRight);
    const float up[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : up)
    {
        EXPECT_NEAR(expected, Step(axis), 1e-6);
        EXPECT_EQ(1.0f, axis.GetValueRaw());
    }
    Release(kRight);
    const float down[] = {0.7f, 0.4f, 0.1f, 0.0f, 0.0f};
    for (float expected : down)
    {
        EXPECT_NEAR(expected, Step(axis), 1e-6);
        EXPECT_GE(axis.GetValue(), 0.0f);
        EXPECT_EQ(0.0f, axis.GetValueRaw());
    }
}

TEST_F(InputAxisTest, AltButtonsDriveTheAxisToo)
{
    InputAxis axis = AnalogAxis();
    Hold(97);   // "a", the alt negative
    EXPECT_NEAR(-0.3f, Step(axis), 1e-6);
    EXPECT_EQ(-1.0f, axis.GetValueRaw());
}

TEST_F(InputAxisTest, OpposingButtonsFreezeTheValue)
{
    InputAxis axis = AnalogAxis();
    Hold(kRight);
    Step(axis);
    Step(axis);
    const float held = axis.GetValue();
    Hold(kLeft);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(held, Step(axis));
        EXPECT_EQ(0.0f, axis.GetValueRaw());
    }
}

TEST_F(InputAxisTest, SnapJumpsToZeroWhenTheOtherDirectionIsPressed)
{
    InputAxis axis = AnalogAxis();
    Hold(kRight);
    Step(axis);
    Step(axis);
    Release(kRight);
    Hold(kLeft);
    EXPECT_EQ(0.0f, Step(axis));          // exactly 0, no sensitivity step this frame
    EXPECT_EQ(-1.0f, axis.GetValueRaw()); // the raw value already shows the new direction
    EXPECT_NEAR(-0.3f, Step(axis), 1e-6);
    EXPECT_NEAR(-0.6f, Step(axis), 1e-6);
    EXPECT_NEAR(-0.9f, Step(axis), 1e-6);
    Release(kLeft);
    Hold(kRight);
    // Without snap this would be -0.9 + 0.3 + 0.3 (sensitivity, then gravity) = -0.3.
    EXPECT_EQ(0.0f, Step(axis));
    EXPECT_EQ(1.0f, axis.GetValueRaw());
}

TEST_F(InputAxisTest, WithoutSnapGravityHelpsTheReversal)
{
    InputAxis axis("Turn");
    axis.MakeAnalogKey(kRight, kLeft, 0, 0);
    axis.SetSnap(false);
    axis.SetSensitivity(1.0f);
    axis.SetGravity(2.0f);
    axis.SetValue(0.5f);
    Hold(kLeft);
    // 0.5 - 0.1 × 1 = 0.4, still positive, so gravity takes 0.1 × 2 more.
    EXPECT_NEAR(0.2f, Step(axis), 1e-6);
    Release(kLeft);
    Hold(kRight);
    axis.SetValue(-0.5f);
    EXPECT_NEAR(-0.2f, Step(axis), 1e-6);
}

TEST_F(InputAxisTest, PressAndReleaseWithinOneFrameStillMovesTheAxis)
{
    InputAxis axis = AnalogAxis();
    Hold(kRight);
    Release(kRight);
    EXPECT_NEAR(0.3f, Step(axis), 1e-6);
    EXPECT_NEAR(0.0f, Step(axis), 1e-6);
}

TEST_F(InputAxisTest, InvertNegatesValueAndRawValueWithoutDrifting)
{
    InputAxis axis = AnalogAxis();
    axis.SetInvert(true);
    Hold(kRight);
    EXPECT_NEAR(-0.3f, Step(axis), 1e-6);
    EXPECT_EQ(-1.0f, axis.GetValueRaw());
    // The stored negation is undone before each update, so it keeps ramping.
    EXPECT_NEAR(-0.6f, Step(axis), 1e-6);
    Release(kRight);
    EXPECT_NEAR(-0.3f, Step(axis), 1e-6);
}

TEST_F(InputAxisTest, GravityOfZeroKeepsTheValue)
{
    InputAxis axis = AnalogAxis();
    axis.SetGravity(0.0f);
    axis.SetValue(0.4f);
    EXPECT_EQ(0.4f, Step(axis));
    axis.DoGravity(100.0f);
    EXPECT_EQ(0.4f, axis.GetValue());
}

TEST_F(InputAxisTest, JoystickDeadZoneAndScaling)
{
    InputAxis axis("Stick");
    axis.MakeJoystick(3);
    struct Case
    {
        float position;
        float value;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.19f, 0.0f},     // exactly the dead zone: 0
        {-0.19f, 0.0f},
        {0.5f, (0.5f - 0.19f) / (1.0f - 0.19f)},
        {-0.5f, -((0.5f - 0.19f) / (1.0f - 0.19f))},
        {1.0f, 1.0f},
        {-1.0f, -1.0f},
        {3.0f, 1.0f},      // scaled magnitude above 1: exactly ±1
        {-3.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        Input().SetJoystickPosition(0, 3, c.position);
        axis.Update(Input(), 0.1f);
        EXPECT_FLOAT_EQ(c.value, axis.GetValue()) << c.position;
        EXPECT_FLOAT_EQ(c.value, axis.GetValueRaw()) << c.position;   // processed, not the device value
        EXPECT_EQ(c.position, axis.GetRawValueField()) << c.position;
    }
    // Sensitivity scales before the clamp.
    axis.SetSensitivity(4.0f);
    Input().SetJoystickPosition(0, 3, 0.3f);
    axis.Update(Input(), 0.1f);
    EXPECT_EQ(1.0f, axis.GetValue());
}

TEST_F(InputAxisTest, JoystickDeadZoneOfOneOrMoreGivesOnlyTheEnds)
{
    InputAxis axis("Stick");
    axis.MakeJoystick(0);
    axis.SetDeadZone(1.0f);
    Input().SetJoystickPosition(0, 0, 1.0f);
    axis.Update(Input(), 0.1f);
    EXPECT_EQ(1.0f, axis.GetValue());   // not 0 / 0
    Input().SetJoystickPosition(0, 0, -0.5f);
    axis.Update(Input(), 0.1f);
    EXPECT_EQ(0.0f, axis.GetValue());
}

TEST_F(InputAxisTest, JoystickNumberSelectsItsRow)
{
    InputAxis axis("Stick 2");
    axis.MakeJoystick(1);
    axis.SetJoystickNumber(2);
    Input().SetJoystickPosition(1, 1, 0.9f);
    Input().SetJoystickPosition(2, 1, -0.6f);
    axis.Update(Input(), 0.1f);
    EXPECT_FLOAT_EQ(-((0.6f - 0.19f) / 0.81f), axis.GetValue());
    axis.SetJoystickNumber(12);   // no such joystick: reads 0
    axis.Update(Input(), 0.1f);
    EXPECT_EQ(0.0f, axis.GetValue());
}

TEST_F(InputAxisTest, MouseAxesScaleTheDeviceValue)
{
    Input().SetMouseDelta(Vector2f(10.0f, -4.0f));
    Input().SetMouseScrollDelta(Vector2f(2.0f, 3.0f));
    struct Case
    {
        int axis;
        float raw;
    };
    const Case cases[] = {{0, 10.0f}, {1, -4.0f}, {2, 3.0f}, {3, 2.0f}, {7, 3.0f}, {-1, 3.0f}};
    for (const Case& c : cases)
    {
        InputAxis axis("Mouse");
        axis.MakeMouse(c.axis);
        axis.Update(Input(), 0.1f);
        EXPECT_FLOAT_EQ(c.raw * 0.1f, axis.GetValue()) << c.axis;
        EXPECT_FLOAT_EQ(c.raw * 0.1f, axis.GetValueRaw()) << c.axis;
        EXPECT_EQ(c.raw, axis.GetRawValueField()) << c.axis;
    }
    // No clamp, no dead zone, no gravity.
    InputAxis big("Big");
    big.MakeMouse(0);
    big.SetSensitivity(1.0f);
    big.SetDeadZone(100.0f);
    big.Update(Input(), 0.1f);
    EXPECT_EQ(10.0f, big.GetValue());
}

TEST_F(InputAxisTest, AxesOfUnknownTypeAreNeverDriven)
{
    InputAxis axis = AnalogAxis();
    axis.SetType(5);
    axis.SetValue(0.25f);
    Hold(kRight);
    EXPECT_EQ(0.25f, Step(axis));
}

TEST_F(InputAxisTest, VirtualUpdateUsesTheGlobalManagersAndTheFrameDelta)
{
    TimeManager& time = MakeTimeManager();
    time.SetCaptureFramerate(10);   // every frame is exactly 0.1 s
    time.Update();
    InputAxis axis = AnalogAxis();
    Hold(kRight);
    axis.Update();
    EXPECT_NEAR(0.3f, axis.GetValue(), 1e-6);
    // Without a time manager the frame has no delta: nothing moves, nothing crashes.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    axis.Update();
    EXPECT_NEAR(0.3f, axis.GetValue(), 1e-6);
    SetManagerPtrInContext(ManagerContext::kTimeManager, &time);
}
