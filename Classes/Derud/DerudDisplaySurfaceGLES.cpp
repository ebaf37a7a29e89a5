#include "Classes/Derud/DerudDisplaySurfaceGLES.h"

#include <cstdio>
#include <cstring>

#include "Classes/Derud/CVTextureCache.h"
#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/DerudAppController.h"
#include "Host/Assert/HostAssert.h"
#include "Host/GLContext/GLContext.h"
#include "Host/UI/Application.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/View.h"
#include "Host/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

bool _supportsDiscard = false;
bool _supportsMSAA = false;
bool _supportsPackedStencil = false;

namespace
{
const GLenum kColorFormatRGBA8 = 0x8058;
const GLenum kDepthFormatPacked = 0x88F0;
const GLenum kDepthFormatDepth24 = 0x81A6;

bool IsES3(const DerudDisplaySurfaceGLES* surface)
{
    GLContextBackend* backend = GetGLContextBackend();
    return backend && backend->GetContextVersion(surface->context) >= 3;
}

// Drops a name from the device's shadow and zeroes it (the device leaves its own "unknown" mark).
void DeleteFramebuffer(uint32_t& name)
{
    if (name == 0)
        return;
    GLuint n = name;
    gGL->DeleteFramebuffer(n, 0);
    CheckGLESError(__FILE__, __LINE__);
    name = 0;
}

void DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0)
        return;
    GLuint n = name;
    gGL->DeleteRenderbuffer(n);
    CheckGLESError(__FILE__, __LINE__);
    name = 0;
}

// The device's entry table holds the core entry points only: an ES 2 context on Mesa answers the
// multisample storage and the invalidation through them (the extension forms are the same calls).
void MultisampleStorage(const DerudDisplaySurfaceGLES* surface, GLenum format)
{
    if (gGL->glRenderbufferStorageMultisample)
        GLES_CHK(gGL->glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->sampleCount, format, surface->targetWidth,
                                                       surface->targetHeight));
}

void Invalidate(const DerudDisplaySurfaceGLES* surface, GLenum target, int count, const GLenum* attachments)
{
    if ((IsES3(surface) || _supportsDiscard) && gGL->glInvalidateFramebuffer)
        GLES_CHK(gGL->glInvalidateFramebuffer(target, count, attachments));
}

// The check the layer-storage path lacks: an incomplete framebuffer after a create is printed
// once per create (work goes on; nothing is shown until the next recreation).
void CheckComplete(uint32_t framebuffer, const char* what)
{
    if (framebuffer == 0)
        return;
    gGL->BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    const GLenum status = gGL->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        std::printf("OpenGLES error: %s framebuffer %u is incomplete (status 0x%04X)\n", what, framebuffer, status);
}

unsigned LayerPixel(float points, float scale) { return (unsigned)(points * scale); }

const GLenum kAttachments[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
}

void CheckGLESError(const char* file, int line)
{
    if (!gGL)
        return;
    const GLenum error = gGL->glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

void InitRenderingGLES()
{
    const int api = DerudSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        HostStopOnAssertion("api == apiOpenGLES2 || api == apiOpenGLES3", __FILE__, __LINE__);
    if (api == apiOpenGLES2)
    {
        _supportsDiscard = DerudHasRenderingAPIExtension("GL_EXT_discard_framebuffer");
        // Mesa names the ES 2 multisample storage after EXT rather than APPLE: the same entry point.
        _supportsMSAA = DerudHasRenderingAPIExtension("GL_APPLE_framebuffer_multisample") ||
                        DerudHasRenderingAPIExtension("GL_EXT_multisampled_render_to_texture");
        _supportsPackedStencil = DerudHasRenderingAPIExtension("GL_OES_packed_depth_stencil");
    }
    else
        _supportsDiscard = _supportsMSAA = _supportsPackedStencil = true;
}

// ---- contexts ----

HostGLContext* DerudCreateContextEAGL(HostGLContext* parent, int api)
{
    GLContextBackend* backend = GetGLContextBackend();
    if (!backend)
        return nullptr;
    const int version = parent ? backend->GetContextVersion(parent) : (api == apiOpenGLES2 ? 2 : 3);
    return backend->CreateContext(version, parent);
}

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(HostGLContext* context)
{
    m_Old = static_cast<HostGLContext*>(DerudGetCurrentContextEAGL());
    m_New = context;
    if (m_Old != m_New)
        DerudMakeCurrentContextEAGL(m_New);
}

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(DerudDisplaySurfaceBase* surface)
{
    if (!surface || surface->api == apiMetal)
        return;
    m_Old = static_cast<HostGLContext*>(DerudGetCurrentContextEAGL());
    m_New = static_cast<DerudDisplaySurfaceGLES*>(surface)->context;
    if (m_Old != m_New)
        DerudMakeCurrentContextEAGL(m_New);
}

EAGLContextSetCurrentAutoRestore::~EAGLContextSetCurrentAutoRestore()
{
    if (m_Old != m_New)
        DerudMakeCurrentContextEAGL(m_Old);
}

// ---- layer storage ----

bool AllocateRenderBufferStorageFromEAGLLayer(HostGLContext*, host::Layer* layer)
{
    if (!layer || !gGL)
        return false;
    const host::Rect bounds = layer->GetBounds();
    const unsigned w = LayerPixel(bounds.size.width, layer->GetContentsScale());
    const unsigned h = LayerPixel(bounds.size.height, layer->GetContentsScale());
    if (w == 0 || h == 0)
        return false;
    gGL->glRenderbufferStorage(GL_RENDERBUFFER, kColorFormatRGBA8, (GLsizei)w, (GLsizei)h);
    return gGL->glGetError() == GL_NO_ERROR;
}

void DeallocateRenderBufferStorageFromEAGLLayer(HostGLContext*)
{
    // The storage belongs to the renderbuffer, which its owner deletes next.
}

// ---- host views over the frame ----

namespace
{
// The main display's frame with the host's own views drawn over it (a sheet, a spinner, the
// keyboard's field): while any is on screen the display shows this copy in place of the system
// framebuffer, which keeps the engine's frame alone (the next frame may draw over it without
// clearing). One at a time: the key window is over the main display only.
struct ComposedFrame
{
    const DerudDisplaySurfaceGLES* surface = nullptr;
    uint32_t texture = 0;
    uint32_t framebuffer = 0;
    int width = 0, height = 0;
    bool shown = false;        // the last present showed it
    // Rows top-down, as the compositor draws; turned bottom-up in place for GL (which reads
    // and takes them so) rather than through a second frame-sized buffer.
    host::Image pixels;
};
ComposedFrame s_Composed;

// Rows bottom-up, as GL reads them; a pixel-pack buffer the device left bound is set aside.
void ReadFramebufferRows(const DerudDisplaySurfaceGLES* surface, uint32_t framebuffer, int width, int height, std::vector<uint8_t>& rgba)
{
    rgba.assign((size_t)width * height * 4, 0);
    GLint pack = 0;
    if (IsES3(surface))
        GLES_CHK(gGL->glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack));
    if (pack)
        GLES_CHK(gGL->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
    gGL->BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    GLES_CHK(gGL->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data()));
    if (pack)
        GLES_CHK(gGL->glBindBuffer(GL_PIXEL_PACK_BUFFER, (GLuint)pack));
}

void FlipRowsInPlace(uint8_t* rows, int width, int height)
{
    const size_t row = (size_t)width * 4;
    std::vector<uint8_t> spare(row);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = &rows[(size_t)top * row];
        uint8_t* b = &rows[(size_t)bottom * row];
        std::memcpy(spare.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, spare.data(), row);
    }
}

bool IsMainSurface(const DerudDisplaySurfaceGLES* surface)
{
    DisplayManager* manager = DisplayManager::InstanceIfExists();
    DisplayConnection* main = manager ? manager->mainDisplay() : nullptr;
    return main && main->surface() == surface;
}

// The composed pixels into the copy's texture, behind the device's shadow (its texture and
// buffer bindings come back).
void UploadComposedFrame(const DerudDisplaySurfaceGLES* surface, ComposedFrame& c, int width, int height)
{
    FlipRowsInPlace(c.pixels.rgba.data(), width, height);
    GLint previous = 0, unpack = 0;
    GLES_CHK(gGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous));
    if (IsES3(surface))
        GLES_CHK(gGL->glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack));
    if (unpack)
        GLES_CHK(gGL->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0));
    if (!c.texture)
    {
        GLuint texture = 0;
        GLES_CHK(gGL->glGenTextures(1, &texture));
        c.texture = texture;
        c.width = c.height = 0;
    }
    GLES_CHK(gGL->glBindTexture(GL_TEXTURE_2D, c.texture));
    if (c.width != width || c.height != height)
    {
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
        GLES_CHK(gGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, c.pixels.rgba.data()));
        c.width = width;
        c.height = height;
    }
    else
        GLES_CHK(gGL->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, c.pixels.rgba.data()));
    FlipRowsInPlace(c.pixels.rgba.data(), width, height);
    if (!c.framebuffer)
    {
        c.framebuffer = gGL->CreateFramebuffer();
        gGL->BindFramebuffer(gl::kDrawFramebuffer, c.framebuffer);
        GLES_CHK(gGL->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.texture, 0));
        CheckComplete(c.framebuffer, "composed");
    }
    GLES_CHK(gGL->glBindTexture(GL_TEXTURE_2D, (GLuint)previous));
    if (unpack)
        GLES_CHK(gGL->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, (GLuint)unpack));
}

// The framebuffer the display shows for this frame: the composed copy when a host view of the
// key window lies over the game view, else the system framebuffer (then nothing is read back:
// one walk over the views).
uint32_t ComposeHostViews(DerudDisplaySurfaceGLES* surface)
{
    ComposedFrame& c = s_Composed;
    if (c.surface == surface)
        c.shown = false;
    host::Window* window = host::Application::Shared().GetKeyWindow();
    const int width = (int)surface->systemWidth, height = (int)surface->systemHeight;
    if (!window || !surface->systemFramebuffer || !IsMainSurface(surface) || (c.surface && c.surface != surface))
        return surface->systemFramebuffer;
    const auto load = [&](host::Image& frame) {
        ReadFramebufferRows(surface, surface->systemFramebuffer, width, height, frame.rgba);
        frame.width = width;
        frame.height = height;
        FlipRowsInPlace(frame.rgba.data(), width, height);
        return true;
    };
    if (!host::ComposeOverPresentedFrame(*window, width, height, c.pixels, load))
        return surface->systemFramebuffer;
    c.surface = surface;
    UploadComposedFrame(surface, c, width, height);
    c.shown = true;
    return c.framebuffer;
}

uint32_t ShownFramebuffer(const DerudDisplaySurfaceGLES* surface)
{
    return s_Composed.surface == surface && s_Composed.shown ? s_Composed.framebuffer : surface->systemFramebuffer;
}

void ReleaseComposedFrame(const DerudDisplaySurfaceGLES* surface)
{
    ComposedFrame& c = s_Composed;
    if (c.surface != surface)
        return;
    if (gGL)
    {
        DeleteFramebuffer(c.framebuffer);
        if (c.texture)
        {
            GLuint t = c.texture;
            GLES_CHK(gGL->glDeleteTextures(1, &t));
        }
    }
    c = ComposedFrame();
}
}

// ---- system surface ----

void CreateSystemRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!gGL)
        return;  // no device yet: nothing to make (the record keeps its zero names)
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    DestroySystemRenderingSurfaceGLES(surface);
    if (surface->layer)
        surface->layer->SetOpaque(true);
    surface->colorFormat = kColorFormatRGBA8;
    GLuint rb = 0;
    GLES_CHK(gGL->glGenRenderbuffers(1, &rb));
    surface->systemColorRenderbuffer = rb;
    GLES_CHK(gGL->glBindRenderbuffer(GL_RENDERBUFFER, rb));
    AllocateRenderBufferStorageFromEAGLLayer(surface->context, surface->layer);
    surface->systemFramebuffer = gGL->CreateFramebuffer();
    CheckGLESError(__FILE__, __LINE__);
    gGL->BindFramebuffer(gl::kDrawFramebuffer, surface->systemFramebuffer);
    GLES_CHK(gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb));
    CheckComplete(surface->systemFramebuffer, "system");
}

void DestroySystemRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!gGL)
    {
        ReleaseComposedFrame(surface);  // no objects to delete: the record alone goes
        return;
    }
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    GLES_CHK(gGL->glBindRenderbuffer(GL_RENDERBUFFER, 0));
    gGL->BindFramebuffer(gl::kDrawFramebuffer, 0);
    if (surface->systemColorRenderbuffer)
    {
        DeallocateRenderBufferStorageFromEAGLLayer(surface->context);
        DeleteRenderbuffer(surface->systemColorRenderbuffer);
    }
    // Without a target or a multisample framebuffer the depth buffer hangs on the system one.
    if (!surface->targetFramebuffer && !surface->msaaFramebuffer)
        DeleteRenderbuffer(surface->depthRenderbuffer);
    DeleteFramebuffer(surface->systemFramebuffer);
    ReleaseComposedFrame(surface);
}

// ---- rendering surface ----

void CreateRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!gGL)
        return;  // no device yet: nothing to make (the record keeps its zero names)
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    DestroyRenderingSurfaceGLES(surface);
    const bool needTarget = surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
                            surface->useTextureCache;
    if (needTarget)
    {
        if (surface->useTextureCache)
            surface->textureCache = CreateCVTextureCache();
        GLuint texture = 0;
        if (surface->textureCache)
        {
            surface->textureCacheTexture = CreateReadableRTFromCVTextureCache(surface->textureCache, surface->targetWidth,
                                                                              surface->targetHeight, &surface->pixelBuffer);
            if (surface->textureCacheTexture)
                texture = GetGLTextureFromCVTextureCache(surface->textureCacheTexture);
        }
        // Without a readable target the texture is the surface's own.
        const bool own = texture == 0;
        if (own)
            GLES_CHK(gGL->glGenTextures(1, &texture));
        surface->targetColorTexture = texture;
        GLint previous = 0;
        GLES_CHK(gGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous));
        GLES_CHK(gGL->glBindTexture(GL_TEXTURE_2D, texture));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        if (own)
            GLES_CHK(gGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->targetWidth, surface->targetHeight, 0, GL_RGBA,
                                       GL_UNSIGNED_BYTE, nullptr));
        surface->targetFramebuffer = gGL->CreateFramebuffer();
        gGL->BindFramebuffer(gl::kDrawFramebuffer, surface->targetFramebuffer);
        GLES_CHK(gGL->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
        // Restored behind the device's shadow too: it still holds what it bound.
        GLES_CHK(gGL->glBindTexture(GL_TEXTURE_2D, (GLuint)previous));
        CheckComplete(surface->targetFramebuffer, "target");
    }
    if (_supportsMSAA && surface->sampleCount >= 2)
    {
        GLuint rb = 0;
        GLES_CHK(gGL->glGenRenderbuffers(1, &rb));
        surface->msaaColorRenderbuffer = rb;
        GLES_CHK(gGL->glBindRenderbuffer(GL_RENDERBUFFER, rb));
        surface->msaaFramebuffer = gGL->CreateFramebuffer();
        gGL->BindFramebuffer(gl::kDrawFramebuffer, surface->msaaFramebuffer);
        MultisampleStorage(surface, surface->colorFormat ? surface->colorFormat : kColorFormatRGBA8);
        GLES_CHK(gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb));
        CheckComplete(surface->msaaFramebuffer, "multisample");
    }
}

void DestroyRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!gGL)
        return;
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    if (surface->targetColorTexture && !surface->textureCacheTexture)
    {
        GLuint t = surface->targetColorTexture;
        GLES_CHK(gGL->glDeleteTextures(1, &t));
    }
    surface->targetColorTexture = 0;
    gGL->BindFramebuffer(gl::kDrawFramebuffer, 0);
    gGL->BindFramebuffer(gl::kReadFramebuffer, 0);
    ReleaseCVTextureCacheTexture(surface->textureCacheTexture);
    ReleaseCVPixelBuffer(surface->pixelBuffer);
    ReleaseCVTextureCache(surface->textureCache);
    surface->textureCacheTexture = surface->pixelBuffer = surface->textureCache = nullptr;
    DeleteFramebuffer(surface->targetFramebuffer);
    DeleteRenderbuffer(surface->msaaColorRenderbuffer);
    DeleteFramebuffer(surface->msaaFramebuffer);
}

// ---- depth ----

void CreateSharedDepthbufferGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!gGL)
        return;  // no device yet: nothing to make (the record keeps its zero names)
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    DestroySharedDepthbufferGLES(surface);
    const uint32_t fb = surface->msaaFramebuffer ? surface->msaaFramebuffer
                        : surface->targetFramebuffer ? surface->targetFramebuffer
                                                     : surface->systemFramebuffer;
    // A renderbuffer deleted while attached to a framebuffer that is not bound stays attached
    // there, storage and all: the system framebuffer would keep the system-size depth buffer of
    // an earlier size, every clear of it filling that orphan. Only the holder gets the new one.
    for (const uint32_t other : {surface->msaaFramebuffer, surface->targetFramebuffer, surface->systemFramebuffer})
    {
        if (other == 0 || (other == fb && !surface->noDepthAndStencil))
            continue;
        gGL->BindFramebuffer(gl::kDrawFramebuffer, other);
        GLES_CHK(gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0));
        GLES_CHK(gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0));
    }
    if (surface->noDepthAndStencil)
        return;
    surface->depthFormat = _supportsPackedStencil ? kDepthFormatPacked : kDepthFormatDepth24;
    GLuint rb = 0;
    GLES_CHK(gGL->glGenRenderbuffers(1, &rb));
    surface->depthRenderbuffer = rb;
    GLES_CHK(gGL->glBindRenderbuffer(GL_RENDERBUFFER, rb));
    if (_supportsMSAA && surface->sampleCount >= 2)
        MultisampleStorage(surface, surface->depthFormat);
    else
        GLES_CHK(gGL->glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, surface->targetWidth, surface->targetHeight));
    gGL->BindFramebuffer(gl::kDrawFramebuffer, fb);
    GLES_CHK(gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb));
    // Without packed depth-stencil the stencil point is cleared: a stencil buffer attached before
    // (a deleted one stays attached to framebuffers that were not bound) must not linger.
    GLES_CHK(gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _supportsPackedStencil ? rb : 0));
    CheckComplete(fb, "depth");
}

void DestroySharedDepthbufferGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!gGL)
        return;
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    DeleteRenderbuffer(surface->depthRenderbuffer);
}

// ---- engine surfaces ----

namespace
{
void ReleaseExternalSurface(RenderSurfaceBase*& s)
{
    if (s)
        DerudDestroyExternalSurface(s);
    s = nullptr;
}
}

void CreateDerudRenderBuffersGLES(DerudDisplaySurfaceGLES* surface)
{
    const DerudRenderingSurfaceDescriptor target = {surface->targetWidth, surface->targetHeight, 1,
                                                    (unsigned)(surface->sampleCount > 1 ? surface->sampleCount : 1), 1};
    const DerudRenderingSurfaceDescriptor system = {surface->systemWidth, surface->systemHeight, 1, 1, 1};
    uint32_t framebuffer;
    unsigned texture = 0, renderbuffer = 0;
    if (surface->msaaFramebuffer)
    {
        framebuffer = surface->msaaFramebuffer;
        renderbuffer = surface->msaaColorRenderbuffer;
    }
    else if (surface->targetFramebuffer)
    {
        framebuffer = surface->targetFramebuffer;
        texture = surface->targetColorTexture;
    }
    else
    {
        framebuffer = surface->systemFramebuffer;
        renderbuffer = surface->systemColorRenderbuffer;
    }
    surface->engineColorBuffer =
        DerudCreateExternalSurfaceGLES(surface->engineColorBuffer, 1, texture, renderbuffer, surface->colorFormat, &target);
    if (surface->depthRenderbuffer)
        surface->engineDepthBuffer = DerudCreateExternalSurfaceGLES(surface->engineDepthBuffer, 0, 0, surface->depthRenderbuffer,
                                                                    surface->depthFormat, &target);
    else
        surface->engineDepthBuffer = DerudCreateDummySurface(surface->engineDepthBuffer, 0, &target);
    DerudRegisterFBO(surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);

    // A recreate describes the surfaces of the last create again (as the engine's, which the
    // device may hold) and frees those the new configuration no longer has.
    if (surface->msaaFramebuffer || surface->targetFramebuffer)
    {
        surface->systemColorBuffer = DerudCreateExternalSurfaceGLES(surface->systemColorBuffer, 1, 0, surface->systemColorRenderbuffer,
                                                                    surface->colorFormat, &system);
        surface->systemDepthBuffer = DerudCreateDummySurface(surface->systemDepthBuffer, 0, &system);
        DerudRegisterFBO(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFramebuffer);
    }
    else
    {
        ReleaseExternalSurface(surface->systemColorBuffer);
        ReleaseExternalSurface(surface->systemDepthBuffer);
    }
    if (surface->msaaFramebuffer && surface->targetFramebuffer)
        surface->resolvedColorBuffer = DerudCreateExternalSurfaceGLES(surface->resolvedColorBuffer, 1, surface->targetColorTexture, 0,
                                                                      surface->colorFormat, &target);
    else
        ReleaseExternalSurface(surface->resolvedColorBuffer);
}

void DestroyDerudRenderBuffersGLES(DerudDisplaySurfaceGLES* surface)
{
    for (RenderSurfaceBase** s : {&surface->engineColorBuffer, &surface->systemColorBuffer, &surface->engineDepthBuffer,
                                  &surface->systemDepthBuffer, &surface->resolvedColorBuffer})
        ReleaseExternalSurface(*s);
}

// ---- frame ----

void StartFrameRenderingGLES(DerudDisplaySurfaceGLES*) {}
void EndFrameRenderingGLES(DerudDisplaySurfaceGLES*) {}

void PreparePresentGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!gGL)
    {
        DerudNotifyFrameResolved();  // nothing to resolve without a device
        return;
    }
    {
        EAGLContextSetCurrentAutoRestore autorestore(surface->context);
        if (_supportsMSAA && surface->sampleCount >= 2 && surface->msaaFramebuffer)
        {
            const uint32_t draw = surface->targetFramebuffer ? surface->targetFramebuffer : surface->systemFramebuffer;
            gGL->BindFramebuffer(gl::kReadFramebuffer, surface->msaaFramebuffer);
            gGL->BindFramebuffer(gl::kDrawFramebuffer, draw);
            Invalidate(surface, GL_READ_FRAMEBUFFER, 2, kAttachments + 1);
            // A frame that only cleared its samples resolves to the clear colour.
            if (!DerudClearInPlaceOfResolveGLES(surface->msaaFramebuffer, draw))
                GLES_CHK(gGL->glBlitFramebuffer(0, 0, surface->targetWidth, surface->targetHeight, 0, 0, surface->targetWidth,
                                                surface->targetHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST));
        }
        if (surface->screenshotAllowed && DerudIsCaptureScreenshotRequested())
            DerudCaptureScreenshotFromFramebufferGLES(surface->targetFramebuffer ? surface->targetFramebuffer : surface->systemFramebuffer);
    }
    DerudNotifyFrameResolved();
    if (surface->targetColorTexture)
    {
        EAGLContextSetCurrentAutoRestore autorestore(static_cast<HostGLContext*>(DerudGetMainScreenContextGLES()));
        if (!surface->systemColorBuffer || !surface->systemDepthBuffer)
            HostStopOnAssertion("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0", __FILE__, __LINE__);
        DerudBlitToBackbuffer(surface->resolvedColorBuffer ? surface->resolvedColorBuffer : surface->engineColorBuffer,
                              surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (_supportsDiscard)
    {
        EAGLContextSetCurrentAutoRestore autorestore(surface->context);
        if (surface->msaaFramebuffer)
            Invalidate(surface, GL_READ_FRAMEBUFFER, 3, kAttachments);
        if (surface->targetFramebuffer)
        {
            gGL->BindFramebuffer(gl::kDrawFramebuffer, surface->targetFramebuffer);
            Invalidate(surface, GL_DRAW_FRAMEBUFFER, 3, kAttachments);
        }
        gGL->BindFramebuffer(gl::kDrawFramebuffer, surface->systemFramebuffer);
        Invalidate(surface, GL_DRAW_FRAMEBUFFER, 2, kAttachments + 1);
    }
}

void PresentGLES(DerudDisplaySurfaceGLES* surface)
{
    if (!surface->context || !surface->systemColorRenderbuffer)
        return;
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    GLES_CHK(gGL->glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
    // presentRenderbuffer: headless the shown buffer is what tests and the main job read; the
    // backend's present flushes and hands the frame to its hook. The host's views on screen are
    // drawn over the frame first, as the platform's own would be over the layer.
    SetHostPresentSource(ComposeHostViews(surface), (int)surface->systemWidth, (int)surface->systemHeight);
    if (GLContextBackend* backend = GetGLContextBackend())
        backend->Present();
}

bool ReadSystemFramebufferGLES(DerudDisplaySurfaceGLES* surface, int& width, int& height, std::vector<uint8_t>& rgba)
{
    if (!surface || !surface->systemFramebuffer || !gGL)
        return false;
    EAGLContextSetCurrentAutoRestore autorestore(surface->context);
    width = (int)surface->systemWidth;
    height = (int)surface->systemHeight;
    ReadFramebufferRows(surface, ShownFramebuffer(surface), width, height, rgba);
    return true;
}
