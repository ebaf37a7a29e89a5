/*
 * Once per frame DerudUpdateJoystickData polls the controllers, writes each one's buttons, sticks
 * and motion to the engine as keys and axes, and gathers the buttons of all controllers in one
 * shared table. That table is written out last, as the keys that name no joystick. Pause presses
 * take a detour: a handler installed on the controller flips a flag, and the update reads and
 * clears it. The public functions that read controllers initialise on first use, so a caller needs
 * no set-up call, and DerudResetJoysticks undoes that state.
 */
#include "Classes/Derud/DerudJoysticks.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Classes/Derud/DerudInterface.h"
#include "Host/GameController/GameController.h"

namespace
{
constexpr int BTN_COUNT = 17;
constexpr int kPausableControllers = 4;

struct AggregatedButton
{
    int key = 0;
    bool pressed = false;
};

host::GameControllerList* gGameControllerClass = nullptr;
bool gJoysticksInited = false;
// Indexed by position in the controller list, from 0, while the joystick numbers given to the
// engine start at 1.
bool gPausedJoysticks[kPausableControllers] = {};
AggregatedButton gAggregatedJoystickState[BTN_COUNT];

std::vector<host::GameController*> Controllers()
{
    return gGameControllerClass ? gGameControllerClass->GetControllers() : std::vector<host::GameController*>();
}

// Writes the key of one joystick and merges the state into the shared table with OR. With button
// 14 down on joystick 1 and up on joystick 2, the shared entry stays true whichever is reported
// first.
void SetJoystickButtonState(int joystick, int button, bool pressed)
{
    if (button < 0 || button >= BTN_COUNT)
        return;   // the mapping tables use 0..15 only
    char name[64];
    std::snprintf(name, sizeof name, "joystick %d button %d", joystick, button);
    DerudSetKeyState(DerudStringToKey(name), pressed ? 1 : 0);
    gAggregatedJoystickState[button].pressed = gAggregatedJoystickState[button].pressed || pressed;
}

// The button's state, and its value as a whole number on the axis of the same number.
void ReportJoystickButton(int joystick, int button, const host::ControllerButton& state)
{
    SetJoystickButtonState(joystick, button, state.pressed);
    DerudSetJoystickPosition(joystick, button, (float)(int)state.value);
}

// The handler looks the controller up at the time of the press instead of keeping an index, since
// its place in the list may have changed. The captured pointer is only compared, never followed,
// and a controller no longer listed or past the fourth place sets nothing.
void InstallPauseHandler(host::GameController* controller)
{
    controller->pausedHandler = [controller] {
        const std::vector<host::GameController*> list = Controllers();
        const auto at = std::find(list.begin(), list.end(), controller);
        const long index = at == list.end() ? -1 : (long)(at - list.begin());
        if (index >= 0 && index < kPausableControllers)
            gPausedJoysticks[index] = !gPausedJoysticks[index];
    };
}

// The direction pad, face buttons and shoulders both profiles have.
template <typename Pad>
void ReportPadButtons(int j, const Pad& pad)
{
    ReportJoystickButton(j, 4, pad.dpadUp);
    ReportJoystickButton(j, 5, pad.dpadRight);
    ReportJoystickButton(j, 6, pad.dpadDown);
    ReportJoystickButton(j, 7, pad.dpadLeft);
    ReportJoystickButton(j, 14, pad.buttonA);
    ReportJoystickButton(j, 13, pad.buttonB);
    ReportJoystickButton(j, 12, pad.buttonY);
    ReportJoystickButton(j, 15, pad.buttonX);
    ReportJoystickButton(j, 8, pad.leftShoulder);
    ReportJoystickButton(j, 9, pad.rightShoulder);
}

// Vertical stick values change sign on the way: a y of 1.0 reaches axis 1 or 3 as -1.0.
void ReportExtended(int j, const host::ExtendedGamepadState& pad)
{
    DerudSetJoystickPosition(j, 0, pad.leftThumbstick.x);
    DerudSetJoystickPosition(j, 1, -pad.leftThumbstick.y);
    DerudSetJoystickPosition(j, 2, pad.rightThumbstick.x);
    DerudSetJoystickPosition(j, 3, -pad.rightThumbstick.y);
    ReportPadButtons(j, pad);
    ReportJoystickButton(j, 10, pad.leftTrigger);
    ReportJoystickButton(j, 11, pad.rightTrigger);
}

// This profile has no thumbsticks here, so the direction pad drives axes 0 and 1 as well as
// buttons 4 to 7.
void ReportStandard(int j, const host::GamepadState& pad)
{
    DerudSetJoystickPosition(j, 0, pad.dpad.x);
    DerudSetJoystickPosition(j, 1, -pad.dpad.y);
    ReportPadButtons(j, pad);
}

// Gravity on axes 15-17, user acceleration 18-20, rotation rate 21-23, attitude 24-27; no
// orientation remap (the controller is not the device).
void ReportMotion(int j, const host::ControllerMotionState& motion)
{
    for (int k = 0; k < 3; ++k)
    {
        DerudSetJoystickPosition(j, 15 + k, motion.gravity[k]);
        DerudSetJoystickPosition(j, 18 + k, motion.userAcceleration[k]);
        DerudSetJoystickPosition(j, 21 + k, motion.rotationRate[k]);
    }
    for (int k = 0; k < 4; ++k)
        DerudSetJoystickPosition(j, 24 + k, motion.attitude[k]);
}
}

// The flag is set even when no list is installed, so a list installed later is picked up only
// after DerudResetJoysticks.
void DerudInitJoysticks()
{
    if (gJoysticksInited)
        return;
    gJoysticksInited = true;
    gGameControllerClass = host::GetGameControllerList();
    for (int n = 0; n < BTN_COUNT; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "joystick button %d", n);
        gAggregatedJoystickState[n].key = DerudStringToKey(name);
        gAggregatedJoystickState[n].pressed = false;
    }
}

int DerudGetJoystickCount()
{
    DerudInitJoysticks();
    return (int)Controllers().size();
}

void DerudGetJoystickName(int index, char* buffer, int maxLength)
{
    if (buffer == nullptr || maxLength <= 0)
        return;
    DerudInitJoysticks();
    const std::vector<host::GameController*> list = Controllers();
    if (index < 0 || (size_t)index >= list.size())
    {
        std::snprintf(buffer, (size_t)maxLength, "%s", "unknown");
        return;
    }
    const host::GameController& controller = *list[(size_t)index];
    const std::string vendor = controller.GetVendorName();
    // The vendor test comes first: an empty name, or one containing "Forwarded", gives "unknown"
    // even for an attached controller.
    const char* connection = vendor.empty() || vendor.find("Forwarded") != std::string::npos ? "unknown"
                             : controller.IsAttachedToDevice()                                ? "wired"
                                                                                              : "wireless";
    host::ExtendedGamepadState extended;
    const char* profile = controller.GetExtendedGamepad(extended) ? "extended" : "basic";
    std::snprintf(buffer, (size_t)maxLength, "[%s,%s] joystick %d by %s", connection, profile, index + 1, vendor.c_str());
}

void DerudUpdateJoystickData()
{
    DerudInitJoysticks();
    // The poll runs the pause handlers of the presses since the last frame.
    if (gGameControllerClass)
        gGameControllerClass->Poll();
    const std::vector<host::GameController*> list = Controllers();
    // SetJoystickButtonState can only turn an entry on, so without this clearing a released button
    // would stay held.
    for (AggregatedButton& button : gAggregatedJoystickState)
        button.pressed = false;
    for (size_t i = 0; i < list.size(); ++i)
    {
        host::GameController* controller = list[i];
        const int j = (int)i + 1;
        if (!controller->pausedHandler)
            InstallPauseHandler(controller);
        host::ExtendedGamepadState extended;
        host::GamepadState standard;
        if (controller->GetExtendedGamepad(extended))
            ReportExtended(j, extended);
        else if (controller->GetGamepad(standard))
            ReportStandard(j, standard);
        // Motion follows the buttons, so axis 15, which button 15 also drives, last receives
        // gravity[0] on a controller that reports motion.
        host::ControllerMotionState motion;
        if (controller->GetMotion(motion))
            ReportMotion(j, motion);
        // Reading the flag clears it, so a pause press holds button 0 down for one update and the
        // next reports it up. The key is set directly, not through ReportJoystickButton, which
        // would overwrite the stick value on axis 0.
        bool paused = false;
        if (i < (size_t)kPausableControllers)
        {
            paused = gPausedJoysticks[i];
            gPausedJoysticks[i] = false;
        }
        SetJoystickButtonState(j, 0, paused);
    }
    for (const AggregatedButton& button : gAggregatedJoystickState)
        DerudSetKeyState(button.key, button.pressed ? 1 : 0);
}

void DerudResetJoysticks()
{
    // The handlers go first: once the list pointer is null, Controllers() returns nothing and they
    // would stay installed.
    for (host::GameController* controller : Controllers())
        controller->pausedHandler = nullptr;
    gJoysticksInited = false;
    gGameControllerClass = nullptr;
    std::fill(std::begin(gPausedJoysticks), std::end(gPausedJoysticks), false);
    for (AggregatedButton& button : gAggregatedJoystickState)
        button = AggregatedButton();
}
