#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kGfxDeviceInitFailedMessage = "gfx device intialization failed";

namespace
{
GLESGfxDeviceFactory s_GLESFactory = nullptr;
SelectedGraphicsAPIProvider s_SelectedAPI = nullptr;
std::vector<BeforeGfxDeviceCallback>& BeforeCallbacks()
{
    static std::vector<BeforeGfxDeviceCallback> callbacks;
    return callbacks;
}
}

void SetGLESGfxDeviceFactory(GLESGfxDeviceFactory factory) { s_GLESFactory = factory; }
void SetSelectedGraphicsAPIProvider(SelectedGraphicsAPIProvider provider) { s_SelectedAPI = provider; }
void AddBeforeGfxDeviceCallback(BeforeGfxDeviceCallback callback) { BeforeCallbacks().push_back(callback); }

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
    // Metal has no device on this platform; every other renderer is refused.
    return nullptr;
}

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, int flags)
{
    // Only the direct road exists here: the recording client with its worker thread is not built,
    // so the real device is created on the calling thread whatever the flags say.
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    return CreateRealGfxDevice(renderer, (flags & kGfxDeviceUseRealDevice) ? (flags | kGfxDeviceRealDeviceFlag) : flags);
}

GfxDevice* InitializeGfxDevice(int flags)
{
    for (BeforeGfxDeviceCallback cb : BeforeCallbacks())
        cb();
    const int clientFlags = kGfxDeviceUseRealDevice | flags;
    const GfxDeviceRenderer renderer = RendererForSelectedAPI(s_SelectedAPI ? s_SelectedAPI() : 0);
    GfxDevice* device = CreateClientGfxDevice(renderer, clientFlags);
    if (!device)
        return nullptr;
    if (!(flags & kGfxDeviceDontMakeCurrent))
        SetGfxDevice(device);
    GetGraphicsCaps().SharedCapsPostInitialize();
    TextureIdMap::Initialize();
    return device;
}
