#pragma once

#include "Runtime/Player/PlayerGfxDevice.h"

// The player loop's graphics seam over the current graphics device: what every player with a
// device installs (SetPlayerGfxDevice) once the device exists. Main thread only.
class GfxDevicePlayerSeam : public PlayerGfxDevice
{
public:
    bool IsValidState() override;
    bool HandleInvalidState() override;
    // The device decides when a drawn frame is shown.
    PresentMode GetPresentMode() override;
    void ResetFrameStats() override;
    bool IsInsideFrame() override;
    // Opens the device's frame; what it shows is what the cameras and overlays then draw.
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void SetDisplayTarget(int display) override;
    void SetStereoTarget(int eye) override;
    bool GetSRGBWrite() override;
    void SetSRGBWrite(bool enable) override;
    void EndGeometryJobFrame() override;
    void SwapDynamicVBOBuffers(unsigned frame) override;  // the dynamic VBO counts its own frames
    void FinishRendering() override;
    std::string CheckGPUSupported() override;

    int GetPresentedCount() const { return m_Presented; }

private:
    int m_Presented = 0;
};
