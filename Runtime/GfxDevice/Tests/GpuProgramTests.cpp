/*
 * Builds shader parameter sets by hand, has PrepareValues turn them into a byte buffer, and checks
 * that buffer byte by byte. Values come from two process-wide sources, the current device and the
 * installed property reader, so a test sets up the ones it relies on before adding parameters or
 * preparing values. Other tests check which program types each renderer and level accepts, what
 * gets logged for a bad type or binding, and how GLSL source, array names, channel names and
 * vertex layouts are handled.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// A recording device that answers as the given renderer.
class RendererDevice : public RecordingGfxDevice
{
public:
    // m_Renderer is inherited, so it has to be assigned in the body; a constructor's initialiser
    // list can name only its own class's members.
    explicit RendererDevice(GfxDeviceRenderer r) { m_Renderer = r; }
};

// Owns the device and keeps it current for one scope. The pointer must come from new, and the
// holder must not be copied, since each copy would delete the same device.
struct CurrentDevice
{
    explicit CurrentDevice(GfxDevice* d) : device(d) { SetGfxDevice(d); }
    ~CurrentDevice()
    {
        // Cleared before the delete so that the global never points at a destroyed device.
        SetGfxDevice(nullptr);
        delete device;
    }
    GfxDevice* device;
};

// Reads a little-endian 32-bit integer at a byte position.
int32_t IntAt(const dynamic_array<uint8_t>& b, size_t at)
{
    // Copying the bytes avoids the misaligned read that a pointer cast could cause at an arbitrary
    // position. There is no bounds check, so at + 4 must not exceed the buffer size.
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
float FloatAt(const dynamic_array<uint8_t>& b, size_t at)
{
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Answers every property from a fixed table as if found in the local sheet.
class TableReader : public ShaderPropertyReader
{
public:
    // -1 means the table has no entry; a test switches one on by storing an interned name here.
    int floatName = -1;
    float floatValue = 0.0f;
    int textureName = -1;
    TextureID textureValue;

    Found GetFloat(const ShaderPropertySheet*, const ShaderPropertySheet*, int name, float& out) override
    {
        if (name != floatName)
            return Found();
        // Written on a hit only; after a miss the caller's variable keeps its old value.
        out = floatValue;
        return Found{kFoundLocal, 0};
    }
    Found GetVector(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Vector4f&) override { return Found(); }
    Found GetMatrix(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Matrix4x4f&) override { return Found(); }
    Found GetTexture(const ShaderPropertySheet*, const ShaderPropertySheet*, int name, TextureDimension, TextureID& out) override
    {
        if (name != textureName)
            return Found();
        out = textureValue;
        // Unlike the float, a texture hit is reported as global, with 12 as its source. That makes
        // PrepareValues record a patch, and the layout test looks for the same 12 there.
        return Found{kFoundGlobal, 12};
    }
    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet*, const ShaderPropertySheet*, int) override
    {
        // The same id for every name, so a buffer lookup cannot miss.
        return ComputeBufferID(77);
    }
};

TEST(GpuProgramParameters, InstanceMatricesGoToTheBuiltinTableOnly)
{
    GpuProgramParameters params;
    // The name decides the destination: this matrix lands in the built-in table with location 5,
    // leaving _MyMatrix as the sole value parameter. The -1 says the matrix is in no constant
    // buffer.
    params.AddMatrixParam(5, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, nullptr);
    params.AddMatrixParam(9, kShaderParamFloat, "_MyMatrix", 4, 4, -1, nullptr);
    EXPECT_EQ(5, params.GetBuiltinParams().mat[kShaderInstanceMatMVP].location);
    ASSERT_EQ(1u, params.GetValueParams().size());
    EXPECT_EQ(9, params.GetValueParams()[0].m_Index);
    EXPECT_EQ(GpuProgramParameters::kStatusReady, params.GetStatus());
}

TEST(GpuProgramParameters, BufferLayoutOfFloatsTexturesAndBuffers)
{
    // The renderer matters here because GL places buffer parameters by binding, which the last
    // section of the layout depends on.
    CurrentDevice current(new RendererDevice(kGfxRendererOpenGLES3x));
    TableReader reader;
    reader.floatName = InternShaderPropertyName("_Cutoff");
    reader.floatValue = 0.25f;
    reader.textureName = InternShaderPropertyName("_MainTex");
    reader.textureValue = TextureID(42);
    SetShaderPropertyReader(&reader);

    GpuProgramParameters params;
    params.AddVectorParam(3, kShaderParamFloat, 1, "_Cutoff", -1, nullptr);
    dynamic_array<uint8_t> buffer;
    GfxPatchInfo patches;
    // Starts as true so that the later false proves PrepareValues wrote it.
    bool missing = true;
    // The 100 is a base added to patch offsets. It reserves nothing in the buffer, which still
    // starts at byte 0.
    params.PrepareValues(nullptr, nullptr, buffer, 100, &patches, &missing);
    // {0, 0.25 0 0 0}, -1, texture count 0, then directly the end of the buffer section.
    ASSERT_EQ(4u + 16 + 4 + 4 + 4, buffer.size());
    // The record's leading int is 0 although the parameter was added with 3. The single float is
    // then widened to four, with zeros in the unused places.
    EXPECT_EQ(0, IntAt(buffer, 0));
    EXPECT_EQ(0.25f, FloatAt(buffer, 4));
    EXPECT_EQ(0, IntAt(buffer, 8));
    EXPECT_EQ(0, IntAt(buffer, 12));
    EXPECT_EQ(0, IntAt(buffer, 16));
    // Ends the value section: 4 bytes of leading int plus 16 of floats puts it at byte 20.
    EXPECT_EQ(-1, IntAt(buffer, 20));
    EXPECT_EQ(0, IntAt(buffer, 24));
    EXPECT_EQ(-1, IntAt(buffer, 28));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(patches.floats.empty());  // found in the local sheet: no patch

    // A texture found in the global sheet and a buffer at binding 1 on a GL renderer.
    params.AddTextureParam(2, 3, "_MainTex", kTexDim2D, nullptr);
    // The reader has no entry for this name, which is what turns missing to true. The texture
    // still takes a full entry, so the count is 2.
    params.AddTextureParam(4, 4, "_Absent", kTexDim2D, nullptr);
    params.AddBufferParam(1, "_Data", nullptr);
    buffer.clear();
    params.PrepareValues(nullptr, nullptr, buffer, 100, &patches, &missing);
    // Skips the value section, unchanged from the first call, and lands on the texture count at
    // byte 24.
    size_t at = 4 + 16 + 4;
    ASSERT_EQ(2, IntAt(buffer, at));
    GfxTextureParam t;
    std::memcpy(&t, buffer.data() + at + 4, sizeof(t));
    EXPECT_EQ(2, t.textureUnit);
    EXPECT_EQ(3, t.samplerUnit);
    EXPECT_EQ(42, t.texture.m_ID);
    EXPECT_TRUE(missing);
    // The texture found nowhere gets no patch; the global one does.
    ASSERT_EQ(1u, patches.textures.size());
    EXPECT_EQ(12, patches.textures[0].source);
    // Byte 24 plus 4 for the count is the first texture entry; with the base of 100 the patch
    // offset is 128.
    EXPECT_EQ(at + 4 + 100, patches.textures[0].bufferOffset);
    EXPECT_EQ(2, patches.textures[0].textureUnit);
    at += 4 + 2 * sizeof(GfxTextureParam);
    // Buffer parameters are indexed by binding on GL: entry 0 is an empty slot.
    EXPECT_EQ(0, IntAt(buffer, at));
    // A buffer entry is two ints, binding then buffer id, so entry 1 starts 8 bytes in and the
    // closing -1 follows at 16.
    EXPECT_EQ(1, IntAt(buffer, at + 8));
    EXPECT_EQ(77, IntAt(buffer, at + 12));
    EXPECT_EQ(-1, IntAt(buffer, at + 16));
    // The reader is a local variable, so the global pointer to it has to be dropped before the
    // scope ends.
    SetShaderPropertyReader(nullptr);
}

TEST(GpuProgramParameters, BuiltinValuesComeFromTheCurrentDevice)
{
    CurrentDevice current(new RecordingGfxDevice());
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(1, 2, 3, 4));
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_Time", -1, nullptr);
    dynamic_array<uint8_t> buffer;
    params.PrepareValues(nullptr, nullptr, buffer, 0, nullptr, nullptr);
    // The vector follows the 4-byte leading int, so x is at byte 4 and w at 4 + 3 * 4 = 16.
    EXPECT_EQ(1.0f, FloatAt(buffer, 4));
    EXPECT_EQ(4.0f, FloatAt(buffer, 16));
    // A built-in name's id is a tag combined with its index in the built-in table, not an ordinary
    // interned number.
    EXPECT_EQ(static_cast<int>(kShaderPropBuiltinVectorTag | uint32_t(kShaderVecTime)), InternShaderPropertyName("_Time"));
}

TEST(GpuProgramParameters, BufferParamsOnGLAreIndexedByBinding)
{
    CurrentDevice current(new RendererDevice(kGfxRendererOpenGLES3x));
    GpuProgramParameters params;
    // Binding 3 makes four entries: 0 to 2 are fillers with name -1, and the real one sits at
    // index 3.
    params.AddBufferParam(3, "_B", nullptr, 5, 6);
    ASSERT_EQ(4u, params.GetBufferParams().size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(-1, params.GetBufferParams()[i].m_Name);
        EXPECT_EQ(0, params.GetBufferParams()[i].m_Index);
        EXPECT_EQ(-1, params.GetBufferParams()[i].m_Value0);
    }
    EXPECT_EQ(5, params.GetBufferParams()[3].m_Value0);
}

TEST(GpuProgramParameters, BufferBindingsBeyondTheLastAreReportedAndLeftOut)
{
    // On GL the array grows to the binding: a damaged shader's binding must not size it.
    for (int renderer : {(int)kGfxRendererOpenGLES3x, (int)kGfxRendererNull})
    {
        // Made current before any parameter is added, because AddBufferParam behaves differently
        // by renderer.
        CurrentDevice current(new RendererDevice((GfxDeviceRenderer)renderer));
        GpuProgramParameters params;
        ScopedLogCapture log;
        // The first binding out of range: the limit is 32, so 31 is the last one accepted.
        params.AddBufferParam(kGpuProgramBufferBindings, "_Far", nullptr);
        params.AddBufferParam(1 << 20, "_Farther", nullptr);
        EXPECT_TRUE(params.GetBufferParams().empty()) << renderer;
        EXPECT_TRUE(log.Contains("GpuProgram buffer '_Far' names binding 32; bindings run from 0 to 31.")) << log.Text();
        EXPECT_TRUE(log.Contains("'_Farther' names binding 1048576")) << log.Text();
        params.AddBufferParam(kGpuProgramBufferBindings - 1, "_Last", nullptr);
        // Checks only that something was added, as the length depends on the renderer: GL grows
        // the array up to the binding.
        EXPECT_FALSE(params.GetBufferParams().empty()) << renderer;
    }
}

TEST(GpuProgramParameters, MakeReadyIndexesEveryGroupByName)
{
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("UnityPerDraw", 128, 0);
    params.AddVectorParam(0, kShaderParamFloat, 4, "_Zeta", -1, nullptr);
    params.AddVectorParam(16, kShaderParamFloat, 4, "_Alpha", cb, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 4, "_Beta", -1, nullptr);
    params.MakeReady();
    const auto& index = params.GetNameIndex();
    ASSERT_EQ(3u, index.size());
    // The order is by interned id, not by spelling. Strictly rising ids also rule out duplicates.
    for (size_t i = 1; i < index.size(); ++i)
        EXPECT_LT(index[i - 1].name, index[i].name);
    int cbEntries = 0;
    // Counts entries whose low 16 bits are 0. Only _Alpha was put in a constant buffer, the first
    // one added, so the two loose parameters must carry some other value there.
    for (const NameToValueIndex& e : index)
        cbEntries += (e.packed & 0xFFFF) == 0;
    EXPECT_EQ(1, cbEntries);
}

TEST(GpuProgramTypes, UsabilityByRendererAndLevel)
{
    struct Case
    {
        ShaderGpuProgramType type;
        int renderer, level, status;
    };
    // Status 0 means usable and 1 means not. The renderer family must match and the level must be
    // high enough: GLES3 passes at ES3 but fails at ES2. Type 15 is refused, while the unknown 99
    // yields 0, which lets it get as far as CreateGpuProgram and be reported there.
    const Case cases[] = {
        {kShaderGpuProgramGLES, kGfxRendererMetal, 0, 1},
        {kShaderGpuProgramMetalVS, kGfxRendererOpenGLES3x, kGfxLevelES3, 1},
        {kShaderGpuProgramMetalVS, kGfxRendererMetal, 0, 0},
        {kShaderGpuProgramGLES3, kGfxRendererOpenGLES3x, kGfxLevelES3, 0},
        {kShaderGpuProgramGLES3, kGfxRendererOpenGLES3x, kGfxLevelES2, 1},
        {kShaderGpuProgramGLES, kGfxRendererOpenGLES3x, kGfxLevelES2, 0},
        {kShaderGpuProgramGLES31, kGfxRendererOpenGLES3x, kGfxLevelES3, 1},
        {kShaderGpuProgramGLES31AEP, kGfxRendererOpenGLES3x, kGfxLevelES31AEP, 0},
        {kShaderGpuProgramGLCore41, kGfxRendererOpenGLCore, kGfxLevelCore41, 0},
        {kShaderGpuProgramGLCore43, kGfxRendererOpenGLCore, kGfxLevelCore41, 1},
        {kShaderGpuProgramNone, kGfxRendererOpenGLES3x, kGfxLevelES3, 1},
        {ShaderGpuProgramType(15), kGfxRendererOpenGLES3x, kGfxLevelES3, 1},
        {ShaderGpuProgramType(99), kGfxRendererOpenGLES3x, kGfxLevelES3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, CheckGpuProgramUsable(c.type, c.renderer, c.level)) << c.type << " on " << c.renderer;
    // The null renderer takes types 1 to 24 even at level 0.
    for (int t = 1; t <= 24; ++t)
        EXPECT_EQ(0, CheckGpuProgramUsable(ShaderGpuProgramType(t), kGfxRendererNull, 0));
}

TEST(GpuProgramTypes, UnrecognisedTypeIsReportedAndGivesNoProgram)
{
    CurrentDevice current(new RendererDevice(kGfxRendererOpenGLES3x));
    ScopedLogCapture capture;
    CreateGpuProgramOutput output;
    EXPECT_EQ(nullptr, CreateGpuProgram(ShaderGpuProgramType(99), "", output));
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find(kUnrecognisedGpuProgramTypeMessage));
    // Unusable but known types fail quietly.
    EXPECT_EQ(nullptr, CreateGpuProgram(kShaderGpuProgramMetalFS, "", output));
    // Still one line, so the Metal program was turned down without logging.
    EXPECT_EQ(1u, capture.Lines().size());
}

TEST(GpuProgramTypes, NullDeviceAcceptsEveryType)
{
    // Used directly and never made current. Its own CreateGpuProgram accepts even 99, which the
    // free function rejects on a GL device.
    NullGfxDevice device;
    for (int t : {1, 4, 5, 23, 99})
    {
        CreateGpuProgramOutput output;
        GpuProgram* p = device.CreateGpuProgram(ShaderGpuProgramType(t), "", output);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(p->IsSupported());
        EXPECT_NE(nullptr, output.GetParams());
        // The program goes back to the device that created it, once per iteration.
        device.DestroyGpuProgram(p);
    }
}

TEST(GlslHelpers, ExtractDefineBlock)
{
    struct Case
    {
        const char* source;
        const char* block;
        const char* remainder;
    };
    // The rows cover, in order: a longer name that merely begins with VERTEX is not matched; a
    // nested #if pairs with its own #endif, so the second #endif closes the block; an unterminated
    // block yields nothing and leaves the source whole; no block at all; and two blocks have their
    // bodies joined, leaving just the newline after each #endif.
    const Case cases[] = {
        {"#ifdef VERTEXCOLOR\nA\n#endif\n#ifdef VERTEX\nB\n#endif\nC", "\nB\n", "#ifdef VERTEXCOLOR\nA\n#endif\n\nC"},
        {"x#ifdef VERTEX\n#if FOO\nin\n#endif\nout\n#endif", "\n#if FOO\nin\n#endif\nout\n", "x"},
        {"#ifdef VERTEX\nunterminated", "", "#ifdef VERTEX\nunterminated"},
        {"none here", "", "none here"},
        {"#ifdef VERTEX\n1\n#endif\n#ifdef VERTEX\n2\n#endif\n", "\n1\n\n2\n", "\n\n"},
    };
    for (const Case& c : cases)
    {
        std::string remainder;
        EXPECT_EQ(c.block, glsl::ExtractDefineBlock("VERTEX", c.source, &remainder)) << c.source;
        EXPECT_EQ(c.remainder, remainder) << c.source;
    }
}

TEST(GlslHelpers, ShaderParameterArrays)
{
    bool isArray = false;
    // The [0] suffix alone makes this an array, even with a size of 1. A bare [0] with no name
    // before it does not count and resets the flag to false. A size of 2 is enough without a
    // suffix, and the out pointer may be null.
    EXPECT_TRUE(IsShaderParameterArray("abc[0]", 6, 1, &isArray));
    EXPECT_TRUE(isArray);
    EXPECT_FALSE(IsShaderParameterArray("[0]", 3, 1, &isArray));
    EXPECT_FALSE(isArray);
    EXPECT_TRUE(IsShaderParameterArray("abc", 3, 2, nullptr));
}

TEST(ChannelAssigns, BindRecordsTargetsAndSourcesAndNamesMatchAnyCase)
{
    ChannelAssigns ca;
    ca.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord0);
    // Binding to no component still records the source channel but adds no target bit, so the two
    // maps differ.
    ca.Bind(kShaderChannelNormal, kVertexCompNone);
    EXPECT_EQ(1u << kVertexCompTexCoord0, ca.GetTargetMap());
    EXPECT_EQ((1u << kShaderChannelTexCoord1) | (1u << kShaderChannelNormal), ca.GetSourceMap());
    EXPECT_EQ(kShaderChannelTexCoord1, ca.GetSourceForTarget(kVertexCompTexCoord0));
    EXPECT_EQ(kShaderChannelNone, ca.GetSourceForTarget(kVertexCompVertex));
    EXPECT_EQ(kShaderChannelTexCoord1, GetShaderChannelFromName("texcoord1"));
    // A name without a number means set 0, whereas the unsupported number 4 below gives
    // kShaderChannelNone.
    EXPECT_EQ(kShaderChannelTexCoord0, GetShaderChannelFromName("TexCoord"));
    EXPECT_EQ(kShaderChannelNone, GetShaderChannelFromName("TEXCOORD4"));
}

TEST(VertexDeclarationCache, OneDeclarationPerLayout)
{
    NullGfxDevice device;
    VertexChannelsInfo a, b;
    a.channels[0] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    b = a;
    // Placed at offset 12, just past the three 4-byte floats of channel 0. This extra channel is
    // the only difference between the layouts.
    b.channels[2] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    VertexDeclaration* da = device.GetVertexDeclaration(a);
    // Compares addresses: an equal layout must return the very same declaration, not an equivalent
    // new one.
    EXPECT_EQ(da, device.GetVertexDeclaration(a));
    EXPECT_NE(da, device.GetVertexDeclaration(b));
}
}
