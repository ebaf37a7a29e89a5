#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/RenderTextureMap.h"
#include "Runtime/Jobs/SystemInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"

const char* const kGfxDeviceInitFailedMessage = "gfx device intialization failed";

namespace
{
GLESGfxDeviceFactory s_GLESFactory = nullptr;
MetalGfxDeviceFactory s_MetalFactory = nullptr;
SelectedGraphicsAPIProvider s_SelectedAPI = nullptr;
ClientGfxDeviceFactory s_ClientFactory = nullptr;
// The player settings' questions, answered from the current device and its capabilities: the
// linear colour space holds only where the device reads and writes sRGB. Both stay right once
// the device is gone (no device, no support), so they are never taken back.
bool AnswerIsGfxDevice()
{
    return IsGfxDevice();
}
bool AnswerSupportsSRGBReadWrite()
{
    return IsGfxDevice() && GetGraphicsCaps().hasSRGBReadWrite;
}
}

void SetGLESGfxDeviceFactory(GLESGfxDeviceFactory factory) { s_GLESFactory = factory; }
void SetMetalGfxDeviceFactory(MetalGfxDeviceFactory factory) { s_MetalFactory = factory; }
void SetSelectedGraphicsAPIProvider(SelectedGraphicsAPIProvider provider) { s_SelectedAPI = provider; }

GfxDeviceRenderer RendererForSelectedAPI(int api)
{
    switch (api)
    {
        case 2: return kGfxRendererOpenGLES20;
        case 3: return kGfxRendererOpenGLES3x;
        case 4: return kGfxRendererMetal;
        default: return kGfxRendererNull;
    }
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, int)
{
    if (IsGLESRenderer(renderer))
        return s_GLESFactory ? s_GLESFactory(renderer) : nullptr;
    // Metal: null unless the shell selected it and gave its device; every other renderer is refused.
    if (renderer == kGfxRendererMetal)
        return s_MetalFactory ? s_MetalFactory() : nullptr;
    return nullptr;
}

int g_ForcedGfxThreadingMode = -1;

bool RendererAllowsThreading(int renderer)
{
    return renderer >= 0 && renderer < 32 && ((kGfxRenderersAllowingThreading >> renderer) & 1u) != 0;
}

int ComputeGfxDeviceCreationFlags(int forced, int renderer, int processorCount, bool humanControlling, int extraFlags)
{
    int flags = 0;
    if (forced == kGfxThreadingModeThreaded || (processorCount > 1 && humanControlling && forced != kGfxThreadingModeNonThreaded))
        flags |= kGfxDeviceThreaded;
    if (forced == kGfxThreadingModeDirect || !RendererAllowsThreading(renderer))
        flags |= kGfxDeviceUseRealDevice;
    return flags | extraFlags;
}

void SetClientGfxDeviceFactory(ClientGfxDeviceFactory factory) { s_ClientFactory = factory; }

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, int flags)
{
    if (flags & kGfxDeviceUseRealDevice)
        return CreateRealGfxDevice(renderer, flags & kGfxDeviceRealDeviceFlag);
    return s_ClientFactory ? s_ClientFactory(renderer, flags) : nullptr;
}

GfxDevice* InitializeGfxDevice(int flags)
{
    // The modules that must exist before the device (the VR module makes the requested VR
    // device here) run first, with the player settings loaded.
    GetPlayerSettingsPtr();
    GlobalCallbacks::Get().beforeInitializeEngineGraphics.Invoke();
    g_ForcedGfxThreadingMode = kGfxThreadingModeDirect;
    const GfxDeviceRenderer renderer = RendererForSelectedAPI(s_SelectedAPI ? s_SelectedAPI() : 0);
    const int clientFlags =
        ComputeGfxDeviceCreationFlags(g_ForcedGfxThreadingMode, renderer, jobs_systeminfo::GetProcessorCount(), IsHumanControllingUs(), flags);
    GfxDevice* device = CreateClientGfxDevice(renderer, clientFlags);
    if (!device)
        return nullptr;
    if (!(clientFlags & kGfxDeviceDontMakeCurrent))
        SetGfxDevice(device);
    PlayerSettingsDeviceQueries queries;
    queries.isGfxDevice = &AnswerIsGfxDevice;
    queries.supportsSRGBReadWrite = &AnswerSupportsSRGBReadWrite;
    SetPlayerSettingsDeviceQueries(&queries);
    GetActiveColorSpace();
    GetGraphicsCaps().SharedCapsPostInitialize();
    TextureIdMap::Initialize();
    RenderTextureMap::Initialize();
    // Drawing starts on the back buffer: nothing else has been made active yet.
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    return device;
}
