/*
 * Checks the compute path of the OpenGL ES device in two ways: by the GL calls it issues, and by
 * the results a real driver produces. The first fixture runs the device on a recording GL, where a
 * test drives the device and then compares call names, counts and argument strings. The second
 * starts a headless device, runs real kernels and draws, and reads buffers or pixels back. The
 * tests follow one pattern: create resources, bind them, dispatch or draw, then look at barriers,
 * counters or contents. Graphics caps, GL lookup, current device and property reader are
 * process-wide, so what a test sets there has to be put back before the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// The device at a compute level (OpenGL ES 3.1 with the extension pack) on the recording GL.
class ComputeRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global and Init fills them, so values left by an earlier test have to go
        // first; otherwise the compute assertion below could pass on stale data.
        GetGraphicsCaps().Reset();
        // The version answers and the lookup have to be in place before Init, which picks the
        // level's features from what GL reports.
        rec.SetString(GL_VERSION, "OpenGL ES 3.2 Recording");
        rec.SetInteger(GL_MAJOR_VERSION, 3);
        rec.SetInteger(GL_MINOR_VERSION, 2);
        gles::SetProcAddressLookup(&RecordingGL::Lookup);
        // Lives to the end of SetUp, so start-up messages land here and not in the capture a test
        // opens later.
        ScopedLogCapture quiet;
        device.reset(new GfxDeviceGLES());
        ASSERT_TRUE(device->Init(kGfxLevelES31AEP));
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
        // The global gets a plain pointer; ownership stays with the fixture's unique_ptr, which is
        // why TearDown clears the global first.
        SetGfxDevice(device.get());
        // Start-up makes GL calls of its own. Dropping them lets a test count from zero without
        // clearing again.
        rec.ClearCalls();
    }
    void TearDown() override
    {
        // The order matters: the global pointer goes before the device it points to, and the
        // device is destroyed while the lookup still leads to the recording GL, so its clean-up
        // calls have somewhere to go.
        SetGfxDevice(nullptr);
        device.reset();
        gles::SetProcAddressLookup(nullptr);
        GetGraphicsCaps().Reset();
    }
    // A 4 x 4 render texture of a format images can be made of.
    TextureID MakeTarget(RenderSurfaceHandle& surface)
    {
        // The id is what texture and image bindings take; the surface handle goes back through the
        // reference because the caller needs it to destroy the target.
        const TextureID id = GfxDevice::CreateTextureID();
        surface = device->CreateRenderColorSurface(id, 4, 4, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        return id;
    }
    // One point without any vertex buffer is enough to trigger the work the device does ahead of a
    // draw, such as issuing barriers, binding images and resetting counters.
    void Draw() { device->DrawNullGeometry(kPrimitivePoints, 1, 1); }
    // Returns the argument text of each glMemoryBarrier since the last ClearCalls, in call order.
    // The argument is the bit mask in decimal, so bits joined in one call show up as their sum:
    // bits 4 and 8 together would read "12".
    std::vector<std::string> Barriers() const
    {
        std::vector<std::string> out;
        for (const RecordingGL::Call& c : rec.CallsNamed("glMemoryBarrier"))
            out.push_back(c.args);
        return out;
    }
    // The size passed is sizeof, which counts the terminating zero. The caller owns the handle and
    // gives it back with DestroyComputeProgram.
    ComputeProgramHandle MakeProgram()
    {
        const char code[] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n";
        return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(code), sizeof(code));
    }

    // Declared before the device, so it is destroyed after it: members go in reverse order, and
    // the device may still call GL while it is torn down.
    RecordingGL rec;
    std::unique_ptr<GfxDeviceGLES> device;
};

TEST_F(ComputeRecordingTest, ATextureWrittenAsAnImageGetsOneTextureFetchBarrierBeforeItIsSampled)
{
    RenderSurfaceHandle surface;
    const TextureID target = MakeTarget(surface);
    // The mask limits which pending barriers a flush may issue. No dispatch has run yet, so it is
    // still at its default.
    EXPECT_EQ(kBarrierFlushMaskDefault, device->GetBarrierFlushMask());

    // Never written: sampling it asks for nothing.
    GfxTextureParam sample;
    sample.texture = target;
    sample.textureUnit = 0;
    device->SetTextures(kShaderFragment, 1, &sample);
    Draw();
    EXPECT_TRUE(Barriers().empty());

    // A draw writes it through an image binding; the next draw samples it: one texture-fetch
    // barrier (GL bit 8), then none however often it is sampled again.
    device->SetRandomWriteTargetTexture(0, target);
    EXPECT_TRUE(device->HasActiveRandomWriteTarget());
    Draw();
    EXPECT_EQ(1u, rec.Count("glBindImageTexture"));
    EXPECT_TRUE(Barriers().empty());
    // Ends the image binding before the sampling starts. The write of the draw above stays on
    // record for the texture, which is what makes the next sampling draw ask for a barrier.
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());
    // Setting the texture again in each round makes the device ask anew whether the write is
    // already covered; the first round's barrier answers that for the other two.
    for (int i = 0; i < 3; ++i)
    {
        device->SetTextures(kShaderFragment, 1, &sample);
        Draw();
    }
    EXPECT_EQ(std::vector<std::string>{"8"}, Barriers());
    // Still the single bind of the writing draw: the three sampling draws did not bind the cleared
    // target again.
    EXPECT_EQ(1u, rec.Count("glBindImageTexture"));
    device->DestroyRenderSurface(surface);
}

TEST_F(ComputeRecordingTest, ABufferWrittenByADispatchGetsOneStorageBarrierBeforeTheNextRead)
{
    const ComputeBufferID b = GfxDevice::CreateComputeBufferID();
    // Sixteen elements of 4 bytes, 64 bytes in all.
    device->CreateComputeBuffer(b, 16, 4, 0);
    ASSERT_NE(nullptr, device->FindComputeBuffer(b));
    ComputeProgramHandle program = MakeProgram();
    ASSERT_TRUE(program.IsValid());
    const ComputeBufferCounter noCounter;
    // Outputs take an unsigned binding because a high bit can mark a texture; inputs take a plain
    // int, as in the loop below.
    const uint32_t binding = 0;
    rec.ClearCalls();

    // The dispatch writes B (an output binding).
    device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &b, nullptr, nullptr,
                                   &binding, &noCounter);
    // No barrier is due here: nothing has written the buffer yet, so its first writer has nothing
    // to wait for.
    device->DispatchComputeProgram(program, 4, 1, 1);
    EXPECT_TRUE(Barriers().empty());
    // The dispatch stamps the buffer with a write time. A later use compares against it to decide
    // whether a barrier has covered that write.
    const uint64_t written = device->FindComputeBuffer(b)->writeTime;
    EXPECT_GT(written, 0u);

    // Dispatches reading B: the first is preceded by the shader-storage barrier (8192), later
    // ones by nothing.
    const int inBinding = 1;
    for (int i = 0; i < 3; ++i)
    {
        // The last two counted groups are the input buffers (ids, bindings, counters) and the
        // outputs (buffer ids, textures, dimensions, bindings, counters). Here the buffer moves
        // from the second group to the first, which turns it from written to read.
        device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 1, &b, &inBinding, &noCounter, 0, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
        device->DispatchComputeProgram(program, 4, 1, 1);
    }
    EXPECT_EQ(std::vector<std::string>{"8192"}, Barriers());
    // One writing dispatch plus three reading ones: the missing barriers of the later rounds are
    // not due to dispatches being dropped.
    EXPECT_EQ(3u + 1u, rec.Count("glDispatchCompute"));
    device->DestroyComputeProgram(program);
    // Destroying takes the handle by reference and leaves it invalid.
    EXPECT_FALSE(program.IsValid());
    device->DestroyComputeBuffer(b);
    EXPECT_EQ(nullptr, device->FindComputeBuffer(b));
}

TEST_F(ComputeRecordingTest, AFlushWithNothingPendingKeepsTheDispatchMaskForTheNextFlush)
{
    ComputeProgramHandle program = MakeProgram();
    // The dispatch narrows the flush mask to its own bits and flushes. With nothing pending the
    // flush ends early and does not put the mask back, so the dispatch mask is still in force
    // afterwards.
    device->DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(kBarrierFlushMaskDispatch, device->GetBarrierFlushMask());
    // Bits outside the dispatch mask stay pending; the next flush that has something issues
    // only what its mask allows, then the mask is back at its default.
    device->AddPendingBarrier(1000, gl::kBarrierVertexAttribArray);
    device->AddPendingBarrier(1000, gl::kBarrierUniform);
    // Two bits are pending, vertex attribute array (1) and uniform (4). The dispatch mask lets
    // only the uniform bit through, so this flush issues 4, keeps 1 pending and, having issued
    // something, resets the mask.
    device->DoMemoryBarriers();
    EXPECT_EQ(std::vector<std::string>{"4"}, Barriers());
    EXPECT_EQ(kBarrierFlushMaskDefault, device->GetBarrierFlushMask());
    // Under the default mask the bit held back by the first flush gets out, so the list grows from
    // "4" to "4", "1".
    device->DoMemoryBarriers();
    EXPECT_EQ((std::vector<std::string>{"4", "1"}), Barriers());
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeRecordingTest, RandomWriteTargetsAndImagesRefuseWhatTheyCannotBind)
{
    ScopedLogCapture capture;
    // One index above the range and one below it. Each is refused with a log line and leaves no
    // target active, whatever id comes with it.
    device->SetRandomWriteTargetBuffer(8, ComputeBufferID(1));
    device->SetRandomWriteTargetTexture(-1, TextureID(1));
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());
    ASSERT_EQ(2u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find(kRandomWriteIndexOutOfBoundsMessage));

    // A texture with no GL record, and one whose format is no image format: warned, nothing bound.
    capture.Clear();
    // A fresh id is just a number until something is uploaded or created under it, so the device
    // finds no texture to bind.
    device->SetImageTexture(GfxDevice::CreateTextureID(), 0);
    const TextureID plain = GfxDevice::CreateTextureID();
    // Four texels of 2 x 2 at 4 bytes each.
    const uint8_t texels[16] = {};
    device->UploadTexture2D(plain, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    device->SetImageTexture(plain, 0);
    EXPECT_EQ(2u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[1].find(kBadRandomWriteFormatMessage));
    EXPECT_EQ(0u, rec.Count("glBindImageTexture"));
    device->DeleteTexture(plain);

    // Unknown buffer ids do nothing.
    capture.Clear();
    // The upload and deletion above made GL calls, so the record is emptied before checking that
    // unknown ids cause none at all.
    rec.ClearCalls();
    std::vector<uint8_t> bytes(16, 1);
    device->SetComputeBufferData(ComputeBufferID(12345), bytes.data(), bytes.size());
    device->GetComputeBufferData(ComputeBufferID(12345), bytes.data(), bytes.size());
    device->CopyComputeBufferCount(ComputeBufferID(12345), ComputeBufferID(12346), 0);
    device->DrawNullGeometryIndirect(kPrimitiveTriangles, ComputeBufferID(12345), 0);
    device->DestroyComputeBuffer(ComputeBufferID(12345));
    // The ids are looked up before anything else happens, so these calls end without touching GL
    // and without logging.
    EXPECT_TRUE(rec.GetCalls().empty());
    EXPECT_TRUE(capture.Lines().empty());
}

// Arguments a dispatch wrote are read by the indirect draw as a command: the command barrier
// (GL bit 64) comes before the draw, once.
TEST_F(ComputeRecordingTest, AnIndirectDrawOfArgumentsADispatchWroteWaitsForTheCommandBarrier)
{
    const ComputeBufferID args = GfxDevice::CreateComputeBufferID();
    // Four 4-byte elements: the 16 bytes of a non-indexed indirect draw command, with the flag
    // that lets the buffer serve as its source.
    device->CreateComputeBuffer(args, 4, 4, kComputeBufferIndirectArgs);
    ComputeProgramHandle program = MakeProgram();
    ASSERT_TRUE(program.IsValid());
    const ComputeBufferCounter noCounter;
    const uint32_t binding = 0;
    device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &args, nullptr,
                                   nullptr, &binding, &noCounter);
    device->DispatchComputeProgram(program, 1, 1, 1);
    // Only what the two draws issue is of interest, so the calls of set-up and dispatch are
    // dropped.
    rec.ClearCalls();
    for (int i = 0; i < 2; ++i)
        device->DrawNullGeometryIndirect(kPrimitiveTriangles, args, 0);
    // Reduces the record to barriers and draws in the order issued. rfind with position 0 is a
    // prefix test, so every glDraw variant counts as a draw.
    std::vector<std::string> order;
    for (const RecordingGL::Call& c : rec.GetCalls())
        if (c.name == "glMemoryBarrier" || c.name.rfind("glDraw", 0) == 0)
            order.push_back(c.name == "glMemoryBarrier" ? c.args : "draw");
    ASSERT_EQ(3u, order.size());
    // Tests the one bit and not the whole mask, because the barrier may carry other pending bits
    // as well.
    EXPECT_NE(0, std::stoi(order[0]) & 64);
    EXPECT_EQ("draw", order[1]);
    EXPECT_EQ("draw", order[2]);
    device->DestroyComputeProgram(program);
    device->DestroyComputeBuffer(args);
}

// The sampler of a texture takes the shadow sampling mode it is given: a depth comparison, raw
// depth (no comparison), or no change of the comparison at all.
TEST_F(ComputeRecordingTest, TheShadowSamplingModeBuildsTheSampler)
{
    const TextureID id = GfxDevice::CreateTextureID();
    // Looks for one exact glTexParameteri call by its recorded text, "target pname value" in
    // decimal. For the comparison mode set to compare-to-reference that is "3553 34892 34894".
    auto has = [&](GLenum pname, GLint value) {
        for (const auto& c : rec.CallsNamed("glTexParameteri"))
            if (c.args == std::to_string(GL_TEXTURE_2D) + " " + std::to_string(pname) + " " + std::to_string(value))
                return true;
        return false;
    };
    struct Case
    {
        // The two flags say which value the comparison mode is expected to be set to:
        // compare-to-reference, or GL_NONE. With both false neither call may appear, so the
        // sampler keeps the comparison it had.
        ShadowSamplingMode mode;
        bool compares, raw;
    };
    const Case cases[] = {
        {kShadowSamplingCompareDepths, true, false},
        {kShadowSamplingRawDepth, false, true},
        {kShadowSamplingNoCompare, false, false},
    };
    for (const Case& c : cases)
    {
        // All cases use the same texture, so without this the calls of an earlier case would be
        // found again and the negative checks would fail.
        rec.ClearCalls();
        device->SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear, c.mode);
        EXPECT_EQ(c.compares, has(GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE)) << c.mode;
        EXPECT_EQ(c.raw, has(GL_TEXTURE_COMPARE_MODE, GL_NONE)) << c.mode;
    }
    device->DeleteTexture(id);
}

TEST_F(ComputeRecordingTest, UniformsTakeTheirExpectedSizeAndRefuseTooLittleData)
{
    ComputeProgramHandle program = MakeProgram();
    ComputeShaderParam param;
    param.type = ComputeShaderParam::kFloat;
    // The offset of a loose uniform is its GL location; it comes back as the 3 in the recorded
    // arguments.
    param.offset = 3;
    param.arraySize = 2;
    param.rowCount = 4;  // two vec4 (a vector is one column): 8 elements
    const std::vector<float> data(16, 1.0f);
    ScopedLogCapture capture;
    rec.ClearCalls();
    // The size is in bytes: 64 bytes are 16 floats, twice what the parameter holds. The surplus
    // costs a warning, yet the upload still happens with the parameter's own size.
    device->SetComputeUniform(program, param, 16 * 4, data.data());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find("Trying to set uniform with 16 elements whereas only 8 were expected. The "
                                                        "excess data is being discarded."));
    ASSERT_EQ(1u, rec.Count("glProgramUniform4fv"));
    EXPECT_NE(std::string::npos, rec.CallsNamed("glProgramUniform4fv")[0].args.find(" 3 2 ptr"));  // location 3, two elements

    capture.Clear();
    rec.ClearCalls();
    // 16 bytes are 4 floats, fewer than the 8 needed. Sending them would make GL read past the
    // caller's data, so the call is refused before any GL call is made.
    device->SetComputeUniform(program, param, 4 * 4, data.data());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find("Trying to set uniform with 4 elements whereas 8 were expected. Could not "
                                                        "set uniform."));
    EXPECT_TRUE(rec.GetCalls().empty());

    // Matrices and integer vectors take their own setters.
    const struct
    {
        // GL names a matrix setter by columns, then rows: 3 rows and 2 columns go to the 2x3
        // setter. A single column is a vector and takes the setter for its element type.
        int type, rows, columns;
        const char* setter;
    } cases[] = {
        {ComputeShaderParam::kFloat, 4, 4, "glProgramUniformMatrix4fv"},
        {ComputeShaderParam::kFloat, 3, 2, "glProgramUniformMatrix2x3fv"},
        {ComputeShaderParam::kInt, 3, 1, "glProgramUniform3iv"},
        {ComputeShaderParam::kUInt, 1, 1, "glProgramUniform1uiv"},
    };
    for (const auto& c : cases)
    {
        rec.ClearCalls();
        ComputeShaderParam p;
        p.type = c.type;
        p.rowCount = c.rows;
        p.colCount = c.columns;
        // Exactly the expected number of bytes, for example 3 * 2 * 4 = 24. The float data also
        // serves the integer cases, because only the choice of setter is checked.
        device->SetComputeUniform(program, p, size_t(c.rows * c.columns) * 4, data.data());
        EXPECT_EQ(1u, rec.Count(c.setter)) << c.setter;
    }
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeRecordingTest, ALinkFailureGivesNoProgramAndItsMessage)
{
    // Makes the recording GL report a failed link with this text as its log, so the failure path
    // runs without a faulty shader.
    rec.SetLinkStatus(0, "broken");
    ScopedLogCapture capture;
    ComputeProgramHandle program = MakeProgram();
    EXPECT_FALSE(program.IsValid());
    // Looks through all lines because the message need not be the first or the only one logged.
    bool found = false;
    for (const std::string& line : capture.Lines())
        found |= line.find(kUnableToLinkComputeShaderMessage) != std::string::npos;
    EXPECT_TRUE(found);
    // The GL program object exists before the link is tried, so a failed link has to delete it.
    // The caller gets an invalid handle and has nothing to destroy.
    EXPECT_EQ(1u, rec.Count("glDeleteProgram"));
}

// A buffer bound as a random-write target of draws starts each draw with its counter at zero
// (the counter the drawing program declares for that slot).
TEST_F(ComputeRecordingTest, EachDrawResetsTheCounterOfItsRandomWriteBuffer)
{
    const ComputeBufferID b = GfxDevice::CreateComputeBufferID();
    device->CreateComputeBuffer(b, 16, 4, 0);
    CreateGpuProgramOutput output;
    GpuProgram* program =
        device->CreateGpuProgram(kShaderGpuProgramGLES3, "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
                                 output);
    ASSERT_NE(nullptr, program);
    // TakeParams hands the parameters over, so the test owns them from here; the device sees plain
    // pointers only.
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    // The counter is declared by hand here. The llvmpipe tests below get the same pairing from a
    // shader's reflection.
    params->AddBufferParam(1, "counted", nullptr, 2, 4);  // slot 1, counter binding 2 at byte 4
    dynamic_array<uint8_t> values;
    // Fills the value buffer the draw reads its parameters from. It is passed on as a raw pointer,
    // so it has to stay alive and unresized until the draws are done.
    params->PrepareValues(nullptr, nullptr, values, 0, nullptr, nullptr);
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // One GL program holds both stages, so filling the vertex entry alone is enough; the others
    // stay null.
    programs[kShaderVertex] = program;
    stageParams[kShaderVertex] = params.get();
    buffers[kShaderVertex] = values.data();
    device->SetShadersThreadable(programs, stageParams, buffers);
    // The slot is what links the two sides: index 1 matches the parameter added above, so the draw
    // knows which counter belongs to this buffer.
    device->SetRandomWriteTargetBuffer(1, b);
    // Counts the uploads that write 4 bytes at byte offset 4, which is the counter's place in its
    // counter buffer. Other uploads have another offset or size and are ignored.
    auto resets = [&]() {
        size_t n = 0;
        for (const RecordingGL::Call& c : rec.CallsNamed("glBufferSubData"))
            n += c.args.find(" 4 4 ptr") != std::string::npos ? 1 : 0;
        return n;
    };
    rec.ClearCalls();
    Draw();
    // The counter buffer for binding 2 is made on demand, by the draw that first needs it.
    ASSERT_NE(nullptr, device->GetAtomicCounterBuffer(2));
    // The buffer remembers which counter buffer counts for it; copying its count out later depends
    // on that.
    EXPECT_EQ(2, device->FindComputeBuffer(b)->counterBinding);
    EXPECT_EQ(1u, resets());
    Draw();
    // The total goes from one to two, so the second draw resets the counter although nothing was
    // bound anew.
    EXPECT_EQ(2u, resets());
    // Unbinds the buffer before it is destroyed, so no later draw finds a target that is gone.
    device->ClearRandomWriteTargets();
    device->DestroyGpuProgram(program);
    device->DestroyComputeBuffer(b);
}

// A draw writes its random-write buffer without holding it: new data set afterwards goes into
// the same GL buffer, after the buffer-update barrier (GL bit 512) that covers the draw's writes.
TEST_F(ComputeRecordingTest, NewDataForADrawsRandomWriteBufferFollowsItsBarrierInTheSameBuffer)
{
    const ComputeBufferID b = GfxDevice::CreateComputeBufferID();
    device->CreateComputeBuffer(b, 16, 4, 0);
    const std::vector<uint8_t> data(64, 7);
    // Remembers which buffer object backs the id, so that a silent swap for another one can be
    // noticed below.
    const DataBufferGLES* idle = device->FindComputeBuffer(b)->buffer;
    device->SetComputeBufferData(b, data.data(), data.size());
    EXPECT_EQ(idle, device->FindComputeBuffer(b)->buffer) << "no draw wrote it";

    device->SetRandomWriteTargetBuffer(0, b);
    Draw();
    const DataBufferGLES* drawn = device->FindComputeBuffer(b)->buffer;
    // A buffer held as in flight could be replaced on the next update instead of being rewritten.
    // The draw does not hold it, so the update has to rely on a barrier.
    EXPECT_FALSE(GetBufferManagerGLES()->IsInFlight(drawn));
    rec.ClearCalls();
    device->SetComputeBufferData(b, data.data(), data.size());
    EXPECT_EQ(drawn, device->FindComputeBuffer(b)->buffer);
    EXPECT_EQ(std::vector<std::string>{"512"}, Barriers());
    bool barrierFirst = false;
    // Walks the calls in the order they were issued and stops at the first upload, by either GL
    // call that can carry one. The barrier must have been seen by then, because it covers only
    // writes made before it.
    for (const RecordingGL::Call& c : rec.GetCalls())
    {
        if (c.name == "glMemoryBarrier")
            barrierFirst = true;
        if (c.name == "glBufferSubData" || c.name == "glBufferData")
        {
            EXPECT_TRUE(barrierFirst) << c.name << " before the barrier";
            break;
        }
    }
    device->ClearRandomWriteTargets();
    device->DestroyComputeBuffer(b);
}

TEST_F(ComputeRecordingTest, CountersAreZeroedOnFirstUseAndCopiedIntoTheirDestination)
{
    const ComputeBufferID counted = GfxDevice::CreateComputeBufferID();
    const ComputeBufferID args = GfxDevice::CreateComputeBufferID();
    device->CreateComputeBuffer(counted, 8, 4, 2);
    device->CreateComputeBuffer(args, 4, 4, kComputeBufferIndirectArgs);
    // Without a counter bound yet the copy has nothing to copy.
    rec.ClearCalls();
    device->CopyComputeBufferCount(counted, args, 4);
    EXPECT_EQ(0u, rec.Count("glCopyBufferSubData"));

    ComputeBufferCounter counter;
    counter.bindpoint = 1;
    counter.offset = 8;
    // Binding the buffer together with a counter is what ties the two: from now on counter buffer
    // 1, byte 8, holds its count.
    device->SetComputeBuffer(counted, 0, counter, true, false, true);
    ASSERT_NE(nullptr, device->GetAtomicCounterBuffer(1));
    EXPECT_EQ(1, device->FindComputeBuffer(counted)->counterBinding);
    // Drops the calls of the binding, so the copy below is judged by its own calls.
    rec.ClearCalls();
    device->CopyComputeBufferCount(counted, args, 4);
    ASSERT_EQ(1u, rec.Count("glCopyBufferSubData"));
    // Read offset 8 (the counter), write offset 4 (as asked), size 4 (one uint).
    EXPECT_NE(std::string::npos, rec.CallsNamed("glCopyBufferSubData")[0].args.find(" 8 4 4"));
    // Past the destination's end: refused.
    rec.ClearCalls();
    // The destination is 4 * 4 = 16 bytes long. A 4-byte count written at 14 would end at 18, so
    // no copy is issued.
    device->CopyComputeBufferCount(counted, args, 14);
    EXPECT_EQ(0u, rec.Count("glCopyBufferSubData"));
    device->DestroyComputeBuffer(counted);
    device->DestroyComputeBuffer(args);
}

// ---- levels without compute ----

TEST(ComputeLevels, WithoutComputeShadersNothingIsCreated)
{
    GetGraphicsCaps().Reset();
    RecordingGL rec;
    gles::SetProcAddressLookup(&RecordingGL::Lookup);
    {
        // The inner scope ends the device's life before the lookup is cleared below, so its
        // destructor can still reach GL.
        ScopedLogCapture quiet;
        GfxDeviceGLES device;
        ASSERT_TRUE(device.Init(kGfxLevelES3));
        EXPECT_FALSE(GetGraphicsCaps().hasComputeShaders);
        const char code[] = "#version 310 es\nvoid main() {}\n";
        // Fails on the missing feature and returns an invalid handle, so callers can test the
        // handle in place of the device level.
        EXPECT_FALSE(device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(code), sizeof(code)).IsValid());
        const ComputeBufferID id = GfxDevice::CreateComputeBufferID();
        device.CreateComputeBuffer(id, 4, 4, 0);
        // The id itself is valid; there is just no buffer recorded under it.
        EXPECT_EQ(nullptr, device.FindComputeBuffer(id));
        // Default handles start out invalid, and the call must leave them that way.
        ComputeConstantBufferHandle handles[2];
        const uint32_t sizes[2] = {16, 32};
        device.CreateComputeConstantBuffers(2, sizes, handles);
        EXPECT_FALSE(handles[0].IsValid());
        EXPECT_FALSE(handles[1].IsValid());
    }
    gles::SetProcAddressLookup(nullptr);
    GetGraphicsCaps().Reset();
}

// ---- on llvmpipe at level 4 ----

class ComputeLlvmpipeTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    void SetUp() override
    {
        Start(kHostGraphicsAPIGLES3, 16, 16, 5);
        // An ASSERT inside Start returns from Start only. Without this check SetUp would go on and
        // use a device that may not exist.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(kGfxLevelES31AEP, device->GetDeviceLevel());
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    }
    void TearDown() override { Stop(); }
    ComputeProgramHandle Compile(const char* code)
    {
        // Passes the length without the terminating zero, unlike the recording fixture's helper.
        return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(code), std::strlen(code));
    }
    // glGetError also clears the error it returns, so a second call would not report the same one
    // again.
    GLenum Error() { return device->GetApi().glGetError(); }
};

// Each group has 8 invocations and each one writes the element at its own global index, so no two
// touch the same element. The uniform stands outside any block, which is why it is resolved as a
// loose parameter and not as part of a constant buffer.
const char* const kDoubleIndexKernel = R"(#version 310 es
layout(local_size_x = 8) in;
layout(std430, binding = 2) buffer Result { uint values[]; };
uniform uint scale;
void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * scale; }
)";

TEST_F(ComputeLlvmpipeTest, AKernelWritesTwiceItsIndexIntoABufferThatIsReadBack)
{
    ComputeProgramHandle program = Compile(kDoubleIndexKernel);
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> loose;
    // Asks the linked program what it uses and sorts it: written storage blocks go to the kernel's
    // outputs, blocks of uniforms to the constant buffers, single uniforms to the loose list.
    device->ResolveComputeProgramResources(program, kernel, cbs, loose, false);
    ASSERT_EQ(1u, kernel.outBuffers.size());
    EXPECT_EQ(InternShaderPropertyName("Result"), kernel.outBuffers[0].name);
    EXPECT_EQ(2, kernel.outBuffers[0].bindPoint);
    ASSERT_EQ(1u, loose.size());
    EXPECT_EQ(InternShaderPropertyName("scale"), loose[0].name);
    EXPECT_EQ(ComputeShaderParam::kUInt, loose[0].type);

    const ComputeBufferID buffer = GfxDevice::CreateComputeBufferID();
    device->CreateComputeBuffer(buffer, 64, 4, 0);
    const uint32_t scale = 2;
    // The value belongs to the program object, so it can be set before the resources are bound and
    // holds for the dispatch below.
    device->SetComputeUniform(program, loose[0], sizeof(scale), &scale);
    const uint32_t binding = static_cast<uint32_t>(kernel.outBuffers[0].bindPoint);
    const ComputeBufferCounter noCounter;
    device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &buffer, nullptr,
                                   nullptr, &binding, &noCounter);
    // 8 groups of 8 invocations write exactly the 64 elements of the buffer.
    device->DispatchComputeProgram(program, 8, 1, 1);
    // Prefilled with a value the kernel cannot produce here (its largest is 63 * 2 = 126), so a
    // read-back that fills too little is noticed.
    std::vector<uint32_t> values(64, 0xFFFFFFFFu);
    device->GetComputeBufferData(buffer, values.data(), values.size() * 4);
    for (uint32_t i = 0; i < 64; ++i)
        EXPECT_EQ(i * 2, values[i]) << i;
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
    device->DestroyComputeBuffer(buffer);
    device->DestroyComputeProgram(program);
}

// An append kernel: each invocation takes a slot from the buffer's hidden counter.
const char* const kAppendKernel = R"(#version 310 es
layout(local_size_x = 8) in;
layout(std430, binding = 3) buffer Appended { uint items[]; };
layout(binding = 1, offset = 4) uniform atomic_uint Appended_counter;
void main() { items[atomicCounterIncrement(Appended_counter) % 64u] = gl_GlobalInvocationID.x + 1u; }
)";

// The kernel's reflection gives the buffer its hidden counter, so a dispatch binds it and the
// count can be copied out afterwards.
TEST_F(ComputeLlvmpipeTest, AnAppendKernelsBufferCarriesItsCounterAndItsCountCanBeCopied)
{
    ComputeProgramHandle program = Compile(kAppendKernel);
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> loose;
    device->ResolveComputeProgramResources(program, kernel, cbs, loose, false);
    // The atomic counter is no output of its own; it is attached to the buffer whose name it
    // extends with "_counter".
    ASSERT_EQ(1u, kernel.outBuffers.size());
    EXPECT_EQ(InternShaderPropertyName("Appended"), kernel.outBuffers[0].name);
    EXPECT_EQ(3, kernel.outBuffers[0].bindPoint);
    EXPECT_EQ(1, kernel.outBuffers[0].counter.bindpoint) << "the counter buffer's binding";
    EXPECT_EQ(4, kernel.outBuffers[0].counter.offset) << "the counter's offset";

    const ComputeBufferID buffer = GfxDevice::CreateComputeBufferID(), count = GfxDevice::CreateComputeBufferID();
    device->CreateComputeBuffer(buffer, 64, 4, 0);
    device->CreateComputeBuffer(count, 4, 4, kComputeBufferIndirectArgs);
    const uint32_t binding = static_cast<uint32_t>(kernel.outBuffers[0].bindPoint);
    // Passes the reflected counter where the other dispatches pass an empty one. This is what
    // makes the dispatch bind the counter buffer and lets the buffer's count be found afterwards.
    device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &buffer, nullptr,
                                   nullptr, &binding, &kernel.outBuffers[0].counter);
    // 5 groups of 8 give 40 invocations, fewer than the 64 slots, so the modulo in the kernel
    // never wraps and no item is overwritten.
    device->DispatchComputeProgram(program, 5, 1, 1);
    device->CopyComputeBufferCount(buffer, count, 0);
    uint32_t counted = 0;
    device->GetComputeBufferData(count, &counted, sizeof(counted));
    EXPECT_EQ(40u, counted);
    std::vector<uint32_t> items(64, 0);
    device->GetComputeBufferData(buffer, items.data(), items.size() * 4);
    // Which invocation gets which slot is up to the driver, so the items are sorted before
    // comparing. The values 1 to 40 must each appear once; a lost or doubled increment would leave
    // a gap.
    std::vector<uint32_t> taken(items.begin(), items.begin() + 40);
    std::sort(taken.begin(), taken.end());
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(i + 1, taken[i]) << "every invocation appended once";
    // The first slot nobody took. Reading zero here relies on the new buffer having started out
    // zeroed.
    EXPECT_EQ(0u, items[40]);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
    device->DestroyComputeBuffer(buffer);
    device->DestroyComputeBuffer(count);
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeLlvmpipeTest, ABrokenKernelGivesNoProgram)
{
    ScopedLogCapture capture;
    // The stray word makes the source fail to compile. The log must say something about it, since
    // the invalid handle carries no reason.
    EXPECT_FALSE(Compile("#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { nope }\n").IsValid());
    EXPECT_FALSE(capture.Lines().empty());
}

// Red grows with x, green with y, and blue alternates like a chessboard, so a swapped axis, a
// shift or a missing group each change the picture. Groups are 4 x 4 pixels.
const char* const kFillImageKernel = R"(#version 310 es
layout(local_size_x = 4, local_size_y = 4) in;
layout(rgba8, binding = 1) writeonly uniform highp image2D Target;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(Target, p, vec4(float(p.x) / 15.0, float(p.y) / 15.0, float((p.x + p.y) & 1), 1.0));
}
)";

// Both stages live in one source, split by the macros. Positions from -1 to 1 are mapped to
// texture coordinates from 0 to 1, so a 16 x 16 texture meets a 16 x 16 frame texel for pixel.
const char* const kSampleProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
out vec2 uv;
void main() { gl_Position = vec4(_glesVertex.xy, 0.0, 1.0); uv = _glesVertex.xy * 0.5 + 0.5; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
)";

// A 16 x 16 frame drawn with `program` over a full-screen quad (the vertex stage's parameters
// serve both stages), sampling `texture` when given.
golden::Image DrawFullScreen(GfxDeviceGLES& device, GpuProgram* program, GpuProgramParameters& params,
                             const ChannelAssigns& channels, const GfxTextureParam* texture = nullptr)
{
    // Four corners in clip space, three floats each. The shaders used here read x and y only and
    // set the depth themselves.
    const float quad[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // Two triangles sharing the diagonal from corner 0 to corner 2. GL's fill rule gives a pixel
    // on a shared edge to one of them only, which the counting test below depends on.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GfxBuffer* vb = device.CreateVertexBuffer();
    device.UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(quad), quad, 0);
    GfxBuffer* ib = device.CreateIndexBuffer();
    device.UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
    VertexChannelsInfo info;
    // Three floats per vertex, matching the 12-byte stride given to the stream below.
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = device.GetVertexDeclaration(info);
    device.BeginFrame();
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Without culling the winding of the quad does not matter; without a depth test and depth
    // writes nothing can hide it.
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
    GfxDepthState noDepth;
    noDepth.depthFunc = kFuncDisabled;
    noDepth.depthWrite = 0;
    device.SetDepthState(device.CreateDepthState(noDepth));
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    dynamic_array<uint8_t> values;
    // Runs anew for each frame, so a property that changed since the last call takes effect. The
    // tint test swaps its buffer between two calls and counts on this.
    params.PrepareValues(nullptr, nullptr, values, 0, nullptr, nullptr);
    programs[kShaderVertex] = program;
    stageParams[kShaderVertex] = &params;
    buffers[kShaderVertex] = values.data();
    // Keeps pointers into the local value buffer, so the draw has to happen before this function
    // returns.
    device.SetShadersThreadable(programs, stageParams, buffers);
    if (texture)
        device.SetTextures(kShaderFragment, 1, texture);
    VertexStreamSource stream{vb, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    device.DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
    device.EndFrame();
    golden::Image image;
    image.width = image.height = 16;
    image.rgba.resize(16 * 16 * 4);
    // Copies the frame out once it has ended. The target must already hold 16 * 16 * 4 = 1024
    // bytes, hence the resize first.
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, 16, 16, image.rgba.data()));
    device.DeleteBuffer(vb);
    device.DeleteBuffer(ib);
    return image;
}

// The colour of one pixel of a captured frame.
std::vector<uint8_t> PixelAt(const golden::Image& image, int x, int y)
{
    // Rows follow one another without padding, four bytes to a pixel: (8, 8) in a 16 pixel wide
    // image starts at byte (8 * 16 + 8) * 4 = 544. The coordinates must lie inside the image.
    const uint8_t* pixel = image.rgba.data() + (y * image.width + x) * 4;
    return std::vector<uint8_t>(pixel, pixel + 4);
}

TEST_F(ComputeLlvmpipeTest, AKernelFillsAnImageThatADrawThenSamplesGolden)
{
    const TextureID target = GfxDevice::CreateTextureID();
    RenderSurfaceHandle surface = device->CreateRenderColorSurface(target, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_TRUE(surface.IsValid());
    // Nearest filtering hands each texel on unblended, so the stored values can be compared
    // exactly.
    device->SetTextureParams(target, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
    ComputeProgramHandle program = Compile(kFillImageKernel);
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> loose;
    device->ResolveComputeProgramResources(program, kernel, cbs, loose, false);
    ASSERT_EQ(1u, kernel.outBuffers.size());
    // An output entry can be a buffer or a texture. The added bit tells the device to bind the
    // texture of this entry as an image at the kernel's binding, and the buffer id is left empty.
    const uint32_t binding = static_cast<uint32_t>(kernel.outBuffers[0].bindPoint) | kComputeOutputIsTextureBit;
    const ComputeBufferCounter noCounter;
    const ComputeBufferID none;
    const TextureDimension dim = kTexDim2D;
    device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &none, &target, &dim,
                                   &binding, &noCounter);
    // 4 x 4 groups of 4 x 4 invocations cover the 16 x 16 image once.
    device->DispatchComputeProgram(program, 4, 4, 1);

    // A full-screen triangle pair sampling the image.
    CreateGpuProgramOutput output;
    GpuProgram* sampler = device->CreateGpuProgram(kShaderGpuProgramGLES3, kSampleProgram, output);
    ASSERT_TRUE(sampler && sampler->IsSupported());
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    GfxTextureParam texture;
    texture.texture = target;
    texture.textureUnit = 0;
    // The test issues no barrier between kernel and draw: the device has to notice that the
    // texture was written as an image.
    const golden::Image image = DrawFullScreen(*device, sampler, *params, *output.GetChannelAssigns(), &texture);
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());

    EXPECT_EQ("", golden::Compare(image, std::string(DERUD_GLES_GOLDEN_DIR) + "/compute_filled_image.png"));
    // Spot check independent of the reference: texel (15, 0) is red with a set blue parity bit.
    const uint8_t* corner = image.rgba.data() + 15 * 4;
    // At x = 15, y = 0 the kernel stores 15 / 15 = 1, 0 / 15 = 0 and the parity (15 + 0) & 1 = 1,
    // which rgba8 keeps as 255, 0, 255.
    EXPECT_EQ(255, corner[0]);
    EXPECT_EQ(0, corner[1]);
    EXPECT_EQ(255, corner[2]);

    device->DestroyGpuProgram(sampler);
    device->DestroyComputeProgram(program);
    device->DestroyRenderSurface(surface);
}

// A fragment stage reading a storage buffer, and the properties of one draw: the buffer they
// hold under the block's name.
const char* const kBufferTintProgram = R"(#version 310 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = vec4(_glesVertex.xy, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
precision mediump float;
layout(std430, binding = 3) readonly buffer _Tint { vec4 tint[]; };
out vec4 fragColor;
void main() { fragColor = tint[0]; }
#endif
)";

struct BufferPropertyReader : ShaderPropertyReader
{
    int name = -1;
    // Tests change this between draws; the device sees the new buffer because it asks the reader
    // again for each frame.
    ComputeBufferID buffer;
    Found GetFloat(const ShaderPropertySheet*, const ShaderPropertySheet*, int, float&) override { return Found(); }
    Found GetVector(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Vector4f&) override { return Found(); }
    Found GetMatrix(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Matrix4x4f&) override { return Found(); }
    Found GetTexture(const ShaderPropertySheet*, const ShaderPropertySheet*, int, TextureDimension, TextureID&) override
    {
        return Found();
    }
    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet*, const ShaderPropertySheet*, int asked) override
    {
        // Answers for one name and gives an empty id for any other. The property sheets are
        // ignored, so null ones are fine.
        return asked == name ? buffer : ComputeBufferID();
    }
};

TEST_F(ComputeLlvmpipeTest, ADrawReadsTheComputeBufferItsPropertiesHoldUnderTheBlocksName)
{
    const ComputeBufferID green = GfxDevice::CreateComputeBufferID(), blue = GfxDevice::CreateComputeBufferID();
    // One element of 16 bytes, the size of the single vec4 the shader reads.
    device->CreateComputeBuffer(green, 1, 16, 0);
    device->CreateComputeBuffer(blue, 1, 16, 0);
    const float greenColour[4] = {0, 1, 0, 1}, blueColour[4] = {0, 0, 1, 1};
    device->SetComputeBufferData(green, greenColour, sizeof(greenColour));
    device->SetComputeBufferData(blue, blueColour, sizeof(blueColour));
    BufferPropertyReader reader;
    reader.name = InternShaderPropertyName("_Tint");
    // Registers a local object globally, so it has to be taken out again before the test returns.
    SetShaderPropertyReader(&reader);

    CreateGpuProgramOutput output;
    GpuProgram* program = device->CreateGpuProgram(kShaderGpuProgramGLES3, kBufferTintProgram, output);
    ASSERT_TRUE(program && program->IsSupported());
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    // Buffer parameters sit at their binding: the three before it name nothing.
    ASSERT_EQ(4u, params->GetBufferParams().size());
    // The list is indexed by binding, so a block at binding 3 makes it four entries long, and the
    // unused entries before it carry the name -1.
    EXPECT_EQ(-1, params->GetBufferParams()[0].m_Name);
    EXPECT_EQ(reader.name, params->GetBufferParams()[3].m_Name);
    EXPECT_EQ(3, params->GetBufferParams()[3].m_Index);

    // Program and parameters stay the same for both frames; only the reader's answer changes. A
    // device that kept the first buffer would draw green twice.
    reader.buffer = green;
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(DrawFullScreen(*device, program, *params, *output.GetChannelAssigns()), 8, 8));
    reader.buffer = blue;
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), PixelAt(DrawFullScreen(*device, program, *params, *output.GetChannelAssigns()), 8, 8));
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());

    SetShaderPropertyReader(nullptr);
    device->DestroyGpuProgram(program);
    device->DestroyComputeBuffer(green);
    device->DestroyComputeBuffer(blue);
}

// A fragment stage appending to a random-write buffer through the buffer's hidden counter
// ("<block>_counter"), beside an image it may write.
const char* const kCountingProgram = R"(#version 310 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = vec4(_glesVertex.xy, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
precision highp float;
layout(std430, binding = 2) buffer _Items { uint items[]; };
layout(binding = 1, offset = 4) uniform atomic_uint _Items_counter;
layout(rgba8, binding = 3) uniform writeonly highp image2D _Marks;
out vec4 fragColor;
void main()
{
    uint i = atomicCounterIncrement(_Items_counter);
    items[i % 4u] = i;
    if (i > 100000u)
        imageStore(_Marks, ivec2(0), vec4(1.0));
    fragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
#endif
)";

// Reflection pairs a storage block with its hidden counter (the counter buffer's binding and the
// counter's offset) and lists the images; a draw then counts into the counter of the buffer it
// writes, from zero each time.
TEST_F(ComputeLlvmpipeTest, ADrawCountsIntoTheHiddenCounterOfItsRandomWriteBuffer)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = device->CreateGpuProgram(kShaderGpuProgramGLES3, kCountingProgram, output);
    ASSERT_TRUE(program && program->IsSupported());
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    // Lists the binding points of the counter buffers the program uses, so a program with several
    // counters in one buffer needs it once.
    EXPECT_EQ(std::vector<int>{1}, params->GetAtomicCounterBuffers());
    // Entries 0 to 2 again, since the block sits at binding 2.
    ASSERT_EQ(3u, params->GetBufferParams().size());
    const BufferParameter& items = params->GetBufferParams()[2];
    EXPECT_EQ(InternShaderPropertyName("_Items"), items.m_Name);
    EXPECT_EQ(1, items.m_Value0) << "the counter buffer's binding";
    EXPECT_EQ(4, items.m_Value1) << "the counter's offset";
    // The shader writes this image only when its count passes 100000. A 16 x 16 frame counting
    // from zero stays at 255 or below, so the image serves reflection alone and none has to be
    // bound.
    ASSERT_EQ(1u, params->GetImageParams().size());
    EXPECT_EQ(InternShaderPropertyName("_Marks"), params->GetImageParams()[0].m_Name);
    EXPECT_EQ(3, params->GetImageParams()[0].m_Index);

    const ComputeBufferID buffer = GfxDevice::CreateComputeBufferID(), count = GfxDevice::CreateComputeBufferID();
    device->CreateComputeBuffer(buffer, 4, 4, 0);
    device->CreateComputeBuffer(count, 4, 4, kComputeBufferIndirectArgs);
    // The slot equals the block's binding. The buffer holds four uints, and the shader's modulo
    // keeps its writes within them.
    device->SetRandomWriteTargetBuffer(2, buffer);
    // Two rounds show that the counter starts over: without a reset the second count would be 512.
    for (int draw = 0; draw < 2; ++draw)
    {
        EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), PixelAt(DrawFullScreen(*device, program, *params, *output.GetChannelAssigns()), 8, 8));
        // Has to come before the next draw, which sets the counter back to zero.
        device->CopyComputeBufferCount(buffer, count, 0);
        uint32_t counted = 0;
        device->GetComputeBufferData(count, &counted, sizeof(counted));
        // One fragment per pixel: the quad covers the frame once, so 256 increments are counted.
        EXPECT_EQ(16u * 16u, counted) << "draw " << draw;
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), Error());
    // Takes the buffer out of its slot while it still exists, as the target would otherwise stay
    // active past its destruction.
    device->ClearRandomWriteTargets();
    device->DestroyGpuProgram(program);
    device->DestroyComputeBuffer(buffer);
    device->DestroyComputeBuffer(count);
}
}
