/*
 * Checks ComputeShader and ComputeBuffer against a test device that records its calls as text, so
 * no GPU is needed. A test first calls Use to install a device for some renderer and level, then
 * Make to load a hand-built asset through it. It then sets values, textures or buffers and
 * dispatches, and compares the recorded arguments, the logged lines or the runtime state. The
 * stored form is tested by writing an asset to memory and reading it into a second one, whole and
 * cut short.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "Runtime/Shaders/Compute/Tests/ComputeTestDevice.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

using computetest::ComputeTestDevice;

namespace
{
DuvoraDod::FastPropertyName Name(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}

ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource r;
    r.name = Name(name).index;
    r.bindPoint = bindPoint;
    return r;
}

ComputeShaderKernel Kernel(const char* name, const char* code = "code")
{
    ComputeShaderKernel k;
    k.name = Name(name).index;
    k.code.assign(code, code + std::strlen(code));
    return k;
}

ComputeShaderVariant Variant(int renderer, int level)
{
    ComputeShaderVariant v;
    v.targetRenderer = renderer;
    v.targetLevel = level;
    // Marks the kernels' lists as complete, so a test gets the bindings it wrote down rather than
    // ones asked of the device's program.
    v.resourcesResolved = true;
    return v;
}

class ComputeShaderTest : public ::testing::Test
{
protected:
    void Use(GfxDeviceRenderer renderer, int level = 0)
    {
        // The global pointer is cleared before the device it refers to is destroyed, so that it
        // never dangles while the next device is being built.
        SetGfxDevice(nullptr);
        device.reset();  // its destructor resets the capabilities the next one sets
        device = std::make_unique<ComputeTestDevice>(renderer, level);
        SetGfxDevice(device.get());
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        device.reset();
    }
    // Needs a device from Use, since it dereferences `device` and loading builds the programs
    // there. The shader is returned after loading, with its variant already chosen.
    ComputeShader* Make(std::vector<ComputeShaderVariant> variants)
    {
        ComputeShader* shader = CreateObjectFromCode<ComputeShader>();
        shader->GetVariants() = std::move(variants);
        // Clearing just before the load leaves only the calls of this load and of what the test
        // does next, so tests can compare whole call lists.
        device->ClearCalls();
        shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        return shader;
    }
    // A Metal variant (its constant buffers are kept as stored) with two kernels: "UsesCB" binds
    // constant buffer 0, "NoCB" none; a 16-byte buffer with "value" at offset 12.
    ComputeShader* MakeTwoKernelShader()
    {
        ComputeShaderVariant v = Variant(kGfxRendererMetal, 0);
        ComputeShaderCB cb;
        cb.name = Name("Globals").index;
        cb.byteSize = 16;
        ComputeShaderParam value;
        value.name = Name("value").index;
        // Offset 12 in a 16-byte buffer leaves room for exactly 4 bytes, which the range test
        // relies on.
        value.offset = 12;
        cb.params.push_back(value);
        v.constantBuffers.push_back(cb);
        ComputeShaderKernel a = Kernel("UsesCB");
        // The entry refers to the constant buffer by name and gives it bind point 3 in this
        // kernel. The repeated names "tex" and "buf" let a test see whether setting by name
        // reaches one slot or several.
        a.cbs.push_back(Resource("Globals", 3));
        a.textures.push_back(Resource("tex", 0));
        a.textures.push_back(Resource("tex", 1));
        a.inBuffers.push_back(Resource("buf", 0));
        a.inBuffers.push_back(Resource("buf", 1));
        a.outBuffers.push_back(Resource("result", 2));
        v.kernels.push_back(a);
        v.kernels.push_back(Kernel("NoCB"));
        return Make({v});
    }

    ScopedObjectModel model;
    std::unique_ptr<ComputeTestDevice> device;
};

TEST_F(ComputeShaderTest, TheVariantIsTheDevicesOwnOrTheHighestLowerLevelOfItsGroup)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int deviceLevel;
        // Written as plain numbers: 11 is matched by the OpenGL ES 3 device, 16 by Metal and 17 by
        // desktop OpenGL.
        std::vector<std::pair<int, int>> variants;  // renderer, level
        int chosen;                                 // index, or -1 for a new empty variant
    };
    // On GL devices the highest level not above the device's wins, wherever it stands in the list:
    // level 4 takes 3 over 2, while level 2 cannot take 3. The level number also decides the
    // group: a desktop device at 9 accepts 7 but not 3, although both are lower.
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, 4, {{11, 2}, {11, 3}}, 1},
        {kGfxRendererOpenGLES3x, 2, {{11, 2}, {11, 3}}, 0},
        {kGfxRendererOpenGLES3x, 2, {{11, 3}}, -1},
        {kGfxRendererOpenGLES3x, 4, {{11, 4}, {11, 3}}, 0},
        // Desktop levels never stand in for OpenGL ES ones, nor the reverse.
        {kGfxRendererOpenGLCore, 9, {{17, 3}, {17, 7}}, 1},
        {kGfxRendererOpenGLCore, 9, {{17, 3}}, -1},
        {kGfxRendererOpenGLES3x, 4, {{17, 3}}, -1},
        // Other renderers: the first of theirs, whatever the level.
        {kGfxRendererMetal, 0, {{11, 3}, {16, 9}, {16, 1}}, 1},
    };
    for (const Case& c : cases)
    {
        Use(c.renderer, c.deviceLevel);
        std::vector<ComputeShaderVariant> variants;
        for (const auto& v : c.variants)
            variants.push_back(Variant(v.first, v.second));
        ComputeShader* shader = Make(variants);
        ComputeShaderVariant* chosen = shader->GetCompatibleVariant(ComputeShader::kCurrentDeviceRenderer, 0);
        // The vector may have been reallocated by appending the empty variant, so the position is
        // worked out from data() as it is after the call. An appended variant sits at the old
        // size: with one stored variant, at index 1.
        const size_t index = static_cast<size_t>(chosen - shader->GetVariants().data());
        if (c.chosen >= 0)
            EXPECT_EQ(size_t(c.chosen), index) << c.renderer << " level " << c.deviceLevel;
        else
        {
            EXPECT_EQ(c.variants.size(), index) << c.renderer << " level " << c.deviceLevel;
            EXPECT_TRUE(chosen->kernels.empty());
        }
        // Asked again, the same one.
        EXPECT_EQ(chosen, shader->GetCompatibleVariant(ComputeShader::kCurrentDeviceRenderer, 0));
        // The shader goes while its device is still installed, because its programs are given back
        // to that device.
        DestroyObjectHighLevel(shader);
        SetGfxDevice(nullptr);
    }
    // An explicit GL renderer takes only its exact level.
    Use(kGfxRendererOpenGLES3x, 4);
    ComputeShader* shader = Make({Variant(11, 3)});
    EXPECT_EQ(&shader->GetVariants()[0], shader->GetCompatibleVariant(11, 3));
    // The comma operator finishes the left side first, so the size is read after the request for
    // level 4. Level 3 is not accepted in its place, so an empty variant joins the stored one and
    // makes 2. Loading had appended nothing, because the device's own request does accept level 3.
    EXPECT_EQ(2u, (shader->GetCompatibleVariant(11, 4), shader->GetVariants().size()));
}

TEST_F(ComputeShaderTest, ValuesOutsideTheirConstantBufferChangeNothing)
{
    Use(kGfxRendererMetal);
    ComputeShader* shader = MakeTwoKernelShader();
    ASSERT_EQ(2u, shader->GetKernelCount());
    ASSERT_EQ(16u, shader->GetCBDataSize());
    EXPECT_EQ(std::vector<std::string>{"16"}, device->ArgsOf("CreateComputeConstantBuffers"));
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 12 + 8 = 20 passes the end of the 16-byte buffer. The write is refused whole rather than cut
    // to the 4 bytes that fit, and the dirty mask stays 0.
    shader->SetValueParam(Name("value"), 8, bytes);
    EXPECT_EQ(0u, shader->GetCBDirty());
    // A negative count needs its own refusal: 12 - 4 = 8 lies inside the buffer, so a check of the
    // end alone would let it through.
    shader->SetValueParam(Name("value"), -4, bytes);
    EXPECT_EQ(0u, shader->GetCBDirty());
    // 12 + 4 = 16 just fits. Bit 0 of the mask stands for constant buffer 0, so the mask becomes
    // 1.
    shader->SetValueParam(Name("value"), 4, bytes);
    EXPECT_EQ(1u, shader->GetCBDirty());
    EXPECT_EQ(0, std::memcmp(shader->GetCBData() + 12, bytes, 4));
    // A name no buffer holds goes to the loose values: there are none here.
    shader->SetValueParam(Name("other"), 4, bytes);
    EXPECT_TRUE(device->ArgsOf("SetComputeUniform").empty());
}

TEST_F(ComputeShaderTest, ADispatchCleansOnlyTheBuffersItsKernelBinds)
{
    Use(kGfxRendererMetal);
    ComputeShader* shader = MakeTwoKernelShader();
    const uint8_t bytes[4] = {9, 9, 9, 9};
    shader->SetValueParam(Name("value"), 4, bytes);
    const int usesCB = shader->FindKernel(Name("UsesCB"));
    const int noCB = shader->FindKernel(Name("NoCB"));
    EXPECT_EQ(0, usesCB);
    EXPECT_EQ(1, noCB);
    EXPECT_EQ(-1, shader->FindKernel(Name("Missing")));
    // The kernel without a constant buffer runs first and must leave the dirty bit set. If it
    // cleared the bit, the next kernel would run without the new value being uploaded.
    shader->DispatchComputeShader(noCB, 1, 1, 1);
    EXPECT_EQ(1u, shader->GetCBDirty());
    shader->DispatchComputeShader(usesCB, 2, 3, 4);
    EXPECT_EQ(0u, shader->GetCBDirty());
    // Both updates see dirty mask 1 and differ only in the bind point: -1 for the kernel that does
    // not use the buffer, 3 for the one that does.
    EXPECT_EQ((std::vector<std::string>{"1 dirty 1 size 16 binds -1", "1 dirty 1 size 16 binds 3"}),
              device->ArgsOf("UpdateComputeConstantBuffers"));
    const std::vector<std::string> dispatches = device->ArgsOf("DispatchComputeProgram");
    ASSERT_EQ(2u, dispatches.size());
    EXPECT_NE(std::string::npos, dispatches[1].find(" 2 3 4"));

    // Index -1 is a huge unsigned index: nothing, no message.
    ScopedLogCapture capture;
    // FindKernel answers -1 for an unknown name, so a caller that passes its result straight on
    // ends up here. The conversion gives 4294967295, far past the two kernels.
    shader->DispatchComputeShader(static_cast<unsigned>(-1), 1, 1, 1);
    EXPECT_EQ(2u, device->ArgsOf("DispatchComputeProgram").size());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(ComputeShaderTest, TexturesAndBuffersGoWhereTheirNamesAre)
{
    Use(kGfxRendererMetal);
    ComputeShader* shader = MakeTwoKernelShader();
    shader->SetTextureParam(0, Name("tex"), TextureID(7), kTexDim2D);
    shader->SetBufferParam(0, Name("buf"), ComputeBufferID(5));
    // An output set as a texture binds the texture; set as a buffer afterwards, the buffer.
    shader->SetTextureParam(0, Name("result"), TextureID(8), kTexDim2D);
    shader->DispatchComputeShader(0, 1, 1, 1);
    // Only the output changes between the dispatches. The second one still sends textures 7 7 and
    // buffer 5, which shows that bindings stay with the kernel until they are set again, and that
    // setting a buffer ends the output's use as a texture.
    shader->SetBufferParam(0, Name("result"), ComputeBufferID(6));
    shader->DispatchComputeShader(0, 1, 1, 1);
    // Both textures named "tex" get the texture; of the two buffers named "buf" only the first.
    EXPECT_EQ((std::vector<std::string>{"textures 7 7 in 5 0 out t8", "textures 7 7 in 5 0 out b6"}),
              device->ArgsOf("UpdateComputeResources"));
    // Kernels out of range are ignored.
    shader->SetTextureParam(5, Name("tex"), TextureID(9), kTexDim2D);
    shader->SetBufferParam(5, Name("buf"), ComputeBufferID(9));
}

TEST_F(ComputeShaderTest, KernelsTheDeviceCannotBuildAndDevicesWithoutComputeAreReported)
{
    Use(kGfxRendererMetal);
    ComputeShaderVariant v = Variant(kGfxRendererMetal, 0);
    // The test device makes no program from the text "bad". The kernel keeps its place in the
    // table all the same, so dispatching it logs an error, unlike an index out of range, which is
    // ignored silently.
    v.kernels.push_back(Kernel("Broken", "bad"));
    ComputeShader* shader = Make({v});
    // Capturing starts after the load, so the count of one line covers the dispatch alone.
    ScopedLogCapture capture;
    shader->DispatchComputeShader(0, 1, 1, 1);
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find("Kernel at index (0) is invalid"));
    EXPECT_TRUE(device->ArgsOf("DispatchComputeProgram").empty());

    capture.Clear();
    // The kernel is still broken, yet the single line is now about the platform: the capability is
    // checked before the kernel is.
    GetGraphicsCaps().hasComputeShaders = false;
    shader->DispatchComputeShader(0, 1, 1, 1);
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find(kPlatformDoesNotSupportComputeMessage));
}

TEST_F(ComputeShaderTest, AVariantThatOverflowsTheFixedTablesIsRefused)
{
    Use(kGfxRendererMetal);
    ComputeShaderVariant tooManyCBs = Variant(kGfxRendererMetal, 0);
    // 17 is one more than the fixed tables hold (kComputeShaderMaxSlots is 16). This variant
    // exceeds the limit on its constant buffers, the next one on the textures of a single kernel.
    for (int i = 0; i < 17; ++i)
    {
        ComputeShaderCB cb;
        cb.name = Name(("cb" + std::to_string(i)).c_str()).index;
        cb.byteSize = 16;
        tooManyCBs.constantBuffers.push_back(cb);
    }
    tooManyCBs.kernels.push_back(Kernel("Main"));
    ComputeShaderVariant tooManyTextures = Variant(kGfxRendererMetal, 0);
    ComputeShaderKernel k = Kernel("Main");
    for (int i = 0; i < 17; ++i)
        k.textures.push_back(Resource("t", i));
    tooManyTextures.kernels.push_back(k);
    for (ComputeShaderVariant* v : {&tooManyCBs, &tooManyTextures})
    {
        device->ClearCalls();
        ScopedLogCapture capture;
        // The capture is already running because the refusal is logged during the load. Make
        // receives a copy of the variant, which leaves the original unchanged for the last step of
        // the test.
        ComputeShader* shader = Make({*v});
        EXPECT_EQ(0u, shader->GetKernelCount());
        ASSERT_EQ(1u, capture.Lines().size());
        EXPECT_NE(std::string::npos, capture.Lines()[0].find("more than 16"));
        // The program made for the kernel is given back; no constant buffer is made.
        EXPECT_EQ(device->ArgsOf("CreateComputeProgram").size(), device->ArgsOf("DestroyComputeProgram").size());
        EXPECT_TRUE(device->ArgsOf("CreateComputeConstantBuffers").empty());
        // A refused variant leaves no kernels, so even index 0 is out of range and nothing is
        // dispatched.
        shader->DispatchComputeShader(0, 1, 1, 1);
        EXPECT_TRUE(device->ArgsOf("DispatchComputeProgram").empty());
    }
    // Exactly 16 fit.
    tooManyTextures.kernels[0].textures.pop_back();
    EXPECT_EQ(1u, Make({tooManyTextures})->GetKernelCount());
}

TEST_F(ComputeShaderTest, OnAGLDeviceTheStoredConstantBuffersAreDroppedForTheDevicesOwn)
{
    Use(kGfxRendererOpenGLES3x, 4);
    // Stored for level 3 and loaded at level 4, so the variant is reached through the fallback to
    // a lower level.
    ComputeShaderVariant v = Variant(kGfxRendererOpenGLES3x, 3);
    ComputeShaderCB cb;
    cb.name = Name("Stored").index;
    cb.byteSize = 64;
    v.constantBuffers.push_back(cb);
    v.kernels.push_back(Kernel("Main"));
    ComputeShader* shader = Make({v});
    EXPECT_EQ(1u, shader->GetKernelCount());
    // The size would be 64 had the stored buffer been kept. The variant's own list is emptied too,
    // so it no longer describes a buffer that the runtime data lacks.
    EXPECT_EQ(0u, shader->GetCBDataSize());
    EXPECT_TRUE(shader->GetCompatibleVariant(ComputeShader::kCurrentDeviceRenderer, 0)->constantBuffers.empty());
}

// ---- stored form ----

std::vector<uint8_t> Write(ComputeShader& shader)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    {
        // The inner scope destroys the writer and then its sink before the bytes are copied out.
        // The sink is declared first because the writer uses it.
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        shader.VirtualRedirectTransfer(writer);
        EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    return std::vector<uint8_t>(data.begin(), data.end());
}

void Read(ComputeShader& shader, const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader source(data);
    StreamedBinaryRead<false> reader;
    // The reader is given the exact length, which is how a shortened copy comes to end in the
    // middle of a record.
    reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.size());
    shader.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

TEST_F(ComputeShaderTest, TheStoredFormRoundTripsNamesAsText)
{
    Use(kGfxRendererMetal);
    ComputeShader* shader = MakeTwoKernelShader();
    shader->SetName("Blur");
    std::vector<ComputeShaderVariant>& variants = shader->GetVariants();
    // Set after loading, which is enough because only the stored variants are written, not the
    // runtime tables. The two values differ, so fields that were swapped or dropped would be
    // noticed.
    variants[0].kernels[0].outBuffers[0].counter.bindpoint = 2;
    variants[0].kernels[0].outBuffers[0].counter.offset = 8;
    variants[0].kernels[0].builtinSamplers.push_back(ComputeShaderBuiltinSampler{3, 5});
    const std::vector<uint8_t> bytes = Write(*shader);
    // Aligned: every field group ends on a 4-byte boundary.
    EXPECT_EQ(0u, bytes.size() % 4);

    ComputeShader* copy = CreateObjectFromCode<ComputeShader>();
    Read(*copy, bytes);
    EXPECT_STREQ("Blur", copy->GetName());
    const std::vector<ComputeShaderVariant>& a = shader->GetVariants();
    const std::vector<ComputeShaderVariant>& b = copy->GetVariants();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(2u, b[0].kernels.size());
    const ComputeShaderKernel& k = b[0].kernels[0];
    // The ids can be compared directly because both assets live in one process, where the same
    // text gives the same id.
    EXPECT_EQ(Name("UsesCB").index, k.name);
    EXPECT_EQ(std::string("code"), std::string(k.code.begin(), k.code.end()));
    ASSERT_EQ(2u, k.textures.size());
    EXPECT_EQ(1, k.textures[1].bindPoint);
    ASSERT_EQ(1u, k.outBuffers.size());
    EXPECT_EQ(2, k.outBuffers[0].counter.bindpoint);
    EXPECT_EQ(8, k.outBuffers[0].counter.offset);
    ASSERT_EQ(1u, k.builtinSamplers.size());
    EXPECT_EQ(3, k.builtinSamplers[0].sampler);
    ASSERT_EQ(1u, b[0].constantBuffers.size());
    EXPECT_EQ(16, b[0].constantBuffers[0].byteSize);
    EXPECT_EQ(12, b[0].constantBuffers[0].params[0].offset);
    EXPECT_TRUE(b[0].resourcesResolved);
    // The names are their text: a name met first in the file is registered by reading it.
    EXPECT_NE(std::string::npos, std::string(bytes.begin(), bytes.end()).find("Globals"));
    // Truncated forms read without crashing.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        ComputeShader* partial = CreateObjectFromCode<ComputeShader>();
        Read(*partial, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut)));
        partial->AwakeFromLoad(kDefaultAwakeFromLoad);
        DestroyObjectHighLevel(partial);
    }
}

// ---- compute buffers ----

TEST_F(ComputeShaderTest, BuffersMoveWholeElementsUpToTheirSize)
{
    Use(kGfxRendererMetal);
    std::vector<uint8_t> bytes(200, 1);
    ComputeBuffer four(4, 4, 0);
    const int id = four.GetBufferID().m_ID;
    // The buffer holds 4 elements of 4 bytes, 16 in all. Sizes are rounded down to whole elements
    // and capped there: 10 becomes 8, 100 becomes 16 and a read of 7 becomes 4. A null destination
    // or a size of 0 never reaches the device.
    four.SetData(bytes.data(), 10);
    four.SetData(bytes.data(), 100);
    four.GetData(bytes.data(), 7);
    four.GetData(nullptr, 16);
    four.GetData(bytes.data(), 0);
    EXPECT_EQ((std::vector<std::string>{Format("%d 8", id), Format("%d 16", id)}), device->ArgsOf("SetComputeBufferData"));
    EXPECT_EQ(std::vector<std::string>{Format("%d 4", id)}, device->ArgsOf("GetComputeBufferData"));

    // With a stride of 0 there is no element size to divide by, so that case must be kept away
    // from the rounding. The call still reaches the device, with 0 bytes.
    ComputeBuffer strideZero(4, 0, 0);
    strideZero.SetData(bytes.data(), 16);
    EXPECT_EQ(Format("%d 0", strideZero.GetBufferID().m_ID), device->ArgsOf("SetComputeBufferData").back());
}

TEST_F(ComputeShaderTest, BuffersHaveTheirOwnIdsAndCountersCopyOnlyFromCounterKinds)
{
    Use(kGfxRendererMetal);
    auto a = std::make_unique<ComputeBuffer>(4, 4, 0);
    ComputeBuffer b(4, 4, 1);
    ComputeBuffer append(4, 4, 2);
    ComputeBuffer counter(4, 4, 4);
    EXPECT_NE(a->GetBufferID().m_ID, b.GetBufferID().m_ID);
    const int bID = b.GetBufferID().m_ID;
    // Destroying one buffer releases exactly one device buffer and leaves the other's id as it
    // was.
    a.reset();
    EXPECT_EQ(bID, b.GetBufferID().m_ID);
    EXPECT_EQ(1u, device->ArgsOf("DestroyComputeBuffer").size());

    // Kind 1 has no counter to copy from, and a null on either side is ignored. Kinds 2 and 4 do
    // have one, so just the two later copies are recorded.
    ComputeBuffer::CopyCount(&b, &append, 0);
    ComputeBuffer::CopyCount(&append, nullptr, 0);
    ComputeBuffer::CopyCount(nullptr, &append, 0);
    EXPECT_TRUE(device->ArgsOf("CopyComputeBufferCount").empty());
    ComputeBuffer::CopyCount(&append, &b, 4);
    ComputeBuffer::CopyCount(&counter, &b, 8);
    EXPECT_EQ(2u, device->ArgsOf("CopyComputeBufferCount").size());

    // A size past 32 bits gets no device buffer, and nothing reaches the device for it.
    ScopedLogCapture capture;
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would pass for an empty buffer,
    // so the product has to be checked at a greater width.
    ComputeBuffer huge(0x10000u, 0x10000u, 0);
    EXPECT_FALSE(huge.GetBufferID().IsValid());
    EXPECT_EQ(1u, capture.Lines().size());
    // Counting calls of every kind, not only uploads, shows that SetData on a buffer without a
    // valid id returns before it uses the device.
    const size_t before = device->GetCalls().size();
    huge.SetData(&bID, 4);
    EXPECT_EQ(before, device->GetCalls().size());
}
}
