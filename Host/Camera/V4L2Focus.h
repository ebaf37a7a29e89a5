#pragma once

#include <string>

#include "Host/Camera/CameraFocus.h"
#include "Host/Camera/V4L2Camera.h"

// The focus of one Video4Linux2 device, over its focus controls: continuous auto focus is the
// "focus, automatic continuous" control (V4L2_CID_FOCUS_AUTO) on, one auto focus is that control
// off and the "auto focus start" button (V4L2_CID_AUTO_FOCUS_START) pressed, locked is the
// continuous control off. Locked is always supported: a lens without controls is fixed. No V4L2
// control takes a point of interest.
//
// The device node is opened for each query and held from a configuration lock to its unlock, so
// focus can be set while a session streams (controls are shared by every open of a node).
// Main thread.
namespace host
{
class V4L2CameraFocus : public CameraFocus
{
public:
    V4L2CameraFocus(V4L2Io& io, std::string path) : m_Io(io), m_Path(std::move(path)) {}
    ~V4L2CameraFocus() override;

    bool IsFocusModeSupported(int mode) override;
    bool IsFocusPointOfInterestSupported() override { return false; }
    bool LockForConfiguration() override;
    void UnlockForConfiguration() override;
    void SetFocusPointOfInterest(float, float) override {}
    void SetFocusMode(int mode) override;
    // Continuous while the continuous control reads on; else auto focus after a one-shot focus
    // was asked for, else locked.
    int GetFocusMode() override;

    const std::string& Path() const { return m_Path; }

private:
    bool HasControl(unsigned id);
    bool SetControl(unsigned id, int value);

    V4L2Io& m_Io;
    std::string m_Path;
    int m_Fd = -1;   // held between lock and unlock
    bool m_OneShot = false;
};
}
