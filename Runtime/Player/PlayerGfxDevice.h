#pragma once

#include <string>

// The graphics seam: the device as the player loop drives it: validity, frames and present.
// Null (the default) means no device, which is batch mode: every device step is left out and the
// device counts as valid. The graphics device installs its own when it is created.
//
// Main thread only.
class PlayerGfxDevice
{
public:
    enum PresentMode : int
    {
        kPresentBeforeUpdate = 0,  // present at the start of the next frame
        kPresentAfterDraw = 1,     // present right after drawing
    };

    virtual ~PlayerGfxDevice() = default;

    virtual bool IsValidState() { return true; }
    // True when the device could be restored.
    virtual bool HandleInvalidState() { return true; }
    virtual PresentMode GetPresentMode() { return kPresentAfterDraw; }
    virtual void ResetFrameStats() {}
    virtual bool IsInsideFrame() { return false; }
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // SetInvertProjectionMatrix(false) and PresentFrame.
    virtual void PresentFrame() {}
    virtual void SetDisplayTarget(int /*display*/) {}
    virtual void SetStereoTarget(int /*eye*/) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetSRGBWrite(bool /*enable*/) {}
    virtual void EndGeometryJobFrame() {}
    virtual void SwapDynamicVBOBuffers(unsigned /*frame*/) {}
    virtual void FinishRendering() {}
    // Why the device's GPU cannot run the player (too old an API version), or empty when it can.
    virtual std::string CheckGPUSupported() { return std::string(); }
};
