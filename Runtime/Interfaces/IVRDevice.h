#pragma once

#include "Runtime/Interfaces/PlayerPause.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class RenderSurfaceBase;

// Eye 0 is the left eye, 1 the right one.
enum StereoscopicEye : int
{
    kStereoscopicEyeLeft = 0,
    kStereoscopicEyeRight = 1,
};

// A tracked node the input calls ask for.
enum VRNode : int
{
    kVRNodeLeftEye = 0,
    kVRNodeRightEye = 1,
    kVRNodeCenterEye = 2,
    kVRNodeHead = 3,
    kVRNodeCount = 4,
};

// The engine core's door to the VR device (set by the VR module when graphics start; read
// everywhere with GetIVRDevice). The operations are in their fixed slot order; the defaults are
// what a device without an answer gives (the VR module's devices override every one).
class IVRDevice
{
public:
    virtual ~IVRDevice() = default;                                      // 0, 1

    virtual int GetAdapterId() const { return 0; }                       // 2
    virtual void FixedUpdate() {}                                        // 3
    virtual void BeginFrame() {}                                         // 4
    virtual void Update() {}                                             // 5
    virtual void EndEye(int /*eye*/) {}                                  // 6
    virtual void EndFrame() {}                                           // 7
    virtual void InitializeGfxResources() {}                             // 8
    virtual void CleanupGfxResources() {}                                // 9
    virtual void RequestRecreate() {}                                    // 10
    virtual void RequestRecreateEyeTextures() {}                         // 11
    virtual void BeginFrameGfxThread(unsigned /*frame*/) {}              // 12
    virtual void EndEyeGfxThread(int /*eye*/) {}                         // 13
    virtual void EndFrameGfxThread(unsigned /*frame*/) {}                // 14
    // A stereo render: the camera is announced, culled once through the combined view when it
    // is a single-cull camera (the device may widen the left eye's view, projection and
    // separation it is handed), then each eye is drawn between SetStereoRenderTarget(eye) and
    // EndEye(eye); SetStereoRenderTarget(0) and PostRender close it.
    virtual void SetActiveCameraPreRender(Camera* /*camera*/) {}        // 15
    // Draws the mask of the lens's invisible area into the current target.
    virtual void RenderOcclusionMesh() {}                                // 16
    virtual void EnterPlayMode() {}                                      // 17
    virtual void ExitPlayMode() {}                                       // 18
    virtual void SetPause(bool /*pause*/) {}                             // 19
    virtual void InitializePoses() {}                                    // 20
    virtual void SetStereoRenderTarget(int /*eye*/) {}                   // 21
    virtual void PostRender() {}                                         // 22
    virtual bool CreateSwapChain(void*, void*, void*, void**) { return false; }                  // 23
    virtual bool CreateEyeTexture(void*, RenderSurfaceBase*, void*, void*) { return false; }     // 24
    virtual bool ReleaseEyeTexture(void*, RenderSurfaceBase*) { return false; }                  // 25
    virtual void CreateVRSplashScreen() {}                               // 26
    virtual Matrix4x4f GetViewMatrix(int /*eye*/) const { return Matrix4x4f::identity; }          // 27
    virtual Matrix4x4f GetProjectionMatrix(int /*eye*/) const { return Matrix4x4f::identity; }    // 28
    virtual void GetCullingParameters(Matrix4x4f& /*view*/, Matrix4x4f& /*projection*/, float& /*separation*/) {}  // 29
    virtual float GetFieldOfView() const { return 60.0f; }               // 30
    virtual float GetAspect() const { return 1.0f; }                     // 31
    virtual float GetStereoSeparation() const { return 0.0f; }           // 32
    virtual bool GetDisableVSync() const { return false; }               // 33
    virtual bool GetDisableBackBufferMSAA() const { return false; }      // 34
    virtual bool GetActive() const { return false; }                     // 35
    virtual bool GetEnabled() const = 0;                                 // 36
    virtual bool GetShowVRSplashScreen() const { return false; }         // 37
    virtual bool GetIsParallelProjection() const { return true; }        // 38
    virtual bool GetOverrideFieldOfView() const { return false; }        // 39
    virtual bool GetOverrideAspect() const { return false; }             // 40
    virtual bool GetOverrideStereoSeparation() const { return false; }   // 41
    virtual bool ShouldQuit() const { return false; }                    // 42
    // Runs the device's own loop while the application is out of VR focus.
    virtual void VRFocusLoop() = 0;                                      // 43
    virtual bool GetHasLostFocus() const = 0;                            // 44
    virtual bool GetApplicationHasVRFocus() const = 0;                   // 45
    virtual bool GetForceRunInbackground() const { return false; }       // 46
    virtual const char* GetPluginName() const { return ""; }             // 47
    virtual const char* GetDeviceName() const { return "none"; }         // 48
    virtual int GetDeviceType() const { return 0; }                      // 49
    virtual const char* GetDeviceModel() const { return ""; }            // 50
    virtual bool Initialize() { return true; }                           // 51
    virtual void OnPreRenderCameraUpdated() {}                           // 52
    virtual void OnPostRender() {}                                       // 53
    virtual void OnEnabledUpdated() {}                                   // 54
    virtual void OnShowDeviceViewUpdated() {}                            // 55
    virtual void OnRenderScaleUpdated() {}                               // 56
    virtual void OnEnterPlayMode() {}                                    // 57
    virtual void OnExitPlayMode() {}                                     // 58
    virtual void OnPause(bool /*pause*/) {}                              // 59
    virtual void OnInitializePoses() {}                                  // 60
    virtual bool RecreateEyeTextures() { return true; }                  // 61
    virtual bool GetDevicePresent() const { return false; }              // 62
    virtual void* GetNativePtr() const { return nullptr; }               // 63
    virtual Vector3f GetLocalPosition(VRNode /*node*/) const { return Vector3f(0, 0, 0); }       // 64
    virtual Quaternionf GetLocalRotation(VRNode /*node*/) const { return Quaternionf::identity; } // 65
    virtual void SetHasLostFocus(bool /*lost*/) {}                       // 66
    virtual void Recenter() {}                                           // 67
};

// The slot (null until set; main thread at start-up and shut-down, read without locking).
IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* device);

// The pause state the player should use for a requested one: the request itself without an
// enabled device that lost focus; 0 (and the remembered state forgotten) when the application
// has VR focus again; otherwise a non-zero request is remembered, the device runs its focus loop,
// and the remembered state is returned. Main thread.
PlayerPause GetVRPlayerPauseState(PlayerPause requested);
