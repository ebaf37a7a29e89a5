#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Derud/DerudDisplaySurface.h"

// OpenGL ES render surfaces of a display over the Host GL context. Each create function first
// destroys what it replaces and runs inside a scoped switch to the surface's context; every GL
// call is followed by CheckGLESError, which prints "OpenGLES error 0x%04X in %s:%i\n" and goes
// on. The GL calls go through the device's entry table (gGL): the device must exist.
//
// Main thread only.

// Capability flags, set by InitRenderingGLES from the selected API and the extensions.
extern bool _supportsDiscard;
extern bool _supportsMSAA;
extern bool _supportsPackedStencil;

void InitRenderingGLES();
void CheckGLESError(const char* file, int line);
#define GLES_CHK(call)                      \
    do                                      \
    {                                       \
        call;                               \
        CheckGLESError(__FILE__, __LINE__); \
    } while (0)

// The layer's storage: a renderbuffer of the layer's pixel size for the bound renderbuffer
// (there is no drawable to share with a window system headless: the blit at present copies it to
// the window). False when the storage could not be made.
bool AllocateRenderBufferStorageFromEAGLLayer(HostGLContext* context, host::Layer* layer);
void DeallocateRenderBufferStorageFromEAGLLayer(HostGLContext* context);

void CreateSystemRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface);
void DestroySystemRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface);
void CreateRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface);
void DestroyRenderingSurfaceGLES(DerudDisplaySurfaceGLES* surface);
void CreateSharedDepthbufferGLES(DerudDisplaySurfaceGLES* surface);
void DestroySharedDepthbufferGLES(DerudDisplaySurfaceGLES* surface);
void CreateDerudRenderBuffersGLES(DerudDisplaySurfaceGLES* surface);
void DestroyDerudRenderBuffersGLES(DerudDisplaySurfaceGLES* surface);
void StartFrameRenderingGLES(DerudDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(DerudDisplaySurfaceGLES* surface);
void PreparePresentGLES(DerudDisplaySurfaceGLES* surface);
void PresentGLES(DerudDisplaySurfaceGLES* surface);

// Contexts: a new one of the parent's API sharing its objects (or of `api` alone). Making a
// context current and asking for the current one are DerudMakeCurrentContextEAGL and
// DerudGetCurrentContextEAGL (PlatformDependent/iPhonePlayer/DerudGLContexts.h), which forward
// to the shell's services.
HostGLContext* DerudCreateContextEAGL(HostGLContext* parent, int api);

// Remembers the current context and makes the given one current when it differs; the destructor
// restores the remembered one when they differed. Metal surfaces switch nothing.
class EAGLContextSetCurrentAutoRestore
{
public:
    explicit EAGLContextSetCurrentAutoRestore(HostGLContext* context);
    explicit EAGLContextSetCurrentAutoRestore(DerudDisplaySurfaceBase* surface);
    ~EAGLContextSetCurrentAutoRestore();
    EAGLContextSetCurrentAutoRestore(const EAGLContextSetCurrentAutoRestore&) = delete;
    EAGLContextSetCurrentAutoRestore& operator=(const EAGLContextSetCurrentAutoRestore&) = delete;

private:
    HostGLContext* m_Old = nullptr;
    HostGLContext* m_New = nullptr;
};

// What the display showed at its last present, rows bottom-up as GL reads them: the system
// framebuffer, or for the main display, while the key window had host views over the game view
// (a sheet, a spinner, the keyboard's field), its copy with those drawn over it (the present
// composes them; the system framebuffer keeps the engine's frame). False without a system
// framebuffer.
bool ReadSystemFramebufferGLES(DerudDisplaySurfaceGLES* surface, int& width, int& height, std::vector<uint8_t>& rgba);
