/*
 * Shows frames on an X11 window by two routes that end in a swap of the same surface. Present
 * blits from a framebuffer of the current context, named through SetHostPresentSource and kept in
 * file-wide variables. PresentPixels uploads the caller's pixels to a texture in a private
 * context, blits that, and then makes the earlier context current again. The GL functions are
 * looked up once, in the constructor, and each route checks the ones it needs before copying. The
 * factory sets up display, config and surface in that order and hands them to the backend.
 */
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
// While the width or height is 0 there is no source to show, and Present swaps without copying.
unsigned s_SourceFramebuffer = 0;
int s_SourceWidth = 0;
int s_SourceHeight = 0;

// The few GL entry points the present needs, through the loader: the host links EGL only.
typedef void (*BindFramebufferFunc)(unsigned target, unsigned framebuffer);
typedef void (*BlitFramebufferFunc)(int, int, int, int, int, int, int, int, unsigned mask, unsigned filter);
typedef void (*GetIntegervFunc)(unsigned pname, int* data);
typedef void (*GenFunc)(int count, unsigned* names);
typedef void (*BindTextureFunc)(unsigned target, unsigned texture);
typedef void (*TexImage2DFunc)(unsigned target, int level, int internalFormat, int width, int height, int border, unsigned format,
                               unsigned type, const void* pixels);
typedef void (*FramebufferTexture2DFunc)(unsigned target, unsigned attachment, unsigned textarget, unsigned texture, int level);
constexpr unsigned kTexture2D = 0x0DE1;
constexpr unsigned kRGBA = 0x1908;
constexpr unsigned kRGBA8 = 0x8058;
constexpr unsigned kUnsignedByte = 0x1401;
constexpr unsigned kColorAttachment0 = 0x8CE0;
constexpr unsigned kReadFramebuffer = 0x8CA8;
constexpr unsigned kDrawFramebuffer = 0x8CA9;
constexpr unsigned kReadFramebufferBinding = 0x8CAA;
constexpr unsigned kDrawFramebufferBinding = 0x8CA6;
constexpr unsigned kColorBufferBit = 0x4000;
constexpr unsigned kLinear = 0x2601;
}

// The values stay in force for later presents until replaced. GL contexts do not share framebuffer
// objects, even when they share textures, so the name has to belong to the context that is current
// when Present runs.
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
        m_GenTextures = reinterpret_cast<GenFunc>(eglGetProcAddress("glGenTextures"));
        m_GenFramebuffers = reinterpret_cast<GenFunc>(eglGetProcAddress("glGenFramebuffers"));
        m_BindTexture = reinterpret_cast<BindTextureFunc>(eglGetProcAddress("glBindTexture"));
        m_TexImage2D = reinterpret_cast<TexImage2DFunc>(eglGetProcAddress("glTexImage2D"));
        m_FramebufferTexture2D = reinterpret_cast<FramebufferTexture2DFunc>(eglGetProcAddress("glFramebufferTexture2D"));
    }
    // Runs before the base destructor, while the display is still initialised. The context is null
    // if PresentPixels never made one, and DestroyContext then does nothing.
    ~WindowGLContextBackend() override
    {
        // Its texture and framebuffer go with it.
        DestroyContext(m_PixelsContext);
    }

    bool ShowsPixels() const override { return true; }

    bool PresentPixels(const unsigned char* rgba, int width, int height) override
    {
        // Everything is checked before the context is switched, so a refusal here leaves the
        // caller's context as it was.
        if (!rgba || width <= 0 || height <= 0 || !m_Bind || !m_Blit || !m_GenTextures || !m_GenFramebuffers || !m_BindTexture ||
            !m_TexImage2D || !m_FramebufferTexture2D)
            return false;
        HostGLContext* previous = m_Current;
        // Made on first use and kept for later frames. Drawing in a context of its own leaves the
        // bindings and other GL state of the caller's context untouched, so nothing has to be
        // saved as in Present.
        if (!m_PixelsContext)
            m_PixelsContext = CreateContext(3, nullptr);
        if (!m_PixelsContext || !MakeCurrent(m_PixelsContext))
            return false;
        // The names belong to the private context, so they are generated only once it is current.
        // A framebuffer name of 0 means this has not happened yet.
        if (!m_PixelsFramebuffer)
        {
            m_GenTextures(1, &m_PixelsTexture);
            m_GenFramebuffers(1, &m_PixelsFramebuffer);
        }
        m_BindTexture(kTexture2D, m_PixelsTexture);
        // The texture is specified anew for each frame, so the size may change from call to call.
        // GL reads width * height * 4 bytes from rgba, for example 1,228,800 for 640 by 480, and
        // is done with the caller's memory when the call returns.
        m_TexImage2D(kTexture2D, 0, (int)kRGBA8, width, height, 0, kRGBA, kUnsignedByte, rgba);
        m_Bind(kReadFramebuffer, m_PixelsFramebuffer);
        m_FramebufferTexture2D(kReadFramebuffer, kColorAttachment0, kTexture2D, m_PixelsTexture, 0);
        m_Bind(kDrawFramebuffer, 0);
        // The size is asked for on each present, so the frame is scaled to what the surface
        // measures now.
        EGLint w = 0, h = 0;
        eglQuerySurface(m_Display, m_Surface, EGL_WIDTH, &w);
        eglQuerySurface(m_Display, m_Surface, EGL_HEIGHT, &h);
        // The texture's first row is the frame's top, which the window's framebuffer keeps last.
        m_Blit(0, 0, width, height, 0, h, w, 0, kColorBufferBit, kLinear);
        // Swapping comes before the earlier context returns, while the private context that drew
        // the frame is still current on the surface.
        const bool shown = eglSwapBuffers(m_Display, m_Surface) == EGL_TRUE;
        m_Bind(kReadFramebuffer, 0);
        // With no earlier context, previous is null and this releases the private one.
        MakeCurrent(previous);
        return shown;
    }

    bool Present() override
    {
        if (!m_Current)
            return false;
        // ES 2 without a blit extension cannot copy the frame: such runs are headless only.
        if (m_Bind && m_Blit && m_GetIntegerv && s_SourceWidth > 0 && s_SourceHeight > 0)
        {
            // This runs in the caller's own context, so both framebuffer bindings are read first
            // and put back after the blit. The renderer can then go on drawing where it was.
            int read = 0, draw = 0;
            m_GetIntegerv(kReadFramebufferBinding, &read);
            m_GetIntegerv(kDrawFramebufferBinding, &draw);
            EGLint w = 0, h = 0;
            eglQuerySurface(m_Display, m_Surface, EGL_WIDTH, &w);
            eglQuerySurface(m_Display, m_Surface, EGL_HEIGHT, &h);
            m_Bind(kReadFramebuffer, s_SourceFramebuffer);
            m_Bind(kDrawFramebuffer, 0);
            // Both sides are GL framebuffers with the bottom row first, so there is no flip here,
            // unlike in PresentPixels. The image fills the window whatever its proportions: 1280
            // by 720 on a 1920 by 1080 window is stretched by 1.5 both ways.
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
    GenFunc m_GenTextures = nullptr;
    GenFunc m_GenFramebuffers = nullptr;
    BindTextureFunc m_BindTexture = nullptr;
    TexImage2DFunc m_TexImage2D = nullptr;
    FramebufferTexture2DFunc m_FramebufferTexture2D = nullptr;
    HostGLContext* m_PixelsContext = nullptr;
    unsigned m_PixelsTexture = 0;
    unsigned m_PixelsFramebuffer = 0;
};
}

GLContextBackend* CreateWindowGLContextBackend(void* x11Display, unsigned long x11Window, HostGraphicsAPI selectedApi,
                                               const char** error)
{
    // Stays null as long as setup succeeds. The else-if chain below stops at the first failing
    // step, so this names that step and later ones do not run on a half-built display.
    const char* why = nullptr;
    typedef EGLDisplay (*GetPlatformDisplayFunc)(EGLenum, void*, const EGLint*);
    GetPlatformDisplayFunc getPlatformDisplay =
        reinterpret_cast<GetPlatformDisplayFunc>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display, nullptr) : EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLint count = 0;
    EGLSurface surface = EGL_NO_SURFACE;
    // ES 3 is asked for because the blit with separate read and draw framebuffers is core from
    // that version on.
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
    // Has to come before the eglTerminate below, which may unload the driver.
    if (display != EGL_NO_DISPLAY)
        KeepDriverModulesLoaded();
#endif
    if (why)
    {
        // Creating the surface is the last step, so on failure there is no surface yet and the
        // display is all there is to end.
        if (display != EGL_NO_DISPLAY)
            eglTerminate(display);
        // The reason is a string literal the caller must not free. It is written only on failure,
        // so a caller should set its pointer beforehand or look at the returned backend first.
        if (error)
            *error = why;
        return nullptr;
    }
    return new WindowGLContextBackend(display, config, surface, selectedApi);
}
