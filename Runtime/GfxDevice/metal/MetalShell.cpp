/*
 * Holds the pointer to the installed shell and forwards the device's requests to it. With no shell
 * installed, objects and surfaces come back null and the callbacks do nothing, so callers need no
 * check of their own before calling.
 */
#include "Runtime/GfxDevice/metal/MetalShell.h"

namespace
{
// Not owned: installing another shell or null deletes nothing.
MetalShell* s_Shell = nullptr;
}

void SetMetalShell(MetalShell* shell) { s_Shell = shell; }
MetalShell* GetMetalShell() { return s_Shell; }

namespace metal
{
MTLDevice* DerudGetMetalDevice() { return s_Shell ? s_Shell->GetMetalDevice() : nullptr; }
MTLBundle* DerudGetMetalBundle() { return s_Shell ? s_Shell->GetMetalBundle() : nullptr; }
MTLCommandQueue* DerudGetMetalCommandQueue() { return s_Shell ? s_Shell->GetMetalCommandQueue() : nullptr; }
void DerudInitMainScreenRenderingCallback()
{
    if (s_Shell)
        s_Shell->InitMainScreenRenderingCallback();
}
void DerudStartFrameRendering()
{
    if (s_Shell)
        s_Shell->StartFrameRendering();
}
RenderSurfaceBase* DerudBackbufferColor() { return s_Shell ? s_Shell->BackbufferColor() : nullptr; }
RenderSurfaceBase* DerudBackbufferDepth() { return s_Shell ? s_Shell->BackbufferDepth() : nullptr; }
void DerudPresentContextCallback(const GfxDeviceStats& stats)
{
    if (s_Shell)
        s_Shell->PresentContextCallback(stats);
}
// Without a shell the answer matches MetalShell's own default.
bool DerudIOS81OrNewer() { return s_Shell ? s_Shell->IOS81OrNewer() : true; }
}
