// Native bodies of DerudTesting.Engine's input services (Runner/EngineInput.cs): keys through the
// input manager's injection, the mouse, and a scripted platform input (touches, accelerometer
// samples, the location start it was asked for) installed for the host's whole run. Main thread.

#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
class ScriptedPlatformInput : public PlatformInput
{
public:
    int GetTouchCount() override { return (int)touches.size(); }
    bool GetTouch(int index, PlatformTouch& out) override
    {
        if (index < 0 || index >= (int)touches.size())
            return false;
        out = touches[(size_t)index];
        return true;
    }
    Vector3f GetAcceleration() override { return acceleration; }
    int GetAccelerationEventCount() override { return (int)samples.size(); }
    bool GetAccelerationEvent(int index, PlatformAccelerationEvent& out) override
    {
        if (index < 0 || index >= (int)samples.size())
            return false;
        out = samples[(size_t)index];
        return true;
    }
    void StartLocation(float accuracy, float distance) override
    {
        startAccuracy = accuracy;
        startDistance = distance;
        PlatformInput::StartLocation(accuracy, distance);
    }

    std::vector<PlatformTouch> touches;
    std::vector<PlatformAccelerationEvent> samples;
    Vector3f acceleration;
    float startAccuracy = -1.0f;
    float startDistance = -1.0f;
};

ScriptedPlatformInput& Scripted()
{
    static ScriptedPlatformInput input;
    if (&GetPlatformInput() != &input)
        SetPlatformInput(&input);
    return input;
}

InputManager* Input()
{
    return GetInputManagerPtr();
}

void SetKey(int key, unsigned char down)
{
    if (InputManager* input = Input())
        input->SetKeyState(key, down != 0);
}

// The end of the input frame: this frame's downs, ups, deltas and typed text are forgotten.
void EndInputFrame()
{
    if (InputManager* input = Input())
        input->InputEndFrame();
}

// A joystick axis held at value; the axes are brought up to date at once (no time passes), as the
// player's input step would before the frame's scripts.
void SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = Input())
    {
        input->SetJoystickPosition(joystick, axis, value);
        input->ProcessInput(0.0f);
    }
}

void SetMousePosition(float x, float y)
{
    if (InputManager* input = Input())
        input->SetMousePosition(Vector2f(x, y));
}

void ClearTouches()
{
    Scripted().touches.clear();
    Scripted().samples.clear();
    Scripted().acceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

// A touch with the given finger, position, phase and tap count; every other word is derived
// from the finger so a test can tell the copied words apart.
void AddTouch(int fingerId, float x, float y, int phase, int tapCount)
{
    PlatformTouch touch;
    touch.fingerId = fingerId;
    touch.position = Vector2f(x, y);
    touch.rawPosition = Vector2f(x + 0.5f, y + 0.5f);
    touch.deltaPosition = Vector2f(1.0f, -1.0f);
    touch.deltaTime = 0.25f;
    touch.tapCount = tapCount;
    touch.phase = phase;
    touch.type = 0;
    touch.pressure = 1.0f;
    touch.maximumPossiblePressure = 1.0f;
    touch.radius = 2.0f + (float)fingerId;
    touch.radiusVariance = 0.5f;
    touch.altitudeAngle = 1.5f;
    touch.azimuthAngle = 0.75f;
    Scripted().touches.push_back(touch);
}

void SetAcceleration(float x, float y, float z)
{
    Scripted().acceleration = Vector3f(x, y, z);
    PlatformAccelerationEvent sample;
    sample.acceleration = Vector3f(x, y, z);
    sample.deltaTime = 1.0f / 60.0f;
    Scripted().samples.push_back(sample);
}

// The text an input method is composing; empty when none is pending.
void SetCompositionString(ScriptingString* text)
{
    if (InputManager* input = Input())
        input->SetCompositionString(scripting_cpp_string_for(text).c_str());
}

float LocationStartAccuracy()
{
    return Scripted().startAccuracy;
}

float LocationStartDistance()
{
    return Scripted().startDistance;
}

void RegisterInputHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::SetKey", (const void*)&SetKey);
    scripting_add_internal_call("DerudTesting.Engine::EndInputFrame", (const void*)&EndInputFrame);
    scripting_add_internal_call("DerudTesting.Engine::SetMousePosition", (const void*)&SetMousePosition);
    scripting_add_internal_call("DerudTesting.Engine::SetJoystickAxis", (const void*)&SetJoystickAxis);
    scripting_add_internal_call("DerudTesting.Engine::ClearTouches", (const void*)&ClearTouches);
    scripting_add_internal_call("DerudTesting.Engine::AddTouch", (const void*)&AddTouch);
    scripting_add_internal_call("DerudTesting.Engine::SetAcceleration", (const void*)&SetAcceleration);
    scripting_add_internal_call("DerudTesting.Engine::SetCompositionString", (const void*)&SetCompositionString);
    scripting_add_internal_call("DerudTesting.Engine::LocationStartAccuracy", (const void*)&LocationStartAccuracy);
    scripting_add_internal_call("DerudTesting.Engine::LocationStartDistance", (const void*)&LocationStartDistance);
}
InternalCallRegistration sInputHostCalls(&RegisterInputHostCalls);
}
