#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
    void Start(HostGraphicsAPI api, int width = 64, int height = 64)
    {
        GetGraphicsCaps().Reset();
        backend.reset(CreateHeadlessGLContextBackend(api));
        ASSERT_NE(nullptr, backend) << "the EGL surfaceless platform (Mesa) is required";
        SetGLContextBackend(backend.get());
        ASSERT_TRUE(DerudSetupGLContexts(backend.get()));
        GfxDeviceGLES::SetHeadlessFramebufferSize(width, height);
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
    }

    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
    std::vector<std::string> startLines;  // what the device logged while starting
};
