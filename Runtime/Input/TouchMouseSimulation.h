#pragma once

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Math/Vector2.h"

class InputManager;
class GUIEventManager;

// Turns touches into mouse input on a touch device: keys "mouse 0" .. "mouse 2" are held while at
// least 1, 2 or 3 touches are active, the mouse position is the touches' average, and mouse
// move / drag / button events go to the GUI event queue.
//
// The platform layer owns one per display and calls SimulateMouseInput once per frame with the
// touches it published in that frame. Main thread only.
class TouchMouseSimulation
{
public:
    static constexpr int kSimulatedButtonCount = 3;
    // The position of the extra "mouse up" event that follows every button release: far outside
    // any screen, so that no GUI control stays hot under a finger that lifted.
    static constexpr float kReleasedPointerPosition = 3.4028235e38f;

    TouchMouseSimulation(InputManager& input, GUIEventManager& events);

    // Height of the display in pixels: events carry y measured from the top.
    void SetScreenHeight(float height) { m_ScreenHeight = height; }
    float GetScreenHeight() const { return m_ScreenHeight; }

    // `touches`: the frame's published touches (those that ended or were cancelled in it
    // included, positions in pixels from the bottom left); `activeCount`: how many of them are
    // still down. Button n is pressed while more than n touches are active. Only the three
    // button keys depend on the input manager's simulate-mouse flag: the mouse position (the
    // average of the published touches, left alone when there is none), the delta since the
    // previous average, a zero scroll delta and the GUI events follow the touches either way.
    void SimulateMouseInput(int displayIndex, const PlatformTouch* touches, int touchCount, int activeCount);

    // Forgets the simulated buttons, the remembered active count and the previous average (after
    // a pause); keys already sent stay with the input manager, whose own reset clears them.
    void Reset();

    bool IsSimulatedButtonDown(int button) const
    {
        return button >= 0 && button < kSimulatedButtonCount && m_ButtonDown[button];
    }

private:
    // Queues a move (or a drag while button 0 or 1 was already down) when the mouse moved, then a
    // down or up event for each of the first two buttons whose state changed.
    void SimulateInputEvents(int displayIndex, const bool (&wasDown)[kSimulatedButtonCount]);
    // Queues a down (type 0) or up (type 1) event; an up is followed by a second up of button 0
    // at kReleasedPointerPosition.
    void GenerateAndSendInputDownUpEvent(int displayIndex, InputEvent::MouseButton button, bool down);
    // Init, then the mouse position (y from the top), the delta, pressure 1 and the click count
    // (at least 1, else the largest tap count among the first active-count touches).
    void CaptureEventMousePosition(int displayIndex, InputEvent& event) const;

    InputManager& m_Input;
    GUIEventManager& m_Events;
    bool m_ButtonDown[kSimulatedButtonCount];
    int m_LastActiveCount;
    Vector2f m_LastAverage;
    int m_MaxTapCount;
    float m_ScreenHeight;
};
