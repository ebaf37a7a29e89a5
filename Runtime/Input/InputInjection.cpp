/*
 * Hands raw key and joystick readings to the global input manager, which is looked up again on
 * each call.
 */
#include "Runtime/Input/InputInjection.h"

#include "Runtime/Input/InputManager.h"

void SetKeyState(int key, bool down)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(key, down);
}

void SetJoystickPosition(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickPosition(joystick, axis, value);
}
