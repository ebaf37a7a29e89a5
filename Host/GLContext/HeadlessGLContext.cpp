/*
 * Holds the process-wide backend pointer and present hook, and builds the backend that renders
 * without any window or surface. The factory checks EGL step by step and returns null at the first
 * thing missing; once the display is initialised, a failing step also terminates it. On success
 * the display passes to the backend, whose base class ends it.
 */
#include "Host/GLContext/GLContext.h"
#include "Host/GLContext/EGLContextRecord.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>


namespace
{
GLContextBackend* s_Backend = nullptr;
HostPresentHook s_PresentHook = nullptr;
void* s_PresentHookData = nullptr;

// glFlush through the loader: the host links EGL only, never the GL library itself.
typedef void (*FlushFunc)();
}

GLContextBackend* GetGLContextBackend() { return s_Backend; }
void SetGLContextBackend(GLContextBackend* backend) { s_Backend = backend; }
void SetHostPresentHook(HostPresentHook hook, void* userData)
{
    s_PresentHook = hook;
    s_PresentHookData = userData;
}

namespace
{
// The EGL surfaceless platform: contexts without any surface, current with EGL_NO_SURFACE.
class HeadlessGLContextBackend : public EGLContextBackendBase
{
public:
    HeadlessGLContextBackend(EGLDisplay display, EGLConfig config, HostGraphicsAPI api)
        : EGLContextBackendBase(display, config, EGL_NO_SURFACE, api)
    {
        m_Flush = reinterpret_cast<FlushFunc>(eglGetProcAddress("glFlush"));
    }

    bool Present() override
    {
        // With no current context there is no frame to end, so neither the flush nor the hook
        // runs.
        if (!m_Current)
            return false;
        if (m_Flush)
            m_Flush();
        // The hook comes after the flush, with the context still current, so it can read the
        // finished frame.
        if (s_PresentHook)
            s_PresentHook(s_PresentHookData);
        return true;
    }

    const char* GetName() const override { return "EGL surfaceless"; }

private:
    FlushFunc m_Flush = nullptr;
};


// Finds a whole name in a space-separated list. A plain substring search would be fooled by longer
// names: looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the hit at 0 is
// followed by '_' and rejected, and the one at 19 ends the list and counts. A null list holds
// nothing.
bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}
}

GLContextBackend* CreateHeadlessGLContextBackend(HostGraphicsAPI selectedApi)
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return nullptr;
    typedef EGLDisplay (*GetPlatformDisplayFunc)(EGLenum, void*, const EGLint*);
    GetPlatformDisplayFunc getPlatformDisplay =
        reinterpret_cast<GetPlatformDisplayFunc>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return nullptr;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return nullptr;
#if defined(__SANITIZE_ADDRESS__)
    KeepDriverModulesLoaded();
#endif
    // MakeCurrent passes EGL_NO_SURFACE along with a real context, which EGL accepts only with
    // this display extension.
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
        !eglBindAPI(EGL_OPENGL_ES_API))
    {
        eglTerminate(display);
        return nullptr;
    }
    // Any ES-renderable config: rendering goes to framebuffer objects, never to a surface.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The surface type is spelled out as 0 because EGL otherwise assumes EGL_WINDOW_BIT and would
    // pass over configs without window support. The call can succeed with no match, hence the test
    // of count.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
    {
        eglTerminate(display);
        return nullptr;
    }
    return new HeadlessGLContextBackend(display, config, selectedApi);
}
