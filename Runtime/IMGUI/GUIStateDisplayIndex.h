#pragma once

// The displays whose GUI events are being handled, innermost on top; GetGUIState() reads the top.
// Pushed and popped around every event dispatch. Main thread only.
constexpr int kGUIDisplayIndexStackSize = 128;

// A push on a full stack is refused with an error and answers false (the caller must not pop
// for it); a pop of the empty stack is refused with an error.
bool GUIStatePushDisplayIndex(int displayIndex);
void GUIStatePopDisplayIndex();
// The top of the stack, 0 when it is empty.
int GetGUIStateCurrentDisplayIndex();
