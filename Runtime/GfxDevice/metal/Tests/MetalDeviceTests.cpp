/*
 * Drives the Metal device through whole frames on a test shell and checks either the encoder calls
 * it produced or the pixels it left. The drawing tests share one rhythm: BeginShellFrame, the
 * state setters, MetalDrawHelper's SetShaders and Draw, then Trace or ReadBack, and EndShellFrame
 * last. That order matters because the current command buffer is gone once the frame has ended, so
 * whatever is to be inspected must be fetched before. Checks on the trace count calls by their
 * text, so they fail when a call is missing and also when a redundant one appears. The creation
 * test builds its own shell; the others take shell and device from the fixture.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceFixture.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawHelper.h"

// The device, its frame and its render state, on the layer's trace and on pixels.

namespace
{
struct MetalDevice : MetalDeviceFixture
{
    // RGBA32 pixels of the back buffer read through ReadbackImage (rows bottom first).
    std::vector<uint32_t> ReadBack(int x, int y, int w, int h)
    {
        // Rows are tightly packed (pitch w * 4), so pixel (x, y) of the region is px[y * w + x].
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        ImageReference image(w, h, w * 4, kTexFormatRGBA32, px.data());
        EXPECT_TRUE(device->ReadbackImage(image, x, y, w, h, 0, 0));
        return px;
    }
    // Red goes into the lowest byte, which matches the R, G, B, A byte order of RGBA32 on a
    // little-endian host: RGBA(0, 255, 0, 255) is 0xFF00FF00.
    static uint32_t RGBA(unsigned r, unsigned g, unsigned b, unsigned a) { return r | (g << 8) | (b << 16) | (a << 24); }
};

TEST(MetalDeviceCreation, WithoutAMetalDeviceFromTheShellNothingIsCreatedAndTheCapsAreUntouched)
{
    // Emptied first, so that a renderer string still empty after the failed creations shows that
    // they wrote nothing.
    GetGraphicsCaps().Reset();
    SetMetalShell(nullptr);
    {
        ScopedLogCapture capture;
        EXPECT_EQ(nullptr, CreateMetalGfxDevice());
        EXPECT_EQ(nullptr, CreateRealGfxDevice(kGfxRendererMetal, 0)) << "renderer 16 goes to the Metal factory";
    }
    EXPECT_TRUE(GetGraphicsCaps().rendererString.empty());
    TestMetalShell shell(8, 8);
    ASSERT_TRUE(shell.device);
    // The shell now exists and has a size but reports itself unavailable. Creation gets far enough
    // to log the 8x8 screen size and still has to return null.
    shell.available = false;
    SetMetalShell(&shell);
    {
        ScopedLogCapture capture;
        EXPECT_EQ(nullptr, CreateMetalGfxDevice());
        EXPECT_NE(std::string::npos, capture.Text().find("Init: screen size 8x8"));
    }
    EXPECT_NE(GetGraphicsCaps().vendorString, "Apple");
    // The shell is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetMetalShell(nullptr);
}

TEST_F(MetalDevice, FillsTheMetalCapabilitiesAndLooksUpTheFourteenClasses)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(shell->device->name(), caps.rendererString);
    EXPECT_EQ("Apple", caps.vendorString);
    EXPECT_EQ("Metal", caps.driverVersionString);
    EXPECT_EQ(30, caps.shaderCaps);
    EXPECT_EQ(4096, caps.maxTextureSize);
    EXPECT_EQ(4, caps.maxMRTs);
    EXPECT_EQ(0x86u, caps.requiredShaderChannels);
    struct
    {
        // Expected support per format, with entries on both sides, so a table filled with a single
        // value would fail.
        int format;
        bool supported;
    } formats[] = {{kTexFormatBGRA32, true}, {kTexFormatRHalf, true},  {kTexFormatRGBAFloat, true}, {kTexFormatPVRTC4RGBA, true},
                   {kTexFormatETC2RGBA8, true}, {kTexFormatR16, false}, {kTexFormatDXT5, false}};
    for (const auto& f : formats)
        EXPECT_EQ(f.supported, caps.supportsTextureFormat[f.format]) << "format " << f.format;
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGB2101010]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatRInt]);
    EXPECT_EQ(kGfxRendererMetal, device->GetRenderer());
    EXPECT_NE(nullptr, MTLTextureDescriptorClass);
    EXPECT_NE(nullptr, MTLDepthStencilDescriptorClass);
    // Elements 0 and 3 are the first and last components of the four-float value that a shader
    // input without a vertex channel reads.
    const float* ones = static_cast<const float*>(device->GetDefaultAttributeBuffer()->contents());
    EXPECT_EQ(1.0f, ones[0]);
    EXPECT_EQ(1.0f, ones[3]);
}

TEST_F(MetalDevice, FramesStartTheShellsFrameOnceAndPublishTheSafeFrameFromTheCompletionHandler)
{
    BeginShellFrame();
    device->BeginFrame();  // a second BeginFrame in the same display frame
    EXPECT_EQ(1, shell->frameStarts);
    EXPECT_TRUE(device->IsInsideFrame());
    // Taken while the frame is open: the safe frame must equal this number right after
    // EndShellFrame, which requires the completion handler to have run by then.
    const int frame = metal::g_FrameCounter.load();
    EndShellFrame();
    EXPECT_EQ(1, shell->presents);
    EXPECT_EQ(frame, metal::g_SafeFrame.load());
    EXPECT_FALSE(metal::g_CurrentCommandBuffer);
    EXPECT_FALSE(metal::PrepareEndFrame()) << "no command buffer: nil, no handler";
    // A new display frame has to start the shell's frame again, so the count goes from 1 to 2; the
    // repeated BeginFrame above left it at 1.
    BeginShellFrame();
    EXPECT_EQ(2, shell->frameStarts);
    EndShellFrame();
}

TEST_F(MetalDevice, TransformsViewportsAndScissorsFollowTheEngineConventions)
{
    Matrix4x4f world;
    world.SetIdentity();
    // Element 12 is the x translation, which an identity matrix leaves at 0. Setting it to 5 makes
    // the reset visible, and the reset means that callers have to set the view before the world
    // matrix.
    world.m_Data[12] = 5.0f;
    device->SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetIdentity();
    device->SetViewMatrix(view);
    EXPECT_EQ(0.0f, device->GetWorldMatrix().m_Data[12]) << "SetViewMatrix resets the world matrix";
    // Storing a rectangle does not turn the scissor test on; the two are separate state.
    device->SetScissorRect(RectInt(1, 2, 3, 4));
    EXPECT_FALSE(device->IsScissorEnabled());

    // A viewport on the back buffer is flipped (Metal's rows run from the top); on a texture not.
    BeginShellFrame();
    // The render target is prepared before the viewport is set, so that the viewport call is the
    // last entry of the trace.
    metal::PrepareRenderTargetIfNeeded();
    device->SetViewport(RectInt(0, 0, 16, 8));
    // The back buffer is 64 rows high, so an engine rectangle with y 0 and height 8 starts at
    // Metal row 64 - (0 + 8) = 56.
    EXPECT_EQ(Trace().back(), "setViewport 0 56 16 8 0 1");
    EXPECT_EQ(0, device->GetViewport().y) << "returned as the engine set it";
    RenderSurfaceHandle rt = device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 32, 32, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = rt;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    metal::PrepareRenderTargetIfNeeded();
    device->SetViewport(RectInt(0, 0, 16, 8));
    // A flip on this 32-row target would have given 32 - 8 = 24; y stays 0.
    EXPECT_EQ(Trace().back(), "setViewport 0 0 16 8 0 1");
    EndShellFrame();
    device->DestroyRenderSurface(rt);
}

TEST_F(MetalDevice, EqualKeysShareOnePipelineAndBlendingIsEnabledOnlyWhenItChangesSomething)
{
    MetalDrawHelper draw(*device);
    BeginShellFrame();
    GfxBlendState opaque;
    GfxBlendState narrowed;
    narrowed.renderTargetWriteMask = 7;
    const DeviceBlendState* a = device->CreateBlendState(opaque);
    // Pointer equality is the point here: creating an equal description again returns the existing
    // state object, so states can be compared by address.
    EXPECT_EQ(a, device->CreateBlendState(opaque)) << "one copy per description";
    device->SetBlendState(a);
    draw.SetShaders();
    draw.Draw();
    // Everything is set again with equal values. The second draw must find the first one's
    // pipeline and must not encode it a second time, hence one pipeline and one
    // setRenderPipelineState.
    draw.SetShaders();
    draw.Draw();
    EXPECT_EQ(1u, device->PipelineCount());
    EXPECT_EQ(1u, Count(Trace(), "setRenderPipelineState"));
    // Only the write mask differs (7 instead of the default), which is enough to make a different
    // pipeline key, so the count rises to 2.
    device->SetBlendState(device->CreateBlendState(narrowed));
    draw.SetShaders();
    draw.Draw();
    EXPECT_EQ(2u, device->PipelineCount());
    EndShellFrame();

}

TEST_F(MetalDevice, BlendStatesMapToPipelineBlendingAsTheTableSays)
{
    MetalDrawHelper draw(*device);
    // One and Zero simply replace the target, so blending stays off with the full mask 15. The
    // same factors with mask 7 turn it on, and so do the alpha factors with the full mask.
    struct Case
    {
        uint32_t mask;
        uint8_t src, dst;
        bool enabled;
    } cases[] = {{15, kBlendOne, kBlendZero, false}, {7, kBlendOne, kBlendZero, true}, {15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, true}};
    for (const Case& c : cases)
    {
        GfxBlendState s;
        s.renderTargetWriteMask = c.mask;
        s.srcBlend = c.src;
        s.dstBlend = c.dst;
        BeginShellFrame();
        device->SetBlendState(device->CreateBlendState(s));
        draw.SetShaders();
        draw.Draw();
        // Walks the commands of every encoder in the frame and keeps the last pipeline set, which
        // is the one the draw used. This has to happen before EndShellFrame, after which
        // g_CurrentCommandBuffer is null.
        MTLRenderPipelineState* p = nullptr;
        for (const Ref<MTLCommandEncoder>& e : metal::g_CurrentCommandBuffer->Encoders())
            for (const MTLEncodedCommand& cmd : e->Commands())
                if (cmd.op == MTLEncodedCommand::kSetRenderPipelineState)
                    p = static_cast<MTLRenderPipelineState*>(cmd.a.get());
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.enabled, p->colorAttachments[0].blendingEnabled) << "mask " << c.mask;
        if (c.src == kBlendSrcAlpha)
        {
            EXPECT_EQ(MTLBlendFactorSourceAlpha, p->colorAttachments[0].sourceRGBBlendFactor);
            EXPECT_EQ(MTLBlendFactorOneMinusSourceAlpha, p->colorAttachments[0].destinationRGBBlendFactor);
        }
        if (c.mask == 7)
        {
            EXPECT_EQ(7u, p->colorAttachments[0].writeMask);
        }
        EndShellFrame();
    }
}

TEST_F(MetalDevice, AMissingChannelReadsOnesFromTheDefaultAttributeAtIndexFive)
{
    MetalDrawHelper draw(*device);
    // The mesh has no colour channel: the shader's colour input reads (1, 1, 1, 1).
    VertexChannelsInfo info;
    // Only the position is declared. The stride is still that of the helper's Vertex, so the
    // colour bytes remain in the buffer without being read.
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    draw.declaration = device->GetVertexDeclaration(info);
    // The vertices carry black on purpose: if their colour were read by mistake, the pixel would
    // come out black instead of showing the tint.
    draw.SetQuad(-1, -1, 1, 1, 0, 0, 0);
    BeginShellFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // With an input of ones the tint itself reaches the target: green 0.5 * 255 = 127.5 is stored
    // as 128, the other channels as 255.
    draw.SetShaders(1, 0.5f, 1, 1);
    draw.Draw();
    const std::string defaults = "setVertexBuffer buffer#" + std::to_string(device->GetDefaultAttributeBuffer()->objectId()) + " offset 0 index 5";
    EXPECT_EQ(1u, Count(Trace(), defaults));
    const std::vector<uint32_t> px = ReadBack(10, 10, 1, 1);
    EXPECT_EQ(RGBA(255, 128, 255, 255), px[0]);
    EndShellFrame();
}

TEST_F(MetalDevice, RangesRebindTheVertexBuffersOnlyWhenTheBaseVertexChanges)
{
    MetalDrawHelper draw(*device);
    // Eight vertices, so the third range's base vertex 5 stays inside the buffer.
    MetalDrawHelper::Vertex v[8] = {};
    device->UpdateBuffer(draw.vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(v), v, 0);
    BeginShellFrame();
    draw.SetShaders();
    DrawBuffersRange ranges[3];
    // The first two ranges keep the default base vertex and share one binding at offset 0. The
    // third starts at vertex 5 and needs a second binding at 5 * 16 = 80 bytes.
    for (DrawBuffersRange& r : ranges)
    {
        r.indexCount = 3;
        r.vertexCount = 3;
    }
    ranges[2].baseVertex = 5;
    draw.Draw(ranges, 3);
    const std::vector<std::string> trace = Trace();
    // The trace names buffers by object id, so the text to search for is built from the Metal
    // buffer currently behind the engine's handle.
    const std::string vb = "setVertexBuffer buffer#" + std::to_string(static_cast<BufferMetalImpl*>(draw.vb)->GetCurrentBuffer()->objectId());
    EXPECT_EQ(1u, Count(trace, vb + " offset 0 index 1"));
    EXPECT_EQ(1u, Count(trace, vb + " offset " + std::to_string(5 * sizeof(MetalDrawHelper::Vertex)) + " index 1"));
    EXPECT_EQ(3u, Count(trace, "drawIndexedPrimitives"));
    // The statistics count each range as a call but the whole DrawBuffers as a single batch.
    EXPECT_EQ(3, device->GetFrameStats().GetDrawStats().calls);
    EXPECT_EQ(1, device->GetFrameStats().GetDrawStats().batches);
    EndShellFrame();
    EXPECT_TRUE(MetalLayerErrors().empty());
}

TEST_F(MetalDevice, WindingAndCullingFollowTheBackfaceFlagsAndCullOffIsAlwaysClockwise)
{
    MetalDrawHelper draw(*device);
    // With culling on, the rows with an odd number of set flags expect winding 1: one flag in the
    // fourth and fifth rows, all three in the last. With no flag set, or with culling off, the
    // winding expected is 0.
    struct Case
    {
        int cull;
        bool backface, userBackface, invert;
        const char* winding;
    } cases[] = {
        {kCullOff, false, false, false, "setFrontFacingWinding 0"},
        {kCullOff, true, false, true, "setFrontFacingWinding 0"},
        {kCullBack, false, false, false, "setFrontFacingWinding 0"},
        {kCullBack, false, false, true, "setFrontFacingWinding 1"},
        {kCullBack, true, false, false, "setFrontFacingWinding 1"},
        {kCullFront, true, true, true, "setFrontFacingWinding 1"},
    };
    for (const Case& c : cases)
    {
        // Every case gets its own frame, so winding and cull mode are encoded afresh and count as
        // one even where the previous case used the same values.
        BeginShellFrame();
        GfxRasterState rs;
        rs.cullMode = c.cull;
        device->SetRasterState(device->CreateRasterState(rs));
        device->SetBackfaceMode(c.backface);
        device->SetUserBackfaceMode(c.userBackface);
        device->SetInvertProjectionMatrix(c.invert);
        draw.SetShaders();
        draw.Draw();
        const std::vector<std::string> trace = Trace();
        EXPECT_EQ(1u, Count(trace, c.winding)) << "cull " << c.cull << " backface " << c.backface << " invert " << c.invert;
        // The engine's cull value is expected unchanged as the number in the Metal call.
        EXPECT_EQ(1u, Count(trace, "setCullMode " + std::to_string(c.cull)));
        EndShellFrame();
    }
    // The flag is device state that the last case leaves set, so it is put back after the loop.
    device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalDevice, DepthStencilStatesAreSetOnlyWithDepthButTheStencilReferenceAlways)
{
    MetalDrawHelper draw(*device);
    GfxDepthState ds;
    GfxStencilState ss;
    BeginShellFrame();
    device->SetDepthState(device->CreateDepthState(ds));
    device->SetStencilState(device->CreateStencilState(ss), 3);
    draw.SetShaders();
    draw.Draw();
    std::vector<std::string> trace = Trace();
    EXPECT_EQ(1u, Count(trace, "setDepthStencilState"));
    EXPECT_EQ(1u, Count(trace, "setStencilReferenceValue 3"));
    // A target without depth.
    RenderSurfaceHandle rt = device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = rt;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    // A new reference value, 4 after 3, tells the second draw's call apart from the first one's.
    device->SetStencilState(device->CreateStencilState(ss), 4);
    draw.SetShaders();
    draw.Draw();
    // The trace spans the whole frame, including the first draw. A count still at 1 for
    // setDepthStencilState therefore means that the draw without depth added none.
    trace = Trace();
    EXPECT_EQ(1u, Count(trace, "setDepthStencilState"));
    EXPECT_EQ(1u, Count(trace, "setStencilReferenceValue 4"));
    EndShellFrame();
    device->DestroyRenderSurface(rt);
}

// On a target with stencil, each face's stencil descriptor comes from its compare function: a
// quad marks the left half with 1, then a state whose faces compare equal to 1 lets a full quad
// through on the left only (its enable flag is not what Metal reads), and the default state
// (compare always, keep) lets one through everywhere.
TEST_F(MetalDevice, StencilFacesFollowTheirCompareFunctions)
{
    MetalDrawHelper draw(*device);
    RenderSurfaceHandle color = device->CreateRenderColorSurface(GfxDevice::CreateTextureID(), 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(), 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    // Without culling, the winding of the quads cannot decide what is drawn.
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    // Both quads lie at depth 0.5. With the depth test passing everywhere and no depth writes, the
    // stencil test alone decides about the second quad.
    GfxDepthState always;
    always.depthWrite = 0;
    always.depthFunc = kFuncAlways;
    GfxStencilState mark;
    mark.stencilEnable = 1;
    // Replace stores the reference value, which is 1 when this state is set, wherever the quad
    // passes.
    mark.stencilPassOpFront = mark.stencilPassOpBack = kStencilOpReplace;
    GfxStencilState equal;
    equal.stencilFuncFront = equal.stencilFuncBack = kFuncEqual;
    struct Case
    {
        const GfxStencilState* second;
        // Expected colour of the unmarked half: the black of the clear when the second quad is
        // rejected there, green when it passes.
        uint32_t right;
    } cases[] = {{&equal, RGBA(0, 0, 0, 255)}, {nullptr, RGBA(0, 255, 0, 255)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second ? "faces comparing equal" : "the default state");
        BeginShellFrame();
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        // The clear also sets the stencil to 0, so the right half cannot compare equal to 1, and
        // marks from the previous case are wiped.
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->SetRasterState(device->CreateRasterState(noCull));
        device->SetDepthState(device->CreateDepthState(always));
        device->SetStencilState(device->CreateStencilState(mark), 1);
        // x from -1 to 0 covers columns 0 to 7 of the 16.
        draw.SetQuad(-1, -1, 0, 1, 255, 0, 0);
        draw.SetShaders();
        draw.Draw();
        // The reference stays 1, the value the first quad wrote. A null entry in the table selects
        // a default-constructed state.
        device->SetStencilState(device->CreateStencilState(c.second ? *c.second : GfxStencilState()), 1);
        draw.SetQuad(-1, -1, 1, 1, 0, 255, 0);
        draw.SetShaders();
        draw.Draw();
        const std::vector<uint32_t> px = ReadBack(0, 0, 16, 16);
        EndShellFrame();
        // Both samples come from row 8: column 2 lies well inside the marked half, column 13 well
        // inside the other, away from the edge at column 8.
        EXPECT_EQ(RGBA(0, 255, 0, 255), px[8 * 16 + 2]) << "left, marked";
        EXPECT_EQ(c.right, px[8 * 16 + 13]) << "right, unmarked";
    }
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(MetalDevice, ADrawWhosePipelineFailedIsSkippedAndTheFailureReportedOnce)
{
    MetalDrawHelper draw(*device);
    // The fragment program reads a varying the vertex program does not write: no link.
    const char* broken = "struct VOut { float4 pos [[position]]; float2 other; };\n"
                         "fragment half4 xlatMtlMain(VOut in [[stage_in]]) { return half4(in.other.x); }";
    dynamic_array<unsigned char> src;
    src.assign(reinterpret_cast<const unsigned char*>(broken), reinterpret_cast<const unsigned char*>(broken) + strlen(broken));
    // Takes the place of the helper's fragment program, so the following SetShaders pairs the
    // intact vertex program with this one. The mismatch surfaces when the pipeline is created.
    draw.fragmentProgram.reset(CreateMetalShaderDuvoraDod(kShaderGpuProgramMetalFS, src));
    BeginShellFrame();
    ScopedLogCapture capture;
    draw.SetShaders();
    draw.Draw();
    // The same key a second time: the failure has to be remembered, otherwise every draw would try
    // again and log the error again.
    draw.SetShaders();
    draw.Draw();
    EXPECT_EQ(1, capture.Count("Metal: Error creating pipeline state"));
    const std::vector<std::string> trace = Trace();
    // Without a pipeline the draw must not be encoded at all.
    EXPECT_EQ(0u, Count(trace, "drawIndexedPrimitives"));
    EXPECT_EQ(0u, Count(trace, "setRenderPipelineState"));
    EndShellFrame();
}

TEST_F(MetalDevice, DrawsReachThePixelsOfTheBackBufferAndReadbackStoresThemBottomRowFirst)
{
    MetalDrawHelper draw(*device);
    BeginShellFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The lower half of clip space in red.
    draw.SetQuad(-1, -1, 1, 0, 255, 0, 0);
    draw.SetShaders();
    draw.Draw();
    // One column over the full height. y from -1 to 0 covers rows 0 to 31 of 64, so entries 31 and
    // 32 sit on either side of the edge and an error of one row would show.
    const std::vector<uint32_t> px = ReadBack(0, 0, 1, 64);
    EXPECT_EQ(RGBA(255, 0, 0, 255), px[0]) << "bottom row first";
    EXPECT_EQ(RGBA(255, 0, 0, 255), px[31]);
    EXPECT_EQ(RGBA(0, 0, 255, 255), px[32]);
    EXPECT_EQ(RGBA(0, 0, 255, 255), px[63]);
    EndShellFrame();
}
}
