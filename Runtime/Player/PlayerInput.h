#pragma once

// The input seam: what the player asks of the shell's touch, acceleration and mouse handling.
// The defaults do nothing, as a build without a shell has no input state to reset.
//
// Main thread only.
class PlayerInput
{
public:
    virtual ~PlayerInput() = default;

    // After a loss of focus, and after a pause: touch and acceleration state.
    virtual void ResetInput() {}
    virtual void ResetInputAfterPause() {}
    // At clean-up, after the engine is gone.
    virtual void InputShutdown() {}
    // SendMouseEvents.DoSendMouseEvents(1), when the build uses mouse events.
    virtual void SendMouseEvents() {}
};

// The script side of the mouse messages (OnMouseDown, OnMouseEnter, ...): one pass of
// SendMouseEvents.DoSendMouseEvents; a non-zero argument leaves out cameras that render into a
// texture. Nothing happens before the script runtime's core classes are known. Main thread.
void SendMouseEventsToScripts(int skipRTCameras);
// SendMouseEvents.SetMouseMoved: the next pass skips its hit detection (the immediate-mode GUI
// took the mouse). Main thread.
void SetScriptMouseMoved();
