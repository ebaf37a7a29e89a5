/*
 * Reduces each frame's touches to button states, a tap count and an average position, and hands
 * the pointer values to the input manager before any GUI event is built. The event code reads
 * position and delta back from there, so that order matters. Button states kept from the previous
 * call tell a drag from a move and reveal presses and releases.
 */
#include "Runtime/Input/TouchMouseSimulation.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"

TouchMouseSimulation::TouchMouseSimulation(InputManager& input, GUIEventManager& events)
    : m_Input(input)
    , m_Events(events)
    , m_LastActiveCount(0)
    , m_MaxTapCount(0)
    , m_ScreenHeight(0.0f)
{
    // Fills the button array, which the initialiser list leaves unset.
    Reset();
}

void TouchMouseSimulation::Reset()
{
    for (bool& down : m_ButtonDown)
        down = false;
    m_LastActiveCount = 0;
    m_LastAverage = Vector2f(0.0f, 0.0f);
    m_MaxTapCount = 0;
}

void TouchMouseSimulation::SimulateMouseInput(int displayIndex, const PlatformTouch* touches, int touchCount, int activeCount)
{
    if (touches == nullptr || touchCount < 0)
        touchCount = 0;
    if (activeCount < 0)
        activeCount = 0;
    // Keeps the tap-count loop inside the array: 3 active with 2 published becomes 2, and a null
    // array gives 0.
    if (activeCount > touchCount)
        activeCount = touchCount;

    // The previous states drive the drag and down/up events; the GUI events do not depend on the
    // flag, only the keys do.
    bool wasDown[kSimulatedButtonCount];
    const bool simulateKeys = m_Input.GetSimulateMouseWithTouches();
    for (int button = 0; button < kSimulatedButtonCount; ++button)
    {
        wasDown[button] = m_ButtonDown[button];
        m_ButtonDown[button] = button < activeCount;
        if (!simulateKeys)
            continue;
        // Held keys are sent again on each call, but a release goes only to buttons below the
        // previous active count: from 2 touches to 1, button 1 is released and button 2 is left
        // alone.
        if (m_ButtonDown[button])
            m_Input.SetKeyState(MouseButtonToKeyCode(button), true);
        else if (button < m_LastActiveCount)
            m_Input.SetKeyState(MouseButtonToKeyCode(button), false);
    }
    m_LastActiveCount = activeCount;

    m_MaxTapCount = 0;
    for (int i = 0; i < activeCount; ++i)
    {
        if (touches[i].tapCount > m_MaxTapCount)
            m_MaxTapCount = touches[i].tapCount;
    }

    // The test also guards the division by touchCount below.
    if (touchCount > 0)
    {
        // Indirect touches (type 1) move no pointer, but the count divides by every published
        // touch, as on the device (which has none).
        float sumX = 0.0f;
        float sumY = 0.0f;
        for (int i = 0; i < touchCount; ++i)
        {
            if (touches[i].type == 1)
                continue;
            sumX += touches[i].position.x;
            sumY += touches[i].position.y;
        }
        // Touches at x 100 and 300 average 200; if the second is indirect, the result is 100 / 2 =
        // 50.
        const Vector2f average(sumX / (float)touchCount, sumY / (float)touchCount);
        m_Input.SetMousePosition(average);
        m_Input.SetMouseDelta(Vector2f(average.x - m_LastAverage.x, average.y - m_LastAverage.y));
        m_Input.SetMouseScrollDelta(Vector2f(0.0f, 0.0f));
        // Stored only after the delta is taken, which would otherwise be zero.
        m_LastAverage = average;
    }

    SimulateInputEvents(displayIndex, wasDown);
}

void TouchMouseSimulation::SimulateInputEvents(int displayIndex, const bool (&wasDown)[kSimulatedButtonCount])
{
    const Vector2f& delta = m_Input.GetMouseDelta();
    const Vector2f& scroll = m_Input.GetMouseScrollDelta();
    // A squared length, so the 1e-6 threshold stands for a movement of 0.001.
    const float movement = delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y;
    if (movement > 1e-6f)
    {
        InputEvent event;
        CaptureEventMousePosition(displayIndex, event);
        event.type = InputEvent::kMouseMove;
        event.button = InputEvent::kLeftButton;
        // A drag needs the button held in this frame and the one before; button 1 wins.
        if (m_ButtonDown[0] && wasDown[0])
            event.type = InputEvent::kMouseDrag;
        if (m_ButtonDown[1] && wasDown[1])
        {
            event.type = InputEvent::kMouseDrag;
            event.button = InputEvent::kRightButton;
        }
        m_Events.QueueEvent(event);
    }

    // Button 2 reaches the key states only, so a third finger queues no button event.
    for (int button = 0; button < 2; ++button)
    {
        if (wasDown[button] != m_ButtonDown[button])
            GenerateAndSendInputDownUpEvent(displayIndex, (InputEvent::MouseButton)button, m_ButtonDown[button]);
    }
}

void TouchMouseSimulation::GenerateAndSendInputDownUpEvent(int displayIndex, InputEvent::MouseButton button, bool down)
{
    InputEvent event;
    CaptureEventMousePosition(displayIndex, event);
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    event.button = button;
    m_Events.QueueEvent(event);
    if (down)
        return;

    // A fresh event: only its place, far off, so that nothing stays under the pointer.
    InputEvent away;
    away.Init(displayIndex);
    away.type = InputEvent::kMouseUp;
    away.button = InputEvent::kLeftButton;
    away.mousePosition = Vector2f(kReleasedPointerPosition, kReleasedPointerPosition);
    m_Events.QueueEvent(away);
}

void TouchMouseSimulation::CaptureEventMousePosition(int displayIndex, InputEvent& event) const
{
    event.Init(displayIndex);
    const Vector2f& mouse = m_Input.GetMousePosition();
    // Flips y: with a height of 1080, a mouse y of 200 becomes 880. The height must be set
    // beforehand, as it starts at 0.
    event.mousePosition = Vector2f(mouse.x, m_ScreenHeight - mouse.y);
    event.delta = m_Input.GetMouseDelta();
    event.pressure = 1.0f;
    // With no active touch, as when the last finger lifts, the tap count is 0 and the event
    // reports 1 click.
    event.clickCount = m_MaxTapCount > 1 ? m_MaxTapCount : 1;
}
