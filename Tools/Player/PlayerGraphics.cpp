/*
 * Brings up a GL ES device without a window, hooks it to the player and reads its back buffer out
 * as pixels or a PNG. The start builds in layers, backend, contexts, device, then seam, and the
 * stop takes them down in reverse. The file's three variables hold that state.
 */
#include "Tools/Player/PlayerGraphics.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Host/GLContext/GLContext.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "PlatformDependent/iPhonePlayer/GfxDevicePlayerSeam.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PhysicalMemory.h"
#include "Runtime/Player/PlayerEnvironment.h"

namespace
{
std::unique_ptr<GLContextBackend> s_Backend;
std::unique_ptr<GfxDevicePlayerSeam> s_Seam;
// Owned here despite the raw pointer: StopHeadlessGraphics deletes it.
GfxDevice* s_Device = nullptr;
}

bool StartHeadlessGraphics(int width, int height)
{
    s_Backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
    if (!s_Backend)
    {
        printf_console("player: no headless GL context (EGL surfaceless); running without a device\n");
        return false;
    }
    SetGLContextBackend(s_Backend.get());
    if (!DerudSetupGLContexts(s_Backend.get()))
    {
        printf_console("player: the headless GL contexts could not be made; running without a device\n");
        // The global pointer is cleared first, so it never points at a destroyed backend.
        SetGLContextBackend(nullptr);
        s_Backend.reset();
        return false;
    }
    GfxDeviceGLES::SetHeadlessFramebufferSize(width, height);
    RegisterGLESGfxDevice();
    SetSelectedGraphicsAPIProvider(&DerudGetSelectedGLESVersion);
    // The device's capability probe sizes its video memory from the machine's.
    GetGraphicsCaps().physicalMemoryMB = systeminfo::GetPhysicalMemoryMB();
    s_Device = InitializeGfxDevice(0);
    if (!s_Device)
    {
        printf_console("%s\n", kGfxDeviceInitFailedMessage);
        // Works on a half-made start: the seam and the device are still null here, and the
        // contexts and backend are released.
        StopHeadlessGraphics();
        return false;
    }
    s_Seam.reset(new GfxDevicePlayerSeam());
    SetPlayerGfxDevice(s_Seam.get());
    return true;
}

void StopHeadlessGraphics()
{
    // The player lets go of the seam before it is destroyed.
    SetPlayerGfxDevice(nullptr);
    s_Seam.reset();
    if (s_Device)
    {
        // The device goes while the GL contexts still stand, since GL objects are released through
        // a context.
        SetGfxDevice(nullptr);
        delete s_Device;
        s_Device = nullptr;
    }
    DerudTeardownGLContexts();
    SetGLContextBackend(nullptr);
    s_Backend.reset();
}

// The count lives in the seam, so it is 0 again after a stop.
int GetPresentedFrameCount() { return s_Seam ? s_Seam->GetPresentedCount() : 0; }

bool ReadBackBufferPixels(int x, int y, int width, int height, unsigned char* rgba)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    // The device reads what is bound for drawing: the back buffer, whatever target the frame ended on.
    GfxRenderTargetSetup setup;
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.colorCount = 1;
    setup.depth = device.GetBackBufferDepthSurface();
    // The back buffer stays bound afterwards; the earlier target is not restored.
    device.SetRenderTargets(setup);
    return device.CaptureScreenshot(x, y, width, height, rgba);
}

bool WriteBackBufferPNG(const std::string& path)
{
    if (!s_Device)
        return false;
    RenderSurfaceHandle back = s_Device->GetBackBufferColorSurface();
    const int w = back->width, h = back->height;
    // The cast comes first so the product is worked out in size_t: 640 x 480 takes 1,228,800
    // bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    if (!ReadBackBufferPixels(0, 0, w, h, pixels.data()))
        return false;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    // GL rows run bottom-up: a negative stride writes them top-down.
    const png_int_32 stride = -static_cast<png_int_32>(w * 4);
    // With a negative stride libpng still takes the start of the buffer and finds the top row
    // itself; a width of 640 gives -2560.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), stride, nullptr) != 0;
}
