#pragma once

#include "Runtime/Interfaces/PlayerPause.h"
#include "Runtime/Math/Matrix4x4.h"

class Camera;

// The engine core's door to a VR device (set by the VR module's creation). The module declares
// the rest of the device's operations; these four are what the pause rule asks.
class IVRDevice
{
public:
    virtual ~IVRDevice() = default;

    virtual bool GetEnabled() const = 0;
    virtual bool GetHasLostFocus() const = 0;
    virtual bool GetApplicationHasVRFocus() const = 0;
    // Runs the device's own loop while the application is out of VR focus.
    virtual void VRFocusLoop() = 0;

    // What cameras ask of the device (a device without an answer keeps these defaults). Eye 0
    // is the left eye, 1 the right one.
    virtual bool GetActive() const { return false; }
    virtual bool GetOverrideAspect() const { return false; }
    virtual float GetAspect() const { return 1.0f; }
    virtual bool GetOverrideFieldOfView() const { return false; }
    virtual float GetFieldOfView() const { return 60.0f; }
    virtual bool GetOverrideStereoSeparation() const { return false; }
    virtual float GetStereoSeparation() const { return 0.0f; }
    virtual Matrix4x4f GetViewMatrix(int /*eye*/) const { return Matrix4x4f::identity; }
    virtual Matrix4x4f GetProjectionMatrix(int /*eye*/) const { return Matrix4x4f::identity; }
    // Draws the mask of the lens's invisible area into the current target.
    virtual void RenderOcclusionMesh() {}
    // A stereo render: the camera is announced, culled once through the combined view when it
    // is a single-cull camera (the device may widen the left eye's view, projection and
    // separation it is handed), then each eye is drawn between SetStereoRenderTarget(eye) and
    // EndEye(eye); SetStereoRenderTarget(0) and PostRender close it.
    virtual void SetActiveCameraPreRender(Camera* /*camera*/) {}
    virtual void GetCullingParameters(Matrix4x4f& /*view*/, Matrix4x4f& /*projection*/, float& /*separation*/) {}
    virtual void SetStereoRenderTarget(int /*eye*/) {}
    virtual void EndEye(int /*eye*/) {}
    virtual void PostRender() {}
};

// The slot (null until set; main thread at start-up and shut-down, read without locking).
IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* device);

// The pause state the player should use for a requested one: the request itself without an
// enabled device that lost focus; 0 (and the remembered state forgotten) when the application
// has VR focus again; otherwise a non-zero request is remembered, the device runs its focus loop,
// and the remembered state is returned. Main thread.
PlayerPause GetVRPlayerPauseState(PlayerPause requested);
