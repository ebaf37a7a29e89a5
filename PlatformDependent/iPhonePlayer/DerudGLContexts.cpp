#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"

namespace
{
GLContextBackend* s_Backend = nullptr;
HostGLContext* s_DataContext = nullptr;
HostGLContext* s_MainContext = nullptr;
int s_SelectedVersion = 0;
int s_PresentCount = 0;
}

bool DerudSetupGLContexts(GLContextBackend* backend)
{
    DerudTeardownGLContexts();
    s_Backend = backend;
    if (!backend)
        return false;
    const HostGraphicsAPI api = backend->GetSelectedAPI();
    const int version = api == kHostGraphicsAPIGLES2 ? 2 : 3;
    s_DataContext = backend->CreateContext(version, nullptr);
    if (!s_DataContext)
        return false;
    s_MainContext = backend->CreateContext(version, s_DataContext);
    if (!s_MainContext)
    {
        backend->DestroyContext(s_DataContext);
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
        s_Backend->MakeCurrent(nullptr);
        s_Backend->DestroyContext(s_MainContext);
        s_Backend->DestroyContext(s_DataContext);
    }
    s_MainContext = s_DataContext = nullptr;
    s_Backend = nullptr;
    s_SelectedVersion = 0;
    s_PresentCount = 0;
}

void* DerudGetContextEAGL(void*) { return s_MainContext; }
void* DerudGetCurrentContextEAGL() { return s_Backend ? s_Backend->GetCurrentContext() : nullptr; }
void* DerudGetDataContextEAGL() { return s_DataContext; }
void* DerudGetMainScreenContextGLES() { return s_MainContext; }
int DerudGetSelectedGLESVersion() { return s_SelectedVersion; }
void DerudSetSelectedGLESVersion(int version) { s_SelectedVersion = version; }
void DerudInitMainScreenRenderingCallback(void*) {}

void DerudMakeCurrentContextEAGL(void* context)
{
    if (s_Backend)
        s_Backend->MakeCurrent(static_cast<HostGLContext*>(context));
}

void DerudPresentContextCallback(const void*)
{
    ++s_PresentCount;
    if (s_Backend)
        s_Backend->Present();
}

int DerudGetPresentCount() { return s_PresentCount; }
