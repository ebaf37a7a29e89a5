#include "Classes/Derud/DerudSurfaceFunctions.h"

#include "Classes/DerudAppController.h"
#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

namespace
{
// An engine surface over shell GL objects: what the device reads, plus where it lives.
struct ExternalSurfaceGLES : RenderSurfaceBase
{
    unsigned texture = 0;
    unsigned renderbuffer = 0;
    unsigned format = 0;
    unsigned framebuffer = 0;
};

ExternalSurfaceGLES* AsExternal(RenderSurfaceBase* s) { return static_cast<ExternalSurfaceGLES*>(s); }
const ExternalSurfaceGLES* AsExternal(const RenderSurfaceBase* s) { return static_cast<const ExternalSurfaceGLES*>(s); }

GfxDeviceGLES* GLESDevice()
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (!device)
        return nullptr;
    const GfxDeviceRenderer renderer = device->GetRenderer();
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x)
        return nullptr;
    return static_cast<GfxDeviceGLES*>(device);
}

void Describe(ExternalSurfaceGLES* s, int isColor, const DerudRenderingSurfaceDescriptor* d)
{
    s->width = (int32_t)d->width;
    s->height = (int32_t)d->height;
    s->depth = 1;
    s->samples = d->samples > 1 ? (int32_t)d->samples : 1;
    s->dim = kTexDim2D;
    s->colorSurface = isColor ? 1 : 0;
    s->backBuffer = d->backbuffer ? 1 : 0;
}

// The read framebuffer of a blit source without one of its own, made once per context
// (framebuffers are not shared between contexts).
GLuint s_BlitReadFramebuffer = 0;
const void* s_BlitReadContext = nullptr;
}

RenderSurfaceBase* DerudCreateExternalSurfaceGLES(RenderSurfaceBase* surface, int isColor, unsigned texture, unsigned renderbuffer,
                                                  unsigned format, const DerudRenderingSurfaceDescriptor* descriptor)
{
    ExternalSurfaceGLES* s = surface ? AsExternal(surface) : new ExternalSurfaceGLES();
    Describe(s, isColor, descriptor);
    s->texture = texture;
    s->renderbuffer = renderbuffer;
    s->format = format;
    s->framebuffer = 0;
    return s;
}

RenderSurfaceBase* DerudCreateDummySurface(RenderSurfaceBase* surface, int isColor, const DerudRenderingSurfaceDescriptor* descriptor)
{
    return DerudCreateExternalSurfaceGLES(surface, isColor, 0, 0, 0, descriptor);
}

void DerudDestroyExternalSurface(RenderSurfaceBase* surface) { delete AsExternal(surface); }

void DerudRegisterFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer)
{
    if (color)
        AsExternal(color)->framebuffer = framebuffer;
    if (depth)
        AsExternal(depth)->framebuffer = framebuffer;
}

void DerudBindFramebuffer(int target, unsigned framebuffer)
{
    if (gGL)
        gGL->BindFramebuffer(target == 1 ? gl::kReadFramebuffer : gl::kDrawFramebuffer, framebuffer);
}

void DerudMakeDefaultFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase*)
{
    GfxDeviceGLES* device = GLESDevice();
    if (!device || !color)
        return;
    device->UpdateDefaultFramebuffer(AsExternal(color)->framebuffer, color->width, color->height);
}

void DerudSetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The device has no framebuffer cache yet: the pair's registered framebuffer is bound.
    if (color)
        DerudBindFramebuffer(0, AsExternal(color)->framebuffer);
    else if (depth)
        DerudBindFramebuffer(0, AsExternal(depth)->framebuffer);
}

namespace
{
// A source no shader can sample (a renderbuffer): GL's own scaled copy.
void CopyRenderbufferScaled(const ExternalSurfaceGLES* src, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    DerudSetRenderTarget(color, depth);
    GLuint read = src->framebuffer;
    if (read == 0)
    {
        const void* context = DerudGetCurrentContextEAGL();
        if (s_BlitReadFramebuffer == 0 || s_BlitReadContext != context)
        {
            s_BlitReadFramebuffer = gGL->CreateFramebuffer();
            s_BlitReadContext = context;
        }
        read = s_BlitReadFramebuffer;
        gGL->BindFramebuffer(gl::kReadFramebuffer, read);
        gGL->glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, src->renderbuffer);
    }
    gGL->BindFramebuffer(gl::kReadFramebuffer, read);
    gGL->BindFramebuffer(gl::kDrawFramebuffer, AsExternal(color)->framebuffer);
    gGL->glBlitFramebuffer(0, 0, src->width, src->height, 0, 0, color->width, color->height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

LowerResBlitTexture* ScreenBlitTexture()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen ? dynamic_cast<LowerResBlitTexture*>(screen->GetBlitTexture()) : nullptr;
}
}

int DerudClearInPlaceOfResolveGLES(unsigned source, unsigned destination)
{
    GfxDeviceGLES* device = GLESDevice();
    return gGL && device && device->GetFramebuffer().ClearInPlaceOfResolve(source, destination) ? 1 : 0;
}

void DerudBlitToBackbuffer(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = GLESDevice();
    if (!gGL || !device || !source || !color)
        return;
    // The system pair stands in as the default framebuffer for the draw: a clear still waiting
    // on the engine's own is made before it is set aside.
    device->GetFramebuffer().IssueDeferredClear();
    const ExternalSurfaceGLES* src = AsExternal(source);
    if (src->texture == 0)
    {
        if (src->renderbuffer != 0)
            CopyRenderbufferScaled(src, color, depth);
        return;
    }
    // The engine id the frame is sampled under: the screen manager's blit texture; without an
    // engine screen (the shell driven alone) one id of the shell's own.
    TextureID id;
    if (LowerResBlitTexture* blit = ScreenBlitTexture())
    {
        blit->UpdateFromNative(DerudSelectedRenderingAPI(), (intptr_t)src->texture, source->width, source->height);
        id = blit->GetTextureID();
    }
    else
    {
        static const TextureID s_ShellBlitID = GfxDevice::CreateTextureID();
        id = s_ShellBlitID;
        device->RegisterNativeTexture(id, (intptr_t)src->texture, kTexDim2D);
    }
    // The pair becomes the device's target for the draw; the engine's own comes back after.
    const GLuint engineFramebuffer = device->GetDefaultFramebuffer();
    const RenderSurfaceGLES* engineColor = device->GetFramebuffer().GetDefaultColorSurface();
    const int engineWidth = engineColor->width, engineHeight = engineColor->height;
    DerudMakeDefaultFramebufferGLES(color, depth);
    device->DisableScissor();
    device->ClearCurrentFramebuffer(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // One draw of the frame over the whole target, linear filtering as the texture is set up.
    gles::BlitFramebuffer(ContextGLES::GetBlitFramebuffer(), *device, id);
    // The id points at the frame for this draw only: the record goes with it, so nothing of it
    // outlives the device or the surface's texture.
    device->UnregisterNativeTexture(id);
    device->UpdateDefaultFramebuffer(engineFramebuffer, engineWidth, engineHeight);
}

void DerudDisableRenderBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (gGL)
        gGL->glFinish();
    DerudDetachCamerasFromBuffers(color, depth);
}

void DerudDetachCamerasFromBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // A camera still aimed at a display's buffers would draw into freed surfaces at the next frame.
    dynamic_array<Object*> cameras;
    Object::FindObjectsOfType(CLASS_Camera, cameras);
    for (Object* object : cameras)
    {
        Camera* camera = static_cast<Camera*>(object);
        const bool onColor = color != nullptr && camera->GetTargetColorBuffer(0).object == color;
        const bool onDepth = depth != nullptr && camera->GetTargetDepthBuffer().object == depth;
        if (onColor || onDepth)
            camera->SetTargetTexture(nullptr);
    }
}

int DerudHasRenderingAPIExtension(const char* name) { return gGL && gGL->QueryExtension(name) ? 1 : 0; }

// Script screenshots: asked before presenting, with the frame just rendered in the read buffer.
int DerudIsCaptureScreenshotRequested() { return IsScreenshotQueued() ? 1 : 0; }
void DerudCaptureScreenshot() { UpdateCaptureScreenshot(); }

void DerudCaptureScreenshotFromFramebufferGLES(unsigned framebuffer)
{
    GfxDeviceGLES* device = GLESDevice();
    if (!device || framebuffer == 0 || framebuffer == device->GetDefaultFramebuffer())
    {
        UpdateCaptureScreenshot();
        return;
    }
    const GLuint engineFramebuffer = device->GetDefaultFramebuffer();
    const RenderSurfaceGLES* engineColor = device->GetFramebuffer().GetDefaultColorSurface();
    const int engineWidth = engineColor->width, engineHeight = engineColor->height;
    device->UpdateDefaultFramebuffer(framebuffer, engineWidth, engineHeight);
    UpdateCaptureScreenshot();
    device->UpdateDefaultFramebuffer(engineFramebuffer, engineWidth, engineHeight);
}

unsigned DerudSurfaceTextureGLES(const RenderSurfaceBase* s) { return s ? AsExternal(s)->texture : 0; }
unsigned DerudSurfaceRenderbufferGLES(const RenderSurfaceBase* s) { return s ? AsExternal(s)->renderbuffer : 0; }
unsigned DerudSurfaceFramebufferGLES(const RenderSurfaceBase* s) { return s ? AsExternal(s)->framebuffer : 0; }
