#include "Runtime/VR/VRDevice.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerSplashScreen.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/VR/VRSplashScreen.h"

const char* const kVRDeviceStrings[kVRDeviceTypeCount + 1] = {"none", "stereo", "split", "oculus", "morpheus", "hololens",
                                                              "unknown"};
const char* const kVRNotSupportedMessage =
    "Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.";

namespace
{
VRDevice::RecreateDeviceFunction gRecreateDevice = nullptr;
VRDevice::RecreateEyeTexturesFunction gRecreateEyeTextures = nullptr;
}

bool IsVirtualRealitySupported()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->virtualRealitySupported;
}

void VRInput::ResetAllReferenceTransforms()
{
    for (auto& entry : m_ReferenceTransforms)
    {
        if (Transform* transform = entry.first.Resolve())
        {
            transform->SetLocalPosition(entry.second.localPosition);
            transform->SetLocalRotation(entry.second.localRotation);
        }
    }
    m_ReferenceTransforms.clear();
    for (int i = 0; i < kVRNodeCount; ++i)
    {
        m_NodePositions[i] = Vector3f(0, 0, 0);
        m_NodeRotations[i] = Quaternionf::identity;
    }
}

VRDevice::VRDevice(VRInput* input) : m_Input(input)
{
}

VRDevice::~VRDevice()
{
    delete m_SplashScreen;
    delete m_Input;
}

void VRDevice::BeginFrame()
{
    if (!m_ClearBackBufferRequested)
        return;
    GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    m_ClearBackBufferRequested = false;
}

void VRDevice::RequestRecreate()
{
    RequestVRDevice(GetDeviceType(), true);
}

void VRDevice::RequestRecreateEyeTextures()
{
    if (gRecreateEyeTextures != nullptr)
        gRecreateEyeTextures();
}

void VRDevice::SetActiveCameraPreRender(Camera* camera)
{
    m_PreRenderCamera = camera;
    OnPreRenderCameraUpdated();
}

void VRDevice::CreateVRSplashScreen()
{
    if (m_SplashScreen != nullptr)
        return;
    const float grey = 77.0f / 255.0f;
    m_SplashScreen = new VRSplashScreen(true, 4.5, ColorRGBAf(grey, grey, grey, 0.0f), Vector3f(0, 0, 0), 1.0f);
}

bool VRDevice::UpdateVRSplashScreen()
{
    if (m_SplashScreen == nullptr)
        return false;
    if (m_SplashScreen->Update())
        return true;
    delete m_SplashScreen;
    m_SplashScreen = nullptr;
    return false;
}

bool VRDevice::GetShowVRSplashScreen() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return GetShouldShowSplashScreen() || (settings != nullptr && settings->m_VirtualRealitySplashScreen.GetInstanceID() != 0);
}

void VRDevice::VRFocusLoop()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

const char* VRDevice::GetDeviceName() const
{
    return GetDeviceName(GetDeviceType());
}

void VRDevice::OnEnabledUpdated()
{
    if (!m_Enabled)
        OnInitializePoses();
}

void VRDevice::OnShowDeviceViewUpdated()
{
    if (!m_ShowDeviceView)
        m_ClearBackBufferRequested = true;
}

void VRDevice::OnEnterPlayMode()
{
    m_ShowDeviceView = true;
    m_RenderScale = 1.0f;
    OnInitializePoses();
    m_InPlayMode = true;
}

void VRDevice::OnExitPlayMode()
{
    OnInitializePoses();
    m_InPlayMode = false;
}

void VRDevice::OnInitializePoses()
{
    if (m_Input != nullptr)
        m_Input->ResetAllReferenceTransforms();
}

void VRDevice::SetEnabled(bool enabled)
{
    if (enabled && !IsVirtualRealitySupported())
    {
        WarningString(kVRNotSupportedMessage);
        return;
    }
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    OnEnabledUpdated();
}

void VRDevice::SetShowDeviceView(bool show)
{
    if (show == m_ShowDeviceView)
        return;
    m_ShowDeviceView = show;
    OnShowDeviceViewUpdated();
}

void VRDevice::SetRenderScale(float scale)
{
    if (std::fabs(scale - m_RenderScale) <= 0.000001f)
        return;
    m_RenderScale = scale;
    OnRenderScaleUpdated();
}

void VRDevice::RequestVRDevice(int type, bool force)
{
    if (!IsVirtualRealitySupported())
    {
        WarningString(kVRNotSupportedMessage);
        return;
    }
    if (type < 0 || type >= kVRDeviceTypeCount)
        return;
    const IVRDevice* current = GetIVRDevice();
    const int currentType = current != nullptr ? current->GetDeviceType() : 0;
    if ((type != currentType || force) && gRecreateDevice != nullptr)
        gRecreateDevice((VRDeviceType)type);
}

VRDeviceType VRDevice::DetermineWhichVRDeviceIsRequested()
{
    if (IsRunningUnitTests())
        return kVRDeviceNone;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    std::string name = settings != nullptr && settings->virtualRealitySupported ? "oculus" : "none";
    int32_t stereoPreference = 1;
    if (settings != nullptr && settings->m_Stereoscopic3D)
    {
        GetGlobalPreferencesStore().TryGetInt("Screenmanager Stereo 3D", stereoPreference);
        if (stereoPreference != 0)
            name = "stereo";
    }
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    if (name.empty())
        return kVRDeviceNone;
    for (int i = 0; i < kVRDeviceTypeCount; ++i)
    {
        if (name == kVRDeviceStrings[i])
            return (VRDeviceType)i;
    }
    return kVRDeviceNone;
}

const char* VRDevice::GetDeviceName(int type)
{
    // Types outside the table (negative ones included) would index before or past it.
    if (type < 0 || type >= kVRDeviceTypeCount)
        return kVRDeviceStrings[kVRDeviceTypeCount];
    return kVRDeviceStrings[type];
}

void VRDevice::SetRecreateDeviceFunction(RecreateDeviceFunction function)
{
    gRecreateDevice = function;
}

void VRDevice::SetRecreateEyeTexturesFunction(RecreateEyeTexturesFunction function)
{
    gRecreateEyeTextures = function;
}
