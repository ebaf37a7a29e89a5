/*
 * Answers the engine's GL context calls from one of two sources: the installed shell table, which
 * wins whenever it is set, or the context pair made here on a backend. Setup creates the data
 * context first and the main one sharing with it, and teardown undoes both. The choice is made
 * anew on each call, so installing or removing a table takes effect at once.
 */
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"

namespace
{
GLContextBackend* s_Backend = nullptr;
HostGLContext* s_DataContext = nullptr;
HostGLContext* s_MainContext = nullptr;
int s_SelectedVersion = 0;
int s_PresentCount = 0;
const DerudShellContextServices* s_Shell = nullptr;
}

void DerudSetShellContextServices(const DerudShellContextServices* services) { s_Shell = services; }

bool DerudSetupGLContexts(GLContextBackend* backend)
{
    // Releases an earlier pair through the backend that made it, before that pointer is replaced;
    // it also zeroes the version, which the failure exits below rely on.
    DerudTeardownGLContexts();
    s_Backend = backend;
    if (!backend)
        return false;
    const HostGraphicsAPI api = backend->GetSelectedAPI();
    // Every API other than OpenGL ES 2 asks for a version 3 context.
    const int version = api == kHostGraphicsAPIGLES2 ? 2 : 3;
    s_DataContext = backend->CreateContext(version, nullptr);
    if (!s_DataContext)
        return false;
    s_MainContext = backend->CreateContext(version, s_DataContext);
    if (!s_MainContext)
    {
        backend->DestroyContext(s_DataContext);
        // Cleared so that a later teardown does not destroy the same context twice.
        s_DataContext = nullptr;
        return false;
    }
    s_SelectedVersion = version;
    return true;
}

void DerudTeardownGLContexts()
{
    if (s_Backend)
    {
        // Nothing may stay current while its context is destroyed; the main context then goes
        // before the data context it shares with.
        s_Backend->MakeCurrent(nullptr);
        s_Backend->DestroyContext(s_MainContext);
        s_Backend->DestroyContext(s_DataContext);
    }
    s_MainContext = s_DataContext = nullptr;
    s_Backend = nullptr;
    s_SelectedVersion = 0;
    s_PresentCount = 0;
}

void* DerudGetContextEAGL(void*) { return s_Shell ? s_Shell->getMainScreenContext() : s_MainContext; }
void* DerudGetCurrentContextEAGL()
{
    if (s_Shell)
        return s_Shell->getCurrentContext();
    return s_Backend ? s_Backend->GetCurrentContext() : nullptr;
}
void* DerudGetDataContextEAGL() { return s_Shell ? s_Shell->getDataContext() : s_DataContext; }
void* DerudGetMainScreenContextGLES() { return s_Shell ? s_Shell->getMainScreenContext() : s_MainContext; }
int DerudGetSelectedGLESVersion() { return s_Shell ? s_Shell->selectedVersion() : s_SelectedVersion; }
// Lasts until the next setup or teardown, and is not read while a shell table is installed.
void DerudSetSelectedGLESVersion(int version) { s_SelectedVersion = version; }
void DerudInitMainScreenRenderingCallback(void*)
{
    if (s_Shell)
        s_Shell->initMainScreenRendering();
}

void DerudMakeCurrentContextEAGL(void* context)
{
    if (s_Shell)
        s_Shell->makeCurrent(context);
    else if (s_Backend)
        s_Backend->MakeCurrent(static_cast<HostGLContext*>(context));
}

void DerudPresentContextCallback(const void* frameStats)
{
    // Counted before the dispatch, so a call with neither shell nor backend counts too.
    ++s_PresentCount;
    if (s_Shell)
        s_Shell->present(frameStats);
    else if (s_Backend)
        s_Backend->Present();
}

int DerudGetPresentCount() { return s_PresentCount; }
