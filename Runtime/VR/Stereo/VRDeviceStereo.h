#pragma once

#include "Runtime/VR/VRDevice.h"

// Both eyes rendered through the graphics device's stereo targets, eye matrices from the camera
// about to render. Enabled only on a stereoscopic screen, which this platform never reports.
class VRDeviceStereo : public VRDevice
{
public:
    VRDeviceStereo() : VRDevice(nullptr) {}

    int GetDeviceType() const override { return kVRDeviceStereo; }
    bool GetEnabled() const override;
    bool GetIsParallelProjection() const override { return false; }
    void SetStereoRenderTarget(int eye) override;
    Matrix4x4f GetViewMatrix(int eye) const override { return m_EyeViewMatrix[eye & 1]; }
    Matrix4x4f GetProjectionMatrix(int eye) const override { return m_EyeProjectionMatrix[eye & 1]; }
    void GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation) override;
    void OnPreRenderCameraUpdated() override;
    void OnPostRender() override;

protected:
    Matrix4x4f m_EyeViewMatrix[2];
    Matrix4x4f m_EyeProjectionMatrix[2];
};
