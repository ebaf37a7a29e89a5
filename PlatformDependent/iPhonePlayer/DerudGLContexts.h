#pragma once

#include "Host/GLContext/GLContext.h"

// The shell's GL context services as the engine's platform layer calls them, over the Host GL
// context facility. The shell owns the contexts: a data (upload) context and the main screen's
// rendering context, sharing objects. Handles are opaque to the engine.
//
// Threads: the thread that renders (the main thread).

// Makes the contexts on `backend` for the API it selected (2 or 3). False when none can be made;
// the selected version then reads 0. The backend stays the caller's.
bool DerudSetupGLContexts(GLContextBackend* backend);
void DerudTeardownGLContexts();

void* DerudGetContextEAGL(void* surface);
void* DerudGetCurrentContextEAGL();
void* DerudGetDataContextEAGL();
void* DerudGetMainScreenContextGLES();
// 2 OpenGL ES 2.0, 3 OpenGL ES 3, 4 Metal, 0 none.
int DerudGetSelectedGLESVersion();
// Tests answer other values (4 and 5 select the OpenGL ES 3.1 levels of the GL device).
void DerudSetSelectedGLESVersion(int version);
void DerudInitMainScreenRenderingCallback(void* dataContext);
void DerudMakeCurrentContextEAGL(void* context);
// The frame statistics record (unread on this platform), then the present.
void DerudPresentContextCallback(const void* frameStats);
// Counts presents (headless runs and tests read it).
int DerudGetPresentCount();

// The shell's own context services. When a shell installs them (its application controller owns
// the data context and the display contexts), the functions above forward to it; without one
// (the batch runner, the device's tests) they answer from the contexts DerudSetupGLContexts made.
// The table is the caller's and stays alive while installed; null uninstalls.
struct DerudShellContextServices
{
    void* (*getDataContext)();
    void (*initMainScreenRendering)();
    void* (*getMainScreenContext)();
    void (*makeCurrent)(void* context);
    void* (*getCurrentContext)();
    int (*selectedVersion)();
    void (*present)(const void* frameStats);
};
void DerudSetShellContextServices(const DerudShellContextServices* services);
