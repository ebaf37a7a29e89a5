/*
 * Checks how bytes reach the GPU: through vertex buffers that hold up to four copies, through the
 * constant ring's 256-byte aligned blocks, and through shader programs that write parameters into
 * those blocks. The buffer tests set metal::g_FrameCounter and metal::g_SafeFrame by hand to play
 * frames the GPU has or has not finished, and put both back to 0 at the end. The program tests
 * cover the choice of stage, failed sources, and values that land at, or fall outside, their
 * declared offsets.
 */
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceFixture.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawHelper.h"

// Buffers, the constant ring and the programs' constant writes.

namespace
{
struct MetalBuffers : MetalDeviceFixture
{
};

TEST_F(MetalBuffers, StaticBuffersGetNewMetalBuffersWhileDynamicOnesCopyIntoAllFour)
{
    const uint8_t data[32] = {1, 2, 3};
    BufferMetalImpl* b = static_cast<BufferMetalImpl*>(device->CreateVertexBuffer());
    device->UpdateBuffer(b, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 32, data, 0);
    MTLBuffer* first = b->GetCurrentBuffer();
    device->UpdateBuffer(b, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 32, data, 0);
    EXPECT_NE(first, b->GetCurrentBuffer());
    // Immutable contents live in slot 0 alone; the other three slots are filled only by a dynamic
    // update.
    EXPECT_FALSE(b->GetSlot(1).buffer);

    device->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, data, 0);
    MTLBuffer* slots[4];
    for (int i = 0; i < 4; ++i)
        slots[i] = b->GetSlot(i).buffer.get();
    const uint8_t other[32] = {9, 9, 9};
    // An update of the same size, with no frame in flight using the buffer, writes into the four
    // existing buffers. Each slot gets the new bytes, so it does not matter which one is current
    // at the next draw.
    device->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, other, 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(slots[i], b->GetSlot(i).buffer.get()) << "slot " << i;
        EXPECT_EQ(9, static_cast<uint8_t*>(b->GetSlot(i).buffer->contents())[0]);
    }
    device->UpdateBuffer(b, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 32, data, 0);
    EXPECT_FALSE(b->GetSlot(3).buffer) << "back to static releases slots 1 to 3";
    device->DeleteBuffer(b);
}

TEST_F(MetalBuffers, DynamicWritesStayInOneSlotPerFrameAndKeepContentsTheGPUMayStillRead)
{
    BufferMetalImpl* b = static_cast<BufferMetalImpl*>(device->CreateVertexBuffer());
    std::vector<uint8_t> data(64, 7);
    device->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, data.data(), 0);
    // Frame 10 is being recorded and the GPU has finished none, so what is written in frame 10
    // counts as still in use until the safe frame reaches 10.
    metal::g_FrameCounter = 10;
    metal::g_SafeFrame = 0;
    uint8_t* p1 = static_cast<uint8_t*>(device->BeginBufferWrite(b, 0, 16));
    device->EndBufferWrite(b, 16);
    const int slot = b->GetCurrentIndex();
    uint8_t* p2 = static_cast<uint8_t*>(device->BeginBufferWrite(b, 16, 16));
    device->EndBufferWrite(b, 16);
    EXPECT_EQ(slot, b->GetCurrentIndex());
    // The second write of a frame must stay in the slot of the first: moving on would leave bytes
    // 0 to 15 behind in another buffer.
    EXPECT_EQ(p1 + 16, p2);
    p1[0] = 42;
    // The next frame moves on; four frames later the ring is back at this slot, and the GPU
    // has not finished frame 10: the slot is replaced by a copy that keeps byte 0.
    for (int f = 11; f <= 14; ++f)
    {
        metal::g_FrameCounter = f;
        // These writes cover bytes 32 to 47 only, so the 42 found at byte 0 below can have come
        // only from the copy of the old contents.
        device->BeginBufferWrite(b, 32, 16);
        device->EndBufferWrite(b, 16);
    }
    EXPECT_EQ(slot, b->GetCurrentIndex());
    EXPECT_NE(p1, static_cast<uint8_t*>(b->GetCurrentBuffer()->contents()));
    EXPECT_EQ(42, static_cast<uint8_t*>(b->GetCurrentBuffer()->contents())[0]);
    // Past the buffer's end: refused.
    ScopedLogCapture capture;
    // 60 + 16 is 76, past the 64 bytes; the caller gets null and must not write or end the write.
    EXPECT_EQ(nullptr, device->BeginBufferWrite(b, 60, 16));
    EXPECT_EQ(1, capture.Count("past the buffer"));
    device->DeleteBuffer(b);
    // The counters are globals that outlive this test's device, so they are put back for the tests
    // that follow.
    metal::g_FrameCounter = 0;
    metal::g_SafeFrame = 0;
}

// A dynamic mesh updated while a frame that draws it is still to run on the GPU: the draw keeps
// the bytes it was recorded with, the update lands in a new buffer for the draws after it.
TEST_F(MetalBuffers, UpdatingADynamicBufferAFrameInFlightDrawsFromLeavesThatFramesBytes)
{
    BufferMetalImpl* b = static_cast<BufferMetalImpl*>(device->CreateVertexBuffer());
    const std::vector<uint8_t> before(32, 1), after(32, 2);
    device->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, before.data(), 0);
    metal::g_FrameCounter = 10;
    metal::g_SafeFrame = 9;
    // Asking for the buffer on behalf of frame 10 ties it to that frame, which is later than the
    // safe frame 9, so the next update may not write into it. The strong handle keeps the old
    // buffer readable after the object has moved on to another.
    Ref<MTLBuffer> drawn(b->BufferForDraw(10));
    device->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, after.data(), 0);
    EXPECT_EQ(1, static_cast<uint8_t*>(drawn->contents())[0]) << "the recorded draw reads what it was given";
    EXPECT_NE(drawn.get(), b->GetCurrentBuffer());
    EXPECT_EQ(2, static_cast<uint8_t*>(b->GetCurrentBuffer()->contents())[0]);
    // Once frame 10 has completed, updates copy into the same buffers again.
    metal::g_SafeFrame = 10;
    // The safe frame has now reached 10, the last frame that drew from the buffer, so an update in
    // place can no longer change what a draw reads.
    MTLBuffer* current = b->GetCurrentBuffer();
    device->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, before.data(), 0);
    EXPECT_EQ(current, b->GetCurrentBuffer());
    EXPECT_EQ(1, static_cast<uint8_t*>(current->contents())[0]);
    device->DeleteBuffer(b);
    metal::g_FrameCounter = 0;
    metal::g_SafeFrame = 0;
}

TEST_F(MetalBuffers, ConstantBlocksAre256AlignedPerStageAndABlockPastTheBufferStartsANewOne)
{
    ConstantBuffersMetal& cb = device->GetConstantBuffers();
    cb.NewFrame();
    cb.BeginAllocConstants();
    EXPECT_TRUE(cb.AllocConstantSpace(kShaderVertex, 100));
    EXPECT_TRUE(cb.AllocConstantSpace(kShaderFragment, 20));
    cb.EndAllocConstants();
    // Each stage's size is rounded up to 256: the vertex stage's 100 bytes take 0 to 255, the
    // fragment stage's 20 bytes start at 256, and the whole block is 512.
    EXPECT_EQ(0, cb.GetStageOffset(kShaderVertex));
    EXPECT_EQ(256, cb.GetStageOffset(kShaderFragment));
    EXPECT_EQ(512, cb.GetBlockSize());

    // Fill the buffer almost to its end, then ask for one block more.
    MTLBuffer* first = cb.GetCurrentBuffer();
    cb.BeginAllocConstants();
    // With 512 bytes already taken, this block leaves at most 512 at the end, so it still fits but
    // the 2048 asked for next cannot.
    cb.AllocConstantSpace(kShaderVertex, ConstantBuffersMetal::kBufferSize - 1024);
    cb.EndAllocConstants();
    EXPECT_EQ(first, cb.GetCurrentBuffer());
    cb.BeginAllocConstants();
    cb.AllocConstantSpace(kShaderVertex, 2048);
    cb.EndAllocConstants();
    EXPECT_EQ(0, cb.GetBlockOffset());
    EXPECT_NE(first, cb.GetCurrentBuffer());

    ScopedLogCapture capture;
    cb.BeginAllocConstants();
    // A request larger than a whole buffer would not fit in a new one either, so it is refused
    // instead of starting another.
    EXPECT_FALSE(cb.AllocConstantSpace(kShaderVertex, ConstantBuffersMetal::kBufferSize + 1));
    EXPECT_EQ(1, capture.Count("do not fit"));
}

TEST_F(MetalBuffers, TheNextDrawStartsFromACopyOfThePreviousBlock)
{
    ConstantBuffersMetal& cb = device->GetConstantBuffers();
    cb.NewFrame();
    cb.BeginAllocConstants();
    cb.AllocConstantSpace(kShaderVertex, 64);
    cb.EndAllocConstants();
    cb.StageBlock(kShaderVertex)[5] = 77;
    const int offset = cb.GetBlockOffset();
    cb.CopyPreviousBlockForNewDrawCall();
    // The 64 bytes were rounded up to 256, which is how far the next block lies from this one.
    EXPECT_EQ(offset + 256, cb.GetBlockOffset());
    // StageBlock now points into the new block, so the 77 was carried over. A draw that changes
    // one constant can therefore rely on the others keeping their values.
    EXPECT_EQ(77, cb.StageBlock(kShaderVertex)[5]);
}

TEST(MetalConstantWrites, ValuesAreConvertedToTheDeclaredTypes)
{
    unsigned char block[64];
    // Fractions are cut towards zero and bytes are stored lowest first: -3.7 as a short is -3,
    // 0xFFFD, stored FD FF, and -2.9 as an int is -2. Half 1.0 is 0x3C00. A bool takes one byte
    // and is 1 for any value but zero, so 2.0 gives 1.
    struct Case
    {
        ShaderParamType type;
        std::vector<float> values;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {kShaderParamBool, {1.0f, 0.0f, 2.0f, 0.0f}, {1, 0, 1, 0}},
        {kShaderParamShort, {-3.7f}, {0xFD, 0xFF}},
        {kShaderParamHalf, {1.0f}, {0x00, 0x3C}},
        {kShaderParamInt, {-2.9f}, {0xFE, 0xFF, 0xFF, 0xFF}},
        {kShaderParamFloat, {1.0f}, {0x00, 0x00, 0x80, 0x3F}},
    };
    for (const Case& c : cases)
    {
        // 0xAA is not among the expected bytes, so finding it right after the value shows that the
        // write stopped there.
        std::memset(block, 0xAA, sizeof(block));
        EXPECT_TRUE(WriteToCB(block, block + sizeof(block), c.type, 8, c.values.data(), int(c.values.size())));
        EXPECT_EQ(c.bytes, std::vector<unsigned char>(block + 8, block + 8 + c.bytes.size())) << "type " << c.type;
        EXPECT_EQ(0xAA, block[8 + c.bytes.size()]) << "nothing past the value";
    }
    const float four[4] = {1, 2, 3, 4};
    // Four floats from offset 56 would end at 72, beyond the 64-byte block.
    EXPECT_FALSE(WriteToCB(block, block + sizeof(block), kShaderParamFloat, 56, four, 4)) << "past the block's end";
}

TEST_F(MetalBuffers, ProgramsOfOneSourceGetTheirStageFromTheProgramType)
{
    MetalDrawHelper draw(*device);
    // The same text as vertex and fragment program: the translator takes the function of its stage.
    const std::string both = std::string(kTintVertexSource) + "\nfragment half4 xlatMtlMain2(VOut in [[stage_in]]) { return half4(in.color); }\n";
    dynamic_array<unsigned char> src;
    src.assign(reinterpret_cast<const unsigned char*>(both.data()), reinterpret_cast<const unsigned char*>(both.data()) + both.size());
    std::unique_ptr<GpuProgramMetal> v(CreateMetalShaderDuvoraDod(kShaderGpuProgramMetalVS, src));
    std::unique_ptr<GpuProgramMetal> f(CreateMetalShaderDuvoraDod(kShaderGpuProgramMetalFS, src));
    EXPECT_EQ(kShaderVertex, v->GetShaderType());
    EXPECT_EQ(kShaderFragment, f->GetShaderType());
    EXPECT_TRUE(v->IsSupported());

    ScopedLogCapture capture;
    const char* bad = "vertex float4 v( {";
    dynamic_array<unsigned char> badSrc;
    badSrc.assign(reinterpret_cast<const unsigned char*>(bad), reinterpret_cast<const unsigned char*>(bad) + strlen(bad));
    // Creation returns an object even when the source does not parse; the caller learns of the
    // failure from IsSupported(), not from a null pointer.
    std::unique_ptr<GpuProgramMetal> broken(CreateMetalShaderDuvoraDod(kShaderGpuProgramMetalVS, badSrc));
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_TRUE(capture.Contains("line 1")) << "the failure reason is printed";
    EXPECT_TRUE(capture.Contains("vertex float4 v( {")) << "and the source";
    // Here the source has a vertex function, but under the name other, so it is the lookup of the
    // entry point that fails.
    const char* noEntry = "struct O { float4 p [[position]]; };\nvertex O other() { O o; return o; }";
    dynamic_array<unsigned char> noEntrySrc;
    noEntrySrc.assign(reinterpret_cast<const unsigned char*>(noEntry), reinterpret_cast<const unsigned char*>(noEntry) + strlen(noEntry));
    std::unique_ptr<GpuProgramMetal> missing(CreateMetalShaderDuvoraDod(kShaderGpuProgramMetalVS, noEntrySrc));
    EXPECT_FALSE(missing->IsSupported());
    EXPECT_TRUE(capture.Contains("Metal: Failed to get shader entry point 'xlatMtlMain'"));
}

// Shaders are loaded through the free program creation: on the Metal device it makes Metal
// programs, on another renderer none.
TEST_F(MetalBuffers, ProgramCreationOnTheMetalDeviceMakesMetalPrograms)
{
    const std::string both = std::string(kTintVertexSource) + "\nfragment half4 xlatMtlMain2(VOut in [[stage_in]]) { return half4(in.color); }\n";
    const struct
    {
        ShaderGpuProgramType type;
        ShaderType stage;
    } cases[] = {{kShaderGpuProgramMetalVS, kShaderVertex}, {kShaderGpuProgramMetalFS, kShaderFragment}};
    for (const auto& c : cases)
    {
        CreateGpuProgramOutput output;
        std::unique_ptr<GpuProgram> program(CreateGpuProgram(c.type, both, output));
        ASSERT_NE(nullptr, program) << c.type;
        EXPECT_TRUE(program->IsSupported());
        EXPECT_EQ(c.stage, static_cast<GpuProgramMetal&>(*program).GetShaderType());
        CreateGpuProgramOutput viaDevice;
        // The device's own method is the second way to the same result and must also give a
        // program.
        std::unique_ptr<GpuProgram> same(device->CreateGpuProgram(c.type, both, viaDevice));
        ASSERT_NE(nullptr, same) << c.type;
    }
    SetGfxDevice(nullptr);
    CreateGpuProgramOutput output;
    EXPECT_EQ(nullptr, CreateGpuProgram(kShaderGpuProgramMetalVS, both, output)) << "no Metal device current";
    // Stop() finishes the frame in progress before it clears the current device, so the fixture's
    // device is made current again first.
    SetGfxDevice(device.get());
}

TEST_F(MetalBuffers, ShaderValuesLandAtTheirOffsetsAndTheBuiltInMatricesBeside)
{
    MetalDrawHelper draw(*device);
    BeginShellFrame();
    draw.SetShaders(0.25f, 0.5f, 0.75f, 1.0f);
    ConstantBuffersMetal& cb = device->GetConstantBuffers();
    const float* block = reinterpret_cast<const float*>(cb.StageBlock(kShaderVertex));
    // Float 16 is byte 64, right after the 16 floats of the matrix; the tint fills floats 16 to
    // 19, which makes up the 80 bytes.
    EXPECT_EQ(0.25f, block[16]);
    EXPECT_EQ(0.75f, block[18]);
    Matrix4x4f world;
    world.SetIdentity();
    // Element 12 is the x translation of a column-major matrix. With identity view and projection
    // it reaches the product unchanged.
    world.m_Data[12] = 0.5f;
    device->SetWorldMatrix(world);
    device->BeforeDrawCall();
    // The block written by BeforeDrawCall was copied forward: read the previous one.
    const float* drawn = reinterpret_cast<const float*>(cb.StageBlock(kShaderVertex) - cb.GetBlockSize());
    EXPECT_EQ(0.5f, drawn[12]) << "MVP at offset 0 (identity view and projection)";
    EXPECT_EQ(0.25f, drawn[16]);
    EndShellFrame();
}

TEST_F(MetalBuffers, ConstantsPastTheStagesAllocationAreRefused)
{
    MetalDrawHelper draw(*device);
    // A parameter whose offset lies past the 80 bytes the program's constant buffer declares.
    draw.vertexParams = GpuProgramParameters();
    const int cbIndex = draw.vertexParams.AddConstantBuffer("Globals", 80, 0);
    // Four floats from offset 76 take bytes 76 to 91, while the stage has bytes 0 to 79: the value
    // begins inside the allocation and ends outside it.
    draw.vertexParams.AddVectorParam(76, kShaderParamFloat, 4, "_Tint", cbIndex, nullptr);
    BeginShellFrame();
    // The capture has to be in place before SetShaders, since that call writes the parameters and
    // logs the refusal.
    ScopedLogCapture capture;
    draw.SetShaders();
    EXPECT_EQ(1, capture.Count("lies outside the stage's 80 bytes"));
    EndShellFrame();
}
}
