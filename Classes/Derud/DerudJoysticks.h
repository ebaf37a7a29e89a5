#pragma once

// The shell's game controllers over Host/GameController, read once per frame (at the end of the
// engine's InputProcess) and mapped onto the engine's joystick buttons and axes: controller i is
// joystick i + 1; its buttons are the keys "joystick <j> button <n>" and, over all controllers,
// "joystick button <n>"; a button's value also drives the axis of its number (0 until it reads
// 1.0). A press of a controller's pause button reads as its button 0 for one frame (controllers
// 0 to 3 only).
//
// Main thread only.

// Once: takes the installed controller list (none: no controllers) and the aggregated keys.
void DerudInitJoysticks();
// Connected controllers; 0 without a controller list.
int DerudGetJoystickCount();
// "[<connection>,<profile>] joystick <index + 1> by <vendor>", or "unknown" without a controller
// at the index; at most maxLength bytes with the terminating NUL.
void DerudGetJoystickName(int index, char* buffer, int maxLength);
void DerudUpdateJoystickData();
// Back to before the first initialisation (tests).
void DerudResetJoysticks();
