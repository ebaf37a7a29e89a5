/*
 * Drives the device through its public calls and then checks the recorded encoders, their
 * descriptors and traces, native textures and samplers, and pixels copied back to the CPU. Most
 * tests follow one path: make surfaces, begin a shell frame, set a target, clear or draw, inspect
 * the current command buffer's passes, then end the frame. Surfaces made through the fixture's
 * helpers are collected and destroyed at tear-down, while tests that upload textures delete their
 * ids themselves. Table-driven cases often share one surface or texture, so in several loops a
 * case starts from the state the previous one left.
 */
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceFixture.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawHelper.h"

// Render passes, surfaces, textures and read-back of the Metal device, on the layer's pass
// descriptors, its objects and on pixels.

namespace
{
// Adds surface, target and read-back helpers to the device fixture. The surfaces are owned here
// because they must outlive the frames that use them yet be gone before the device is.
struct MetalPasses : MetalDeviceFixture
{
    // Puts red in the lowest byte, so on a little-endian machine the bytes in memory run r, g, b,
    // a. Opaque red, RGBA(255, 0, 0, 255), is 0xff0000ff. Each argument has to stay within 0-255,
    // or it spills into the next channel.
    static uint32_t RGBA(unsigned r, unsigned g, unsigned b, unsigned a) { return r | (g << 8) | (b << 16) | (a << 24); }

    // The render encoders of the current command buffer, in order.
    static std::vector<MTLRenderCommandEncoder*> Passes()
    {
        // With no current command buffer the list comes back empty, which is why tests assert on
        // its size or emptiness before using back(). The pointers are borrowed from the command
        // buffer's references, so they are to be used while that buffer is still current and not
        // kept past the frame.
        std::vector<MTLRenderCommandEncoder*> passes;
        if (metal::g_CurrentCommandBuffer)
            for (const Ref<MTLCommandEncoder>& e : metal::g_CurrentCommandBuffer->Encoders())
                if (auto* r = dynamic_cast<MTLRenderCommandEncoder*>(e.get()))
                    passes.push_back(r);
        return passes;
    }
    RenderSurfaceHandle Color(int w, int h, int samples = 1, RenderTextureFormat format = kRTFormatARGB32, uint32_t flags = 0)
    {
        // A colour surface gets a fresh texture id, so it can also be addressed as a texture; the
        // depth helper passes a default id, which is not a valid one.
        RenderSurfaceHandle rs = device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), w, h, samples, 1, kTexDim2D, format, flags);
        made.push_back(rs);
        return rs;
    }
    RenderSurfaceHandle Depth(int w, int h, int samples = 1)
    {
        RenderSurfaceHandle rs = device->CreateRenderDepthSurface(TextureID(), w, h, samples, kTexDim2D, kDepthFormat24, 0);
        made.push_back(rs);
        return rs;
    }
    // Binds one colour surface and an optional depth surface. The load and store arguments reach
    // the colour attachment alone; depth keeps the defaults of GfxRenderTargetSetup, so a test
    // that passes kStoreActionDontCare still expects a single-sampled depth to be stored. Nothing
    // is encoded for certain until a clear, a draw or PrepareRenderTargetIfNeeded follows.
    void Target(RenderSurfaceHandle color, RenderSurfaceHandle depth = RenderSurfaceHandle(), int mip = 0,
                uint8_t load = kLoadActionLoad, uint8_t store = kStoreActionStore)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.mipLevel = mip;
        setup.colorLoadAction[0] = load;
        setup.colorStoreAction[0] = store;
        device->SetRenderTargets(setup);
    }
    std::vector<uint32_t> ReadBack(int x, int y, int w, int h, bool* ok = nullptr)
    {
        // The fill value marks pixels the read-back did not touch, which lets a test tell a
        // clipped row from one that was read as some colour.
        std::vector<uint32_t> px(size_t(w) * size_t(h), 0xdeadbeefu);
        ImageReference image(w, h, w * 4, kTexFormatRGBA32, px.data());
        // Reads from whatever target is currently set, so Target has to be called first when
        // another surface was bound in between.
        const bool r = device->ReadbackImage(image, x, y, w, h, 0, 0);
        if (ok)
            *ok = r;
        return px;
    }
    void TearDown() override
    {
        // The surfaces go after the device's last command buffer and before the device (which
        // does not keep them).
        FinishCommandBuffers();
        // The device can be null here when set-up did not get as far as making one; the handles
        // are then just dropped.
        if (device)
            for (RenderSurfaceHandle& rs : made)
                device->DestroyRenderSurface(rs);
        made.clear();
        Stop();
    }
    // Each entry is destroyed once in TearDown. A test that frees a surface itself has to take its
    // entry out first, or the surface would be destroyed twice.
    std::vector<RenderSurfaceHandle> made;
};

// With one sample the colour store action follows the setup. With four samples the colour resolves
// even when the setup says "don't care", since the resolved texture is what later reads use, and
// the multisampled depth is dropped at the end of the pass.
TEST_F(MetalPasses, AMultisampledSurfaceIsAlwaysResolvedAndItsDepthNeverStored)
{
    struct Case
    {
        int samples;
        uint8_t store;
        // Second row: one sample with "don't care" gives DontCare for colour but Store for depth,
        // because the setup's action was set for the colour attachment alone.
        MTLStoreAction color, depth;
    } cases[] = {{1, kStoreActionStore, MTLStoreActionStore, MTLStoreActionStore},
                 {1, kStoreActionDontCare, MTLStoreActionDontCare, MTLStoreActionStore},
                 {4, kStoreActionStore, MTLStoreActionMultisampleResolve, MTLStoreActionDontCare},
                 {4, kStoreActionDontCare, MTLStoreActionMultisampleResolve, MTLStoreActionDontCare}};
    for (const Case& c : cases)
    {
        BeginShellFrame();
        RenderSurfaceHandle color = Color(32, 32, c.samples);
        RenderSurfaceHandle depth = Depth(32, 32, c.samples);
        Target(color, depth, 0, kLoadActionLoad, c.store);
        // Opens the pass without a draw, so that there is an encoder whose descriptor can be
        // inspected.
        metal::PrepareRenderTargetIfNeeded();
        ASSERT_FALSE(Passes().empty());
        const MTLRenderPassDescriptor& pass = Passes().back()->passDescriptor();
        ASSERT_TRUE(pass.colorAttachments[0]);
        EXPECT_EQ(c.color, pass.colorAttachments[0]->storeAction) << "samples " << c.samples << " store " << int(c.store);
        ASSERT_TRUE(pass.depthAttachment);
        EXPECT_EQ(c.depth, pass.depthAttachment->storeAction) << "samples " << c.samples;
        if (c.samples > 1)
        {
            // For a multisampled surface `texture` is the four-sample image that is drawn into and
            // `secondTexture` is what the pass resolves to. Swapping the two would make the
            // attachment's resolve target wrong.
            const RenderSurfaceMetal* rs = static_cast<const RenderSurfaceMetal*>(color.object);
            EXPECT_EQ(rs->secondTexture.get(), pass.colorAttachments[0]->resolveTexture.get());
            EXPECT_EQ(4u, rs->texture->sampleCount());
        }
        EndShellFrame();
        EXPECT_EQ(0u, MetalLayerErrors().size());
    }
}

// A clear issued before the pass opens wins over either load action. Once the pass is open,
// setting the same surfaces again must not split it, whatever actions come with them.
TEST_F(MetalPasses, LoadActionsFollowTheSetupAndAClearAndOnlyTheSurfacesDecideWhetherTheTargetChanges)
{
    // One surface serves all four cases; the load action is read from a new pass each time because
    // every case runs in its own frame.
    RenderSurfaceHandle color = Color(16, 16);
    struct Case
    {
        uint8_t load;
        bool clear;
        MTLLoadAction expected;
    } cases[] = {{kLoadActionLoad, false, MTLLoadActionLoad},
                 {kLoadActionDontCare, false, MTLLoadActionDontCare},
                 {kLoadActionLoad, true, MTLLoadActionClear},
                 {kLoadActionDontCare, true, MTLLoadActionClear}};
    for (const Case& c : cases)
    {
        BeginShellFrame();
        Target(color, RenderSurfaceHandle(), 0, c.load);
        if (c.clear)
            device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        else
            metal::PrepareRenderTargetIfNeeded();
        // Exactly one pass also shows that beginning the frame opened none for the back buffer: a
        // pass starts with the first clear, draw or explicit prepare.
        ASSERT_EQ(1u, Passes().size());
        const MTLRenderPassColorAttachmentDescriptor& a = *Passes().back()->passDescriptor().colorAttachments[0];
        EXPECT_EQ(c.expected, a.loadAction) << "load " << int(c.load) << " clear " << c.clear;
        if (c.clear)
        {
            EXPECT_EQ(1.0, a.clearColor.green);
        }
        // The same surfaces with other actions: no new target, the pass stays open.
        Target(color, RenderSurfaceHandle(), 0, kLoadActionDontCare, kStoreActionDontCare);
        metal::PrepareRenderTargetIfNeeded();
        EXPECT_EQ(1u, Passes().size());
        // The count alone would not notice a pass that was closed and not yet replaced, so the
        // encoder is also checked to be still open.
        EXPECT_FALSE(Passes().back()->ended());
        EndShellFrame();
    }
}

// A clear inside an open pass draws a quad over the viewport: what lies outside it keeps its
// pixels, and the pass goes on (no new pass). A clear right after a target change clears through
// the pass's load actions.
TEST_F(MetalPasses, AClearInsideAPassClearsOnlyTheViewport)
{
    RenderSurfaceHandle color = Color(16, 8);
    RenderSurfaceHandle depth = Depth(16, 8);
    BeginShellFrame();
    Target(color, depth);
    // Comes straight after the target change, so it turns into the pass's load actions and covers
    // the whole surface: red, depth 1, stencil 0.
    device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    ASSERT_EQ(1u, Passes().size());
    EXPECT_EQ(MTLLoadActionClear, Passes()[0]->passDescriptor().colorAttachments[0]->loadAction);
    device->SetViewport(RectInt(0, 0, 8, 8));
    // Left half, columns 0-7: colour becomes green and depth 0.5. The stencil flag is absent, so
    // the stencil stays 0 there.
    device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 1, 0, 1), 0.5f, 0);
    device->SetViewport(RectInt(8, 0, 8, 8));
    // Right half, columns 8-15: the stencil becomes 7. The blue and the 0.25 passed along must
    // have no effect, as their flags are not set; if depth did become 0.25, the quad at 0.5 below
    // would fail on the right.
    device->Clear(kGfxClearStencil, ColorRGBAf(0, 0, 1, 1), 0.25f, 7);  // the colour and depth stay
    EXPECT_EQ(1u, Passes().size()) << "the clears go on in the open pass";
    // Depth and stencil as each clear asked, inside its own viewport only: a quad at depth 0.5
    // drawn where the depth is less passes only on the right (still 1); one drawn where the
    // stencil is 7 passes only on the right too.
    device->SetViewport(RectInt(0, 0, 16, 8));
    MetalDrawHelper quad(*device);
    GfxDepthState less;
    // Depth writes are off so that this probe leaves the depth values as the clears made them.
    less.depthWrite = 0;
    less.depthFunc = kFuncLess;
    device->SetDepthState(device->CreateDepthState(less));
    quad.SetShaders(0, 0, 1, 1);
    // On the left 0.5 < 0.5 fails and green stays; on the right 0.5 < 1 passes and the pixels turn
    // blue.
    quad.Draw();
    GfxDepthState always;
    always.depthWrite = 0;
    // The depth test lets everything through here, so the stencil comparison with reference 7
    // alone decides where the white quad lands.
    always.depthFunc = kFuncAlways;
    GfxStencilState equal;
    equal.stencilEnable = 1;
    equal.stencilFuncFront = equal.stencilFuncBack = kFuncEqual;
    device->SetDepthState(device->CreateDepthState(always));
    device->SetStencilState(device->CreateStencilState(equal), 7);
    // Clip y from -1 to 0 is rows 0-3 of the 8. The upper rows on the right keep the blue of the
    // first quad, so both probes can be read from one image.
    quad.SetQuad(-1, -1, 1, 0, 255, 255, 255);  // the bottom half only
    quad.SetShaders(1, 1, 1, 1);
    quad.Draw();
    EXPECT_EQ(1u, Passes().size());
    // Must come after the pass count above, because a read-back may need the open pass to end.
    // Pixels are indexed as row * 16 + column with row 0 at the bottom.
    const std::vector<uint32_t> px = ReadBack(0, 0, 16, 8);
    EXPECT_EQ(RGBA(0, 255, 0, 255), px[0]) << "colour and depth cleared inside the viewport";
    // Row 7, column 7: the top right corner of the first viewport, so the clear reached its far
    // edge as well as its origin.
    EXPECT_EQ(RGBA(0, 255, 0, 255), px[7 * 16 + 7]);
    EXPECT_EQ(RGBA(255, 255, 255, 255), px[8]) << "the stencil cleared inside the second viewport";
    EXPECT_EQ(RGBA(0, 0, 255, 255), px[7 * 16 + 15]) << "outside the first viewport: colour and depth kept";
    EndShellFrame();
    for (const std::string& e : MetalLayerErrors())
        ADD_FAILURE() << e;
}

TEST_F(MetalPasses, ALevelOfARenderTextureGetsTheLevelsViewport)
{
    // The mipmap flag gives the surface the levels below 0 that the cases attach.
    RenderSurfaceHandle color = Color(256, 128, 1, kRTFormatARGB32, kSurfaceMetalMipmap);
    struct Case
    {
        int mip;
        std::string viewport;
    } cases[] = {{0, "setViewport 0 0 256 128 0 1"}, {2, "setViewport 0 0 64 32 0 1"}, {7, "setViewport 0 0 2 1 0 1"}};
    for (const Case& c : cases)
    {
        BeginShellFrame();
        Target(color, RenderSurfaceHandle(), c.mip);
        metal::PrepareRenderTargetIfNeeded();
        // When the trace holds the expected command the string is compared with itself and passes.
        // Otherwise it is compared with the last traced command, or an empty string, so that the
        // failure message shows what was encoded instead.
        EXPECT_EQ(c.viewport, Count(Trace(), c.viewport) ? c.viewport : Trace().empty() ? "" : Trace().back()) << "mip " << c.mip;
        EXPECT_EQ(NSUInteger(c.mip), Passes().back()->passDescriptor().colorAttachments[0]->level);
        EndShellFrame();
    }
}

// A region that starts inside the surface but runs past its edge succeeds and fills just the part
// that exists; one that starts outside fails and writes nothing.
TEST_F(MetalPasses, ReadBackTakesRowsFromTheBottomAndClipsRegionsToTheSurface)
{
    MetalDrawHelper draw(*device);
    RenderSurfaceHandle color = Color(100, 100);
    BeginShellFrame();
    Target(color);
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // The edge is exact: (0.8 + 1) / 2 * 100 = 90.
    draw.SetQuad(-1, 0.8f, 1, 1, 0, 255, 0);  // clip y 0.8-1: the top ten rows, engine rows 90-99
    draw.SetShaders();
    draw.Draw();
    struct Case
    {
        int y, h;
        bool ok;
        int greenRows;  // image rows 0.. that are green (the rest red, or untouched past the clip)
        int writtenRows;
    } cases[] = {{90, 10, true, 10, 10}, {80, 10, true, 0, 10}, {85, 10, true, 5, 10}, {95, 10, true, 5, 5}, {100, 5, false, 0, 0}};
    for (const Case& c : cases)
    {
        bool ok = false;
        const std::vector<uint32_t> px = ReadBack(10, c.y, 4, c.h, &ok);
        EXPECT_EQ(c.ok, ok) << "rows from " << c.y;
        for (int row = 0; row < c.h; ++row)
        {
            // Image row 0 is the bottom row read (engine row y).
            const int engineRow = c.y + row;
            uint32_t expected = 0xdeadbeefu;
            if (row < c.writtenRows)
                expected = engineRow >= 90 ? RGBA(0, 255, 0, 255) : RGBA(255, 0, 0, 255);
            // The image is 4 pixels wide, so row * 4 is the first pixel of each row.
            EXPECT_EQ(expected, px[size_t(row) * 4]) << "rows from " << c.y << ", image row " << row;
        }
    }
    EndShellFrame();
}

// Half floats with four channels can be converted to four bytes and read; two-channel and integer
// targets are refused with a logged message, and the caller sees false.
TEST_F(MetalPasses, TargetsOfTwoChannelAndIntegerFormatsAreNotReadIntoFourBytePixels)
{
    struct Case
    {
        RenderTextureFormat format;
        bool readable;
    } cases[] = {{kRTFormatARGB32, true}, {kRTFormatARGBHalf, true}, {kRTFormatRGFloat, false}, {kRTFormatRGInt, false},
                 {kRTFormatARGBInt, false}};
    for (const Case& c : cases)
    {
        RenderSurfaceHandle color = Color(8, 8, 1, c.format);
        BeginShellFrame();
        Target(color);
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // Made after the clear and before the read, so it counts messages from the read-back
        // alone. A refusal has to log exactly one, and a readable format none.
        ScopedLogCapture capture;
        bool ok = false;
        ReadBack(0, 0, 2, 2, &ok);
        EXPECT_EQ(c.readable, ok) << "format " << c.format;
        EXPECT_EQ(c.readable ? 0u : 1u, capture.Count("cannot read back")) << "format " << c.format;
        EndShellFrame();
    }
}

// Taking a screenshot needs the back buffer's contents, so the pass open at that time ends. Later
// draws must continue on the same pixels in a new pass.
TEST_F(MetalPasses, APassDroppedByAScreenshotReopensWithItsPixelsAtTheNextDraw)
{
    MetalDrawHelper draw(*device);
    BeginShellFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // Clip x from -1 to 0 is columns 0-31 of the 64; the rest stays blue until the second quad.
    draw.SetQuad(-1, -1, 0, 1, 255, 0, 0);  // left half red
    draw.SetShaders();
    draw.Draw();
    std::vector<uint32_t> shot(4 * 4);
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 2, 2, reinterpret_cast<uint8_t*>(shot.data())));
    EXPECT_EQ(RGBA(255, 0, 0, 255), shot[0]);
    // 60 + 8 = 68 lies beyond the 64 pixels of a side. Unlike ReadbackImage, a screenshot is not
    // clipped but refused as a whole.
    EXPECT_FALSE(device->CaptureScreenshot(60, 60, 8, 8, reinterpret_cast<uint8_t*>(shot.data()))) << "past the back buffer";
    draw.SetQuad(0, -1, 1, 1, 0, 255, 0);  // right half green, in a reopened pass
    draw.SetShaders();
    draw.Draw();
    ASSERT_FALSE(Passes().empty());
    // With Clear or DontCare here the red half drawn before the screenshot would be lost.
    EXPECT_EQ(MTLLoadActionLoad, Passes().back()->passDescriptor().colorAttachments[0]->loadAction);
    // The encoder holds the green draw alone. A count of two would mean that the first pass had
    // never been closed.
    EXPECT_EQ(1u, Count(Passes().back()->Trace(), "drawIndexedPrimitives"));
    // A null destination is refused with false.
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, nullptr) == false);
    std::vector<uint32_t> all(64 * 64);
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, reinterpret_cast<uint8_t*>(all.data())));
    // Row 10, column 10 is in the left half drawn before the screenshot; column 50 of the same row
    // is in the right half drawn after it.
    EXPECT_EQ(RGBA(255, 0, 0, 255), all[10 * 64 + 10]);
    EXPECT_EQ(RGBA(0, 255, 0, 255), all[10 * 64 + 50]);
    EndShellFrame();
}

// The player draws its off-screen cameras after the shell started the display frame and
// before the device's frame begins (the back buffer made active in between): what they drew
// into a texture is there once the frame has begun.
TEST_F(MetalPasses, ATextureDrawnBeforeTheDevicesFrameBeginsKeepsItsPixels)
{
    MetalDrawHelper draw(*device);
    RenderSurfaceHandle color = Color(64, 64);
    // Starts the display frame directly instead of through BeginShellFrame, so that there is a
    // frame to draw in while the device still reports that it is not inside one.
    metal::StartFrame(&shell->color, &shell->depth);
    ASSERT_FALSE(device->IsInsideFrame());
    Target(color);
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // Clip y from 0 to 1 is rows 32-63 of the 64, which is why row 10 is expected red and row 50
    // green further down.
    draw.SetQuad(-1, 0, 1, 1, 0, 255, 0);  // the top half green
    draw.SetShaders();
    draw.Draw();
    // Switching to the back buffer ends the work on the texture before BeginFrame, the order this
    // test is about.
    Target(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
    device->BeginFrame();
    // BeginFrame has to join the display frame already started; a second start would raise this
    // count to 2.
    EXPECT_EQ(1, shell->frameStarts) << "the display frame the shell started";
    // Rebinds the texture with the load action, so the read-backs see what was drawn before the
    // frame began.
    Target(color);
    const std::vector<uint32_t> bottom = ReadBack(32, 10, 1, 1);
    const std::vector<uint32_t> top = ReadBack(32, 50, 1, 1);
    EXPECT_EQ(RGBA(255, 0, 0, 255), bottom[0]);
    EXPECT_EQ(RGBA(0, 255, 0, 255), top[0]);
    EndShellFrame();
}

// Without an open pass a grab must leave the command buffer as it was. With one, the region is
// copied as it is when the formats match and converted when they differ.
TEST_F(MetalPasses, AGrabWithoutAnOpenPassDoesNothingAndWithOneCopiesTheRegion)
{
    RenderSurfaceHandle target = Color(16, 16);
    BeginShellFrame();
    // There may be no command buffer yet, which counts as no encoders, both here and in the
    // comparison after the grab.
    const size_t before = metal::g_CurrentCommandBuffer ? metal::g_CurrentCommandBuffer->Encoders().size() : 0;
    device->GrabIntoRenderTexture(target, RenderSurfaceHandle(), 0, 0, 16, 16);
    EXPECT_EQ(before, metal::g_CurrentCommandBuffer ? metal::g_CurrentCommandBuffer->Encoders().size() : 0);
    device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 0, 1), 1.0f, 0);
    device->GrabIntoRenderTexture(target, RenderSurfaceHandle(), 0, 0, 16, 16);
    // Another format: read back and converted to the target's.
    RenderSurfaceHandle hdr = Color(16, 16, 1, kRTFormatARGBHalf);
    // The first copy may have ended the pass, and a grab without an open pass does nothing, so one
    // is opened again before the second grab.
    metal::PrepareRenderTargetIfNeeded();
    device->GrabIntoRenderTexture(hdr, RenderSurfaceHandle(), 0, 0, 16, 16);
    // getBytes reads the texture's memory directly and does not wait for pending commands, so the
    // frame with the copies has to end before the checks.
    EndShellFrame();
    const RenderSurfaceMetal* h = static_cast<const RenderSurfaceMetal*>(hdr.object);
    ASSERT_EQ(MTLPixelFormatRGBA16Float, h->texture->pixelFormat());
    uint16_t halves[4] = {};
    h->texture->getBytes(halves, 8, MTLRegionMake2D(3, 3, 1, 1), 0);
    // 0x3c00 is 1.0 as a half float, so yellow reads 1, 1, 0, 1 in the order red, green, blue,
    // alpha.
    EXPECT_EQ(0x3c00, halves[0]);
    EXPECT_EQ(0x3c00, halves[1]);
    EXPECT_EQ(0, halves[2]);
    EXPECT_EQ(0x3c00, halves[3]);
    const RenderSurfaceMetal* rs = static_cast<const RenderSurfaceMetal*>(target.object);
    ASSERT_TRUE(rs->texture);
    uint32_t px[4] = {};
    rs->texture->getBytes(px, 8, MTLRegionMake2D(0, 0, 2, 2), 0);
    ASSERT_EQ(MTLPixelFormatBGRA8Unorm, rs->texture->pixelFormat()) << "ARGB32 targets are BGRA, as the back buffer";
    // The bytes are blue 0, green 255, red 255, alpha 255, so the helper's "r" argument stands for
    // blue here.
    EXPECT_EQ(RGBA(0, 255, 255, 255), px[0]) << "yellow, blue first";
}

// --- textures ---------------------------------------------------------------------------------

using MetalTextures = MetalPasses;

// A pure lookup, so it runs without the fixture and its device. Where the upload format differs
// from the engine format the pixels are converted first: Metal has no 24-bit colour format, so
// RGB24 is widened to RGBA32.
TEST(MetalTextureFormats, EngineFormatsMapToMetalFormatsAndTheirUploadFormats)
{
    struct Case
    {
        TextureFormat format;
        bool sRGB;
        MTLPixelFormat metal;
        TextureFormat upload;
    } cases[] = {{kTexFormatRGB24, false, MTLPixelFormatRGBA8Unorm, kTexFormatRGBA32},
                 {kTexFormatRGB24, true, MTLPixelFormatRGBA8Unorm_sRGB, kTexFormatRGBA32},
                 {kTexFormatARGB32, false, MTLPixelFormatRGBA8Unorm, kTexFormatRGBA32},
                 {kTexFormatARGB4444, false, MTLPixelFormatABGR4Unorm, kTexFormatRGBA4444},
                 {kTexFormatBGRA32, true, MTLPixelFormatBGRA8Unorm_sRGB, kTexFormatBGRA32},
                 {kTexFormatRHalf, false, MTLPixelFormatR16Float, kTexFormatRHalf},
                 {kTexFormatRGB565, false, MTLPixelFormatB5G6R5Unorm, kTexFormatRGB565},
                 {kTexFormatPVRTC4RGBA, true, MTLPixelFormatPVRTC_RGBA_4BPP_sRGB, kTexFormatPVRTC4RGBA},
                 {kTexFormatETC2RGBA8, false, MTLPixelFormatEAC_RGBA8, kTexFormatETC2RGBA8},
                 {kTexFormatASTCRGBA6x6, true, MTLPixelFormatASTC_6x6_sRGB, kTexFormatASTCRGBA6x6}};
    for (const Case& c : cases)
    {
        // Starts as a format that no case expects, so a lookup that left the output unset would
        // fail.
        TextureFormat upload = kTexFormatAlpha8;
        EXPECT_EQ(c.metal, metal::PixelFormat(c.format, c.sRGB, &upload)) << "format " << c.format << " sRGB " << c.sRGB;
        EXPECT_EQ(c.upload, upload) << "format " << c.format;
    }
}

// The last column is the level count the texture ends up with, which can be smaller than the count
// passed in. The fixture is the same as for the pass tests under another suite name.
TEST_F(MetalTextures, UploadsConvertDropSmallLevelsAndGiveUndecodableFormatsOpaqueGrey)
{
    struct Case
    {
        const char* name;
        TextureDimension dim;
        TextureFormat format;
        int size, mips;
        TextureColorSpace space;
        MTLPixelFormat metal;
        // PVRTC4 at 64 keeps 64, 32, 16 and 8 and drops 4, 2 and 1, giving 4 levels; as a cube it
        // keeps 64, 32 and 16, giving 3. RGBA32 keeps all seven.
        int levels;
    } cases[] = {{"PVRTC4 64x64", kTexDim2D, kTexFormatPVRTC4RGBA, 64, 7, kTexColorSpaceLinear, MTLPixelFormatPVRTC_RGBA_4BPP, 4},
                 {"PVRTC4 cube 64", kTexDimCUBE, kTexFormatPVRTC4RGBA, 64, 7, kTexColorSpaceLinear, MTLPixelFormatPVRTC_RGBA_4BPP, 3},
                 {"RGBA32 64x64", kTexDim2D, kTexFormatRGBA32, 64, 7, kTexColorSpaceLinear, MTLPixelFormatRGBA8Unorm, 7},
                 {"DXT5 sRGB", kTexDim2D, kTexFormatDXT5, 8, 1, kTexColorSpaceSRGB, MTLPixelFormatRGBA8Unorm, 1},
                 {"RGB24", kTexDim2D, kTexFormatRGB24, 4, 1, kTexColorSpaceLinear, MTLPixelFormatRGBA8Unorm, 1}};
    for (const Case& c : cases)
    {
        const int faces = c.dim == kTexDimCUBE ? 6 : 1;
        // A full chain adds about a third to the first level, plus a little for the minimum block
        // sizes of the smallest levels, so twice the first level is enough for each face.
        const int faceSize = CalculateImageSize(c.size, c.size, c.format) * 2;  // all levels fit
        std::vector<uint8_t> data(size_t(faceSize) * size_t(faces), 0);
        // Three different values per pixel reveal swapped channels, and the expected alpha of 255
        // shows that the missing fourth channel is filled in as opaque.
        if (c.format == kTexFormatRGB24)
            for (size_t i = 0; i + 2 < data.size(); i += 3)
                data[i] = 10, data[i + 1] = 20, data[i + 2] = 30;
        const TextureID id = GfxDevice::CreateTextureID();
        ScopedLogCapture capture;  // the decompression warning
        if (c.dim == kTexDimCUBE)
            device->UploadTextureCube(id, data.data(), int(data.size()), faceSize, c.size, c.format, c.mips, 0, c.space);
        else
            device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), c.size, c.size, c.format, c.mips, 0, 0, c.space);
        MTLTexture* t = device->GetTextures().GetNativeTexture(id);
        ASSERT_NE(nullptr, t) << c.name;
        EXPECT_EQ(c.metal, t->pixelFormat()) << c.name;
        EXPECT_EQ(NSUInteger(c.levels), t->mipmapLevelCount()) << c.name;
        if (c.format == kTexFormatDXT5 || c.format == kTexFormatRGB24)
        {
            uint32_t px[4] = {};
            t->getBytes(px, 8, MTLRegionMake2D(0, 0, 2, 2), 0);
            // Pixel 3 is the second one of the second row, so a wrong row pitch in the conversion
            // shows as well. A DXT5 block of zeros would decode to transparent black; opaque grey
            // therefore shows the substitute colour.
            EXPECT_EQ(c.format == kTexFormatDXT5 ? RGBA(128, 128, 128, 255) : RGBA(10, 20, 30, 255), px[3]) << c.name;
        }
        device->DeleteTexture(id);
    }
    EXPECT_EQ(0u, MetalLayerErrors().size());
}

// A repeated upload reuses the native texture when nothing about its layout changed. Writing a
// different size or level count into the old one would address regions it does not have.
TEST_F(MetalTextures, AnExistingTextureIsKeptOnlyWhileSizeFormatAndLevelsMatch)
{
    const TextureID id = GfxDevice::CreateTextureID();
    // Large enough for the biggest case: 32 x 32 in RGBA32 takes 4096 of the 8192 bytes.
    std::vector<uint8_t> data(32 * 32 * 4 * 2, 255);
    auto upload = [&](int size, TextureFormat format, int mips) {
        device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), size, size, format, mips, 0, 0, kTexColorSpaceLinear);
        // Returns a reference and not a bare pointer, so the old texture stays alive during the
        // comparison. Were it freed, a new texture could get the same address and look like a
        // reused one.
        return Ref<MTLTexture>(device->GetTextures().GetNativeTexture(id));
    };
    const Ref<MTLTexture> first = upload(16, kTexFormatRGBA32, 1);
    EXPECT_EQ(first.get(), upload(16, kTexFormatRGBA32, 1).get()) << "same size, format and levels: the same texture";
    struct Case
    {
        int size;
        TextureFormat format;
        int mips;
    } cases[] = {{32, kTexFormatRGBA32, 1}, {16, kTexFormatRHalf, 1}, {16, kTexFormatRGBA32, 5}};
    for (const Case& c : cases)
    {
        // Goes back to the base first, because the previous case left the id with a different
        // texture.
        upload(16, kTexFormatRGBA32, 1);
        const Ref<MTLTexture> before(device->GetTextures().GetNativeTexture(id));
        const Ref<MTLTexture> after = upload(c.size, c.format, c.mips);
        EXPECT_NE(before.get(), after.get()) << "size " << c.size << " format " << c.format << " mips " << c.mips;
        EXPECT_EQ(NSUInteger(c.size), after->width());
        EXPECT_EQ(NSUInteger(c.mips), after->mipmapLevelCount());
    }
    EXPECT_EQ(0u, MetalLayerErrors().size()) << "no region outside a reused texture";
    device->DeleteTexture(id);
}

// A texture stores its sampling parameters, and GetSampler turns these into a sampler object, so
// two textures with equal parameters end up with the same object.
TEST_F(MetalTextures, SamplersAreSharedPerParametersAndAnisotropyStopsAtSixteen)
{
    std::vector<uint8_t> data(4 * 4 * 4, 255);
    const TextureID a = GfxDevice::CreateTextureID(), b = GfxDevice::CreateTextureID();
    for (TextureID id : {a, b})
        device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    device->SetTextureParams(a, kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 32, 0.0f, false, kTexColorSpaceLinear);
    device->SetTextureParams(b, kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 32, 0.0f, false, kTexColorSpaceLinear);
    TexturesMetal& t = device->GetTextures();
    MTLSamplerState* sa = t.GetSampler(TexturesMetal::Find(a)->sampler);
    EXPECT_EQ(sa, t.GetSampler(TexturesMetal::Find(b)->sampler));
    // Needed besides the equality above, which two null samplers would also satisfy.
    ASSERT_NE(nullptr, sa);
    // 32 was asked for; Metal accepts at most 16.
    EXPECT_EQ(16u, sa->maxAnisotropy);
    EXPECT_EQ(MTLSamplerMipFilterLinear, sa->mipFilter);
    EXPECT_EQ(MTLSamplerAddressModeRepeat, sa->sAddressMode);
    // Changes one of the two textures that shared a sampler. It must get another object, since
    // altering the shared one would change how the first texture is sampled.
    device->SetTextureParams(b, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
    MTLSamplerState* sb = t.GetSampler(TexturesMetal::Find(b)->sampler);
    EXPECT_NE(sa, sb);
    EXPECT_EQ(MTLSamplerMinMagFilterNearest, sb->minFilter);
    EXPECT_EQ(MTLSamplerAddressModeClampToEdge, sb->sAddressMode);
    device->DeleteTexture(a);
    device->DeleteTexture(b);
}

// The shadow sampling mode reaches the sampler: comparing depths samples with less-or-equal,
// raw depth without a comparison, and "no compare" keeps what the texture had.
TEST_F(MetalTextures, TheShadowSamplingModeGivesTheSamplersComparison)
{
    std::vector<uint8_t> data(4 * 4 * 4, 255);
    const TextureID id = GfxDevice::CreateTextureID();
    device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    TexturesMetal& t = device->GetTextures();
    struct Case
    {
        ShadowSamplingMode mode;
        MTLCompareFunction expected;
    } cases[] = {{kShadowSamplingCompareDepths, MTLCompareFunctionLessEqual},
                 {kShadowSamplingNoCompare, MTLCompareFunctionLessEqual},
                 {kShadowSamplingRawDepth, MTLCompareFunctionNever},
                 {kShadowSamplingNoCompare, MTLCompareFunctionNever}};
    for (const Case& c : cases)
    {
        // Filter, wrap and anisotropy stay the same throughout, so the comparison must be part of
        // what tells samplers apart; otherwise a sampler from an earlier case would come back.
        device->SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear, c.mode);
        MTLSamplerState* sampler = t.GetSampler(TexturesMetal::Find(id)->sampler);
        ASSERT_NE(nullptr, sampler);
        EXPECT_EQ(c.expected, sampler->compareFunction) << "mode " << c.mode;
    }
    device->DeleteTexture(id);
}

// The shell's surfaces over its own textures: a texture handed over without an id gets one and
// is found under it; a surface made a dummy again keeps nothing of what it was.
TEST_F(MetalPasses, TheShellsTexturesAreFoundUnderTheirIdsAndAReusedDummySurfaceStartsAfresh)
{
    RenderSurfaceHandle color = Color(8, 8);
    // Borrowed from `color`, which keeps it alive for the whole test and stands in as the shell's
    // texture.
    MTLTexture* texture = static_cast<RenderSurfaceMetal*>(color.object)->texture.get();
    ASSERT_NE(nullptr, texture);
    RenderSurfaceDesc desc;
    desc.width = 16;
    desc.height = 12;
    desc.samples = 4;
    // Passing null makes a new surface; passing an existing one, as further down, updates it in
    // place and returns the same pointer.
    RenderSurfaceMetal* external = metal::CreateUpdateRenderSurface(nullptr, true, kTexDimCUBE, TextureID(), MTLPixelFormatBGRA8Unorm,
                                                                    0, desc);
    ASSERT_NE(nullptr, external);
    // Listed at once, so an assertion that ends the test early still leaves the surface to
    // TearDown.
    made.push_back(RenderSurfaceHandle(external));
    EXPECT_EQ(4, external->samples);
    external->texture = Ref<MTLTexture>(texture);  // the shell keeps its texture in the surface
    // The surface was made with an invalid id, so this call has to create one and register the
    // texture under it.
    const TextureID id = metal::TextureIDFromSurface(external, texture);
    ASSERT_TRUE(id.IsValid());
    EXPECT_EQ(texture, device->GetTextures().GetNativeTexture(id)) << "a new id names the texture it was made for";
    EXPECT_EQ(TextureID(), metal::TextureIDFromSurface(nullptr, nullptr));

    desc.width = 5;
    desc.height = 3;
    desc.backBuffer = true;
    EXPECT_EQ(external, metal::CreateUpdateRenderSurface(external, false, kTexDim2D, TextureID(), MTLPixelFormatInvalid,
                                                         kSurfaceMetalDummy, desc));
    // The description still says 4 samples, so the 1 comes from the surface being a dummy, while
    // width, height and the back buffer flag are taken from the description.
    EXPECT_EQ(1, external->samples);
    EXPECT_EQ(kTexDim2D, external->dim);
    EXPECT_EQ(0, external->colorSurface);
    EXPECT_FALSE(external->textureID.IsValid());
    EXPECT_EQ(kSurfaceMetalDummy, external->flags);
    EXPECT_EQ(5, external->width);
    EXPECT_EQ(3, external->height);
    EXPECT_EQ(1, external->backBuffer);
    EXPECT_EQ(MTLPixelFormatInvalid, metal::PixelFormat(external));
    // The surface lets go of its reference; the texture itself lives on through `color`.
    EXPECT_EQ(nullptr, external->texture.get());
    // A pass on it attaches nothing of what it was.
    BeginShellFrame();
    Target(RenderSurfaceHandle(external));
    metal::PrepareRenderTargetIfNeeded();
    for (MTLRenderCommandEncoder* pass : Passes())
    {
        const Ref<MTLRenderPassColorAttachmentDescriptor>& a = pass->passDescriptor().colorAttachments[0];
        // A missing attachment is as good as one without the old texture, and the null test has to
        // come first because the descriptor is then not there to be read.
        EXPECT_TRUE(!a || a->texture.get() != texture);
    }
    EndShellFrame();
    ClearMetalLayerErrors();  // a pass without attachments is refused by the layer
    // The reset surface no longer knows the id made for it, so the registration has to be removed
    // by the id kept here.
    device->GetTextures().RemoveCreatedTexture(id);
    // A back buffer is the shell's, which the device's destroy passes over: it goes as the
    // shell lets go of its surfaces.
    made.pop_back();
    // The entry just taken off the list was this surface, the last one added, so TearDown will not
    // touch it again. The platform part is released first, while the object still exists, and then
    // the object itself.
    device->DestroyRenderSurfacePlatform(external);
    device->DeallocRenderSurface(external);
}

// The exported registrations: a placeholder of 4 x 4 under an id until its picture arrives (one
// texture for every id), and the shell's own texture under an id.
TEST_F(MetalTextures, PlaceholdersAndTheShellsTexturesAreRegisteredUnderTheirIds)
{
    const TextureID a = GfxDevice::CreateTextureID(), b = GfxDevice::CreateTextureID(), c = GfxDevice::CreateTextureID();
    Metal_RegisterDummyTexture2D(a);
    Metal_RegisterDummyTexture2D(b);
    MTLTexture* placeholder = device->GetTextures().GetNativeTexture(a);
    ASSERT_NE(nullptr, placeholder);
    // Both ids name one native texture, so what happens to one id must not disturb the other.
    EXPECT_EQ(placeholder, device->GetTextures().GetNativeTexture(b));
    EXPECT_EQ(4u, placeholder->width());
    EXPECT_EQ(4u, placeholder->height());
    EXPECT_EQ(MTLPixelFormatRGBA8Unorm, placeholder->pixelFormat());
    EXPECT_EQ(1u, placeholder->mipmapLevelCount());
    const TexturesMetal::MetalSampler& sampler = TexturesMetal::Find(a)->sampler;
    EXPECT_EQ(kTexFilterBilinear, sampler.filter);
    EXPECT_EQ(kTexWrapClamp, sampler.wrap);
    EXPECT_EQ(1, sampler.anisotropy);
    EXPECT_EQ(0, sampler.flags);
    // The first picture replaces the placeholder under the same id.
    std::vector<uint8_t> data(2 * 2 * 4, 200);
    device->UploadTexture2D(a, kTexDim2D, data.data(), int(data.size()), 2, 2, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    // The upload has to give this id a texture of its own. Writing into the placeholder would show
    // the picture under every id still waiting for one, which the check on `b` guards against.
    EXPECT_NE(placeholder, device->GetTextures().GetNativeTexture(a));
    EXPECT_EQ(placeholder, device->GetTextures().GetNativeTexture(b));

    // Registers an existing native texture under an id without an upload; the id then names that
    // very object and not a copy.
    Metal_UpdateNativeTexture(c, placeholder);
    EXPECT_EQ(placeholder, device->GetTextures().GetNativeTexture(c));
    for (TextureID id : {a, b, c})
        device->DeleteTexture(id);
}
}
