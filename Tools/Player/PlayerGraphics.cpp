#include "Tools/Player/PlayerGraphics.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Host/GLContext/GLContext.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEnvironment.h"

namespace
{
// The player loop's graphics seam over the current device.
class GfxDeviceSeam : public PlayerGfxDevice
{
public:
    bool IsValidState() override { return GetGfxDevice().IsValidState(); }
    bool HandleInvalidState() override { return GetGfxDevice().HandleInvalidState(); }
    // Headless there is no display to pace presents by: each frame presents right after it is
    // drawn (the batch loop never presents a frame at the start of the next one).
    PresentMode GetPresentMode() override { return PlayerGfxDevice::kPresentAfterDraw; }
    void ResetFrameStats() override { GetGfxDevice().ResetFrameStats(); }
    bool IsInsideFrame() override { return GetGfxDevice().IsInsideFrame(); }
    void BeginFrame() override
    {
        GfxDevice& d = GetGfxDevice();
        d.BeginFrame();
        // Nothing renders the scene yet: the frame is cleared so what is presented is defined.
        d.Clear(kGfxClearAll, ColorRGBAf(0.19f, 0.3f, 0.47f, 1.0f), 1.0f, 0);
    }
    void EndFrame() override { GetGfxDevice().EndFrame(); }
    void PresentFrame() override
    {
        GetGfxDevice().SetInvertProjectionMatrix(false);
        GetGfxDevice().PresentFrame();
        ++s_Presented;
    }
    void SetDisplayTarget(int display) override { GetGfxDevice().SetDisplayTarget(display); }
    void SetStereoTarget(int eye) override { GetGfxDevice().SetStereoTarget(eye); }
    bool GetSRGBWrite() override { return GetGfxDevice().GetSRGBWrite(); }
    void SetSRGBWrite(bool enable) override { GetGfxDevice().SetSRGBWrite(enable); }
    void EndGeometryJobFrame() override { GetGfxDevice().EndGeometryJobFrame(); }
    // The frame number of the dynamic VBO is its own counter (the loop's argument predates it).
    void SwapDynamicVBOBuffers(unsigned) override { GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame()); }
    void FinishRendering() override { GetGfxDevice().FinishRendering(); }

    static int s_Presented;
};
int GfxDeviceSeam::s_Presented = 0;

std::unique_ptr<GLContextBackend> s_Backend;
std::unique_ptr<GfxDeviceSeam> s_Seam;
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
        SetGLContextBackend(nullptr);
        s_Backend.reset();
        return false;
    }
    GfxDeviceGLES::SetHeadlessFramebufferSize(width, height);
    RegisterGLESGfxDevice();
    SetSelectedGraphicsAPIProvider(&DerudGetSelectedGLESVersion);
    s_Device = InitializeGfxDevice(0);
    if (!s_Device)
    {
        printf_console("%s\n", kGfxDeviceInitFailedMessage);
        StopHeadlessGraphics();
        return false;
    }
    s_Seam.reset(new GfxDeviceSeam());
    SetPlayerGfxDevice(s_Seam.get());
    return true;
}

void StopHeadlessGraphics()
{
    SetPlayerGfxDevice(nullptr);
    s_Seam.reset();
    if (s_Device)
    {
        SetGfxDevice(nullptr);
        delete s_Device;
        s_Device = nullptr;
    }
    DerudTeardownGLContexts();
    SetGLContextBackend(nullptr);
    s_Backend.reset();
}

int GetPresentedFrameCount() { return GfxDeviceSeam::s_Presented; }

bool WriteBackBufferPNG(const std::string& path)
{
    if (!s_Device)
        return false;
    RenderSurfaceHandle back = s_Device->GetBackBufferColorSurface();
    const int w = back->width, h = back->height;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    if (!s_Device->CaptureScreenshot(0, 0, w, h, pixels.data()))
        return false;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    // GL rows run bottom-up: a negative stride writes them top-down.
    const png_int_32 stride = -static_cast<png_int_32>(w * 4);
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), stride, nullptr) != 0;
}
