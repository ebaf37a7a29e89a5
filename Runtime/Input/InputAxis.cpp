/*
 * Turns key, mouse or joystick input into an axis value once per update. The Make functions choose
 * the type and tuning, and Update picks the matching routine. Key axes build on the previous
 * m_Value, moving it by sensitivity or gravity times the frame time, whereas mouse and joystick
 * axes are computed afresh from the current input and ignore the frame time. Inversion is applied
 * around the routines, which therefore work on the value before inversion.
 */
#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

// With gravity 0, a key axis left at these defaults keeps its value when the button is released.
InputAxis::InputAxis()
    : m_NameHash(FNVHash(""))
    , m_PositiveButton(0)
    , m_NegativeButton(0)
    , m_AltPositiveButton(0)
    , m_AltNegativeButton(0)
    , m_JoystickNumber(0)
    , m_Type(kKeyOrButton)
    , m_Value(0.0f)
    , m_RawValue(0.0f)
    , m_Axis(0)
    , m_Gravity(0.0f)
    , m_Dead(0.001f)
    , m_Sensitivity(0.1f)
    , m_Snap(false)
    , m_Invert(false)
{
}

InputAxis::InputAxis(const char* name)
    : InputAxis()
{
    SetName(name);
}

void InputAxis::SetName(const char* name)
{
    m_Name = name != nullptr ? name : "";
    // Must follow every change of the name, since lookups compare the hash first.
    m_NameHash = FNVHash(m_Name.c_str());
}

void InputAxis::MakeAnalogKey(int positive, int negative, int altPositive, int altNegative)
{
    m_PositiveButton = positive;
    m_NegativeButton = negative;
    m_AltPositiveButton = altPositive;
    m_AltNegativeButton = altNegative;
    m_Type = kKeyOrButton;
    // A rate per second: at 60 frames per second the value moves 0.05 a frame and takes 20 frames
    // from 0 to 1. The equal gravity returns it as fast.
    m_Sensitivity = 3.0f;
    m_Gravity = 3.0f;
    m_Snap = true;
}

void InputAxis::MakeButton(int positive, int altPositive)
{
    m_PositiveButton = positive;
    // Code 0 is never pressed, so buttons only push the value upwards.
    m_NegativeButton = 0;
    m_AltPositiveButton = altPositive;
    m_AltNegativeButton = 0;
    m_Type = kKeyOrButton;
    // Fast enough to reach 1 in one frame at any frame rate above 1 fps: buttons are digital.
    m_Sensitivity = 1000.0f;
    m_Gravity = 1000.0f;
    m_Snap = false;
}

void InputAxis::MakeMouse(int axis)
{
    m_Type = kMouseMovement;
    m_Axis = axis;
    m_Dead = 0.0f;
    m_Sensitivity = 0.1f;
}

void InputAxis::MakeJoystick(int axis)
{
    m_Type = kJoystickAxis;
    m_Axis = axis;
    m_Gravity = 0.0f;
    m_Dead = 0.19f;
    m_Sensitivity = 1.0f;
    m_Snap = false;
    m_Invert = false;
}

void InputAxis::Update()
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // With a delta of 0 key axes do not ramp, but their raw value still follows the buttons.
    Update(*input, time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The previous update stored the negated value; undo that before moving it.
    if (m_Invert)
        m_Value = -m_Value;

    switch (m_Type)
    {
        case kJoystickAxis:
            UpdateJoystick(input);
            break;
        case kMouseMovement:
            UpdateMouse(input);
            break;
        case kKeyOrButton:
            UpdateButtons(input, deltaTime);
            break;
        default:
            break;
    }

    // A positive key on an inverted axis at 0.5 stores -0.5; the next update flips it back, ramps
    // to 0.55 and stores -0.55. The raw value needs no such undoing, because the three routines
    // set it anew.
    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

void InputAxis::UpdateJoystick(const InputManager& input)
{
    m_RawValue = input.GetJoystickPosition(m_JoystickNumber, m_Axis);
    // Scaled first, so the dead zone applies to the scaled value. With a dead zone of 0.19, 0.1
    // gives 0 and 0.595 gives 0.405 / 0.81 = 0.5.
    const float v = m_RawValue * m_Sensitivity;
    if (v > 1.0f)
        m_Value = 1.0f;
    else if (v < -1.0f)
        m_Value = -1.0f;
    else if (v > -m_Dead && v < m_Dead)
        m_Value = 0.0f;
    else if (m_Dead >= 1.0f)
        m_Value = v > 0.0f ? 1.0f : -1.0f;          // stored dead zone of 1 or more: only the ends remain
    else if (v > 0.0f)
        m_Value = (v - m_Dead) / (1.0f - m_Dead);   // rescaled so the edge of the dead zone is 0
    else
        m_Value = -((-v - m_Dead) / (1.0f - m_Dead));
}

void InputAxis::UpdateMouse(const InputManager& input)
{
    switch (m_Axis)
    {
        case kMouseDeltaX:
            m_RawValue = input.GetMouseDelta().x;
            break;
        case kMouseDeltaY:
            m_RawValue = input.GetMouseDelta().y;
            break;
        case kScrollDeltaX:
            m_RawValue = input.GetMouseScrollDelta().x;
            break;
        default:
            m_RawValue = input.GetMouseScrollDelta().y;
            break;
    }
    // Not clamped, unlike the other types: a delta of 15 at sensitivity 0.1 gives 1.5.
    m_Value = m_RawValue * m_Sensitivity;
}

void InputAxis::UpdateButtons(const InputManager& input, float deltaTime)
{
    // The alternative button counts as the same side, so holding both does not double the speed.
    const bool positive = input.IsKeyPressed(m_PositiveButton) || input.IsKeyPressed(m_AltPositiveButton);
    const bool negative = input.IsKeyPressed(m_NegativeButton) || input.IsKeyPressed(m_AltNegativeButton);
    // Cleared before the early return, so opposing buttons read as raw 0 even while the value is
    // held.
    m_RawValue = 0.0f;

    if (positive && negative)
        return;   // opposing buttons freeze the value where it is

    if (positive)
    {
        // Snapping spends this frame on reaching 0; the ramp starts with the next one. Without it,
        // a value of -0.5 with both rates at 3 and a delta of 0.1 goes to -0.2, then gravity takes
        // it to 0.1.
        if (m_Snap && m_Value < 0.0f)
        {
            m_Value = 0.0f;
        }
        else
        {
            m_Value += deltaTime * m_Sensitivity;
            // Still on the other side: gravity helps it back.
            if (m_Value < 0.0f)
                m_Value += deltaTime * m_Gravity;
        }
        // Large steps depend on this limit: a rate of 1000 at 60 frames per second adds about
        // 16.7.
        if (m_Value > 1.0f)
            m_Value = 1.0f;
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        // Mirror of the positive side, with the limit at -1.
        if (m_Snap && m_Value > 0.0f)
        {
            m_Value = 0.0f;
        }
        else
        {
            m_Value -= deltaTime * m_Sensitivity;
            if (m_Value > 0.0f)
                m_Value -= deltaTime * m_Gravity;
        }
        if (m_Value < -1.0f)
            m_Value = -1.0f;
        m_RawValue = -1.0f;
    }
    else
    {
        DoGravity(deltaTime);
    }
}

void InputAxis::DoGravity(float deltaTime)
{
    if (m_Gravity == 0.0f)
        return;
    if (m_Value > 0.0f)
    {
        m_Value -= m_Gravity * deltaTime;
        // Stops a step that passes 0: 0.02 less 0.05 becomes 0, not -0.03, which would make a
        // released axis swing around 0.
        if (m_Value < 0.0f)
            m_Value = 0.0f;
    }
    else if (m_Value < 0.0f)
    {
        m_Value += m_Gravity * deltaTime;
        if (m_Value > 0.0f)
            m_Value = 0.0f;
    }
}
