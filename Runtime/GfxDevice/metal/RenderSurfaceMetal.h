#pragma once

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/TextureFormat.h"

class GfxDevice;
struct ColorRGBAf;

// The engine's surface record followed by two strong texture handles. The base allocator zeroes
// the record, which is a valid pair of nil handles; DestroyRenderSurface releases them.
// - texture: the surface's texture (multisampled when samples > 1);
// - secondTexture: a multisampled colour surface's resolve texture, a depth surface's stencil.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    Ref<MTLTexture> texture;
    Ref<MTLTexture> secondTexture;
};
struct ColorRenderSurfaceMetal : RenderSurfaceMetal
{
};
struct DepthRenderSurfaceMetal : RenderSurfaceMetal
{
};

// The shell's surface description (what the shell's interface hands over).
struct RenderSurfaceDesc
{
    int32_t width = 0, height = 0;
    int32_t reserved = 0;
    int32_t samples = 1;
    bool backBuffer = false;
};

enum : uint32_t
{
    kSurfaceMetalMipmap = 0x2,
    kSurfaceMetalSRGB = 0x4,
    kSurfaceMetalDummy = 0x40,
    kSurfaceMetalAutoGenMips = 0x80,
};

// Render-target state (metal::g_DerudFBO and its pass state).
enum DerudFBOState
{
    kFBOTargetSet = 0,
    kFBOPassOpen = 1,
    kFBOPassFinished = 2,
};

// The back-buffer copy pass's objects.
struct BlitFramebufferDrawQuad
{
    Ref<MTLFunction> vertexFunction, fragmentFunction;
    Ref<MTLBuffer> vertexBuffer, indexBuffer;
    Ref<MTLRenderPipelineState> pipeline;
    Ref<MTLVertexDescriptor> vertexDescriptor;
    RenderSurfaceMetal* target = nullptr;
    MTLPixelFormat targetFormat = MTLPixelFormatInvalid;
};

namespace metal
{
struct FBOSetup
{
    RectT<int> viewport;
    RectT<int> scissor;
};

extern GfxRenderTargetSetup g_DerudFBO;
extern FBOSetup g_DerudFBOSetup;
extern int g_DerudFBOState;

bool IsDummySurface(const RenderSurfaceBase* rs);
MTLPixelFormat PixelFormat(RenderTextureFormat format, bool sRGB);
MTLPixelFormat DepthPixelFormat(DepthBufferFormat format);
MTLPixelFormat StencilPixelFormat(DepthBufferFormat format);
MTLPixelFormat PixelFormat(const RenderSurfaceBase* rs);
MTLPixelFormat StencilPixelFormat(const RenderSurfaceBase* rs);

void CreateColorRenderSurface(ColorRenderSurfaceMetal* rs, RenderTextureFormat format);
void CreateDepthRenderSurface(DepthRenderSurfaceMetal* rs, DepthBufferFormat format);
void DestroyRenderSurface(RenderSurfaceMetal* rs);
RenderSurfaceMetal* CreateDummySurface(bool color, const RenderSurfaceDesc& desc);
TextureID TextureIDFromSurface(RenderSurfaceMetal* rs, MTLTexture* texture);
RenderSurfaceMetal* CreateUpdateRenderSurface(RenderSurfaceMetal* rs, bool color, TextureDimension dim, TextureID id,
                                              MTLPixelFormat format, uint32_t flags, const RenderSurfaceDesc& desc);

void SetRenderTarget(const GfxRenderTargetSetup& setup);
// A target the shell sets between frames, when no command buffer is there to render into: the
// next frame start makes it the active target in place of the back buffer (a surface destroyed
// before then is forgotten with it).
void KeepRenderTargetForFrameStart(const GfxRenderTargetSetup& setup);
bool TakeKeptRenderTarget(GfxRenderTargetSetup& setup);
void FinishCurrentRenderTarget();
void PrepareRenderTargetIfNeeded();
void ClearRenderTarget(unsigned int flags, const ColorRGBAf& color, float depth, unsigned int stencil);
void SetActiveViewport(const RectT<int>& rect);
void SetActiveScissor(const RectT<int>& rect);
void DisableScissor();

bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, RenderSurfaceMetal* target);
void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID source);
}
