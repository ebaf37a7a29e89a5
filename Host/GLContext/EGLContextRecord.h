#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Host/GLContext/GLContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

// The context record both EGL backends hand out, and its making and unmaking: the backends
// differ only in their displays and surfaces.
struct HostGLContext
{
    EGLContext context = EGL_NO_CONTEXT;
    int version = 0;
};

// An OpenGL ES 2 or 3 context on `display`, sharing with `share` when given; null when refused.
inline HostGLContext* CreateEGLContextRecord(EGLDisplay display, EGLConfig config, int esMajorVersion, HostGLContext* share)
{
    if (esMajorVersion != 2 && esMajorVersion != 3)
        return nullptr;
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, esMajorVersion, EGL_NONE};
    EGLContext ctx = eglCreateContext(display, config, share ? share->context : EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT)
        return nullptr;
    HostGLContext* c = new HostGLContext();
    c->context = ctx;
    c->version = esMajorVersion;
    return c;
}

// The caller first makes sure `context` is not current.
inline void DestroyEGLContextRecord(EGLDisplay display, HostGLContext* context)
{
    eglDestroyContext(display, context->context);
    delete context;
}

// What both EGL backends share: the display and configuration their contexts are made on, the
// surface they make them current on (none for the surfaceless one), the chosen API and the
// current context. The backend owns the display and the surface and ends both when it goes.
class EGLContextBackendBase : public GLContextBackend
{
public:
    EGLContextBackendBase(EGLDisplay display, EGLConfig config, EGLSurface surface, HostGraphicsAPI api)
        : m_Display(display), m_Config(config), m_Surface(surface), m_API(api)
    {
    }
    ~EGLContextBackendBase() override
    {
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Surface != EGL_NO_SURFACE)
            eglDestroySurface(m_Display, m_Surface);
        eglTerminate(m_Display);
    }

    HostGLContext* CreateContext(int esMajorVersion, HostGLContext* share) override
    {
        return CreateEGLContextRecord(m_Display, m_Config, esMajorVersion, share);
    }

    void DestroyContext(HostGLContext* context) override
    {
        if (!context)
            return;
        if (m_Current == context)
            MakeCurrent(nullptr);
        DestroyEGLContextRecord(m_Display, context);
    }

    bool MakeCurrent(HostGLContext* context) override
    {
        const bool ok = context ? eglMakeCurrent(m_Display, m_Surface, m_Surface, context->context)
                                : eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (!ok)
            return false;
        m_Current = context;
        return true;
    }

    HostGraphicsAPI GetSelectedAPI() const override { return m_API; }
    HostGLContext* GetCurrentContext() const override { return m_Current; }
    int GetContextVersion(const HostGLContext* context) const override { return context ? context->version : 0; }
    bool HasDefaultFramebuffer() const override { return false; }
    void* GetProcAddress(const char* name) const override { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

protected:
    EGLDisplay m_Display;
    EGLConfig m_Config;
    EGLSurface m_Surface;
    HostGraphicsAPI m_API;
    HostGLContext* m_Current = nullptr;
};

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver at eglTerminate, but the driver keeps some blocks (caches of its own)
// referenced only from its static data and never frees them. Once it is unmapped, LeakSanitizer
// finds those blocks unreachable at process exit and reports them, under no module name (the
// module is gone), so that they could not even be suppressed by library. Address builds keep
// every loaded "*_dri.so" mapped until the process ends: the blocks stay reachable, as they are
// in a process whose display was never terminated. Both backends call it once their display is
// initialised (the driver is loaded then).
inline void KeepDriverModulesLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            const size_t n = std::strlen(info->dlpi_name);
            if (n > 7 && std::strcmp(info->dlpi_name + n - 7, "_dri.so") == 0)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // Outside the walk: it holds the loader's lock. The handles are never closed.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif
