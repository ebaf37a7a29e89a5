/* A native plug-in as application code would write one, in C over the plain interface header:
 * it registers a device-event callback when loaded and hands out a render event that changes GL
 * state behind the engine's back (through GL functions it finds itself), as native renderers do.
 * The tests read what it saw through its exported counters. */
#include <dlfcn.h>
#include <stddef.h>

#include "Runtime/PluginInterface/IDerudInterface.h"

#define EXPORT __attribute__((visibility("default")))

typedef void (*GLEnableFunc)(unsigned int cap);
typedef void (*GLScissorFunc)(int x, int y, int width, int height);
typedef void (*GLClearColorFunc)(float r, float g, float b, float a);
typedef void (*GLClearFunc)(unsigned int mask);
typedef void (*GLColorMaskFunc)(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
typedef void (*GLUintFunc)(unsigned int value);
typedef void (*GLBlendFuncFunc)(unsigned int src, unsigned int dst);
typedef void (*GLBindBufferFunc)(unsigned int target, unsigned int buffer);

enum
{
    kGL_DEPTH_TEST = 0x0B71,
    kGL_SCISSOR_TEST = 0x0C11,
    kGL_BLEND = 0x0BE2,
    kGL_CULL_FACE = 0x0B44,
    kGL_COLOR_BUFFER_BIT = 0x4000,
    kGL_NEVER = 0x0200,
    kGL_ZERO = 0,
    kGL_ONE = 1,
    kGL_FRONT_AND_BACK = 0x0408,
    kGL_CW = 0x0900,
    kGL_TEXTURE3 = 0x84C3,
    kGL_ARRAY_BUFFER = 0x8892
};

static const IDerudGraphics* s_Graphics;
static int s_Events[2];
static int s_RendererAtInitialize = -1;
static int s_RenderEvents;
static int s_LastEventId = -1;

static void* FindGL(const char* name)
{
    static void* library;
    void* found;
    if (library == NULL)
        library = dlopen("libGLESv2.so.2", RTLD_LAZY | RTLD_LOCAL);
    found = library != NULL ? dlsym(library, name) : NULL;
    return found != NULL ? found : dlsym(RTLD_DEFAULT, name);
}

static void OnDeviceEvent(DerudGfxDeviceEventType type)
{
    if (type == kDerudGfxDeviceEventInitialize || type == kDerudGfxDeviceEventShutdown)
        ++s_Events[type];
    if (type == kDerudGfxDeviceEventInitialize && s_Graphics != NULL)
        s_RendererAtInitialize = s_Graphics->GetRenderer();
}

/* Paints a 16 x 16 magenta square at (4, 4), then leaves GL in a state no engine draw survives
 * unless the engine sets its state again: colour writes only to red, blending to zero, depth
 * test never passing, front faces culled, no program, another texture unit, no array buffer. */
static void OnRenderEvent(int eventId)
{
    GLEnableFunc enable = (GLEnableFunc)FindGL("glEnable");
    GLScissorFunc scissor = (GLScissorFunc)FindGL("glScissor");
    GLClearColorFunc clearColor = (GLClearColorFunc)FindGL("glClearColor");
    GLClearFunc clear = (GLClearFunc)FindGL("glClear");
    GLColorMaskFunc colorMask = (GLColorMaskFunc)FindGL("glColorMask");
    GLUintFunc depthFunc = (GLUintFunc)FindGL("glDepthFunc");
    GLUintFunc cullFace = (GLUintFunc)FindGL("glCullFace");
    GLUintFunc frontFace = (GLUintFunc)FindGL("glFrontFace");
    GLUintFunc useProgram = (GLUintFunc)FindGL("glUseProgram");
    GLUintFunc activeTexture = (GLUintFunc)FindGL("glActiveTexture");
    GLBlendFuncFunc blendFunc = (GLBlendFuncFunc)FindGL("glBlendFunc");
    GLBindBufferFunc bindBuffer = (GLBindBufferFunc)FindGL("glBindBuffer");
    ++s_RenderEvents;
    s_LastEventId = eventId;
    if (!enable || !scissor || !clearColor || !clear || !colorMask || !depthFunc || !cullFace || !frontFace || !useProgram ||
        !activeTexture || !blendFunc || !bindBuffer)
        return;
    enable(kGL_SCISSOR_TEST);
    scissor(4, 4, 16, 16);
    colorMask(1, 1, 1, 1);
    clearColor(1.0f, 0.0f, 1.0f, 1.0f);
    clear(kGL_COLOR_BUFFER_BIT);
    scissor(0, 0, 1, 1);
    colorMask(1, 0, 0, 0);
    enable(kGL_BLEND);
    blendFunc(kGL_ZERO, kGL_ONE);
    enable(kGL_DEPTH_TEST);
    depthFunc(kGL_NEVER);
    enable(kGL_CULL_FACE);
    cullFace(kGL_FRONT_AND_BACK);
    frontFace(kGL_CW);
    useProgram(0);
    activeTexture(kGL_TEXTURE3);
    bindBuffer(kGL_ARRAY_BUFFER, 0);
}

EXPORT void DerudPluginLoad(IDerudInterfaces* interfaces)
{
    const DerudInterfaceGUID guid = {IDERUD_GRAPHICS_GUID_HIGH, IDERUD_GRAPHICS_GUID_LOW};
    s_Graphics = (const IDerudGraphics*)interfaces->GetInterface(guid);
    if (s_Graphics != NULL)
        s_Graphics->RegisterDeviceEventCallback(&OnDeviceEvent);
}

EXPORT void DerudPluginUnload(void)
{
    if (s_Graphics != NULL)
        s_Graphics->UnregisterDeviceEventCallback(&OnDeviceEvent);
    s_Graphics = NULL;
}

EXPORT DerudRenderingEvent TestPluginGetRenderEventFunc(void)
{
    return &OnRenderEvent;
}

EXPORT int TestPluginGetDeviceEventCount(int type)
{
    return type >= 0 && type < 2 ? s_Events[type] : 0;
}

EXPORT int TestPluginGetRendererAtInitialize(void)
{
    return s_RendererAtInitialize;
}

EXPORT int TestPluginGetRenderEventCount(void)
{
    return s_RenderEvents;
}

EXPORT int TestPluginGetLastEventId(void)
{
    return s_LastEventId;
}
