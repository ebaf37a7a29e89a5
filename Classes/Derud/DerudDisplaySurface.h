#pragma once

#include <cstdint>

#include "Classes/Derud/DerudInterface.h"

struct HostGLContext;
namespace host
{
class Layer;
}

// The render-surface record of one display. Made zero-filled by its display connection, with
// `api`, `layer` (the view's layer, not owned) and `context` (owned) set; everything else is
// filled by the create functions of DerudDisplaySurfaceGLES.h. GL names are 32-bit, pointers
// pointer-sized.
struct DerudDisplaySurfaceBase
{
    host::Layer* layer;
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    RenderSurfaceBase* engineColorBuffer;
    RenderSurfaceBase* engineDepthBuffer;
    unsigned systemWidth, systemHeight;
    unsigned targetWidth, targetHeight;
    int api;
    int sampleCount;
    bool useTextureCache;
    bool srgb;
    bool noDepthAndStencil;
    bool screenshotAllowed;
};

struct DerudDisplaySurfaceGLES : DerudDisplaySurfaceBase
{
    HostGLContext* context;
    void* textureCache;         // with useTextureCache: the cache of the readable target (CVTextureCache.h)
    void* textureCacheTexture;
    void* pixelBuffer;
    uint32_t colorFormat;       // GL internal format of the colour buffers (0x8058 RGBA8)
    uint32_t depthFormat;       // 0x88F0 packed depth-stencil, or 0x81A6 depth 24
    uint32_t systemColorRenderbuffer;
    uint32_t systemFramebuffer;
    uint32_t targetColorTexture;
    uint32_t targetFramebuffer;
    uint32_t msaaColorRenderbuffer;
    uint32_t msaaFramebuffer;
    uint32_t depthRenderbuffer;
    RenderSurfaceBase* resolvedColorBuffer;
};

// The six values of a surface recreation.
struct RenderingSurfaceParams
{
    int32_t sampleCount;
    int32_t renderWidth;   // 0 or less: the system width
    int32_t renderHeight;  // 0 or less: the system height
    int32_t srgb;
    int32_t noDepthAndStencil;
    int32_t useTextureCache;
};
