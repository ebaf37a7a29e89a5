#pragma once

#include <functional>

#include "Classes/Derud/PlayerEngine.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// The recording engine with a real device: graphics start makes the GLES device as the player's
// engine does, and each frame clears to `clear` and presents.
class DeviceEngine : public RecordingDerudEngine
{
public:
    ColorRGBAf clear = ColorRGBAf(1, 0, 0, 1);
    // Off: the frame starts on what the back buffer held (only `draw` runs).
    bool clearEachFrame = true;
    // Drawn after the clear when set (a scissored clear for the goldens).
    std::function<void(GfxDevice&)> draw;
    GfxDevice* device = nullptr;

    void DerudInitApplicationGraphics() override
    {
        Record("DerudInitApplicationGraphics");
        RegisterGLESGfxDevice();
        SetSelectedGraphicsAPIProvider(&DerudGetSelectedGLESVersion);
        device = InitializeGfxDevice(0);
        DerudGfxInitedCallback();
    }
    void DerudStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        Record("DerudStartFrame");
        GetPlayerDerudEngine().DerudStartFrame(color, depth);
    }
    void DerudReportBackbufferChange(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        GetPlayerDerudEngine().DerudReportBackbufferChange(color, depth);
    }
    void DerudPlayerLoop() override
    {
        Record("DerudPlayerLoop");
        if (!device)
            return;
        device->BeginFrame();
        if (clearEachFrame)
            device->Clear(kGfxClearAll, clear, 1.0f, 0);
        if (draw)
            draw(*device);
        device->EndFrame();
        device->PresentFrame();
    }
};

