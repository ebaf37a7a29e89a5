#pragma once

#include "External/MetalLayer/MetalLayer.h"

struct RenderSurfaceBase;
struct GfxDeviceStats;

// What the Metal device asks of the application shell: its Metal device, bundle and command
// queue, the frame's back-buffer surfaces and presentation. The shell installs its answers with
// SetMetalShell; until it does (the shell installs it when the build lists Metal first)
// DerudGetMetalDevice is nil, so CreateMetalGfxDevice returns null. Main thread.
struct MetalShell
{
    virtual ~MetalShell() = default;
    virtual MTLDevice* GetMetalDevice() = 0;
    virtual MTLBundle* GetMetalBundle() = 0;
    virtual MTLCommandQueue* GetMetalCommandQueue() = 0;
    virtual void InitMainScreenRenderingCallback() {}
    // Takes each display's next drawable and wraps its texture as that display's colour surface.
    virtual void StartFrameRendering() {}
    virtual RenderSurfaceBase* BackbufferColor() = 0;
    virtual RenderSurfaceBase* BackbufferDepth() = 0;
    // Presents each display that has a drawable this frame on DerudCurrentMTLCommandBuffer().
    virtual void PresentContextCallback(const GfxDeviceStats& stats) = 0;
    virtual unsigned MainViewWidth() { return 0; }
    virtual unsigned MainViewHeight() { return 0; }
    virtual bool IOS81OrNewer() { return true; }
};

void SetMetalShell(MetalShell* shell);  // null: no shell (no Metal)
MetalShell* GetMetalShell();

// The shell's functions as the device calls them: each asks the shell installed by SetMetalShell
// (the shell lives above this layer).
namespace metal
{
MTLDevice* DerudGetMetalDevice();
MTLBundle* DerudGetMetalBundle();
MTLCommandQueue* DerudGetMetalCommandQueue();
void DerudInitMainScreenRenderingCallback();
void DerudStartFrameRendering();
RenderSurfaceBase* DerudBackbufferColor();
RenderSurfaceBase* DerudBackbufferDepth();
void DerudPresentContextCallback(const GfxDeviceStats& stats);
bool DerudIOS81OrNewer();
}
