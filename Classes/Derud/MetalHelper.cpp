#include "Classes/Derud/MetalHelper.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "Classes/Derud/CVTextureCache.h"
#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Classes/Derud/ScreenManagerIPhone.h"
#include "Classes/DerudAppController.h"
#include "Host/Assert/HostAssert.h"
#include "Host/GLContext/GLContext.h"
#include "Host/UI/Application.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/Window.h"
#include "Classes/Derud/DisplayManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

// ---- the layer ----

Ref<MTLDrawable> DerudMetalLayer::nextDrawable()
{
    if (!m_Available || !m_Device || m_Width == 0 || m_Height == 0)
        return nullptr;
    if (!m_Source)
        m_Source = std::make_unique<MetalHeadlessDrawableSource>(m_Device.get(), m_Width, m_Height, m_Format);
    return m_Source->nextDrawable();
}

// ---- engine surfaces over the shell's textures ----

namespace
{
GfxDeviceMetal* RunningMetalDevice()
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    return device && device->GetRenderer() == kGfxRendererMetal ? static_cast<GfxDeviceMetal*>(device) : nullptr;
}

// The record as the device's allocator lays it out. The display connection makes its surfaces
// before the engine's device exists, so then the same zeroed, 16-aligned block is made here; the
// device frees either kind alike.
RenderSurfaceMetal* NewRecord(bool color)
{
    if (GfxDeviceMetal* device = RunningMetalDevice())
        return static_cast<RenderSurfaceMetal*>(device->AllocRenderSurface(color));
    return static_cast<RenderSurfaceMetal*>(GfxDevice::NewRenderSurfaceRecord(sizeof(RenderSurfaceMetal), color));
}

// A placeholder record: the device's helper leaves a reused record's other fields as they were.
void DescribeDummy(RenderSurfaceMetal* rs, bool color)
{
    rs->samples = 1;
    rs->dim = kTexDim2D;
    rs->colorSurface = color ? 1 : 0;
}

RenderSurfaceDesc Desc(const DerudRenderingSurfaceDescriptor* d)
{
    RenderSurfaceDesc desc;
    desc.width = (int32_t)d->width;
    desc.height = (int32_t)d->height;
    desc.samples = (int32_t)d->samples;
    desc.backBuffer = d->backbuffer != 0;
    return desc;
}

// The records made here, so that the one destroy function of the boundary knows a Metal surface
// whatever API the controller (gone at exit, or never there) reports. Never freed: displays are
// torn down as late as process exit.
std::unordered_set<const RenderSurfaceBase*>& MadeSurfaces()
{
    static auto* s_Made = new std::unordered_set<const RenderSurfaceBase*>();
    return *s_Made;
}

// Through the device's own surface helpers, so the engine names the shell's textures as it
// names its own: the surface keeps one texture id, under which the device finds the texture
// given now (a new drawable each frame), and a placeholder holds none.
RenderSurfaceMetal* External(RenderSurfaceBase* existing, bool color, MTLTexture* texture, bool dummy,
                             const DerudRenderingSurfaceDescriptor* d)
{
    RenderSurfaceMetal* rs = existing ? static_cast<RenderSurfaceMetal*>(existing) : NewRecord(color);
    if (!existing)
        MadeSurfaces().insert(rs);
    if (!dummy && !texture)
        dummy = true;  // nothing to render into: stands for a missing attachment
    // A surface made a placeholder loses its id: the device's record under it, which holds the
    // last texture given (a drawable, a target), goes first.
    if (dummy && rs->textureID.IsValid())
        if (GfxDeviceMetal* device = GfxDeviceMetal::Current())
            device->DeleteTexture(rs->textureID);
    const TextureID id = dummy ? TextureID() : metal::TextureIDFromSurface(rs, texture);
    rs = metal::CreateUpdateRenderSurface(rs, color, kTexDim2D, id, texture ? texture->pixelFormat() : MTLPixelFormatInvalid,
                                          dummy ? (uint32_t)kSurfaceMetalDummy : 0u, Desc(d));
    if (dummy)
        DescribeDummy(rs, color);
    rs->depth = 1;
    rs->texture = Ref<MTLTexture>(dummy ? nullptr : texture);
    rs->secondTexture = nullptr;
    return rs;
}

int s_BlitCount = 0;

// The descriptor class, looked up once: the framework is loaded at run time.
const MTLClass* MTLTextureDescriptorClass()
{
    static const MTLClass* s_Class = MTLBundle::metalBundle() ? MTLBundle::metalBundle()->classNamed("MTLTextureDescriptor") : nullptr;
    return s_Class;
}

Ref<MTLTexture> NewTexture(MTLDevice* device, MTLTextureType type, MTLPixelFormat format, unsigned width, unsigned height, unsigned samples,
                           const char* label)
{
    Ref<MTLTextureDescriptor> d = MTLNew<MTLTextureDescriptor>(MTLTextureDescriptorClass());
    if (!d || !device)
        return nullptr;
    d->textureType = type;
    d->pixelFormat = format;
    d->width = width;
    d->height = height;
    d->depth = 1;
    d->arrayLength = 1;
    d->mipmapLevelCount = 1;
    d->sampleCount = samples;
    Ref<MTLTexture> texture = device->newTextureWithDescriptor(d.get());
    if (texture && label)
        texture->setLabel(label);
    return texture;
}

DerudRenderingSurfaceDescriptor TargetDesc(const DerudDisplaySurfaceMTL* s)
{
    return DerudRenderingSurfaceDescriptor{s->targetWidth, s->targetHeight, 1, (unsigned)s->sampleCount, 1};
}
DerudRenderingSurfaceDescriptor SystemDesc(const DerudDisplaySurfaceMTL* s)
{
    return DerudRenderingSurfaceDescriptor{s->systemWidth, s->systemHeight, 1, 1, 1};
}
MTLPixelFormat ColorFormat(const DerudDisplaySurfaceMTL* s) { return s->srgb ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm; }
}

RenderSurfaceBase* DerudCreateExternalSurfaceMTL(RenderSurfaceBase* existing, int isColor, MTLTexture* texture,
                                                 const DerudRenderingSurfaceDescriptor* descriptor)
{
    return External(existing, isColor != 0, texture, false, descriptor);
}

RenderSurfaceBase* DerudCreateExternalColorSurfaceMTL(RenderSurfaceBase* existing, MTLTexture* texture, MTLTexture* resolveTexture,
                                                      const DerudRenderingSurfaceDescriptor* descriptor)
{
    RenderSurfaceMetal* rs = static_cast<RenderSurfaceMetal*>(DerudCreateExternalSurfaceMTL(existing, 1, texture, descriptor));
    if (!metal::IsDummySurface(rs))
        rs->secondTexture = Ref<MTLTexture>(resolveTexture);
    return rs;
}

RenderSurfaceBase* DerudCreateExternalDepthSurfaceMTL(RenderSurfaceBase* existing, MTLTexture* depthTexture, MTLTexture* stencilTexture,
                                                      const DerudRenderingSurfaceDescriptor* descriptor)
{
    RenderSurfaceMetal* rs = static_cast<RenderSurfaceMetal*>(DerudCreateExternalSurfaceMTL(existing, 0, depthTexture, descriptor));
    if (!metal::IsDummySurface(rs))
        rs->secondTexture = Ref<MTLTexture>(stencilTexture);
    return rs;
}

RenderSurfaceBase* DerudCreateDummySurfaceMTL(RenderSurfaceBase* existing, int isColor, const DerudRenderingSurfaceDescriptor* descriptor)
{
    return External(existing, isColor != 0, nullptr, true, descriptor);
}

bool DerudIsSurfaceMTL(const RenderSurfaceBase* surface) { return surface && MadeSurfaces().count(surface) != 0; }

void DerudDestroyExternalSurfaceMTL(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    MadeSurfaces().erase(surface);
    // Through the device when one lives: its id's record and the textures go, then the record
    // (it allocated it, or the same block was made before it existed). Before it, or after it,
    // no id was registered: the textures are let go and the block freed alike.
    if (GfxDeviceMetal* device = GfxDeviceMetal::Current())
    {
        device->DestroyRenderSurfacePlatform(surface);
        device->DeallocRenderSurface(surface);
        return;
    }
    metal::DestroyRenderSurface(static_cast<RenderSurfaceMetal*>(surface));
    GfxDevice::FreeRenderSurfaceRecord(surface);
}

MTLTexture* DerudSurfaceTextureMTL(const RenderSurfaceBase* s) { return s ? static_cast<const RenderSurfaceMetal*>(s)->texture.get() : nullptr; }
MTLTexture* DerudSurfaceResolveTextureMTL(const RenderSurfaceBase* s)
{
    return s ? static_cast<const RenderSurfaceMetal*>(s)->secondTexture.get() : nullptr;
}
bool DerudIsDummySurfaceMTL(const RenderSurfaceBase* s) { return s && (s->flags & kSurfaceMetalDummy) != 0; }

void DerudSetRenderTargetMTL(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    setup.color[0].object = color;
    setup.colorCount = color ? 1 : 0;
    setup.depth.object = depth;
    if (!metal::g_CurrentCommandBuffer)
        metal::KeepRenderTargetForFrameStart(setup);  // no frame to render into until the next starts
    else
        metal::SetRenderTarget(setup);
}

void DerudBlitToBackbufferMTL(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase*)
{
    if (!source || !color)
        return;
    ++s_BlitCount;
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (!device || device->GetRenderer() != kGfxRendererMetal || !metal::g_CurrentCommandBuffer)
        return;
    // A multisampled source is sampled where its render pass resolved it.
    const RenderSurfaceMetal* src = static_cast<const RenderSurfaceMetal*>(source);
    MTLTexture* texture = src->secondTexture ? src->secondTexture.get() : src->texture.get();
    if (!texture)
        return;
    // Kept for the process (never freed: its objects must not go after the layer at exit); the
    // pipeline follows the destination's pixel format. Its objects draw only on the Metal device
    // that made them, so a later device (a process that starts Metal again) gets a quad of its
    // own. The quad holds its device, whose objects release through it: the old quad goes
    // before the device it keeps.
    static BlitFramebufferDrawQuad* s_Quad = nullptr;
    static Ref<MTLDevice>* s_QuadDevice = new Ref<MTLDevice>();
    if (!s_Quad || !metal::g_Device || s_QuadDevice->get() != metal::g_Device.get())
    {
        delete s_Quad;
        s_Quad = new BlitFramebufferDrawQuad();
        *s_QuadDevice = metal::g_Device;
    }
    if (!metal::InitializeBlitFramebuffer(*s_Quad, *device, static_cast<RenderSurfaceMetal*>(color)))
        return;
    // The frame is sampled under the screen's blit texture, which takes the source's size (its
    // rows run top-down here) and keeps naming it; without an engine screen (the shell driven
    // alone) under an id of the shell's own for this one draw.
    if (LowerResBlitTexture* blit = DerudScreenBlitTexture())
    {
        blit->UpdateFromNative(apiMetal, reinterpret_cast<intptr_t>(texture), source->width, source->height);
        metal::BlitFramebuffer(*s_Quad, *device, blit->GetTextureID());
        return;
    }
    static const TextureID s_ShellBlitID = GfxDevice::CreateTextureID();
    TexturesMetal& textures = static_cast<GfxDeviceMetal*>(device)->GetTextures();
    textures.AddCreatedTexture(s_ShellBlitID, texture, false);
    metal::BlitFramebuffer(*s_Quad, *device, s_ShellBlitID);
    textures.RemoveCreatedTexture(s_ShellBlitID);
}

int DerudBlitToBackbufferMTLCount() { return s_BlitCount; }

void DerudDisableRenderBuffersMTL(RenderSurfaceBase* color, RenderSurfaceBase* depth) { DerudDetachCamerasFromBuffers(color, depth); }

// ---- surfaces ----

void InitRenderingMTL() { _supportsMSAA = true; }

void CreateSystemRenderingSurfaceMTL(DerudDisplaySurfaceMTL* s)
{
    s->systemColorTexture = nullptr;
    const MTLPixelFormat format = ColorFormat(s);
    if (DerudMetalLayer* layer = s->metalLayer)
    {
        layer->setPresentsWithTransaction(false);
        layer->setDrawsAsynchronously(true);
        layer->setBackgroundColor(MTLClearColor{0, 0, 0, 1});
        layer->setDevice(s->device.get());
        layer->setPixelFormat(format);
        // The drawable's texture is sampled and blitted, not only rendered to.
        layer->setFramebufferOnly(false);
        layer->setDrawableSize(s->systemWidth, s->systemHeight);
    }
    s->colorFormat = format;
}

void DestroySystemRenderingSurfaceMTL(DerudDisplaySurfaceMTL* s) { s->systemColorTexture = nullptr; }

void CreateRenderingSurfaceMTL(DerudDisplaySurfaceMTL* s)
{
    DestroyRenderingSurfaceMTL(s);
    const bool needTarget = s->targetWidth != s->systemWidth || s->targetHeight != s->systemHeight || s->useTextureCache;
    const MTLPixelFormat format = ColorFormat(s);
    if (needTarget)
    {
        if (s->useTextureCache)
            s->textureCache = CreateCVTextureCache();
        if (s->textureCache)
            s->textureCacheTexture =
                CreateReadableRTFromCVTextureCache(s->textureCache, s->targetWidth, s->targetHeight, &s->pixelBuffer);
        if (s->textureCacheTexture)
        {
            s->targetColorTexture =
                Ref<MTLTexture>(static_cast<MTLTexture*>(GetMetalTextureFromCVTextureCache(s->textureCacheTexture)));
            s->targetColorTexture->setLabel("targetColorRT");
        }
        else
            s->targetColorTexture =
                NewTexture(s->device.get(), MTLTextureType2D, format, s->targetWidth, s->targetHeight, 1, "targetColorRT");
    }
    if (s->sampleCount >= 2)
        s->targetMsaaTexture = NewTexture(s->device.get(), MTLTextureType2DMultisample, format, s->targetWidth, s->targetHeight,
                                          (unsigned)s->sampleCount, "targetAAColorRT");
}

void DestroyRenderingSurfaceMTL(DerudDisplaySurfaceMTL* s)
{
    s->targetColorTexture = nullptr;
    s->targetMsaaTexture = nullptr;
    ReleaseCVTextureCacheTexture(s->textureCacheTexture);
    ReleaseCVPixelBuffer(s->pixelBuffer);
    ReleaseCVTextureCache(s->textureCache);
    s->textureCacheTexture = nullptr;
    s->pixelBuffer = nullptr;
    s->textureCache = nullptr;
}

void CreateSharedDepthbufferMTL(DerudDisplaySurfaceMTL* s)
{
    DestroySharedDepthbufferMTL(s);
    // Made whatever noDepthAndStencil says: the engine's depth surface always has textures.
    const bool msaa = s->sampleCount >= 2;
    const MTLTextureType type = msaa ? MTLTextureType2DMultisample : MTLTextureType2D;
    const unsigned samples = msaa ? (unsigned)s->sampleCount : 1;
    s->depthTexture = NewTexture(s->device.get(), type, MTLPixelFormatDepth32Float, s->targetWidth, s->targetHeight, samples, nullptr);
    s->stencilTexture = NewTexture(s->device.get(), type, MTLPixelFormatStencil8, s->targetWidth, s->targetHeight, samples, nullptr);
}

void DestroySharedDepthbufferMTL(DerudDisplaySurfaceMTL* s)
{
    s->depthTexture = nullptr;
    s->stencilTexture = nullptr;
}

void CreateDerudRenderBuffersMTL(DerudDisplaySurfaceMTL* s)
{
    const DerudRenderingSurfaceDescriptor target = TargetDesc(s);
    const DerudRenderingSurfaceDescriptor system = SystemDesc(s);
    if (s->targetMsaaTexture)
        s->engineColorBuffer =
            DerudCreateExternalColorSurfaceMTL(s->engineColorBuffer, s->targetMsaaTexture.get(), s->targetColorTexture.get(), &target);
    else if (s->targetColorTexture)
        s->engineColorBuffer = DerudCreateExternalColorSurfaceMTL(s->engineColorBuffer, s->targetColorTexture.get(), nullptr, &target);
    else
        s->engineColorBuffer = DerudCreateDummySurfaceMTL(s->engineColorBuffer, 1, &system);  // the drawable's, each frame
    s->engineDepthBuffer = DerudCreateExternalDepthSurfaceMTL(s->engineDepthBuffer, s->depthTexture.get(), s->stencilTexture.get(), &target);
    if (s->targetColorTexture)
    {
        s->systemColorBuffer = DerudCreateDummySurfaceMTL(s->systemColorBuffer, 1, &system);
        s->systemDepthBuffer = DerudCreateDummySurfaceMTL(s->systemDepthBuffer, 0, &system);
    }
    else
    {
        DerudDestroyExternalSurface(s->systemColorBuffer);
        DerudDestroyExternalSurface(s->systemDepthBuffer);
        s->systemColorBuffer = s->systemDepthBuffer = nullptr;
    }
}

void DestroyDerudRenderBuffersMTL(DerudDisplaySurfaceMTL* s)
{
    for (RenderSurfaceBase** b : {&s->engineColorBuffer, &s->systemColorBuffer, &s->engineDepthBuffer, &s->systemDepthBuffer})
    {
        DerudDestroyExternalSurface(*b);
        *b = nullptr;
    }
}

void StartFrameRenderingMTL(DerudDisplaySurfaceMTL* s)
{
    s->drawable = nullptr;
    s->drawable = s->metalLayer ? s->metalLayer->nextDrawable() : nullptr;
    if (!s->drawable)
        return;  // renders nowhere visible this frame
    s->systemColorTexture = Ref<MTLTexture>(s->drawable->texture());
    if (!s->systemColorTexture)
    {
        DerudDisableRenderBuffersMTL(s->engineColorBuffer, s->engineDepthBuffer);
        return;
    }
    if (s->targetColorTexture)
    {
        const DerudRenderingSurfaceDescriptor system = SystemDesc(s);
        s->systemColorBuffer = DerudCreateExternalColorSurfaceMTL(s->systemColorBuffer, s->systemColorTexture.get(), nullptr, &system);
    }
    else
    {
        const DerudRenderingSurfaceDescriptor target = TargetDesc(s);
        if (s->targetMsaaTexture)
            s->engineColorBuffer = DerudCreateExternalColorSurfaceMTL(s->engineColorBuffer, s->targetMsaaTexture.get(),
                                                                      s->systemColorTexture.get(), &target);
        else
            s->engineColorBuffer = DerudCreateExternalColorSurfaceMTL(s->engineColorBuffer, s->systemColorTexture.get(), nullptr, &target);
    }
}

void EndFrameRenderingMTL(DerudDisplaySurfaceMTL* s)
{
    s->systemColorTexture = nullptr;
    s->drawable = nullptr;
}

void PreparePresentMTL(DerudDisplaySurfaceMTL* s)
{
    if (s->screenshotAllowed && DerudIsCaptureScreenshotRequested())
    {
        DerudSetRenderTargetMTL(s->engineColorBuffer, s->engineDepthBuffer);
        DerudCaptureScreenshot();
    }
    if (s->targetColorTexture)
    {
        if (!s->systemColorBuffer || !s->systemDepthBuffer)
            HostStopOnAssertion("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0", __FILE__, __LINE__);
        // Multisampled content is already resolved into the target by the engine surface.
        DerudBlitToBackbufferMTL(s->engineColorBuffer, s->systemColorBuffer, s->systemDepthBuffer);
    }
    DerudNotifyFrameResolved();
}

void PresentMTL(DerudDisplaySurfaceMTL* s)
{
    if (s->drawable && metal::g_CurrentCommandBuffer)
    {
        metal::g_CurrentCommandBuffer->presentDrawable(s->drawable.get());
        s->presentedTexture = Ref<MTLTexture>(s->drawable->texture());
        s->presentedUnshown = true;
    }
}

void ShowPresentedFrameMTL(DerudDisplaySurfaceMTL* s)
{
    GLContextBackend* backend = GetGLContextBackend();
    if (!s || !s->presentedUnshown || !backend || !backend->ShowsPixels())
        return;
    s->presentedUnshown = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (ReadPresentedFrameMTL(s, width, height, rgba))
        backend->PresentPixels(rgba.data(), width, height);
}

bool ReadPresentedFrameMTL(const DerudDisplaySurfaceMTL* s, int& width, int& height, std::vector<uint8_t>& rgba)
{
    MTLTexture* texture = s ? s->presentedTexture.get() : nullptr;
    if (!texture)
        return false;
    width = (int)texture->width();
    height = (int)texture->height();
    rgba.assign((size_t)width * (size_t)height * 4, 0);
    // The layer runs the committed frame before this read, on the same queue of work.
    texture->getBytes(rgba.data(), (NSUInteger)width * 4, MTLRegionMake2D(0, 0, (NSUInteger)width, (NSUInteger)height), 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    // The host's own views of the key window over the main display's frame (a sheet, a spinner,
    // the keyboard's field), as the OpenGL ES road draws them over its system framebuffer.
    DisplayManager* manager = DisplayManager::InstanceIfExists();
    DisplayConnection* main = manager ? manager->mainDisplay() : nullptr;
    host::Window* window = host::Application::Shared().GetKeyWindow();
    if (window && main && main->surface() == s)
    {
        host::Image composed;
        const auto load = [&](host::Image& frame) {
            frame.width = width;
            frame.height = height;
            frame.rgba = rgba;
            return true;
        };
        if (host::ComposeOverPresentedFrame(*window, width, height, composed, load))
            rgba = std::move(composed.rgba);
    }
    return true;
}

// ---- what the Metal device asks of the shell ----

namespace
{
DerudDisplaySurfaceMTL* MainSurfaceMTL()
{
    DisplayManager* manager = DisplayManager::InstanceIfExists();
    DisplayConnection* main = manager ? manager->mainDisplay() : nullptr;
    DerudDisplaySurfaceBase* s = main ? main->surface() : nullptr;
    return s && s->api == apiMetal ? static_cast<DerudDisplaySurfaceMTL*>(s) : nullptr;
}

class ShellMetalShell : public MetalShell
{
public:
    MTLDevice* GetMetalDevice() override
    {
        DerudAppController* app = GetAppController();
        return app ? app->metalDevice() : nullptr;
    }
    MTLBundle* GetMetalBundle() override { return MTLBundle::metalBundle(); }
    MTLCommandQueue* GetMetalCommandQueue() override
    {
        DerudDisplaySurfaceMTL* s = MainSurfaceMTL();
        return s ? s->commandQueue.get() : nullptr;
    }
    void InitMainScreenRenderingCallback() override
    {
        if (DisplayManager* manager = DisplayManager::InstanceIfExists())
            if (DisplayConnection* main = manager->mainDisplay())
                main->initRendering();
    }
    void StartFrameRendering() override { DerudDisplayManager_StartFrameRendering(); }
    RenderSurfaceBase* BackbufferColor() override
    {
        DerudDisplaySurfaceMTL* s = MainSurfaceMTL();
        return s ? s->engineColorBuffer : nullptr;
    }
    RenderSurfaceBase* BackbufferDepth() override
    {
        DerudDisplaySurfaceMTL* s = MainSurfaceMTL();
        return s ? s->engineDepthBuffer : nullptr;
    }
    void PresentContextCallback(const GfxDeviceStats& stats) override
    {
        if (DerudAppController* app = GetAppController())
            app->callbackPresent(&stats);
    }
    // The view's size as last reported: the display's surface is sized only after the device.
    unsigned MainViewWidth() override { return g_ViewInfo.viewWidth; }
    unsigned MainViewHeight() override { return g_ViewInfo.viewHeight; }
    bool IOS81OrNewer() override { return _ios81orNewer; }
};

ShellMetalShell s_MetalShell;
}

void DerudInstallMetalShell(bool install)
{
    if (install)
        SetMetalShell(&s_MetalShell);
    else if (GetMetalShell() == &s_MetalShell)
        SetMetalShell(nullptr);
}
