#pragma once

// The camera plug-in: focus of the default video device and the camera authorisation, as plain
// C functions the app calls (DllImport "__Internal"). Every call takes the default device
// (host::DefaultVideoDeviceFocus) at the time of the call. Main thread.
extern "C"
{
// Locks the focus at (x, y), 0..1 in the camera's coordinates, through one auto focus.
void _LockFocus(float x, float y);
void _ActivateAutoFocus();
// Whether the device focuses once on request (focus mode 1).
bool _IsAutoFocusSupported();
// The authorisation for video: 0 not determined, 1 restricted, 2 denied, 3 authorised.
int _CameraStatus();
void PrintFocusModeToConsole();
}
