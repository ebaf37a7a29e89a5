#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/Derud/DerudDisplaySurface.h"
#include "External/MetalLayer/MetalLayer.h"

// The view's Metal layer on this machine: the configuration the shell gives it and a headless
// drawable source of its pixel size and format (remade when either changes). No drawable is
// handed out while drawables are unavailable (a display off screen, a layer out of drawables).
class DerudMetalLayer
{
public:
    DerudMetalLayer(unsigned width, unsigned height) : m_Width(width), m_Height(height) {}

    void setDevice(MTLDevice* device)
    {
        m_Device = Ref<MTLDevice>(device);
        m_Source.reset();
    }
    MTLDevice* device() const { return m_Device.get(); }
    void setPixelFormat(MTLPixelFormat format) { m_Format = format; m_Source.reset(); }
    MTLPixelFormat pixelFormat() const { return m_Format; }
    void setDrawableSize(unsigned width, unsigned height) { m_Width = width; m_Height = height; m_Source.reset(); }
    void setPresentsWithTransaction(bool on) { presentsWithTransaction = on; }
    void setDrawsAsynchronously(bool on) { drawsAsynchronously = on; }
    void setFramebufferOnly(bool on) { framebufferOnly = on; }
    void setBackgroundColor(const MTLClearColor& color) { backgroundColor = color; }
    void setDrawablesAvailable(bool on) { m_Available = on; }

    Ref<MTLDrawable> nextDrawable();

    bool presentsWithTransaction = true;
    bool drawsAsynchronously = false;
    bool framebufferOnly = true;
    MTLClearColor backgroundColor{0, 0, 0, 0};

private:
    Ref<MTLDevice> m_Device;
    MTLPixelFormat m_Format = MTLPixelFormatBGRA8Unorm;
    unsigned m_Width, m_Height;
    bool m_Available = true;
    std::unique_ptr<MetalHeadlessDrawableSource> m_Source;
};

// The Metal render surface of a display: the layering of the OpenGL ES surfaces built from Metal
// textures. The displayed texture is the drawable's, fetched at every frame start and released
// at its end, so the engine surface over it is refreshed each frame. Made zero-filled by its
// display connection with `api`, `metalLayer`, `device` and `commandQueue` set.
struct DerudDisplaySurfaceMTL : DerudDisplaySurfaceBase
{
    DerudMetalLayer* metalLayer;  // not owned: the view's
    Ref<MTLDevice> device;
    Ref<MTLCommandQueue> commandQueue;
    Ref<MTLDrawable> drawable;            // nil outside a frame
    Ref<MTLTexture> systemColorTexture;   // the drawable's; nil outside a frame
    Ref<MTLTexture> targetColorTexture;   // nil without an off-screen target
    Ref<MTLTexture> targetMsaaTexture;    // nil without multisampling
    Ref<MTLTexture> depthTexture;
    Ref<MTLTexture> stencilTexture;
    Ref<MTLTexture> presentedTexture;     // the texture of the drawable presented last
    bool presentedUnshown;                // presented since the window last showed a frame
    uint32_t colorFormat;
    void* textureCache;
    void* textureCacheTexture;
    void* pixelBuffer;
};

// Metal's counterparts of the OpenGL ES surface functions (DerudDisplaySurfaceGLES.h). Main
// thread only; the drawable is held only between frame start and end so the layer's small pool
// of drawables is never exhausted. A frame runs start, the engine's frame, prepare present,
// present, end: present needs the drawable that the end gives back.
void InitRenderingMTL();
void CreateSystemRenderingSurfaceMTL(DerudDisplaySurfaceMTL* surface);
void DestroySystemRenderingSurfaceMTL(DerudDisplaySurfaceMTL* surface);
void CreateRenderingSurfaceMTL(DerudDisplaySurfaceMTL* surface);
void DestroyRenderingSurfaceMTL(DerudDisplaySurfaceMTL* surface);
void CreateSharedDepthbufferMTL(DerudDisplaySurfaceMTL* surface);
void DestroySharedDepthbufferMTL(DerudDisplaySurfaceMTL* surface);
void CreateDerudRenderBuffersMTL(DerudDisplaySurfaceMTL* surface);
void DestroyDerudRenderBuffersMTL(DerudDisplaySurfaceMTL* surface);
void StartFrameRenderingMTL(DerudDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(DerudDisplaySurfaceMTL* surface);
void PreparePresentMTL(DerudDisplaySurfaceMTL* surface);
void PresentMTL(DerudDisplaySurfaceMTL* surface);

// The engine's side for Metal: engine surfaces over the shell's textures (reusing `existing`
// when given; each keeps its texture, letting the one before go), placeholders filled in later
// (a surface made one loses its texture and the device's record of it), and the calls on them.
// A surface made here is freed only by DerudDestroyExternalSurface, which comes to
// DerudDestroyExternalSurfaceMTL for the surfaces DerudIsSurfaceMTL knows.
RenderSurfaceBase* DerudCreateExternalSurfaceMTL(RenderSurfaceBase* existing, int isColor, MTLTexture* texture,
                                                 const DerudRenderingSurfaceDescriptor* descriptor);
RenderSurfaceBase* DerudCreateExternalColorSurfaceMTL(RenderSurfaceBase* existing, MTLTexture* texture, MTLTexture* resolveTexture,
                                                      const DerudRenderingSurfaceDescriptor* descriptor);
RenderSurfaceBase* DerudCreateExternalDepthSurfaceMTL(RenderSurfaceBase* existing, MTLTexture* depthTexture, MTLTexture* stencilTexture,
                                                      const DerudRenderingSurfaceDescriptor* descriptor);
RenderSurfaceBase* DerudCreateDummySurfaceMTL(RenderSurfaceBase* existing, int isColor, const DerudRenderingSurfaceDescriptor* descriptor);
void DerudDestroyExternalSurfaceMTL(RenderSurfaceBase* surface);
bool DerudIsSurfaceMTL(const RenderSurfaceBase* surface);
// What an engine surface made here renders into (tests and the frame start read it).
MTLTexture* DerudSurfaceTextureMTL(const RenderSurfaceBase* surface);
MTLTexture* DerudSurfaceResolveTextureMTL(const RenderSurfaceBase* surface);
bool DerudIsDummySurfaceMTL(const RenderSurfaceBase* surface);
// With the Metal device running: the pair becomes its render target; the source is drawn
// scaled over the whole pair. Without it they do nothing.
void DerudSetRenderTargetMTL(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void DerudBlitToBackbufferMTL(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
void DerudDisableRenderBuffersMTL(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// The pixels of the drawable the display presented last, rows top first, as RGBA; false when it
// presented none. Waits for the frame's commands to have run.
bool ReadPresentedFrameMTL(const DerudDisplaySurfaceMTL* surface, int& width, int& height, std::vector<uint8_t>& rgba);
// Where the Host backend shows a window: the drawable presented since the last call, shown in
// it once its frame has run (the layer's part of a present on the device). Called after the
// frame's command buffer was committed; nothing headless.
void ShowPresentedFrameMTL(DerudDisplaySurfaceMTL* surface);

// How many back-buffer blits the frame's present asked for since start (tests read it).
int DerudBlitToBackbufferMTLCount();

// Installs the shell's answers to the Metal device (its device, bundle and main display's queue,
// the frame start of all displays, the main display's engine surfaces, the present) or takes
// them away again. The controller installs them when it selects Metal.
void DerudInstallMetalShell(bool install);
