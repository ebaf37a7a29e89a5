#pragma once

#include "Runtime/VR/VRDevice.h"

// No VR: the device in use unless stereo rendering is asked for. Never enabled or present.
class VRDeviceNull : public VRDevice
{
public:
    VRDeviceNull() : VRDevice(nullptr) {}

    int GetDeviceType() const override { return kVRDeviceNone; }
    bool GetEnabled() const override { return false; }
    bool GetDevicePresent() const override { return false; }
    bool GetShowVRSplashScreen() const override { return false; }
    bool GetForceRunInbackground() const override { return false; }
    void SetStereoRenderTarget(int) override {}
};
