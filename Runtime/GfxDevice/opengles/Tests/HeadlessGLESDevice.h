#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// The OpenGL ES device over the shell's headless contexts on llvmpipe, installed as the engine's
// device: what a test needs to draw and read pixels back. Start fails the test (ASSERT) when the
// EGL surfaceless platform is missing; Stop undoes everything, the capability record included.
// A fixture may derive from it to use the members directly.
struct HeadlessGLESDevice
{
    // `selectedVersion` (0: what the contexts were made with) stands for the shell's selected
    // API version: 4 and 5 give the OpenGL ES 3.1 levels with compute. `screenSamples` above 1
    // gives a multisampled back buffer, as a shell's multisampled layer.
    void Start(HostGraphicsAPI api, int width = 64, int height = 64, int selectedVersion = 0, int screenSamples = 1)
    {
        GetGraphicsCaps().Reset();
        backend.reset(CreateHeadlessGLContextBackend(api));
        ASSERT_NE(nullptr, backend) << "the EGL surfaceless platform (Mesa) is required";
        SetGLContextBackend(backend.get());
        ASSERT_TRUE(DerudSetupGLContexts(backend.get()));
        if (selectedVersion != 0)
            DerudSetSelectedGLESVersion(selectedVersion);
        GfxDeviceGLES::SetHeadlessFramebufferSize(width, height, screenSamples);
        size = {width, height};
        ScopedLogCapture capture;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        ASSERT_NE(nullptr, device);
        startLines = capture.GetLines();
        SetGfxDevice(device.get());
    }
    void Stop()
    {
        SetGfxDevice(nullptr);
        device.reset();
        DerudTeardownGLContexts();
        SetGLContextBackend(nullptr);
        backend.reset();
        GetGraphicsCaps().Reset();
        // A device made later without this helper gets a plain screen again.
        GfxDeviceGLES::SetHeadlessFramebufferSize(size.first, size.second, 1);
    }

    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
    std::vector<std::string> startLines;  // what the device logged while starting
    std::pair<int, int> size{64, 64};     // the back buffer's, from Start
};
