/*
 * Gives each test a Metal device on a test shell with a 64 by 64 back buffer, and plays the
 * shell's part in a frame. SetUp and TearDown build and dismantle the global state around the
 * device, so tests do not see each other's caps, texture ids or layer errors. A test brackets its
 * drawing with BeginShellFrame and EndShellFrame and reads Trace in between.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/Tests/TestMetalShell.h"
#include "Runtime/Logging/ScopedLogCapture.h"

struct MetalDeviceFixture : ::testing::Test
{
    void SetUp() override { Start(64, 64); }
    void TearDown() override { Stop(); }

    void Start(int width, int height)
    {
        GetGraphicsCaps().Reset();
        TextureIdMap::Initialize();
        ClearMetalLayerErrors();
        shell = std::make_unique<TestMetalShell>(width, height);
        ASSERT_TRUE(shell->device) << "the EGL surfaceless platform (Mesa) is required";
        SetMetalShell(shell.get());
        ScopedLogCapture capture;
        device.reset(CreateMetalGfxDevice());
        ASSERT_NE(nullptr, device);
        SetGfxDevice(device.get());
    }
    // The frame in progress, if any, committed and finished.
    void FinishCommandBuffers()
    {
        // TearDown runs even when an assertion in Start failed, so there may be no device here.
        if (!device)
            return;
        metal::g_CurrentEncoder = nullptr;
        Ref<MTLCommandBuffer> last = metal::PrepareEndFrame();
        if (last)
        {
            last->commit();
            last->waitUntilCompleted();
        }
    }
    void Stop()
    {
        FinishCommandBuffers();
        // The global pointer is cleared before the device is destroyed, and the shell outlives the
        // device that was created on it.
        SetGfxDevice(nullptr);
        device.reset();
        SetMetalShell(nullptr);
        shell.reset();
        TextureIdMap::Uninitialize();
        GetGraphicsCaps().Reset();
        ClearMetalLayerErrors();
    }

    // One display frame as the shell drives it: frame start, the engine's frame, then commit.
    void BeginShellFrame()
    {
        metal::StartFrame(&shell->color, &shell->depth);
        device->BeginFrame();
    }
    // With wait false the buffer is committed but may still be running when this returns.
    void EndShellFrame(bool wait = true)
    {
        device->EndFrame();
        device->PresentFrame();
        Ref<MTLCommandBuffer> buffer = metal::PrepareEndFrame();
        if (buffer)
        {
            buffer->commit();
            if (wait)
                buffer->waitUntilCompleted();
        }
    }

    // The trace of every encoder of the current command buffer, in order.
    static std::vector<std::string> Trace()
    {
        std::vector<std::string> lines;
        // Once the frame's command buffer is gone the result is empty, so traces are read before
        // the frame ends.
        if (!metal::g_CurrentCommandBuffer)
            return lines;
        for (const Ref<MTLCommandEncoder>& e : metal::g_CurrentCommandBuffer->Encoders())
            for (const std::string& l : e->Trace())
                lines.push_back(l);
        return lines;
    }
    static size_t Count(const std::vector<std::string>& lines, const std::string& prefix)
    {
        size_t n = 0;
        // The comparison adds 1 for a line that starts with the prefix; a line shorter than the
        // prefix does not match.
        for (const std::string& l : lines)
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    // Declared before the device so that, by member order too, it is destroyed after it.
    std::unique_ptr<TestMetalShell> shell;
    std::unique_ptr<GfxDeviceMetal> device;
};
