#include "Runtime/Input/TouchMouseSimulation.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"

TouchMouseSimulation::TouchMouseSimulation(InputManager& input, GUIEventManager& events)
    : m_Input(input)
    , m_Events(events)
    , m_MaxTapCount(0)
    , m_ScreenHeight(0.0f)
{
    Reset();
}

void TouchMouseSimulation::Reset()
{
    for (bool& down : m_ButtonDown)
        down = false;
    m_MaxTapCount = 0;
}

void TouchMouseSimulation::SimulateMouseInput(int displayIndex, const SimulatedTouch* touches, int touchCount)
{
    if (!m_Input.GetSimulateMouseWithTouches())
        return;
    if (touches == nullptr || touchCount < 0)
        touchCount = 0;

    bool wasDown[kSimulatedButtonCount];
    for (int button = 0; button < kSimulatedButtonCount; ++button)
    {
        wasDown[button] = m_ButtonDown[button];
        m_ButtonDown[button] = touchCount > button;
        m_Input.SetKeyState(MouseButtonToKeyCode(button), m_ButtonDown[button]);
    }

    const Vector2f previous = m_Input.GetMousePosition();
    Vector2f position = previous;
    m_MaxTapCount = 0;
    if (touchCount > 0)
    {
        float sumX = 0.0f;
        float sumY = 0.0f;
        for (int i = 0; i < touchCount; ++i)
        {
            sumX += touches[i].position.x;
            sumY += touches[i].position.y;
            if (touches[i].tapCount > m_MaxTapCount)
                m_MaxTapCount = touches[i].tapCount;
        }
        position = Vector2f(sumX / (float)touchCount, sumY / (float)touchCount);
    }
    m_Input.SetMousePosition(position);
    m_Input.SetMouseDelta(Vector2f(position.x - previous.x, position.y - previous.y));
    m_Input.SetMouseScrollDelta(Vector2f(0.0f, 0.0f));

    SimulateInputEvents(displayIndex, wasDown);
}

void TouchMouseSimulation::SimulateInputEvents(int displayIndex, const bool (&wasDown)[kSimulatedButtonCount])
{
    const Vector2f& delta = m_Input.GetMouseDelta();
    const Vector2f& scroll = m_Input.GetMouseScrollDelta();
    const float movement = delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y;
    if (movement > 1e-6f)
    {
        InputEvent event;
        CaptureEventMousePosition(displayIndex, event);
        event.type = InputEvent::kMouseMove;
        for (int button = 0; button < 2; ++button)
        {
            if (wasDown[button])
            {
                event.type = InputEvent::kMouseDrag;
                event.button = button;
                break;
            }
        }
        m_Events.QueueEvent(event);
    }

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

    InputEvent away;
    CaptureEventMousePosition(displayIndex, away);
    away.type = InputEvent::kMouseUp;
    away.button = InputEvent::kLeftButton;
    away.mousePosition = Vector2f(kReleasedPointerPosition, kReleasedPointerPosition);
    m_Events.QueueEvent(away);
}

void TouchMouseSimulation::CaptureEventMousePosition(int displayIndex, InputEvent& event) const
{
    event.Init(displayIndex);
    const Vector2f& mouse = m_Input.GetMousePosition();
    event.mousePosition = Vector2f(mouse.x, m_ScreenHeight - mouse.y);
    event.delta = m_Input.GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = m_MaxTapCount > 1 ? m_MaxTapCount : 1;
}
