#include "PlatformDependent/iPhonePlayer/ContextGLES.h"

#include <cstring>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
void* s_DataContextEAGL = nullptr;
void* s_ContextEAGL = nullptr;
// The shell's copy of the frame to the back buffer: made on first use, gone with the device.
gles::BlitFramebufferDrawQuad s_Blit;

// The frame timing record's first 15 32-bit words: 14 into the head of the record, the 15th
// after the client statistics.
void CopyFrameTiming(PresentFrameStats& stats)
{
    const FrameStats& timing = GetFrameStats();
    int32_t words[15];
    static_assert(sizeof(FrameStats) >= sizeof(words), "the timing record holds 15 words");
    std::memcpy(words, &timing, sizeof(words));
    std::memcpy(stats.frameTiming, words, sizeof(stats.frameTiming));
    stats.fixedUpdateCount = words[14];
}
}

bool ContextGLES::Create(int)
{
    s_DataContextEAGL = DerudGetDataContextEAGL();
    DerudInitMainScreenRenderingCallback(s_DataContextEAGL);
    s_ContextEAGL = DerudGetMainScreenContextGLES();
    if (!s_ContextEAGL)
        s_ContextEAGL = DerudGetContextEAGL(nullptr);
    DerudMakeCurrentContextEAGL(s_ContextEAGL);
    // Cameras that follow the screen's aspect adopt the surface just made ready.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->OnWindowSizeHasChanged();
    // A quad of an earlier device names objects of its context: this device builds its own.
    s_Blit = gles::BlitFramebufferDrawQuad();
    return s_DataContextEAGL != nullptr;
}

void ContextGLES::Destroy()
{
    if (gGL != nullptr)
        gles::UninitializeBlitFramebuffer(s_Blit, *gGL);
    else
        s_Blit = gles::BlitFramebufferDrawQuad();
    s_ContextEAGL = nullptr;
    s_DataContextEAGL = nullptr;
}

bool ContextGLES::Acquire()
{
    if (!s_ContextEAGL)
        s_ContextEAGL = DerudGetContextEAGL(nullptr);
    if (!s_ContextEAGL)
        s_ContextEAGL = DerudGetContextEAGL(nullptr);
    DerudMakeCurrentContextEAGL(s_ContextEAGL);
    return true;
}

void ContextGLES::Release()
{
    DerudMakeCurrentContextEAGL(nullptr);
}

void ContextGLES::Present()
{
    PresentFrameStats stats;
    std::memset(&stats, 0, sizeof(stats));
    CopyFrameTiming(stats);
    // Present runs on the rendering thread; with a threaded device the current device is the
    // main thread's client, so the statistics are read from the device that really drew.
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
    {
        const GfxDeviceStats::DrawStats& d = device->GetFrameStats().GetDrawStats();
        const GfxDeviceStats::ClientStats& c = device->GetFrameStats().GetClientStats();
        stats.clientStats[0] = c.shadowCasters;
        stats.clientStats[1] = c.visibleSkinnedMeshes;
        stats.clientStats[2] = c.visibleAnimations;
        stats.clientStats[3] = c.clearCalls;
        const int32_t draw[18] = {d.batches, d.usedTextureCount, d.usedTextureBytes, d.calls, d.tris, d.verts,
                                  d.renderTextureCount, d.renderTextureBytes, d.dynamicBatches, d.dynamicBatchedCalls,
                                  d.dynamicBatchedTris, d.dynamicBatchedVerts, d.staticBatches, d.staticBatchedCalls,
                                  d.staticBatchedTris, d.staticBatchedVerts, 0, 0};
        std::memcpy(stats.drawStats, draw, sizeof(draw));
    }
    DerudPresentContextCallback(&stats);
}

gles::BlitFramebufferDrawQuad& ContextGLES::GetBlitFramebuffer()
{
    // The back buffer is shown as opaque whatever alpha the frame was drawn with.
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (device != nullptr && IsGLESRenderer(device->GetRenderer()))
        gles::InitializeBlitFramebuffer(s_Blit, static_cast<GfxDeviceGLES&>(*device), gles::kBlitAlphaOne, gles::kBlitNoConversion);
    return s_Blit;
}

void* ContextGLES::GetDataContext() { return s_DataContextEAGL; }
void* ContextGLES::GetRenderingContext() { return s_ContextEAGL; }

namespace gl
{
void* GetCurrentContext() { return DerudGetCurrentContextEAGL(); }
}

void* DerudGetDataContextGLES() { return s_DataContextEAGL; }
