#pragma once

// The focus of a capture device, as the platform's capture device offers it: the modes it
// supports, a point of interest when it has one, and configuration under a lock.
//
// On this machine: a V4L2 device focuses continuously through its "focus, automatic continuous"
// control, once through its "auto focus start" button, and is otherwise locked; no V4L2 device
// takes a point. The "File Camera" supports every mode and a point, as a test sets them.
//
// Threads: main thread.
namespace host
{
// The platform's numbers; unknown ones may come back from GetFocusMode.
enum FocusMode : int
{
    kFocusModeLocked = 0,
    kFocusModeAutoFocus = 1,   // focus once, then lock
    kFocusModeContinuousAutoFocus = 2,
};

class CameraFocus
{
public:
    virtual ~CameraFocus() = default;
    virtual bool IsFocusModeSupported(int mode) = 0;
    virtual bool IsFocusPointOfInterestSupported() = 0;
    // Changes below take effect only between a successful lock and its unlock. False when the
    // device cannot be configured now (gone, or busy elsewhere).
    virtual bool LockForConfiguration() = 0;
    virtual void UnlockForConfiguration() = 0;
    // (0, 0) top left to (1, 1) bottom right of the sensor; ignored without point support.
    virtual void SetFocusPointOfInterest(float x, float y) = 0;
    // Ignored for an unsupported mode.
    virtual void SetFocusMode(int mode) = 0;
    virtual int GetFocusMode() = 0;
};

// The focus of the default video device of the backend in use (its first camera); null when it
// has none or the device offers no focus control at all. Not owned; valid until the backend
// changes.
CameraFocus* DefaultVideoDeviceFocus();
}
