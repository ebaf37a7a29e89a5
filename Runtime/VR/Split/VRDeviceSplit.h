#pragma once

#include "Runtime/VR/Stereo/VRDeviceStereo.h"

class RenderTexture;

// Each eye rendered into a temporary texture of the screen's size, then both drawn side by side
// on the back buffer at the end of the frame (left eye on the left half). Works without a
// stereoscopic screen: the device that exercises stereo rendering here. The eye textures live
// from the first pre-render camera of a frame to the end of that frame.
class VRDeviceSplit : public VRDeviceStereo
{
public:
    VRDeviceSplit() { m_Enabled = true; }
    ~VRDeviceSplit() override;

    int GetDeviceType() const override { return kVRDeviceSplit; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetStereoRenderTarget(int eye) override;
    void OnPreRenderCameraUpdated() override;
    void OnPostRender() override;
    void BeginFrame() override;
    void EndFrame() override;

    RenderTexture* GetEyeTexture(int eye) const { return m_EyeTextures[eye & 1]; }

private:
    void ReleaseEyeTextures();

    RenderTexture* m_EyeTextures[2] = {nullptr, nullptr};
};
