/*
 * Runs a Metal device through three checks: a render texture copied onto the back buffer and read
 * back, buffer writes that end at or past the buffer's end, and the pipeline count around a
 * program's destruction. What is drawn has to come between BeginShellFrame and EndShellFrame,
 * because the frame's command buffer takes the encoders.
 */
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceFixture.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawHelper.h"

// The shell's back-buffer copy, buffer writes past their end, and objects the device caches
// outliving what they were made from.

namespace
{
struct MetalBlit : MetalDeviceFixture
{
    // Red goes in the lowest byte, as in RGBA32 pixels read as little-endian words: opaque green
    // is 0xFF00FF00.
    static uint32_t RGBA(unsigned r, unsigned g, unsigned b, unsigned a) { return r | (g << 8) | (b << 16) | (a << 24); }
};

TEST_F(MetalBlit, TheCopyShaderBringsARenderTextureOntoTheBackBufferTheRightWayUp)
{
    MetalDrawHelper draw(*device);
    const TextureID id = GfxDevice::CreateTextureID();
    RenderSurfaceHandle rt = device->CreateRenderColorSurface(id, 32, 32, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    BeginShellFrame();
    GfxRenderTargetSetup setup;
    setup.color[0] = rt;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    draw.SetQuad(-1, 0, 1, 1, 0, 255, 0);  // the upper half green
    draw.SetShaders();
    draw.Draw();
    // The copy samples this texture, so the pass that draws into it has to end first.
    metal::FinishCurrentRenderTarget();

    BlitFramebufferDrawQuad quad;
    ASSERT_TRUE(metal::InitializeBlitFramebuffer(quad, *device, &metal::g_BackBufferColorSurface));
    ASSERT_TRUE(quad.pipeline) << "the copy shader is in the translated subset";
    // The strong handle keeps the first pipeline alive, so an equal pointer below cannot be a new
    // pipeline at a reused address.
    const Ref<MTLRenderPipelineState> first = quad.pipeline;
    EXPECT_TRUE(metal::InitializeBlitFramebuffer(quad, *device, &metal::g_BackBufferColorSurface));
    EXPECT_EQ(first.get(), quad.pipeline.get()) << "the same target format keeps the pipeline";
    metal::BlitFramebuffer(quad, *device, id);
    EXPECT_FALSE(metal::g_CurrentEncoder) << "the copy's encoder is not kept";

    // The 32-row texture is stretched over 64 rows, so its colour edge at row 16 lands at row 32;
    // rows 5 and 58 lie well clear of it.
    std::vector<uint32_t> px(64 * 64);
    ImageReference image(64, 64, 64 * 4, kTexFormatRGBA32, px.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 64, 64, 0, 0));
    EXPECT_EQ(RGBA(255, 0, 0, 255), px[5 * 64 + 5]) << "bottom rows red";
    EXPECT_EQ(RGBA(0, 255, 0, 255), px[58 * 64 + 5]) << "top rows green";
    EXPECT_TRUE(MetalLayerErrors().empty());
    EndShellFrame();
    device->DestroyRenderSurface(rt);
}

TEST_F(MetalBlit, BufferWritesPastTheEndAreRefusedAndWritesInsideLand)
{
    GfxBuffer* vb = device->CreateVertexBuffer();
    std::vector<uint8_t> zeros(64, 0);
    device->UpdateBuffer(vb, kGfxBufferModeDynamic, kGfxBufferLabelDefault, zeros.size(), zeros.data(), 0);
    // Offset 16 with size 48 ends exactly at 64 and passes. Offset 65 fails even with nothing to
    // write. size_t(-8) + 16 wraps round to 8, so a check of the sum alone would accept it.
    struct Case
    {
        size_t offset, size;
        bool ok;
    } cases[] = {{0, 64, true}, {16, 48, true}, {16, 49, false}, {65, 0, false}, {size_t(-8), 16, false}};
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        void* p = device->BeginBufferWrite(vb, c.offset, c.size);
        EXPECT_EQ(c.ok, p != nullptr) << "offset " << c.offset << " size " << c.size;
        EXPECT_EQ(c.ok ? 0u : 1u, capture.Count("past the buffer")) << "offset " << c.offset;
        if (p)
        {
            std::memset(p, 7, c.size);
            device->EndBufferWrite(vb, c.size);
        }
    }
    device->DeleteBuffer(vb);
}

TEST_F(MetalBlit, DestroyingAProgramDropsItsPipelines)
{
    MetalDrawHelper draw(*device);
    BeginShellFrame();
    draw.SetShaders();
    draw.Draw();
    EXPECT_EQ(1u, device->PipelineCount());
    EndShellFrame();
    // release() gives up the helper's ownership, so the program is not deleted a second time when
    // the helper goes.
    device->DestroyGpuProgram(draw.vertexProgram.release());
    EXPECT_EQ(0u, device->PipelineCount()) << "a later program at the same address finds nothing stale";
}
}
