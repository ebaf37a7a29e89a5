#pragma once

// The platform layer's plain-function entries into the global input manager (context slot 1).
// Without a loaded input manager they do nothing. Main thread only.

// Forwards to InputManager::SetKeyState (codes outside 0..569 are ignored).
void SetKeyState(int key, bool down);
// Forwards to InputManager::SetJoystickPosition (joystick 0..11, axis 0..27; others ignored).
void SetJoystickPosition(int joystick, int axis, float value);
