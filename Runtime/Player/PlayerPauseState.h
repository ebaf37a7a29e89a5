#pragma once

#include "Runtime/Interfaces/PlayerPause.h"

// The player-level state the shell and script code change between frames: pause, focus and
// running in background. Main thread only.

// Changes the pause state (see PlayerPauseState.cpp): nothing happens for the current state, for
// a soft pause (1) while paused (2), or without build settings. Notify raises playerPauseChanged
// for states 0 and 2.
void SetPlayerPause(PlayerPause state, bool notify);
// 0 when running; otherwise the VR device's view of the state.
PlayerPause GetPlayerPause();
// The audio module's application pause (state != 0), when the module exists.
void SetPausePlayerAudio(PlayerPause state);

// Without build settings nothing happens. Losing focus resets touch input; when the build's data
// is newer than 2.6.1f3 every object gets kPlayerFocus with the focus value.
void SetPlayerFocus(bool focus);
// Whether the mouse is inside the window (edges included), told to the screen manager.
void ProcessMouseInWindow();

// The player settings' flag (false without player settings).
bool GetPlayerRunInBackground();
// Refused with a warning while a VR device forces running in background; a change to true
// resumes a paused player.
void SetPlayerRunInBackground(bool run);

// Stores a state without the pause rules (clean-up sets 2 before notifying the quit, and 0 again
// when a script cancels it).
void StorePlayerPauseState(PlayerPause state);

// The stored state back to 0 and the focus-support answer forgotten (tests).
void ResetPlayerPauseStateForTests();

extern const char* const kRunInBackgroundWithVRMessage;
