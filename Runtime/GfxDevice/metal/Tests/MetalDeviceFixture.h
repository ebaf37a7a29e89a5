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
#include "Runtime/Logging/ScopedLogCapture.h"

// Plays the shell for the Metal device: the layer's device, bundle and queue, a headless
// drawable source for the back buffer and a depth texture beside it, presentation on the
// frame's command buffer.
struct TestMetalShell : MetalShell
{
    TestMetalShell(int width, int height) : width(width), height(height)
    {
        device = MTLCreateSystemDefaultDevice();
        if (!device)
            return;
        queue = device->newCommandQueue();
        drawables = std::make_unique<MetalHeadlessDrawableSource>(device.get(), width, height);
        MTLTextureDescriptor d;
        d.width = NSUInteger(width);
        d.height = NSUInteger(height);
        d.pixelFormat = MTLPixelFormatDepth32Float;
        depthTexture = device->newTextureWithDescriptor(&d);
        for (RenderSurfaceMetal* rs : {&color, &depth})
        {
            rs->width = width;
            rs->height = height;
            rs->samples = 1;
            rs->dim = kTexDim2D;
            rs->backBuffer = 1;
        }
        color.colorSurface = 1;
        depth.texture = depthTexture;
    }
    MTLDevice* GetMetalDevice() override { return available ? device.get() : nullptr; }
    MTLBundle* GetMetalBundle() override { return MTLBundle::metalBundle(); }
    MTLCommandQueue* GetMetalCommandQueue() override { return queue.get(); }
    void StartFrameRendering() override
    {
        ++frameStarts;
        drawable = drawables->nextDrawable();
        color.texture = drawable ? Ref<MTLTexture>(drawable->texture()) : Ref<MTLTexture>();
    }
    RenderSurfaceBase* BackbufferColor() override { return &color; }
    RenderSurfaceBase* BackbufferDepth() override { return &depth; }
    void PresentContextCallback(const GfxDeviceStats&) override
    {
        ++presents;
        if (drawable && metal::g_CurrentCommandBuffer)
            metal::g_CurrentCommandBuffer->presentDrawable(drawable.get());
    }
    unsigned MainViewWidth() override { return unsigned(width); }
    unsigned MainViewHeight() override { return unsigned(height); }

    int width, height;
    bool available = true;
    Ref<MTLDevice> device;
    Ref<MTLCommandQueue> queue;
    std::unique_ptr<MetalHeadlessDrawableSource> drawables;
    Ref<MTLDrawable> drawable;
    Ref<MTLTexture> depthTexture;
    RenderSurfaceMetal color, depth;
    int frameStarts = 0, presents = 0;
};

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
    void Stop()
    {
        if (device)
        {
            metal::g_CurrentEncoder = nullptr;
            Ref<MTLCommandBuffer> last = metal::PrepareEndFrame();
            if (last)
            {
                last->commit();
                last->waitUntilCompleted();
            }
        }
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
        for (const std::string& l : lines)
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    std::unique_ptr<TestMetalShell> shell;
    std::unique_ptr<GfxDeviceMetal> device;
};
