#pragma once

#include <map>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Interfaces/IVRDevice.h"

class Transform;
class VRSplashScreen;

enum VRDeviceType : int
{
    kVRDeviceNone = 0,
    kVRDeviceStereo = 1,
    kVRDeviceSplit = 2,
    kVRDeviceOculus = 3,
    kVRDeviceMorpheus = 4,
    kVRDeviceHoloLens = 5,
    kVRDeviceTypeCount = 6,
};

// The device names in type order, then "unknown".
extern const char* const kVRDeviceStrings[kVRDeviceTypeCount + 1];

extern const char* const kVRNotSupportedMessage;

// Reference transforms and node poses of a tracking device (none of this system's devices has one).
class VRInput
{
public:
    struct ReferenceTransform
    {
        Vector3f localPosition;
        Quaternionf localRotation;
    };

    // Every saved transform that still exists gets its local pose back; the nodes go to the origin.
    void ResetAllReferenceTransforms();

    std::map<PPtr<Transform>, ReferenceTransform> m_ReferenceTransforms;
    Vector3f m_NodePositions[kVRNodeCount] = {};
    Quaternionf m_NodeRotations[kVRNodeCount] = {Quaternionf::identity, Quaternionf::identity, Quaternionf::identity,
                                                 Quaternionf::identity};
};

// The base of every VR device: script-controlled enable, focus, device view, render scale and
// play-mode state, and the splash screen it may show while the first scene loads. Main thread.
class VRDevice : public IVRDevice
{
public:
    typedef void (*RecreateDeviceFunction)(VRDeviceType type);
    typedef void (*RecreateEyeTexturesFunction)();

    explicit VRDevice(VRInput* input);
    ~VRDevice() override;

    int GetAdapterId() const override { return 0; }
    void FixedUpdate() override {}
    void BeginFrame() override;
    void Update() override {}
    void EndEye(int) override {}
    void EndFrame() override {}
    void InitializeGfxResources() override {}
    void CleanupGfxResources() override {}
    void RequestRecreate() override;
    void RequestRecreateEyeTextures() override;
    void BeginFrameGfxThread(unsigned) override {}
    void EndEyeGfxThread(int) override {}
    void EndFrameGfxThread(unsigned) override {}
    void SetActiveCameraPreRender(Camera* camera) override;
    void RenderOcclusionMesh() override {}
    void EnterPlayMode() override { OnEnterPlayMode(); }
    void ExitPlayMode() override { OnExitPlayMode(); }
    void SetPause(bool pause) override { OnPause(pause); }
    void InitializePoses() override { OnInitializePoses(); }
    void PostRender() override { OnPostRender(); }
    void CreateVRSplashScreen() override;
    float GetFieldOfView() const override { return 60.0f; }
    float GetAspect() const override { return 1.0f; }
    float GetStereoSeparation() const override { return 0.064f; }
    bool GetActive() const override { return GetEnabled() && GetDevicePresent(); }
    bool GetEnabled() const override { return m_Enabled; }
    bool GetShowVRSplashScreen() const override;
    bool GetIsParallelProjection() const override { return true; }
    void VRFocusLoop() override;
    bool GetHasLostFocus() const override { return m_HasLostFocus; }
    bool GetApplicationHasVRFocus() const override { return true; }
    bool GetForceRunInbackground() const override { return true; }
    const char* GetDeviceName() const override;
    bool Initialize() override { return true; }
    void OnEnabledUpdated() override;
    void OnShowDeviceViewUpdated() override;
    void OnEnterPlayMode() override;
    void OnExitPlayMode() override;
    void OnInitializePoses() override;
    bool RecreateEyeTextures() override { return true; }
    bool GetDevicePresent() const override { return true; }
    void SetHasLostFocus(bool lost) override { m_HasLostFocus = lost; }

    void SetEnabled(bool enabled);
    bool GetShowDeviceView() const { return m_ShowDeviceView; }
    void SetShowDeviceView(bool show);
    float GetRenderScale() const { return m_RenderScale; }
    void SetRenderScale(float scale);
    bool GetInPlayMode() const { return m_InPlayMode; }
    bool GetClearBackBufferRequested() const { return m_ClearBackBufferRequested; }
    VRSplashScreen* GetSplashScreen() const { return m_SplashScreen; }
    // While the splash runs: true; the update that ends it deletes it and gives false.
    bool UpdateVRSplashScreen();

    // Asks the module for a device of that type (refused with a warning without VR support; a
    // type outside 0 to 5 is ignored; the current type only when forced).
    static void RequestVRDevice(int type, bool force);
    static VRDeviceType DetermineWhichVRDeviceIsRequested();
    // Anything outside 0 to 5 is "unknown".
    static const char* GetDeviceName(int type);
    static void SetRecreateDeviceFunction(RecreateDeviceFunction function);
    static void SetRecreateEyeTexturesFunction(RecreateEyeTexturesFunction function);

protected:
    VRInput* m_Input;
    VRSplashScreen* m_SplashScreen = nullptr;
    Camera* m_PreRenderCamera = nullptr;
    bool m_Enabled = true;
    bool m_HasLostFocus = false;
    bool m_ShowDeviceView = true;
    bool m_ClearBackBufferRequested = false;
    bool m_InPlayMode = false;
    float m_RenderScale = 1.0f;
};

// Whether the player settings ask for VR support.
bool IsVirtualRealitySupported();
