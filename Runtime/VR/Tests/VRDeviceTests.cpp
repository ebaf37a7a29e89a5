// The VR device layer: which device the settings choose and what each one answers, the eye
// matrices, the request and enable rules, the focus rule, and the splash screen on a manual
// clock with a stand-in first-scene load.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/VR/Null/VRDeviceNull.h"
#include "Runtime/VR/Split/VRDeviceSplit.h"
#include "Runtime/VR/Stereo/VRDeviceStereo.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRSplashScreen.h"

namespace
{
ScreenManager* MakeScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = 64;
    display.height = 32;
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

double gNow = 0.0;
double ManualClock() { return gNow; }

int gPauseCalls = 0;
PlayerPause gLastPause = kPlayerRunning;
void RecordPause(PlayerPause state, bool)
{
    ++gPauseCalls;
    gLastPause = state;
}

// A device that reports the OpenGL ES 3 renderer (recreation waits while the renderer is null).
class GLESRendererDevice : public NullGfxDevice
{
public:
    GLESRendererDevice() { m_Renderer = kGfxRendererOpenGLES3x; }
};

class VRTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
        SetScreenManagerFactory(&MakeScreen);
        InitScreenManager();
        m_Settings = CreateObjectFromCode<PlayerSettings>();
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
        GetGlobalPreferencesStore().DeleteKey("Screenmanager Stereo 3D");
        m_PreviousClock = GetTimeSinceStartupSource();
        SetTimeSinceStartupSource(&ManualClock);
        gNow = 100.0;
        gPauseCalls = 0;
        SetVRPlayerPauseFunction(&RecordPause);
        InitializeVRModule();
    }
    void TearDown() override
    {
        CleanupVRModule();
        SetVRPlayerPauseFunction(nullptr);
        gPlayerLoopCallbacks.VREarlyUpdate = nullptr;
        SetTimeSinceStartupSource(m_PreviousClock);
        GetGlobalPreferencesStore().DeleteKey("Screenmanager Stereo 3D");
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        m_Model.reset();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetGfxDevice(m_PreviousDevice);
    }

    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    std::unique_ptr<ScopedObjectModel> m_Model;
    PlayerSettings* m_Settings = nullptr;
    StartupClockSource* m_PreviousClock = nullptr;
};

TEST_F(VRTest, DeviceChoiceTable)
{
    struct Case
    {
        const char* what;
        bool vrSupported, stereoscopic;
        int preference;  // -1: not set
        VRDeviceType wanted;
    } cases[] = {
        {"defaults", false, false, -1, kVRDeviceNone},
        {"VR support asks for the oculus device", true, false, -1, kVRDeviceOculus},
        {"stereoscopic 3D, preference unset (1)", false, true, -1, kVRDeviceStereo},
        {"stereoscopic 3D, preference 0", false, true, 0, kVRDeviceNone},
        {"stereoscopic 3D, preference 1", false, true, 1, kVRDeviceStereo},
    };
    for (const Case& c : cases)
    {
        m_Settings->virtualRealitySupported = c.vrSupported;
        m_Settings->m_Stereoscopic3D = c.stereoscopic;
        if (c.preference >= 0)
            GetGlobalPreferencesStore().SetInt("Screenmanager Stereo 3D", c.preference);
        else
            GetGlobalPreferencesStore().DeleteKey("Screenmanager Stereo 3D");
        EXPECT_EQ(c.wanted, VRDevice::DetermineWhichVRDeviceIsRequested()) << c.what;
    }

    struct Made
    {
        VRDeviceType type;
        int deviceType;
        const char* family;
        bool enabled, active, forwarders;
    } made[] = {
        {kVRDeviceNone, 0, "none", false, false, false},
        {kVRDeviceOculus, 0, "none", false, false, false},
        {kVRDeviceHoloLens, 0, "none", false, false, false},
        {kVRDeviceStereo, 1, "stereo", false, false, true},
        {kVRDeviceSplit, 2, "split", true, true, true},
    };
    for (const Made& m : made)
    {
        CreateVRModule(m.type);
        IVRDevice* device = GetIVRDevice();
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(m.deviceType, device->GetDeviceType()) << m.type;
        EXPECT_STREQ(m.family, device->GetDeviceName()) << m.type;
        EXPECT_EQ(m.enabled, device->GetEnabled()) << m.type << ": no stereoscopic screen here";
        EXPECT_EQ(m.active, device->GetActive()) << m.type;
        EXPECT_EQ(m.forwarders, gPlayerLoopCallbacks.VRBeginFrame != nullptr) << m.type;
    }
}

TEST_F(VRTest, TheModuleJoinsTheDevicesResourceListsOnce)
{
    // SetUp started the module.
    EXPECT_TRUE(GfxDevice::InitializeGfxDeviceResourcesCallbacks.Contains(&VRInitializeGfxResources));
    EXPECT_TRUE(GfxDevice::CleanupGfxDeviceResourcesCallbacks.Contains(&VRCleanupGfxResources));
    const int starts = GfxDevice::InitializeGfxDeviceResourcesCallbacks.GetNumRegistered();
    const int ends = GfxDevice::CleanupGfxDeviceResourcesCallbacks.GetNumRegistered();
    InitializeVRModule();
    EXPECT_EQ(starts, GfxDevice::InitializeGfxDeviceResourcesCallbacks.GetNumRegistered());
    EXPECT_EQ(ends, GfxDevice::CleanupGfxDeviceResourcesCallbacks.GetNumRegistered());
    // Without a device the module's entries do nothing.
    CleanupVRModule();
    ASSERT_EQ(nullptr, GetIVRDevice());
    VRCleanupGfxResources();
    VRInitializeGfxResources();
}

TEST_F(VRTest, DeviceNamesAndRequests)
{
    EXPECT_STREQ("unknown", VRDevice::GetDeviceName(7));
    EXPECT_STREQ("unknown", VRDevice::GetDeviceName(-1)) << "negative types never index before the table";
    EXPECT_STREQ("hololens", VRDevice::GetDeviceName(5));

    CreateVRModule(kVRDeviceNone);
    {
        ScopedLogCapture log;
        VRDevice::RequestVRDevice(kVRDeviceSplit, false);
        EXPECT_EQ(1, log.Count(kVRNotSupportedMessage));
        EXPECT_FALSE(IsVRDeviceRecreateRequested());
        GetVRDevice()->SetEnabled(true);
        EXPECT_EQ(2, log.Count(kVRNotSupportedMessage));
    }
    m_Settings->virtualRealitySupported = true;
    for (int ignored : {-1, 6, 100})
    {
        VRDevice::RequestVRDevice(ignored, true);
        EXPECT_FALSE(IsVRDeviceRecreateRequested()) << ignored;
    }
    VRDevice::RequestVRDevice(kVRDeviceNone, false);
    EXPECT_FALSE(IsVRDeviceRecreateRequested()) << "already the current type";
    VRDevice::RequestVRDevice(kVRDeviceSplit, false);
    EXPECT_TRUE(IsVRDeviceRecreateRequested());
    RecreateVRDevice();
    EXPECT_TRUE(IsVRDeviceRecreateRequested()) << "postponed while the graphics device is the null renderer";
    EXPECT_EQ(kVRDeviceNone, GetIVRDevice()->GetDeviceType());
    GLESRendererDevice gles;
    SetGfxDevice(&gles);
    RecreateVRDevice();
    SetGfxDevice(&m_Device);
    EXPECT_FALSE(IsVRDeviceRecreateRequested());
    EXPECT_EQ(kVRDeviceSplit, GetIVRDevice()->GetDeviceType());
    EXPECT_TRUE(GetVRDevice()->GetInPlayMode());
}

TEST_F(VRTest, EyeViewOffsetsAndCullingFrustum)
{
    CreateVRModule(kVRDeviceStereo);
    Derud::GameObject& go = CreateGameObject("Eye Camera", "Transform", "Camera", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    Camera& camera = *go.QueryComponent<Camera>();
    camera.SetStereoSeparation(0.064f);
    IVRDevice& device = *GetIVRDevice();
    device.SetActiveCameraPreRender(&camera);
    const float x = camera.GetWorldToCameraMatrix().Get(0, 3);
    EXPECT_NEAR(x + 0.032f, device.GetViewMatrix(kStereoscopicEyeLeft).Get(0, 3), 1e-6f);
    EXPECT_NEAR(x - 0.032f, device.GetViewMatrix(kStereoscopicEyeRight).Get(0, 3), 1e-6f);

    Matrix4x4f view, projection;
    float separation = 0.0f;
    device.GetCullingParameters(view, projection, separation);
    EXPECT_FLOAT_EQ(-0.064f, separation);
    const float k = 0.032f / std::tan(camera.GetFov() * (float)M_PI / 360.0f);
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().Get(2, 3) - k, view.Get(2, 3), 1e-5f) << "moved back to hold both eyes";
    // The near plane stays where the eyes' near plane is (k further from the moved-back apex).
    Vector3f onNear;
    ASSERT_TRUE(projection.PerspectiveMultiplyPoint3(Vector3f(0, 0, -(camera.GetNear() + k)), onNear));
    EXPECT_NEAR(-1.0f, onNear.z, 1e-4f);

    // A separation wider than the near plane's reach still culls with a near plane in front.
    camera.SetStereoSeparation(0.8f);
    device.SetActiveCameraPreRender(&camera);
    device.GetCullingParameters(view, projection, separation);
    Vector3f inFront;
    ASSERT_TRUE(projection.PerspectiveMultiplyPoint3(Vector3f(0, 0, -4.0f), inFront));
    EXPECT_GT(inFront.z, -1.0f);
    EXPECT_LT(inFront.z, 1.0f) << "a point 4 units ahead lies between the planes";

    camera.SetStereoMirrorMode(true);
    ScopedLogCapture log;
    device.PostRender();
    EXPECT_TRUE(log.Contains("StereoMirrorMode not yet supported with Stereo renderer."));
}

// Counts the render-scale notifications.
class CountingSplit : public VRDeviceSplit
{
public:
    void OnRenderScaleUpdated() override { ++renderScaleUpdates; }
    int renderScaleUpdates = 0;
};

TEST_F(VRTest, RenderScaleDeviceViewAndPlayMode)
{
    CountingSplit device;
    device.SetRenderScale(1.0000005f);
    EXPECT_EQ(0, device.renderScaleUpdates) << "within 0.000001";
    device.SetRenderScale(0.5f);
    EXPECT_EQ(1, device.renderScaleUpdates);
    EXPECT_EQ(0.5f, device.GetRenderScale());
    device.SetShowDeviceView(false);
    EXPECT_TRUE(device.GetClearBackBufferRequested());
    device.BeginFrame();
    device.EnterPlayMode();
    EXPECT_TRUE(device.GetShowDeviceView());
    EXPECT_EQ(1.0f, device.GetRenderScale());
    EXPECT_TRUE(device.GetInPlayMode());
    device.ExitPlayMode();
    EXPECT_FALSE(device.GetInPlayMode());
}

// A split device whose VR focus the test controls.
class FocusSplit : public VRDeviceSplit
{
public:
    bool GetApplicationHasVRFocus() const override { return focus; }
    void VRFocusLoop() override {}
    bool focus = true;
};

TEST_F(VRTest, FocusLossPausesOnce)
{
    FocusSplit* device = new FocusSplit();
    InstallVRDevice(device);
    VREarlyUpdate();
    EXPECT_EQ(0, gPauseCalls);
    device->focus = false;
    VREarlyUpdate();
    VREarlyUpdate();
    EXPECT_EQ(1, gPauseCalls) << "losing focus pauses once";
    EXPECT_EQ(kPlayerPausing, gLastPause);
    EXPECT_TRUE(device->GetHasLostFocus());
    device->focus = true;
    VREarlyUpdate();
    VREarlyUpdate();
    EXPECT_EQ(2, gPauseCalls) << "regaining it unpauses once";
    EXPECT_EQ(kPlayerRunning, gLastPause);
    EXPECT_FALSE(device->GetHasLostFocus());
}

// A first-scene load the test moves through its states.
class StandInLoad : public PreloadManagerOperation
{
public:
    void Perform() override {}
    float GetProgress() const override { return 0.0f; }
    bool GetAllowSceneActivation() const override { return allow; }
    void SetAllowSceneActivation(bool value) override { allow = value; }
    using PreloadManagerOperation::SetStatus;
    bool allow = true;
};
StandInLoad* gLoad = nullptr;
int gAsyncStarts = 0, gSyncStarts = 0, gUnloads = 0;
PreloadManagerOperation* StartFirstScene(bool async)
{
    if (!async)
    {
        ++gSyncStarts;
        return nullptr;
    }
    ++gAsyncStarts;
    gLoad->Retain();
    return gLoad;
}
void UnloadScene() { ++gUnloads; }

// Counts pose resets.
class PoseCountingSplit : public VRDeviceSplit
{
public:
    void OnInitializePoses() override { ++poseResets; }
    int poseResets = 0;
};

TEST_F(VRTest, SplashStaysAtLeastItsTimeAndUntilTheBackgroundLoad)
{
    const VRSplashScreen::SceneLoading loading = {&StartFirstScene, &UnloadScene};
    VRSplashScreen::SetSceneLoading(&loading);
    gLoad = new StandInLoad();  // the test's reference
    gAsyncStarts = gSyncStarts = gUnloads = 0;
    PoseCountingSplit* device = new PoseCountingSplit();
    InstallVRDevice(device);
    EXPECT_TRUE(device->GetShowVRSplashScreen()) << "the player shows its splash screen by default";
    device->CreateVRSplashScreen();
    VRSplashScreen* splash = device->GetSplashScreen();
    ASSERT_NE(nullptr, splash);
    const int resetsBefore = device->poseResets;
    Derud::GameObject* root = splash->GetRootObject();

    EXPECT_TRUE(device->UpdateVRSplashScreen()) << "starts: objects and the background load";
    EXPECT_EQ(1, gAsyncStarts);
    EXPECT_FALSE(gLoad->allow) << "activation held back";
    EXPECT_EQ(2, root->QueryComponent<Transform>()->GetChildrenCount()) << "two quads without a custom texture";
    gNow += 4.4;
    EXPECT_TRUE(device->UpdateVRSplashScreen());
    EXPECT_TRUE(splash->GetLogoVisible());
    gNow += 0.2;
    EXPECT_TRUE(device->UpdateVRSplashScreen());
    EXPECT_TRUE(splash->GetLogoVisible()) << "time is up, the background load has not run";
    gLoad->SetStatus(PreloadManagerOperation::kPerformed);
    EXPECT_TRUE(device->UpdateVRSplashScreen());
    EXPECT_FALSE(splash->GetLogoVisible());
    EXPECT_FALSE(root->IsActive()) << "the quads disappear";
    EXPECT_TRUE(device->UpdateVRSplashScreen()) << "waits for the scene's activation";
    EXPECT_TRUE(gLoad->allow);
    EXPECT_EQ(resetsBefore, device->poseResets);
    gLoad->SetStatus(PreloadManagerOperation::kDone);
    EXPECT_FALSE(device->UpdateVRSplashScreen());
    EXPECT_EQ(nullptr, device->GetSplashScreen());
    EXPECT_EQ(resetsBefore + 1, device->poseResets) << "poses reset once";
    EXPECT_FALSE(device->UpdateVRSplashScreen());
    EXPECT_EQ(resetsBefore + 1, device->poseResets);
    EXPECT_EQ(1, gLoad->GetRefCount()) << "the splash gave its reference back";
    gLoad->Release();
    VRSplashScreen::SetSceneLoading(nullptr);
}

TEST_F(VRTest, NullDeviceShowsNoSplash)
{
    CreateVRModule(kVRDeviceNone);
    EXPECT_FALSE(GetIVRDevice()->GetShowVRSplashScreen());
}
}
