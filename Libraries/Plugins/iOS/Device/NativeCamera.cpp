#include "Libraries/Plugins/iOS/Device/NativeCamera.h"

#include "Host/Camera/Camera.h"
#include "Host/Camera/CapturePermissions.h"
#include "Libraries/Plugins/iOS/Device/CaptureAuthorization.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"

namespace
{
// The point is set before the mode: a one-shot focus runs on the point it finds set.
void FocusOnceAt(host::CameraFocus& focus, float x, float y)
{
    focus.LockForConfiguration();   // the platform's outcome is not examined either
    if (focus.IsFocusPointOfInterestSupported())
    {
        DeviceLog("Focus Point supported.");
        DeviceLog("Setting Focus Point to (%f, %f).", x, y);
        focus.SetFocusPointOfInterest(x, y);
    }
    focus.SetFocusMode(host::kFocusModeAutoFocus);
    focus.UnlockForConfiguration();
}
}

extern "C" void _LockFocus(float x, float y)
{
    DeviceLog("Locking camera focus");
    // One look at the device: a camera unplugged after the check must not be configured.
    host::CameraFocus* focus = host::DefaultVideoDeviceFocus();
    if (focus && focus->IsFocusModeSupported(host::kFocusModeAutoFocus))
    {
        DeviceLog("Auto Focus mode supported.");
        FocusOnceAt(*focus, x, y);
    }
    else
        DeviceLog("Auto Focus mode not supported.");
    PrintFocusModeToConsole();
}

extern "C" void _ActivateAutoFocus()
{
    DeviceLog("Activating camera's continuous auto focus mode");
    host::CameraFocus* focus = host::DefaultVideoDeviceFocus();
    if (focus && focus->IsFocusModeSupported(host::kFocusModeContinuousAutoFocus))
    {
        DeviceLog("Continuous Auto Focus mode supported.");
        focus->LockForConfiguration();
        focus->SetFocusMode(host::kFocusModeContinuousAutoFocus);
        focus->UnlockForConfiguration();
    }
    PrintFocusModeToConsole();
}

extern "C" bool _IsAutoFocusSupported()
{
    host::CameraFocus* focus = host::DefaultVideoDeviceFocus();
    return focus && focus->IsFocusModeSupported(host::kFocusModeAutoFocus);
}

extern "C" int _CameraStatus() { return CaptureAuthorizationStatus(host::kCaptureMediaVideo); }

extern "C" void PrintFocusModeToConsole()
{
    // Without a camera there is no mode to name: the platform's nil device answers 0, locked.
    host::CameraFocus* focus = host::DefaultVideoDeviceFocus();
    switch (focus ? focus->GetFocusMode() : host::kFocusModeLocked)
    {
    case host::kFocusModeLocked:
        DeviceLog("Focus mode: AVCaptureFocusModeLocked");
        break;
    case host::kFocusModeAutoFocus:
        DeviceLog("Focus mode: AVCaptureFocusModeAutoFocus");
        break;
    case host::kFocusModeContinuousAutoFocus:
        DeviceLog("Focus mode: AVCaptureFocusModeContinuousAutoFocus");
        break;
    default:
        DeviceLog("Focus mode: Unknown");
        break;
    }
}
