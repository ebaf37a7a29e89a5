#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Creating the device at start-up. The back ends register their factories (the interface does
// not link them); the shell registers how to read the API it selected.

enum GfxDeviceSetupFlags : int
{
    kGfxDeviceThreaded = 1,
    kGfxDeviceRealDeviceFlag = 2,
    kGfxDeviceUseRealDevice = 4,
    kGfxDeviceDontMakeCurrent = 32,
};

typedef GfxDevice* (*GLESGfxDeviceFactory)(GfxDeviceRenderer renderer);
void SetGLESGfxDeviceFactory(GLESGfxDeviceFactory factory);
// 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal, anything else none.
typedef int (*SelectedGraphicsAPIProvider)();
void SetSelectedGraphicsAPIProvider(SelectedGraphicsAPIProvider provider);
// Called before the device is created (the global "before graphics device" callbacks).
typedef void (*BeforeGfxDeviceCallback)();
void AddBeforeGfxDeviceCallback(BeforeGfxDeviceCallback callback);

GfxDeviceRenderer RendererForSelectedAPI(int selectedApi);
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, int flags);
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, int flags);
GfxDevice* InitializeGfxDevice(int flags);

extern const char* const kGfxDeviceInitFailedMessage;  // "gfx device intialization failed"
