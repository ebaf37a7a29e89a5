#pragma once

#include "Runtime/Player/PlayerScreen.h"

// The screen seam over the engine's screen manager, whoever makes it: its size, the cursor's
// state at pause and quit, and the cursor registry's end. The shell and the batch player derive
// from it and add how their screen manager is made.
//
// Main thread only.
class ScreenManagerPlayerScreen : public PlayerScreen
{
public:
    int GetScreenWidth() override;
    int GetScreenHeight() override;
    // The player's per-frame answer from the mouse position.
    void SetCursorInsideWindow(bool inside) override;
    // A paused player owns no cursor: outside the window and never locked.
    void OnPlayerPaused() override;
    // A quitting player gives the cursor back shown, outside the window and unlocked.
    void OnPlayerQuit() override;
    // Engine clean-up: the cursor map and the cursor manager go.
    void CleanupCursors() override;
};
