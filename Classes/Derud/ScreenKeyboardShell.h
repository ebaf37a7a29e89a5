#pragma once

// The shell's keyboard behind the engine's keyboard seam (Runtime/Input/ScreenKeyboard.h):
// installed while the engine runs, removed at its clean-up. Main thread.
void InstallShellScreenKeyboard(bool install);
