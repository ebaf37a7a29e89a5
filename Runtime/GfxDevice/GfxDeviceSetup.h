#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Creating the device at start-up. The back ends register their factories (the interface does
// not link them); the shell registers how to read the API it selected.

// Creation flags of CreateClientGfxDevice.
enum GfxDeviceSetupFlags : int
{
    kGfxDeviceThreaded = 1,           // start a worker thread
    kGfxDeviceRealDeviceFlag = 2,     // handed to CreateRealGfxDevice
    kGfxDeviceUseRealDevice = 4,      // the real device directly, no client
    kGfxDeviceClientOnly = 8,         // a client without real device and worker
    kGfxDeviceWorkerNoThread = 16,    // the worker runs on the calling thread
    kGfxDeviceDontMakeCurrent = 32,   // no worker; not installed as the engine's device
};

// Renderers whose devices may run on a worker thread (bit = renderer code): 0, 1, 2, 6, 12, 13,
// 14, 18 and 20. None of this platform's renderers (8, 11, 16, 17) is among them.
constexpr uint32_t kGfxRenderersAllowingThreading = 0x147047u;
bool RendererAllowsThreading(int renderer);

// A requested GfxThreadingMode (0, 1, 2) or any other value for none. The device initialisation
// writes 0 (direct) into it before it decides: this platform always renders on the main thread.
extern int g_ForcedGfxThreadingMode;

// The creation flags the initialisation hands CreateClientGfxDevice: threaded when forced to 1,
// or when not forced to 2 on a machine with several processors and a human user; direct
// (kGfxDeviceUseRealDevice) when forced to 0 or when the renderer does not allow threading.
int ComputeGfxDeviceCreationFlags(int forcedMode, int renderer, int processorCount, bool humanControlling, int extraFlags);

// The client device maker of the threaded device module (it registers itself at start-up; the
// interface does not link it). Called for every creation without kGfxDeviceUseRealDevice.
typedef GfxDevice* (*ClientGfxDeviceFactory)(GfxDeviceRenderer renderer, int flags);
void SetClientGfxDeviceFactory(ClientGfxDeviceFactory factory);

typedef GfxDevice* (*GLESGfxDeviceFactory)(GfxDeviceRenderer renderer);
void SetGLESGfxDeviceFactory(GLESGfxDeviceFactory factory);
// Renderer 16; the factory gives null when the shell has no Metal device.
typedef GfxDevice* (*MetalGfxDeviceFactory)();
void SetMetalGfxDeviceFactory(MetalGfxDeviceFactory factory);
// 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal, anything else none.
typedef int (*SelectedGraphicsAPIProvider)();
void SetSelectedGraphicsAPIProvider(SelectedGraphicsAPIProvider provider);

GfxDeviceRenderer RendererForSelectedAPI(int selectedApi);
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, int flags);
// kGfxDeviceUseRealDevice: the real device (null when it cannot be made), threading mode left as
// it is; otherwise the registered client factory (null without one).
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, int flags);
GfxDevice* InitializeGfxDevice(int flags);

extern const char* const kGfxDeviceInitFailedMessage;  // "gfx device intialization failed"
