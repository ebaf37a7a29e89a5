#pragma once

#include "Classes/Derud/DerudInterface.h"

class LowerResBlitTexture;

// The engine's side of the surface functions (family A4 of the boundary) for OpenGL ES: engine
// surfaces over the shell's GL objects, the framebuffer each pair lives in, the frame start on a
// display's pair and the scaled copy into the system buffer.
//
// An engine surface made here is a RenderSurfaceBase the device reads (size, samples, flags)
// plus the GL names it lives in; it is freed only by DerudDestroyExternalSurface. Main thread;
// the device must exist for the functions that draw or bind.
RenderSurfaceBase* DerudCreateExternalSurfaceGLES(RenderSurfaceBase* surface, int isColor, unsigned texture, unsigned renderbuffer,
                                                  unsigned format, const DerudRenderingSurfaceDescriptor* descriptor);
RenderSurfaceBase* DerudCreateDummySurface(RenderSurfaceBase* surface, int isColor, const DerudRenderingSurfaceDescriptor* descriptor);
void DerudDestroyExternalSurface(RenderSurfaceBase* surface);
void DerudRegisterFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer);
void DerudBindFramebuffer(int target, unsigned framebuffer);
void DerudSetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void DerudBlitToBackbuffer(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The screen manager's lower-resolution blit texture, through which both APIs sample the frame
// they copy into the system buffer; null without an engine screen.
LowerResBlitTexture* DerudScreenBlitTexture();
// GLES: the resolve of the multisampled `source` into `destination` done as a clear when the
// frame drew nothing after its whole clear of the source (the device keeps such a clear
// waiting); 1 then, 0 when the resolve is still to be made.
int DerudClearInPlaceOfResolveGLES(unsigned source, unsigned destination);
void DerudDisableRenderBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Every camera whose first colour target is `color` or whose depth target is `depth` goes back to
// the screen (null arguments match nothing).
void DerudDetachCamerasFromBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth);
int DerudHasRenderingAPIExtension(const char* name);
int DerudIsCaptureScreenshotRequested();
void DerudCaptureScreenshot();
// GLES: the frame as resolved into `framebuffer` (the engine's own may be multisampled, which
// cannot be read back), standing in for the device's default framebuffer during the capture.
void DerudCaptureScreenshotFromFramebufferGLES(unsigned framebuffer);

// What the engine knows of a surface made here (tests and the frame start read it).
unsigned DerudSurfaceTextureGLES(const RenderSurfaceBase* surface);
unsigned DerudSurfaceRenderbufferGLES(const RenderSurfaceBase* surface);
unsigned DerudSurfaceFramebufferGLES(const RenderSurfaceBase* surface);
// Makes the pair the device's default framebuffer (the frame start and a back-buffer change).
void DerudMakeDefaultFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth);
