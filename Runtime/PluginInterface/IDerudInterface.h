/* The calling interface between the engine and native code linked into the application: an
 * interface registry keyed by 128-bit GUIDs and the graphics interface published in it. Plain C
 * so that plug-ins in C or C++ include it alike. The record layouts, their function order and
 * the GUID values are fixed: native code built against them must keep working. */
#ifndef DERUD_IDERUDINTERFACE_H
#define DERUD_IDERUDINTERFACE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Two halves, high then low; ordered by the high half, then the low half. */
typedef struct DerudInterfaceGUID
{
    unsigned long long high;
    unsigned long long low;
} DerudInterfaceGUID;

/* Opaque: what a GUID stands for is the business of the two sides that agree on it. */
typedef struct IDerudInterface IDerudInterface;

typedef struct IDerudInterfaces
{
    /* The interface registered under the GUID, or null. */
    IDerudInterface* (*GetInterface)(DerudInterfaceGUID guid);
    /* Registers an interface; a GUID already present keeps its first registration. */
    void (*RegisterInterface)(DerudInterfaceGUID guid, IDerudInterface* ptr);
} IDerudInterfaces;

/* The renderer values reported to native code (32-bit). */
typedef int DerudGfxRenderer;
enum
{
    kDerudGfxRendererNull = 4,
    kDerudGfxRendererOpenGLES20 = 8,
    kDerudGfxRendererOpenGLES3x = 11,
    kDerudGfxRendererMetal = 16,
    kDerudGfxRendererOpenGLCore = 17
};

/* The argument of device-event callbacks (32-bit). */
typedef int DerudGfxDeviceEventType;
enum
{
    kDerudGfxDeviceEventInitialize = 0,
    kDerudGfxDeviceEventShutdown = 1
};

typedef void (*IDerudGraphicsDeviceEventCallback)(DerudGfxDeviceEventType eventType);

/* Published under IDERUD_GRAPHICS_GUID. The initialise event comes once the device is fully set
 * up; the shutdown event while its API context is still current. */
typedef struct IDerudGraphics
{
    /* The active renderer; kDerudGfxRendererNull before a device initialised. */
    DerudGfxRenderer (*GetRenderer)(void);
    /* At most 64 callbacks; a callback registered twice is called twice. */
    void (*RegisterDeviceEventCallback)(IDerudGraphicsDeviceEventCallback callback);
    /* Removes the first registration of the callback. */
    void (*UnregisterDeviceEventCallback)(IDerudGraphicsDeviceEventCallback callback);
} IDerudGraphics;

/* In memory the 32-bit words 0xA4DDB544, 0x7CBA0A9C, 0x6EB17B11, 0x8C5AD492. */
#define IDERUD_GRAPHICS_GUID_HIGH 0x7CBA0A9CA4DDB544ULL
#define IDERUD_GRAPHICS_GUID_LOW 0x8C5AD4926EB17B11ULL

/* A render event: native code called at a point of the frame with the event id the script
 * passed (GL.IssuePluginEvent). The device's API context is current; any API state may change. */
typedef void (*DerudRenderingEvent)(int eventId);

#ifdef __cplusplus
}
#endif

#endif
