#include "Host/GLContext/GLContext.h"
#include "Host/GLContext/EGLContextRecord.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

// EGL on the SDL window (X11). Every context is made current on the one window surface, so
// whichever is current can present. The shell renders into its own framebuffers as headless; a
// present copies the present source (the system framebuffer the shell names just before) scaled
// over the window's default framebuffer and swaps.

namespace
{
unsigned s_SourceFramebuffer = 0;
int s_SourceWidth = 0;
int s_SourceHeight = 0;

// The few GL entry points the present needs, through the loader: the host links EGL only.
typedef void (*BindFramebufferFunc)(unsigned target, unsigned framebuffer);
typedef void (*BlitFramebufferFunc)(int, int, int, int, int, int, int, int, unsigned mask, unsigned filter);
typedef void (*GetIntegervFunc)(unsigned pname, int* data);
constexpr unsigned kReadFramebuffer = 0x8CA8;
constexpr unsigned kDrawFramebuffer = 0x8CA9;
constexpr unsigned kReadFramebufferBinding = 0x8CAA;
constexpr unsigned kDrawFramebufferBinding = 0x8CA6;
constexpr unsigned kColorBufferBit = 0x4000;
constexpr unsigned kLinear = 0x2601;
}

void SetHostPresentSource(unsigned framebuffer, int width, int height)
{
    s_SourceFramebuffer = framebuffer;
    s_SourceWidth = width;
    s_SourceHeight = height;
}

namespace
{
class WindowGLContextBackend : public EGLContextBackendBase
{
public:
    WindowGLContextBackend(EGLDisplay display, EGLConfig config, EGLSurface surface, HostGraphicsAPI api)
        : EGLContextBackendBase(display, config, surface, api)
    {
        m_Bind = reinterpret_cast<BindFramebufferFunc>(eglGetProcAddress("glBindFramebuffer"));
        m_Blit = reinterpret_cast<BlitFramebufferFunc>(eglGetProcAddress("glBlitFramebuffer"));
        m_GetIntegerv = reinterpret_cast<GetIntegervFunc>(eglGetProcAddress("glGetIntegerv"));
    }

    bool Present() override
    {
        if (!m_Current)
            return false;
        // ES 2 without a blit extension cannot copy the frame: such runs are headless only.
        if (m_Bind && m_Blit && m_GetIntegerv && s_SourceWidth > 0 && s_SourceHeight > 0)
        {
            int read = 0, draw = 0;
            m_GetIntegerv(kReadFramebufferBinding, &read);
            m_GetIntegerv(kDrawFramebufferBinding, &draw);
            EGLint w = 0, h = 0;
            eglQuerySurface(m_Display, m_Surface, EGL_WIDTH, &w);
            eglQuerySurface(m_Display, m_Surface, EGL_HEIGHT, &h);
            m_Bind(kReadFramebuffer, s_SourceFramebuffer);
            m_Bind(kDrawFramebuffer, 0);
            m_Blit(0, 0, s_SourceWidth, s_SourceHeight, 0, 0, w, h, kColorBufferBit, kLinear);
            m_Bind(kReadFramebuffer, (unsigned)read);
            m_Bind(kDrawFramebuffer, (unsigned)draw);
        }
        return eglSwapBuffers(m_Display, m_Surface) == EGL_TRUE;
    }

    const char* GetName() const override { return "EGL on an X11 window"; }

private:
    BindFramebufferFunc m_Bind = nullptr;
    BlitFramebufferFunc m_Blit = nullptr;
    GetIntegervFunc m_GetIntegerv = nullptr;
};
}

GLContextBackend* CreateWindowGLContextBackend(void* x11Display, unsigned long x11Window, HostGraphicsAPI selectedApi,
                                               const char** error)
{
    const char* why = nullptr;
    typedef EGLDisplay (*GetPlatformDisplayFunc)(EGLenum, void*, const EGLint*);
    GetPlatformDisplayFunc getPlatformDisplay =
        reinterpret_cast<GetPlatformDisplayFunc>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display, nullptr) : EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLint count = 0;
    EGLSurface surface = EGL_NO_SURFACE;
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                                    EGL_RED_SIZE,        8,                  EGL_GREEN_SIZE,   8,
                                    EGL_BLUE_SIZE,       8,                  EGL_NONE};
    if (display == EGL_NO_DISPLAY)
        why = "no EGL display on the X11 platform";
    else if (!eglInitialize(display, nullptr, nullptr))
        why = "the EGL display does not initialise";
    else if (!eglBindAPI(EGL_OPENGL_ES_API))
        why = "OpenGL ES cannot be bound";
    else if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
        why = "no OpenGL ES 3 window config";
    else if ((surface = eglCreateWindowSurface(display, config, (EGLNativeWindowType)x11Window, nullptr)) == EGL_NO_SURFACE)
        why = "no window surface";
#if defined(__SANITIZE_ADDRESS__)
    if (display != EGL_NO_DISPLAY)
        KeepDriverModulesLoaded();
#endif
    if (why)
    {
        if (display != EGL_NO_DISPLAY)
            eglTerminate(display);
        if (error)
            *error = why;
        return nullptr;
    }
    return new WindowGLContextBackend(display, config, surface, selectedApi);
}
