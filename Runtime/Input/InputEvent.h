#pragma once

#include <cstdint>

#include "Runtime/Math/Vector2.h"

// One discrete input event for the immediate-mode GUI and for script code that reads events one
// by one. The GUI owns the numbering of types; the values named here are the ones the engine's
// own code produces or tests.
//
// Each event owns its command name (a heap copy with one terminating zero), so events copy
// safely into and out of the queue. Main thread only.
class InputEvent
{
public:
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kIgnore = 11,   // a freshly initialised event; never queued
        kUsed = 12,     // the GUI consumed the event
        kNeverQueued = 16,
    };

    enum MouseButton
    {
        kLeftButton = 0,
        kRightButton = 1,
        kMiddleButton = 2,
    };

    // Type 11 and zeros, display 0 (as Init(0)).
    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Type 11, every number 0, no command name, the given display. A command name the event
    // held is freed.
    void Init(int displayIndex);

    // Replaces the command name with a copy (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandString; }

    int32_t type = kIgnore;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keycode = 0;
    int32_t displayIndex = 0;

private:
    static char* CopyCommandName(const char* name);
    static void FreeCommandName(char* name);

    char* commandString = nullptr;
};
