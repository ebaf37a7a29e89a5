/*
 * Owns the single VR device and carries engine events to it. InitializeVRModule hooks the engine
 * callbacks; the one before graphics start-up creates the device through CreateVRModule, and later
 * ones build its resources, free them or react to a scene load. Requests for a new device or new
 * eye textures only set flags here, which VREarlyUpdate acts on once the frame loop reaches it, so
 * the device is not replaced inside the call that asked. Since a device may be absent, the entry
 * points test gDevice before using it.
 */
#include "Runtime/VR/VRModule.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VR/Null/VRDeviceNull.h"
#include "Runtime/VR/Split/VRDeviceSplit.h"
#include "Runtime/VR/Stereo/VRDeviceStereo.h"

namespace
{
// Owned here: CleanupVRModule deletes it. Register alone assigns it.
VRDevice* gDevice = nullptr;
bool s_RecreateDeviceRequested = false;
// Read only together with the flag above. The latest request wins: asking for type 1 and then 2
// before the next early update gives one recreation, with type 2.
VRDeviceType s_RequestedDevice = kVRDeviceNone;
bool s_RecreateTexturesRequested = false;
void (*gSetPlayerPause)(PlayerPause state, bool notify) = &SetPlayerPause;

StaticModuleRegistration s_VRModuleRegistration("VR", &RegisterModule_VR);

void RequestRecreateVRDevice(VRDeviceType type)
{
    s_RequestedDevice = type;
    s_RecreateDeviceRequested = true;
}

void RequestRecreateVREyeTextures()
{
    s_RecreateTexturesRequested = true;
}

void VRFixedUpdate()
{
    if (gDevice != nullptr)
        gDevice->FixedUpdate();
}

void VRBeginFrame()
{
    if (gDevice != nullptr)
        gDevice->BeginFrame();
}

void VRUpdate()
{
    if (gDevice != nullptr)
        gDevice->Update();
}

void VREndFrame()
{
    if (gDevice != nullptr)
        gDevice->EndFrame();
}

// VREarlyUpdate is left out on purpose of this set: it has to run with the null device too, or a
// request to leave that device would go unserved.
void SetForwarders(bool installed)
{
    gPlayerLoopCallbacks.VRFixedUpdate = installed ? &VRFixedUpdate : nullptr;
    gPlayerLoopCallbacks.VRBeginFrame = installed ? &VRBeginFrame : nullptr;
    gPlayerLoopCallbacks.VRUpdate = installed ? &VRUpdate : nullptr;
    gPlayerLoopCallbacks.VREndFrame = installed ? &VREndFrame : nullptr;
}

// Sets both pointers in one place, so the module's view and the engine-wide IVRDevice name the
// same object.
void Register(VRDevice* device)
{
    gDevice = device;
    SetIVRDevice(device);
}

void CreateRequestedModule()
{
    CreateVRModule(VRDevice::DetermineWhichVRDeviceIsRequested());
}

void RegisterNoICalls()
{
}

bool IsGraphicsDeviceNull()
{
    // The order matters: the renderer is asked for only once a graphics device is known to exist.
    return !IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
}
} // namespace

void RegisterModule_VR()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(&RegisterNoICalls);
    manager.m_InitializeCallbacks.Register(&InitializeVRModule);
    manager.m_CleanupCallbacks.Register(&CleanupVRModule);
}

void InitializeVRModule()
{
    // The device's resource lists outlive the module (they belong to the device class): joined
    // once, so a module started again is not told twice.
    if (!GfxDevice::CleanupGfxDeviceResourcesCallbacks.Contains(&VRCleanupGfxResources))
        GfxDevice::CleanupGfxDeviceResourcesCallbacks.Register(&VRCleanupGfxResources);
    if (!GfxDevice::InitializeGfxDeviceResourcesCallbacks.Contains(&VRInitializeGfxResources))
        GfxDevice::InitializeGfxDeviceResourcesCallbacks.Register(&VRInitializeGfxResources);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The device is chosen before the graphics start and gets its resources only after they have
    // started, hence two separate callbacks.
    callbacks.beforeInitializeEngineGraphics.Register(&CreateRequestedModule);
    callbacks.initializedEngineGraphics.Register(&VRInitializeGfxResources);
    callbacks.playerQuit.Register(&VRCleanupGfxResources);
    callbacks.sceneLoadedBeforeAwake.Register(&VRLoadScene);
    gPlayerLoopCallbacks.VREarlyUpdate = &VREarlyUpdate;
    VRDevice::SetRecreateDeviceFunction(&RequestRecreateVRDevice);
    VRDevice::SetRecreateEyeTexturesFunction(&RequestRecreateVREyeTextures);
    QualitySettings::EditTargets().requestRecreateEyeTextures = &RequestRecreateVREyeTextures;
}

// Removes the forwarders first, so the player loop has no path to a device being deleted. Without
// a device it only registers null, so calling it twice is harmless.
void CleanupVRModule()
{
    if (gDevice != nullptr)
    {
        SetForwarders(false);
        // The graphics device may still hold queued work that uses the device's resources.
        if (IsGfxDevice())
        {
            GfxDevice& device = GetGfxDevice();
            device.WaitOnCPUFence(device.InsertCPUFence());
        }
        delete gDevice;
    }
    Register(nullptr);
}

// Leaves a non-null device registered on every path: the requested one, or the null device for
// other types and after a failed Initialize. RecreateVRDevice relies on this.
void CreateVRModule(VRDeviceType type)
{
    CleanupVRModule();
    VRDevice* device = nullptr;
    if (type == kVRDeviceStereo)
        device = new VRDeviceStereo();
    else if (type == kVRDeviceSplit)
        device = new VRDeviceSplit();
    else
    {
        Register(new VRDeviceNull());
        return;
    }
    // Registered before Initialize, so code that runs during initialisation can already look the
    // device up.
    Register(device);
    if (device->Initialize())
    {
        printf_console("[VRDevice] Successfully created device %s.\n", VRDevice::GetDeviceName(type));
        SetForwarders(true);
        return;
    }
    ErrorString(Format("[VRDevice] Initialization of device %s failed.\n", VRDevice::GetDeviceName(type)));
    delete device;
    Register(new VRDeviceNull());
}

// Neither initialises the device nor enters play mode; the caller does that if it is needed. Null
// leaves the module empty with no forwarders. The device already registered must not be passed, as
// it is deleted first.
void InstallVRDevice(VRDevice* device)
{
    CleanupVRModule();
    Register(device);
    SetForwarders(device != nullptr);
}

void RecreateVRDevice()
{
    // An early return keeps the request, so it is tried again on the next early update.
    if (!s_RecreateDeviceRequested || GetPlayerPause() == kPlayerPaused || IsGraphicsDeviceNull())
        return;
    if (gDevice != nullptr)
    {
        // The old device leaves play mode and frees its graphics resources while it is still
        // registered; only then may CreateVRModule delete it.
        gDevice->ExitPlayMode();
        gDevice->CleanupGfxResources();
    }
    CreateVRModule(s_RequestedDevice);
    gDevice->InitializeGfxResources();
    gDevice->EnterPlayMode();
    s_RecreateDeviceRequested = false;
    // A texture request made for the old device ends with it.
    s_RecreateTexturesRequested = false;
}

void VRInitializeGfxResources()
{
    if (gDevice != nullptr)
        gDevice->InitializeGfxResources();
}

void VRCleanupGfxResources()
{
    if (gDevice != nullptr)
        gDevice->CleanupGfxResources();
}

void VREarlyUpdate()
{
    if (gDevice != nullptr)
    {
        // The device's lost-focus flag remembers the last state, so the player is paused or
        // resumed only on a change: three frames without focus give one kPlayerPausing call, and
        // the return of focus one kPlayerRunning call.
        if (gDevice->GetApplicationHasVRFocus())
        {
            if (gDevice->GetHasLostFocus())
            {
                gSetPlayerPause(kPlayerRunning, true);
                gDevice->SetHasLostFocus(false);
            }
        }
        else if (!gDevice->GetHasLostFocus())
        {
            gDevice->SetHasLostFocus(true);
            gSetPlayerPause(kPlayerPausing, true);
        }
    }
    // May replace gDevice, so the lines below read it afresh.
    RecreateVRDevice();
    // A device that answers false keeps the flag set and is asked again next frame.
    if (s_RecreateTexturesRequested && GetPlayerPause() != kPlayerPaused && gDevice != nullptr && gDevice->RecreateEyeTextures())
        s_RecreateTexturesRequested = false;
    if (gDevice != nullptr)
        gDevice->UpdateVRSplashScreen();
}

void VRLoadScene(int, AwakeFromLoadQueue&, int loadingMode)
{
    if (gDevice == nullptr)
        return;
    switch (loadingMode)
    {
        case 0:
            gDevice->InitializePoses();
            break;
        case 3:
            gDevice->ExitPlayMode();
            break;
        case 2:
        case 4:
        {
            // An active device already in play mode carries on untouched, with its pending
            // requests.
            if (gDevice->GetInPlayMode() && gDevice->GetActive())
                break;
            // The choice made below replaces whatever was requested earlier.
            s_RecreateDeviceRequested = false;
            s_RecreateTexturesRequested = false;
            const VRDeviceType wanted = VRDevice::DetermineWhichVRDeviceIsRequested();
            if (wanted != gDevice->GetDeviceType() || (IsVirtualRealitySupported() && !gDevice->GetEnabled()))
            {
                s_RequestedDevice = wanted;
                s_RecreateDeviceRequested = true;
                // Done at once when possible. If it is postponed, the flag stays set and a later
                // early update finishes the change, including EnterPlayMode.
                RecreateVRDevice();
            }
            else
                gDevice->EnterPlayMode();
            break;
        }
        default:
            break;
    }
}

VRDevice* GetVRDevice()
{
    return gDevice;
}

bool IsVRDeviceRecreateRequested()
{
    return s_RecreateDeviceRequested;
}

bool IsVREyeTexturesRecreateRequested()
{
    return s_RecreateTexturesRequested;
}

void SetVRPlayerPauseFunction(void (*setPlayerPause)(PlayerPause state, bool notify))
{
    gSetPlayerPause = setPlayerPause != nullptr ? setPlayerPause : &SetPlayerPause;
}
