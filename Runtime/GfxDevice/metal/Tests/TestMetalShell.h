/*
 * Gives the Metal device a shell to run against without a window. The constructor creates the
 * device, queue, drawable source and depth texture and fills in the two back-buffer surfaces. In
 * each frame StartFrameRendering must come before PresentContextCallback: the first takes a
 * drawable and points the colour surface at its texture, the second queues that same drawable for
 * presentation. The counters let a test see how often either was called.
 */
#pragma once

#include <memory>

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

// Plays the shell for the Metal device: the layer's device, bundle and queue, a headless
// drawable source for the back buffer and a depth texture beside it, presentation on the
// frame's command buffer.
struct TestMetalShell : MetalShell
{
    TestMetalShell(int width, int height) : width(width), height(height)
    {
        device = MTLCreateSystemDefaultDevice();
        // Without a Metal device the queue, drawables and surfaces stay unset, so
        // StartFrameRendering must not be called on such a shell.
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
    // Clearing available makes the shell look like one without a device, while the other getters
    // go on working.
    MTLDevice* GetMetalDevice() override { return available ? device.get() : nullptr; }
    MTLBundle* GetMetalBundle() override { return MTLBundle::metalBundle(); }
    MTLCommandQueue* GetMetalCommandQueue() override { return queue.get(); }
    void StartFrameRendering() override
    {
        ++frameStarts;
        drawable = drawables->nextDrawable();
        // With no drawable the colour surface loses its texture instead of keeping the previous
        // frame's.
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
