/*
 * Runs the shell's joystick functions over a fake controller list and checks the key and axis
 * states that reach the recording engine. A test fills the list, sets profile fields on its
 * controllers, and lets DerudUpdateJoystickData act as one frame before reading back through Key
 * and Axis; names are read through Name without a frame. Name queries count controllers from 0,
 * while key names and axis lookups count from 1 in list order. Keys exist twice, as "joystick N
 * button B" for one controller and as "joystick button B" for the aggregate over the controllers.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/Derud/DerudJoysticks.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Host/GameController/GameController.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
class JoystickTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        DerudResetJoysticks();
        host::SetGameControllerList(&list);
    }
    void TearDown() override
    {
        DerudResetJoysticks();
        // The list is a member of the fixture, so the global pointer to it is cleared before the
        // fixture is destroyed.
        host::SetGameControllerList(nullptr);
        ShellTest::TearDown();
    }
    // The lookup inserts a released entry for a key that was never posted, so unposted and
    // released read alike here and in Axis.
    bool Key(const char* name) { return engine.keys[StringToKey(name)]; }
    float Axis(int joystick, int axis) { return engine.axes[{joystick, axis}]; }
    std::string Name(int index, int maxLength = 128)
    {
        // The preset text shows up in a failed comparison if the call writes nothing. maxLength
        // must not exceed these 128 bytes.
        char buffer[128] = "untouched";
        DerudGetJoystickName(index, buffer, maxLength);
        return buffer;
    }

    host::FakeGameControllerList list;
};

host::ControllerButton Pressed(float value = 1.0f) { return host::ControllerButton{value, true}; }

TEST_F(JoystickTest, TheExtendedProfileMapsSticksWithYNegatedAndButtonsToKeysAndAxes)
{
    host::FakeGameController& pad = list.Add();
    pad.hasExtended = true;
    pad.extended.leftThumbstick = {0.5f, 0.25f};
    pad.extended.rightThumbstick = {-1.0f, 1.0f};
    pad.extended.dpadRight = Pressed();
    pad.extended.buttonA = Pressed();
    pad.extended.buttonY = Pressed();
    pad.extended.rightShoulder = Pressed();
    pad.extended.leftTrigger = Pressed(0.7f);   // pressed, but not yet at 1.0 on its axis
    pad.extended.rightTrigger = Pressed(1.0f);
    DerudUpdateJoystickData();

    EXPECT_FLOAT_EQ(0.5f, Axis(1, 0));
    EXPECT_FLOAT_EQ(-0.25f, Axis(1, 1));
    EXPECT_FLOAT_EQ(-1.0f, Axis(1, 2));
    EXPECT_FLOAT_EQ(-1.0f, Axis(1, 3));
    struct Case
    {
        int button;
        bool pressed;
        float axis;
    };
    // The axis index equals the button number. Button 10, the left trigger at 0.7, is a pressed
    // key with axis 0, while button 11, the right trigger at 1.0, has both.
    const Case cases[] = {{4, false, 0}, {5, true, 1}, {6, false, 0}, {7, false, 0}, {8, false, 0}, {9, true, 1},
                          {10, true, 0}, {11, true, 1}, {12, true, 1}, {13, false, 0}, {14, true, 1}, {15, false, 0}};
    for (const Case& c : cases)
    {
        const std::string own = "joystick 1 button " + std::to_string(c.button);
        const std::string any = "joystick button " + std::to_string(c.button);
        EXPECT_EQ(c.pressed, Key(own.c_str())) << own;
        EXPECT_EQ(c.pressed, Key(any.c_str())) << any;
        EXPECT_FLOAT_EQ(c.axis, Axis(1, c.button)) << c.button;
    }
    EXPECT_FALSE(Key("joystick 1 button 0"));

    // Released the next frame, over every controller.
    pad.extended = host::ExtendedGamepadState();
    DerudUpdateJoystickData();
    // The aggregate keys run from 0 to 16, the same 17 that are posted when no controller list is
    // installed.
    for (int n = 0; n < 17; ++n)
        EXPECT_FALSE(Key(("joystick button " + std::to_string(n)).c_str())) << n;
}

TEST_F(JoystickTest, StandardProfileAndMotionGoToTheirAxesOfTheSecondJoystick)
{
    // It still takes number 1, so the next pad's input must land on joystick 2.
    list.Add();   // joystick 1: no profile at all
    host::FakeGameController& pad = list.Add();
    pad.hasGamepad = true;
    pad.gamepad.dpad = {-1.0f, 1.0f};
    pad.gamepad.buttonX = Pressed();
    pad.hasMotion = true;
    pad.motion = {{0.1f, 0.2f, 0.3f}, {1, 2, 3}, {4, 5, 6}, {0.5f, 0.5f, 0.5f, 0.5f}};
    DerudUpdateJoystickData();

    EXPECT_FLOAT_EQ(-1.0f, Axis(2, 0));
    EXPECT_FLOAT_EQ(-1.0f, Axis(2, 1));
    EXPECT_TRUE(Key("joystick 2 button 15"));
    EXPECT_TRUE(Key("joystick button 15"));
    EXPECT_FALSE(Key("joystick 2 button 10"));   // the standard profile has no triggers
    // The 3 + 3 + 3 + 4 motion values in order, on axes 15 to 27: axis 18 reads expected[3], which
    // is 1.
    const float expected[] = {0.1f, 0.2f, 0.3f, 1, 2, 3, 4, 5, 6, 0.5f, 0.5f, 0.5f, 0.5f};
    for (int axis = 15; axis <= 27; ++axis)
        EXPECT_FLOAT_EQ(expected[axis - 15], Axis(2, axis)) << axis;
    // Counted instead of read through Axis, which would create the entry and return 0 whether or
    // not it was posted.
    EXPECT_EQ(0u, engine.axes.count({1, 0}));
}

TEST_F(JoystickTest, NamesCarryConnectionProfileNumberAndVendor)
{
    // Attached like the next pad, yet its name is expected to say unknown: being attached does not
    // by itself make a name say wired.
    host::FakeGameController& forwarded = list.Add();
    forwarded.vendorName = "Forwarded Pad";
    forwarded.hasExtended = true;
    forwarded.attached = true;
    host::FakeGameController& wired = list.Add();
    wired.vendorName = "Acme";
    wired.attached = true;
    wired.hasGamepad = true;
    host::FakeGameController& wireless = list.Add();
    wireless.vendorName = "Acme";
    wireless.hasExtended = true;
    list.Add();   // no vendor name

    EXPECT_EQ(4, DerudGetJoystickCount());
    EXPECT_EQ("[unknown,extended] joystick 1 by Forwarded Pad", Name(0));
    EXPECT_EQ("[wired,basic] joystick 2 by Acme", Name(1));
    EXPECT_EQ("[wireless,extended] joystick 3 by Acme", Name(2));
    EXPECT_EQ("[unknown,basic] joystick 4 by ", Name(3));
    EXPECT_EQ("unknown", Name(4));
    EXPECT_EQ("unknown", Name(-1));
    // The limit includes the terminator: 6 bytes hold five characters, and the fallback name is
    // cut the same way.
    EXPECT_EQ("[wire", Name(1, 6));   // bounded, terminated
    EXPECT_EQ("unk", Name(9, 4));

    // The engine's names come through the same functions, 128 bytes each.
    static const iphone::JoystickFunctions functions = {&DerudUpdateJoystickData, &DerudGetJoystickCount, &DerudGetJoystickName};
    iphone::SetJoystickFunctions(&functions);
    std::vector<std::string> names;
    iphone::GetJoystickNames(names);
    // Uninstalled before the assertion below, which would leave the test early on failure.
    iphone::SetJoystickFunctions(nullptr);
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("[wireless,extended] joystick 3 by Acme", names[2]);
}

TEST_F(JoystickTest, APausePressReadsAsButtonZeroForOneFrameAndTwoCancelOut)
{
    // These pointers are held across later Add calls, so the list must not move its controllers as
    // it grows.
    std::vector<host::FakeGameController*> pads;
    for (int i = 0; i < 5; ++i)
        pads.push_back(&list.Add());
    DerudUpdateJoystickData();   // the first frame a controller is seen installs its handler
    for (host::FakeGameController* pad : pads)
        ASSERT_TRUE(pad->pausedHandler != nullptr);

    pads[0]->pendingPauses = 1;
    pads[1]->pendingPauses = 2;
    pads[4]->pendingPauses = 1;   // past the four pausable controllers
    DerudUpdateJoystickData();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    EXPECT_FALSE(Key("joystick 2 button 0"));
    EXPECT_FALSE(Key("joystick 5 button 0"));

    // No release is queued; the press must clear by itself on the next update.
    DerudUpdateJoystickData();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));
}

TEST_F(JoystickTest, WithoutControllerSupportOnlyTheReleasedAggregateKeysArePosted)
{
    host::SetGameControllerList(nullptr);
    EXPECT_EQ(0, DerudGetJoystickCount());
    EXPECT_EQ("unknown", Name(0));
    // Zeroed so that just the posts of the following update are counted.
    engine.keyStateCalls = 0;
    DerudUpdateJoystickData();
    EXPECT_EQ(17, engine.keyStateCalls);
    EXPECT_TRUE(engine.axes.empty());
    for (const auto& key : engine.keys)
        EXPECT_FALSE(key.second) << key.first;
}
}
