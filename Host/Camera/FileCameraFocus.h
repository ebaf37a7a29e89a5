#pragma once

#include "Host/Camera/CameraFocus.h"

// The focus of the "File Camera": nothing moves, but it keeps what was set, so the code that
// configures a camera can be run and checked headless. It supports every mode and a point of
// interest unless a test says otherwise; it starts continuous, centred.
namespace host
{
class FileCameraFocus : public CameraFocus
{
public:
    bool IsFocusModeSupported(int mode) override;
    bool IsFocusPointOfInterestSupported() override { return m_PointSupported; }
    bool LockForConfiguration() override;
    void UnlockForConfiguration() override;
    void SetFocusPointOfInterest(float x, float y) override;
    void SetFocusMode(int mode) override;
    int GetFocusMode() override { return m_Mode; }

    // What a test sets: the modes supported, one bit per mode (bit 0 locked ...), whether a
    // point can be set, whether the configuration lock is granted, and the mode itself (any
    // value, unknown ones included).
    void SetSupportedModes(unsigned modeBits) { m_SupportedModes = modeBits; }
    void SetPointSupported(bool supported) { m_PointSupported = supported; }
    void SetLockGranted(bool granted) { m_LockGranted = granted; }
    void ForceFocusMode(int mode) { m_Mode = mode; }

    // What a test reads back.
    float PointX() const { return m_PointX; }
    float PointY() const { return m_PointY; }
    bool IsLocked() const { return m_Locked; }
    int LockCount() const { return m_LockCount; }
    // Changes asked for outside a lock (the platform refuses them; they are counted, not applied).
    int UnlockedChangeCount() const { return m_UnlockedChanges; }

private:
    unsigned m_SupportedModes = 0x7;
    bool m_PointSupported = true;
    bool m_LockGranted = true;
    int m_Mode = kFocusModeContinuousAutoFocus;
    float m_PointX = 0.5f;
    float m_PointY = 0.5f;
    bool m_Locked = false;
    int m_LockCount = 0;
    int m_UnlockedChanges = 0;
};
}
