#include "Classes/Derud/DerudSurfaceFunctions.h"

#include <cstdlib>
#include <cstring>

#include "Classes/DerudAppController.h"
#include "Classes/Derud/MetalHelper.h"
#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

namespace
{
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

bool SelectedMetal() { return DerudSelectedRenderingAPI() == apiMetal; }

// The record as the device's allocator lays it out. The shell describes its storage before the
// engine's device exists too (driven alone, or while the device is being made), so then the same
// zeroed, 16-aligned block is made here; the device frees either kind alike.
RenderSurfaceGLES* NewRecord(bool color)
{
    if (GfxDeviceGLES* device = GLESDevice())
        return gles::Surface(device->AllocRenderSurface(color));
    return gles::Surface(GfxDevice::NewRenderSurfaceRecord(sizeof(RenderSurfaceGLES), color));
}

gles::RenderSurfaceDescGLES Desc(const DerudRenderingSurfaceDescriptor* d)
{
    gles::RenderSurfaceDescGLES desc;
    desc.width = (int)d->width;
    desc.height = (int)d->height;
    desc.depth = 1;
    desc.samples = d->samples > 1 ? (int)d->samples : 1;
    desc.backBuffer = d->backbuffer != 0;
    return desc;
}

// The shell's texture is named under an id the surface keeps; the id goes with the surface (the
// GL texture stays the shell's).
void ForgetTextureID(RenderSurfaceGLES* rs)
{
    if (rs->textureID.m_ID == 0)
        return;
    gles::DestroyTextureRecord(rs->textureID);
    rs->textureID = TextureID();
}

void FillSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    gles::FillRenderTargetSetup(setup, color, depth);
}

// The read framebuffer of a blit source without one of its own, made once per context
// (framebuffers are not shared between contexts).
GLuint s_BlitReadFramebuffer = 0;
const void* s_BlitReadContext = nullptr;
}

RenderSurfaceBase* DerudCreateExternalSurfaceGLES(RenderSurfaceBase* surface, int isColor, unsigned texture, unsigned renderbuffer,
                                                  unsigned format, const DerudRenderingSurfaceDescriptor* descriptor)
{
    RenderSurfaceGLES* rs = surface ? gles::Surface(surface) : NewRecord(isColor != 0);
    // Storage in a renderbuffer names no texture: an id kept from an earlier texture goes.
    if (texture == 0 && renderbuffer != 0)
        ForgetTextureID(rs);
    const TextureID id = gles::TextureIDFromSurface(rs, texture);
    const gl::TexFormat glFormat = format ? TranslateGLES::GetFormatGLES(format) : gl::kGLFormatNone;
    GfxDeviceGLES* device = GLESDevice();
    if (device && gGL)
        return gles::CreateUpdateRenderSurface(*gGL, *device, rs, isColor != 0, kTexDim2D, id, renderbuffer, glFormat, 0,
                                               Desc(descriptor));
    gles::DescribeRenderSurface(rs, isColor != 0, kTexDim2D, id, renderbuffer, glFormat, 0, Desc(descriptor), 1);
    return rs;
}

RenderSurfaceBase* DerudCreateDummySurface(RenderSurfaceBase* surface, int isColor, const DerudRenderingSurfaceDescriptor* descriptor)
{
    if (SelectedMetal())
        return DerudCreateDummySurfaceMTL(surface, isColor, descriptor);
    GfxDeviceGLES* device = GLESDevice();
    if (!surface)
    {
        const int api = DerudSelectedRenderingAPI();
        if (api != apiOpenGLES2 && api != apiOpenGLES3)
            return nullptr;
        if (device)
            return gles::CreateDummySurface(*device, isColor != 0, (int)descriptor->width, (int)descriptor->height,
                                            descriptor->backbuffer != 0);
        surface = NewRecord(isColor != 0);
    }
    RenderSurfaceGLES* rs = gles::Surface(surface);
    if (rs->textureID.m_ID != 0)
    {
        if (device)
            device->DeleteTexture(rs->textureID);
        else
            ForgetTextureID(rs);
    }
    gles::RenderSurfaceDescGLES desc = Desc(descriptor);
    gles::DescribeRenderSurface(rs, isColor != 0, kTexDim2D, TextureID(), 0, gl::kGLFormatNone, kSurfaceCreateNeverUsed, desc, 1);
    return rs;
}

void DerudDestroyExternalSurface(RenderSurfaceBase* surface)
{
    // Also after the controller went (displays outlive it), so not the selected API but the
    // shell's list of the Metal surfaces it made tells them apart: a Metal one holds its
    // textures and its id names a Metal record.
    if (!surface)
        return;
    if (DerudIsSurfaceMTL(surface))
    {
        DerudDestroyExternalSurfaceMTL(surface);
        return;
    }
    ForgetTextureID(gles::Surface(surface));
    if (GfxDeviceGLES* device = GLESDevice())
        device->DeallocRenderSurface(surface);
    else
        GfxDevice::FreeRenderSurfaceRecord(surface);
}

void DerudRegisterFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer)
{
    GfxDeviceGLES* device = GLESDevice();
    if (!device)
        return;
    GfxRenderTargetSetup setup;
    FillSetup(setup, color, depth);
    device->GetFramebuffer().RegisterExternalFBO(setup, framebuffer);
}

void DerudBindFramebuffer(int target, unsigned framebuffer)
{
    if (gGL)
        gGL->BindFramebuffer(target == 1 ? gl::kReadFramebuffer : gl::kDrawFramebuffer, framebuffer);
}

void DerudMakeDefaultFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = GLESDevice();
    if (!device || !color)
        return;
    GfxRenderTargetSetup setup;
    FillSetup(setup, color, depth);
    device->UpdateDefaultFramebuffer(device->GetFramebuffer().FindFramebufferName(setup), color->width, color->height);
}

void DerudSetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (SelectedMetal())
    {
        DerudSetRenderTargetMTL(color, depth);
        return;
    }
    GfxDeviceGLES* device = GLESDevice();
    if (!device)
        return;
    GfxRenderTargetSetup setup;
    FillSetup(setup, color, depth);
    device->GetFramebuffer().Activate(setup);
}

namespace
{
// A source no shader can sample (a renderbuffer): GL's own scaled copy.
void CopyRenderbufferScaled(GfxDeviceGLES& device, RenderSurfaceGLES* src, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GLuint read = device.GetFramebuffer().FindFramebufferWith(src);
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
        gGL->glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, src->buffer);
    }
    GfxRenderTargetSetup setup;
    FillSetup(setup, color, depth);
    gGL->BindFramebuffer(gl::kReadFramebuffer, read);
    gGL->BindFramebuffer(gl::kDrawFramebuffer, device.GetFramebuffer().FindFramebufferName(setup));
    gGL->glBlitFramebuffer(0, 0, src->width, src->height, 0, 0, color->width, color->height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

}

LowerResBlitTexture* DerudScreenBlitTexture()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen ? dynamic_cast<LowerResBlitTexture*>(screen->GetBlitTexture()) : nullptr;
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
    RenderSurfaceGLES* src = gles::Surface(source);
    const GLuint texture = gles::SurfaceTextureName(src);
    if (texture == 0)
    {
        if (src->buffer != 0)
            CopyRenderbufferScaled(*device, src, color, depth);
        return;
    }
    // The engine id the frame is sampled under: the screen manager's blit texture, which keeps
    // naming it; without an engine screen (the shell driven alone) an id of the shell's own, for
    // this one draw.
    TextureID id;
    LowerResBlitTexture* blit = DerudScreenBlitTexture();
    if (blit)
    {
        blit->UpdateFromNative(DerudSelectedRenderingAPI(), (intptr_t)texture, source->width, source->height);
        id = blit->GetTextureID();
    }
    else
    {
        static const TextureID s_ShellBlitID = GfxDevice::CreateTextureID();
        id = s_ShellBlitID;
        device->RegisterNativeTexture(id, (intptr_t)texture, kTexDim2D);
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
    // The shell's own id goes with the draw; the blit texture's entry goes with the texture.
    if (!blit)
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

unsigned DerudSurfaceTextureGLES(const RenderSurfaceBase* s) { return gles::SurfaceTextureName(s); }
unsigned DerudSurfaceRenderbufferGLES(const RenderSurfaceBase* s) { return s ? gles::Surface(s)->buffer : 0; }
unsigned DerudSurfaceFramebufferGLES(const RenderSurfaceBase* s)
{
    GfxDeviceGLES* device = GLESDevice();
    return device ? device->GetFramebuffer().FindFramebufferWith(s) : 0;
}
