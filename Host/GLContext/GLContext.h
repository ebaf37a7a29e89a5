#pragma once

// The OpenGL ES context facility of the host: create an ES 2 or ES 3 context, make it current,
// release it, ask which is current, present, and tell which API the shell selected and whether
// contexts draw into a framebuffer of the window system.
//
// One backend is installed per process (SetGLContextBackend); nothing above Host knows which.
// The headless backend runs on the EGL surfaceless platform (Mesa llvmpipe): it has no default
// framebuffer, so the device renders into a framebuffer object it registers as the default.
//
// Threads: a context is current on one thread at a time; create, make current and release on
// the thread that renders (the main thread here).

struct HostGLContext;  // opaque, owned by the backend that made it

enum HostGraphicsAPI : int
{
    kHostGraphicsAPINone = 0,
    kHostGraphicsAPIGLES2 = 2,
    kHostGraphicsAPIGLES3 = 3,
    kHostGraphicsAPIMetal = 4,
};

class GLContextBackend
{
public:
    virtual ~GLContextBackend() = default;

    // A context of the given ES major version (2 or 3), sharing objects with `share` when given.
    // Null when the platform cannot make one.
    virtual HostGLContext* CreateContext(int esMajorVersion, HostGLContext* share) = 0;
    virtual void DestroyContext(HostGLContext* context) = 0;
    // Null releases the current context. False when the context cannot be made current.
    virtual bool MakeCurrent(HostGLContext* context) = 0;
    virtual HostGLContext* GetCurrentContext() const = 0;
    // The ES major version the context was made with (0 for null).
    virtual int GetContextVersion(const HostGLContext* context) const = 0;
    // Ends the frame of the current context (swap on a window; a flush and the present hook headless).
    virtual bool Present() = 0;
    virtual HostGraphicsAPI GetSelectedAPI() const = 0;
    virtual bool HasDefaultFramebuffer() const = 0;
    // Whether PresentPixels shows anything: a window does, a headless backend does not.
    virtual bool ShowsPixels() const { return false; }
    // Shows `rgba` (rows top first) scaled over the window and swaps: the frame of a device that
    // draws in contexts of its own (the Metal layer's). The current context is kept. False when
    // nothing was shown.
    virtual bool PresentPixels(const unsigned char* rgba, int width, int height)
    {
        (void)rgba;
        (void)width;
        (void)height;
        return false;
    }
    // The loader's function lookup (extension functions included); null when unknown.
    virtual void* GetProcAddress(const char* name) const = 0;
    virtual const char* GetName() const = 0;
};

// The installed backend; null when none. The caller keeps ownership.
GLContextBackend* GetGLContextBackend();
void SetGLContextBackend(GLContextBackend* backend);

// Backends. Headless: EGL surfaceless, null when EGL or the platform is missing. `selectedApi`
// is what the shell chose (2 or 3).
GLContextBackend* CreateHeadlessGLContextBackend(HostGraphicsAPI selectedApi = kHostGraphicsAPIGLES3);

// Windowed: EGL on an X11 window (the SDL window's native handles). All contexts share the
// window surface, so any of them can present. Present copies the present source (the shell's
// system framebuffer, named just before) scaled over the window and swaps. Null with the reason
// in `error` when the platform, the config or the surface is missing.
GLContextBackend* CreateWindowGLContextBackend(void* x11Display, unsigned long x11Window, HostGraphicsAPI selectedApi,
                                               const char** error);
// The framebuffer the next windowed present shows, with its size in pixels.
void SetHostPresentSource(unsigned framebuffer, int width, int height);

// Called by the headless backend's Present after its flush. Null (the product's setting): none.
// The shell needs none: it reads each presented frame back from the main display's system
// framebuffer before the next refresh draws over it.
typedef void (*HostPresentHook)(void* userData);
void SetHostPresentHook(HostPresentHook hook, void* userData);
