/*
 * Gives pixel tests a device, a queue and helpers that chain into one route: source becomes a
 * library, the library a pipeline, the pipeline draws into a pass inside a command buffer, and the
 * target is read back to the CPU. The layer's error list is shared by the whole process, so it is
 * emptied before a test and must still be empty after it. A test that provokes an error on purpose
 * therefore has to clear the list itself before it ends. The shader source at the end matches the
 * vertex layout and the default function names used here.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "External/MetalLayer/MetalLayer.h"

// A device and queue on the executor, and the small builders pixel tests share: textures,
// one-attachment passes, a pipeline from the subset's source, and reading a texture back.
struct MetalLayerFixture : ::testing::Test
{
    void SetUp() override
    {
        ClearMetalLayerErrors();
        device = MTLCreateSystemDefaultDevice();
        // A fatal failure here makes GoogleTest skip the test body, so tests may use the device
        // without checking it.
        ASSERT_TRUE(device) << "the EGL surfaceless platform (Mesa) is required";
        queue = device->newCommandQueue();
    }
    void TearDown() override
    {
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(MetalLayerErrors().empty()) << MetalLayerErrors().front();
        ClearMetalLayerErrors();
    }

    Ref<MTLTexture> Texture(NSUInteger w, NSUInteger h, MTLPixelFormat f = MTLPixelFormatRGBA8Unorm, NSUInteger levels = 1,
                            MTLTextureType type = MTLTextureType2D, NSUInteger samples = 1)
    {
        MTLTextureDescriptor d;
        d.width = w;
        d.height = h;
        d.pixelFormat = f;
        d.mipmapLevelCount = levels;
        d.textureType = type;
        d.sampleCount = samples;
        return device->newTextureWithDescriptor(&d);
    }

    // `level` goes to the colour attachment alone. A depth texture, when given, is cleared to 1.0,
    // the far end of the depth range, whatever `load` says.
    static Ref<MTLRenderPassDescriptor> Pass(MTLTexture* color, MTLLoadAction load, MTLClearColor clear = {0, 0, 0, 1},
                                             MTLTexture* depth = nullptr, NSUInteger level = 0)
    {
        Ref<MTLRenderPassDescriptor> pass = Ref<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
        Ref<MTLRenderPassColorAttachmentDescriptor> c = Ref<MTLRenderPassColorAttachmentDescriptor>::Adopt(new MTLRenderPassColorAttachmentDescriptor());
        c->texture = Ref<MTLTexture>(color);
        c->loadAction = load;
        c->storeAction = MTLStoreActionStore;
        c->clearColor = clear;
        c->level = level;
        pass->setColorAttachment(c.get(), 0);
        if (depth)
        {
            pass->depthAttachment = Ref<MTLRenderPassDepthAttachmentDescriptor>::Adopt(new MTLRenderPassDepthAttachmentDescriptor());
            pass->depthAttachment->texture = Ref<MTLTexture>(depth);
            pass->depthAttachment->loadAction = MTLLoadActionClear;
            pass->depthAttachment->clearDepth = 1.0;
        }
        return pass;
    }

    // A failed compile is reported without stopping the test and returns an empty Ref; Pipeline
    // calls through its library pointer, so it needs one that compiled.
    Ref<MTLLibrary> Library(const std::string& source)
    {
        Ref<MTLError> error;
        Ref<MTLLibrary> library = device->newLibraryWithSource(source, nullptr, &error);
        EXPECT_TRUE(library) << (error ? error->localizedDescription() + "\n" + error->localizedFailureReason() : "");
        return library;
    }

    // Attribute 0 float4 position and attribute 1 float4 colour, interleaved in buffer 1.
    static Ref<MTLVertexDescriptor> PositionColorLayout()
    {
        Ref<MTLVertexDescriptor> v = Ref<MTLVertexDescriptor>::Adopt(new MTLVertexDescriptor());
        // Format, offset, buffer index: a float4 takes 16 bytes, so the colour of vertex 2 lies at
        // 2 * 32 + 16 = 80. Buffer 0 is left to the shader's constants.
        v->attributes[0] = {MTLVertexFormatFloat4, 0, 1};
        v->attributes[1] = {MTLVertexFormatFloat4, 16, 1};
        v->layouts[1] = {32, MTLVertexStepFunctionPerVertex, 1};
        return v;
    }

    // The colour format, depth format and sample count have to agree with the textures of the pass
    // the pipeline draws in.
    Ref<MTLRenderPipelineState> Pipeline(MTLLibrary* library, MTLPixelFormat color, Ref<MTLVertexDescriptor> layout,
                                         const char* vertex = "vmain", const char* fragment = "fmain",
                                         MTLPixelFormat depth = MTLPixelFormatInvalid, NSUInteger samples = 1)
    {
        Ref<MTLRenderPipelineDescriptor> d = Ref<MTLRenderPipelineDescriptor>::Adopt(new MTLRenderPipelineDescriptor());
        d->vertexFunction = library->newFunctionWithName(vertex);
        d->fragmentFunction = library->newFunctionWithName(fragment);
        d->vertexDescriptor = layout;
        Ref<MTLRenderPipelineColorAttachmentDescriptor> c = Ref<MTLRenderPipelineColorAttachmentDescriptor>::Adopt(new MTLRenderPipelineColorAttachmentDescriptor());
        c->pixelFormat = color;
        d->setColorAttachment(c.get(), 0);
        d->depthAttachmentPixelFormat = depth;
        d->sampleCount = samples;
        Ref<MTLError> error;
        Ref<MTLRenderPipelineState> p = device->newRenderPipelineStateWithDescriptor(d.get(), &error);
        EXPECT_TRUE(p) << (error ? error->localizedDescription() + "\n" + error->localizedFailureReason() : "");
        return p;
    }

    // Blocks until the work has run, so Read may follow directly. `encode` must end each encoder
    // it opens, as the buffer is committed right after it.
    void Run(const std::function<void(MTLCommandBuffer*)>& encode)
    {
        Ref<MTLCommandBuffer> cb = queue->commandBuffer();
        encode(cb.get());
        cb->commit();
        cb->waitUntilCompleted();
    }

    // RGBA8 or BGRA8 texels of level `level`, rows top first as Metal stores them.
    std::vector<uint32_t> Read(MTLTexture* t, NSUInteger level = 0)
    {
        // Sizes halve per level and stop at 1: level 2 of an 8x2 texture is 2x1, since 2 >> 2
        // would give 0. Rows are packed at 4 bytes a texel, so other texel sizes do not fit this
        // reader.
        const NSUInteger w = std::max<NSUInteger>(1, t->width() >> level), h = std::max<NSUInteger>(1, t->height() >> level);
        std::vector<uint32_t> px(w * h);
        t->getBytes(px.data(), w * 4, MTLRegionMake2D(0, 0, w, h), level);
        return px;
    }

    // Red is the lowest byte, as RGBA8 reads on a little-endian CPU: opaque red is 0xFF0000FF. For
    // a BGRA8 texture swap r and b. Channels must stay within 0 to 255 or they spill into the next
    // one.
    static uint32_t RGBA(unsigned r, unsigned g, unsigned b, unsigned a) { return r | (g << 8) | (b << 16) | (a << 24); }

    Ref<MTLDevice> device;
    Ref<MTLCommandQueue> queue;
};

// Position and colour through, colour times the constant tint.
inline const char* kColorShaderSource = R"(
#include <metal_stdlib>
using namespace metal;
struct VIn { float4 pos [[attribute(0)]]; float4 color [[attribute(1)]]; };
struct VOut { float4 pos [[position]]; float4 color; };
struct Consts { float4 tint; };
vertex VOut vmain(VIn in [[stage_in]], constant Consts& cb [[buffer(0)]])
{
    VOut o;
    o.pos = in.pos;
    o.color = in.color * cb.tint;
    return o;
}
fragment half4 fmain(VOut in [[stage_in]]) { return half4(in.color); }
)";
