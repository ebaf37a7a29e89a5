/*
 * Draws small scenes through the GLES 3 device and judges the pixels read back, against golden
 * images or expected values. A test builds a program from GLSL source; the usual draw then sets
 * the world matrix on the device and the colour or texture in a property reader, prepares the
 * program's values and issues one indexed quad. Values are captured at that preparation, so matrix
 * and reader must be set before it. Many scenes are laid out on a 4 x 4 grid of 16-pixel cells
 * with row 0 at the bottom, and changing a position, colour or draw order there changes the golden
 * image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Answers "_Color" from a value the test sets, as if the material held it.
class ColorReader : public ShaderPropertyReader
{
public:
    // Read whenever a program's values are prepared, so changing it between draws gives each draw
    // its own value.
    Vector4f color;
    // A default Found means the property is not held. Floats, matrices and compute buffers always
    // get that answer, so a test program can rely only on _Color and _MainTex.
    Found GetFloat(const ShaderPropertySheet*, const ShaderPropertySheet*, int, float&) override { return Found(); }
    Found GetVector(const ShaderPropertySheet*, const ShaderPropertySheet*, int name, Vector4f& out) override
    {
        // Property names arrive as interned numbers, so the string is interned as well and the two
        // numbers compared.
        if (name != InternShaderPropertyName("_Color"))
            return Found();
        out = color;
        return Found{kFoundLocal, 0};
    }
    Found GetMatrix(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Matrix4x4f&) override { return Found(); }
    TextureID texture;
    Found GetTexture(const ShaderPropertySheet*, const ShaderPropertySheet*, int name, TextureDimension, TextureID& out) override
    {
        if (name != InternShaderPropertyName("_MainTex"))
            return Found();
        out = texture;
        return Found{kFoundLocal, 0};
    }
    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet*, const ShaderPropertySheet*, int) override { return ComputeBufferID(); }
};

// One source holds both stages, and the VERTEX and FRAGMENT defines select the half to compile.
// The values here are plain uniforms, set by location.
const char* const kUniformProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

// Draws the same picture as the plain uniform program, but with the matrix and the colour in
// uniform blocks. The std140 layout fixes their offsets and sizes, for instance 64 bytes for the
// matrix block.
const char* const kBlockProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
layout(std140) uniform PerDraw { mat4 glstate_matrix_mvp; };
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
layout(std140) uniform PerMaterial { vec4 _Color; };
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

// Samples with an explicit level, so the mip shown depends on _Color.x alone and not on the size
// of the quad on screen.
const char* const kTexturedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;  // x: the mip level sampled
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = textureLod(_MainTex, uv, _Color.x); }
#endif
)";

// Green where the six per-draw matrices agree with each other, red where any does not.
const char* const kInstanceMatricesProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform mat4 glstate_matrix_transpose_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
flat out float agree;
float Off(mat4 a, mat4 b)
{
    mat4 d = a - b;
    return max(max(length(d[0]), length(d[1])), max(length(d[2]), length(d[3])));
}
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    float off = Off(_World2Object * _Object2World, mat4(1.0));
    off = max(off, Off(transpose(glstate_matrix_transpose_modelview0), glstate_matrix_modelview0));
    off = max(off, Off(transpose(glstate_matrix_invtrans_modelview0) * glstate_matrix_modelview0, mat4(1.0)));
    agree = off < 1e-4 ? 1.0 : 0.0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
flat in float agree;
out vec4 fragColor;
void main() { fragColor = vec4(1.0 - agree, agree, 0.0, 1.0); }
#endif
)";

// Holds the device's quads, declarations and programs for the tests. These are deleted through the
// device, so they have to go before Stop.
class GLESDrawTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    void SetUp() override
    {
        Start(kHostGraphicsAPIGLES3, 64, 64);
        // A fatal failure inside Start only leaves Start, so without this check the setup would go
        // on to use a device that may not exist.
        if (HasFatalFailure())
            return;
        // The reader is a member of the fixture while the registration outlives it, so TearDown
        // has to take it out again.
        SetShaderPropertyReader(&reader);
        // A unit quad (-1..1 is the whole target with identity matrices).
        const float quad[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        vb = device->CreateVertexBuffer();
        device->UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(quad), quad, 0);
        ib = device->CreateIndexBuffer();
        device->UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
        VertexChannelsInfo info;
        // Stream 0, byte offset 0, three floats. The declaration for the plain quad is fetched
        // before the texture coordinate is added, so it describes positions only.
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        decl = device->GetVertexDeclaration(info);
        const float texturedQuad[20] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
        uvb = device->CreateVertexBuffer();
        device->UpdateBuffer(uvb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(texturedQuad), texturedQuad, 0);
        // The coordinate follows the three position floats, 3 * 4 = 12 bytes in; with its own two
        // floats a vertex takes 20 bytes, the stride used in Draw.
        info.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        uvDecl = device->GetVertexDeclaration(info);
    }
    void TearDown() override
    {
        SetShaderPropertyReader(nullptr);
        // The device is null when Start failed, and then there is nothing to delete.
        if (device)
        {
            device->DeleteBuffer(vb);
            device->DeleteBuffer(uvb);
            device->DeleteBuffer(ib);
            for (GpuProgram* p : programs)
                device->DestroyGpuProgram(p);
        }
        Stop();
    }

    // A plain bundle that owns nothing: the program is destroyed in TearDown and the parameters
    // belong to ownedParams, so copies are fine but must not outlive the fixture.
    struct Program
    {
        GpuProgram* program;
        GpuProgramParameters* params;
        ChannelAssigns channels;
    };
    Program Build(const char* code)
    {
        CreateGpuProgramOutput output;
        GpuProgram* p = device->CreateGpuProgram(kShaderGpuProgramGLES3, code, output);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. After
        // a failure here the test goes on with an unusable program.
        EXPECT_NE(nullptr, p);
        EXPECT_TRUE(p && p->IsSupported());
        programs.push_back(p);
        // TakeParams hands the parameters over, and the next line gives them an owner. The channel
        // assignments are copied because output ends with this function.
        Program result{p, output.TakeParams(), *output.GetChannelAssigns()};
        ownedParams.emplace_back(result.params);
        return result;
    }

    // Makes the program current with its values prepared now (matrices, the reader's colour).
    void SetProgram(const Program& program)
    {
        // Local to this call, so the device has to be done with the prepared bytes by the time
        // SetShadersThreadable returns.
        dynamic_array<uint8_t> buffer;
        program.params->PrepareValues(nullptr, nullptr, buffer, 0, nullptr, nullptr);
        GpuProgram* stagePrograms[kShaderTypeCount] = {};
        const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
        const uint8_t* stageBuffers[kShaderTypeCount] = {};
        // Only the vertex slot is filled: the one GpuProgram was created from source containing
        // both stages.
        stagePrograms[kShaderVertex] = program.program;
        stageParams[kShaderVertex] = program.params;
        stageBuffers[kShaderVertex] = buffer.data();
        device->SetShadersThreadable(stagePrograms, stageParams, stageBuffers);
    }

    // Draws the quad scaled to a cell of the 4 x 4 grid with one program and colour.
    void DrawCell(const Program& program, int column, int row, const Vector4f& color)
    {
        // Starts as the identity. The entries set below are the x and y scale and the translation:
        // column 0 is centred at -0.75 and column 3 at 0.75, and the quad reaches 0.2 to each side
        // in a cell that reaches 0.25, which leaves a border of background.
        Matrix4x4f world;
        world.m_Data[0] = 0.25f * 0.8f;
        world.m_Data[5] = 0.25f * 0.8f;
        world.m_Data[12] = -0.75f + 0.5f * column;
        world.m_Data[13] = -0.75f + 0.5f * row;
        Draw(program, world, color);
    }
    // Draws the quad with a world matrix and its transform type (mirrored ones flip the cull face).
    void Draw(const Program& program, const Matrix4x4f& world, const Vector4f& color, TransformType type = kTransformTypeNoScale)
    {
        // The matrix and the colour have to be in place before SetProgram, which reads both while
        // preparing the values; set later, they would only reach the next draw.
        device->SetWorldMatrixAndType(world, type);
        reader.color = color;
        SetProgram(program);
        // The stride must match the quad chosen: 20 bytes with texture coordinates, 12 without.
        // The declaration passed to DrawBuffers is switched by the same flag.
        VertexStreamSource stream = textured ? VertexStreamSource{uvb, 20} : VertexStreamSource{vb, 12};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device->DrawBuffers(ib, &stream, 1, &range, 1, textured ? uvDecl : decl, program.channels);
    }

    // Begins a frame cleared to `background` with depth testing and culling off.
    void BeginFlatFrame(const ColorRGBAf& background)
    {
        // The blend state is left alone here, so a caller that depends on it has to set it.
        device->BeginFrame();
        device->Clear(kGfxClearAll, background, 1.0f, 0);
        GfxDepthState noDepth;
        noDepth.depthFunc = kFuncDisabled;
        noDepth.depthWrite = 0;
        device->SetDepthState(device->CreateDepthState(noDepth));
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
    }

    // One row per blend mode over a half-grey background: off, alpha, additive, min, max.
    golden::Image DrawBlendGrid(const Program& program)
    {
        BeginFlatFrame(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        // The first entry keeps its defaults, which gives the row without blending.
        GfxBlendState modes[4];
        modes[1].srcBlend = modes[1].srcBlendAlpha = kBlendSrcAlpha;
        // Red at alpha 0.5 over the 0.5 grey gives 0.5 * 1 + 0.5 * 0.5 = 0.75 in red and 0.25 in
        // green and blue.
        modes[1].dstBlend = modes[1].dstBlendAlpha = kBlendOneMinusSrcAlpha;
        modes[2].srcBlend = modes[2].srcBlendAlpha = kBlendOne;
        // Additive red reaches 1 + 0.5 = 1.5 and is clamped to 1, while green and blue keep the
        // background's 0.5.
        modes[2].dstBlend = modes[2].dstBlendAlpha = kBlendOne;
        modes[3].srcBlend = modes[3].srcBlendAlpha = kBlendOne;
        modes[3].dstBlend = modes[3].dstBlendAlpha = kBlendOne;
        // GL ignores the factors for the min operation, so red over the grey gives min(1, 0.5) =
        // 0.5 in red and 0 in the other two.
        modes[3].blendOp = modes[3].blendOpAlpha = kBlendOpMin;
        const Vector4f colors[4] = {Vector4f(1, 0, 0, 0.5f), Vector4f(0, 1, 0, 0.5f), Vector4f(0, 0, 1, 0.5f), Vector4f(1, 1, 0, 0.5f)};
        for (int row = 0; row < 4; ++row)
        {
            device->SetBlendState(device->CreateBlendState(modes[row]));
            for (int column = 0; column < 4; ++column)
                DrawCell(program, column, 3 - row, colors[column]);
        }
        device->EndFrame();
        golden::Image image;
        image.width = image.height = 64;
        image.rgba.resize(64 * 64 * 4);
        device->CaptureScreenshot(0, 0, 64, 64, image.rgba.data());
        return image;
    }

    // Registered with the device by address in SetUp, so it has to stay in place for the whole
    // test.
    ColorReader reader;
    GfxBuffer* vb = nullptr;
    GfxBuffer* uvb = nullptr;
    VertexDeclaration* uvDecl = nullptr;
    // Selects the quad with texture coordinates in Draw. It stays set until the test ends, so it
    // is switched on just before the first textured draw.
    bool textured = false;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    std::vector<GpuProgram*> programs;
    // Keeps the parameters alive for the whole test, as the Program bundles carry only raw
    // pointers to them.
    std::vector<std::unique_ptr<GpuProgramParameters>> ownedParams;
};

TEST_F(GLESDrawTest, ReflectionFindsMatricesColoursAndBlocks)
{
    Program uniforms = Build(kUniformProgram);
    EXPECT_GE(uniforms.params->GetBuiltinParams().mat[kShaderInstanceMatMVP].location, 0);
    // A key of 0 marks a matrix that is a plain uniform and lies in no block.
    EXPECT_EQ(0u, uniforms.params->GetBuiltinParams().mat[kShaderInstanceMatMVP].cbKey);
    // The one value parameter is _Color; the matrix is reported among the built-in ones and not a
    // second time here.
    ASSERT_EQ(1u, uniforms.params->GetValueParamsNoReady().size());
    EXPECT_EQ(4, uniforms.params->GetValueParamsNoReady()[0].m_ColCount);
    EXPECT_TRUE(uniforms.channels.GetTargetMap() & (1u << kVertexCompVertex));
    Program block = Build(kBlockProgram);
    ASSERT_EQ(2u, block.params->GetConstantBuffers().size());
    const ConstantBufferKey key = block.params->GetBuiltinParams().mat[kShaderInstanceMatMVP].cbKey;
    // The block's size can be read back from its key: one mat4 is 64 bytes.
    EXPECT_EQ(64, GetConstantBufferKeySize(key));
    // The two blocks of the second program are all the device knows; the program with plain
    // uniforms registered none.
    EXPECT_EQ(2u, device->GetConstantBuffers().Count());
}

TEST_F(GLESDrawTest, BlendModesGoldenAndMatricesInABlockAgreeWithUniforms)
{
    Program uniforms = Build(kUniformProgram);
    const golden::Image fromUniforms = DrawBlendGrid(uniforms);
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    EXPECT_EQ("", golden::Compare(fromUniforms, std::string(DERUD_GLES_GOLDEN_DIR) + "/blend_modes.png"));
    Program block = Build(kBlockProgram);
    const golden::Image fromBlock = DrawBlendGrid(block);
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    // The same golden image as for the plain uniforms, so the two ways of passing values must give
    // the same picture.
    EXPECT_EQ("", golden::Compare(fromBlock, std::string(DERUD_GLES_GOLDEN_DIR) + "/blend_modes.png"));
}

TEST_F(GLESDrawTest, CompileAndLinkFailuresGiveUnsupportedProgramsWithTheirLogs)
{
    ScopedLogCapture capture;
    CreateGpuProgramOutput output;
    // The stray x in the vertex stage breaks compilation. The program comes back as an object all
    // the same, so callers have to ask IsSupported and not test for null.
    GpuProgram* broken = device->CreateGpuProgram(kShaderGpuProgramGLES3, "#version 300 es\n#ifdef VERTEX\nvoid main() { x }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n", output);
    ASSERT_NE(nullptr, broken);
    EXPECT_FALSE(broken->IsSupported());
    bool note = false, compileLog = false;
    // The captured lines are searched for fixed parts only, since the text of a compile log
    // differs between GL drivers.
    for (const std::string& line : capture.GetLines())
    {
        note |= line.find("Note: Creation of internal variant of shader '<unknown>' failed.") != std::string::npos;
        compileLog |= line.find("-------- Shader compilation failed") != std::string::npos;
    }
    EXPECT_TRUE(note);
    EXPECT_TRUE(compileLog);
    // Created without Build, so it is not in the fixture's list and has to be destroyed here.
    device->DestroyGpuProgram(broken);
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
}

// ---- constant buffer keys and writes ----

TEST_F(GLESDrawTest, ConstantBufferKeysKeepWholeNamesAndSizesAndWritesStayInside)
{
    ConstantBuffersGLES& cbs = device->GetConstantBuffers();
    // The keys 0x10001 and 0x00001 share their low 16 bits and the size 65536 needs 17, so a key
    // or size cut to 16 bits would show up here. The third call repeats the first and adds
    // nothing, hence a count of 2.
    cbs.SetCBInfo(0x10001, 65536);
    cbs.SetCBInfo(0x00001, 65536);
    cbs.SetCBInfo(0x10001, 65536);
    EXPECT_EQ(2u, cbs.Count());
    const int big = cbs.FindAndBindCB(0x10001, 1, 65536);
    ASSERT_GE(big, 0);
    EXPECT_EQ(65536u, cbs.GetCopy(big).size());
    EXPECT_NE(big, cbs.FindAndBindCB(0x00001, -1, 65536));
    // The size is part of the lookup: the known name with 64 bytes instead of 65536 is not found.
    EXPECT_EQ(-1, cbs.FindAndBindCB(0x10001, -1, 64));
    cbs.SetCBInfo(7, 32);
    const int small = cbs.FindAndBindCB(7, 2, 32);
    Matrix4x4f m;
    // 16 + 64 = 80 bytes would pass the end of the block; the write is refused as a whole and not
    // shortened.
    EXPECT_FALSE(cbs.SetCBConstant(small, 16, m.m_Data, 64));  // past the 32-byte block
    // 16 + 16 = 32 ends exactly at the end of the block and is accepted.
    EXPECT_TRUE(cbs.SetCBConstant(small, 16, m.m_Data, 16));
    // Uploading clears the dirty mark, which the repeated write below then must not set again.
    cbs.UpdateBuffers();
    EXPECT_FALSE(cbs.IsDirty(small));
    EXPECT_TRUE(cbs.SetCBConstant(small, 16, m.m_Data, 16));
    EXPECT_FALSE(cbs.IsDirty(small));  // same bytes: nothing to upload
    // The last 64 bytes of the largest block: the offset 65472 plus 64 is exactly 65536.
    EXPECT_TRUE(cbs.SetCBConstant(big, 65536 - 64, m.m_Data, 64));
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
}
}

namespace
{
// Knows only 1 and 0.5 and turns everything else into 0, which is enough for the texel table
// below; another value there would need a real conversion.
uint16_t Half(float f) { return f == 1.0f ? 0x3C00 : (f == 0.5f ? 0x3800 : 0); }

// Red, green, blue and half-transparent white texels (bottom-left first) in the format's layout.
std::vector<uint8_t> Texels(TextureFormat format)
{
    const float c[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    std::vector<uint8_t> out;
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
    for (const auto& p : c)
        switch (format)
        {
            case kTexFormatRGBA32: out.insert(out.end(), {b(p[0]), b(p[1]), b(p[2]), b(p[3])}); break;
            case kTexFormatRGB24: out.insert(out.end(), {b(p[0]), b(p[1]), b(p[2])}); break;
            // Byte formats are written in the order of their letters in memory, here alpha first.
            case kTexFormatARGB32: out.insert(out.end(), {b(p[3]), b(p[0]), b(p[1]), b(p[2])}); break;
            case kTexFormatBGRA32: out.insert(out.end(), {b(p[2]), b(p[1]), b(p[0]), b(p[3])}); break;
            case kTexFormatBGR24: out.insert(out.end(), {b(p[2]), b(p[1]), b(p[0])}); break;
            case kTexFormatARGB4444:
            {
                // Alpha is rounded, so 0.5 becomes int(7.5 + 0.5) = 8 and the half-transparent
                // white is 0x8FFF. The low byte is stored first, giving FF 8F.
                const uint16_t v = static_cast<uint16_t>((int(p[3] * 15 + 0.5f) << 12) | (int(p[0] * 15) << 8) | (int(p[1] * 15) << 4) |
                                                         int(p[2] * 15));
                out.insert(out.end(), {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)});
                break;
            }
            // A single channel cannot hold a colour, so the brightness is folded into alpha to
            // tell texels apart: red, green and blue each give 85 and the half-transparent white
            // gives 128.
            case kTexFormatAlpha8: out.push_back(b(p[3] * (p[0] + p[1] + p[2]) / 3.0f)); break;
            case kTexFormatRGB565:
            {
                // Red fills the top five bits and becomes 0xF800; this format has no alpha, so the
                // white texel comes out opaque.
                const uint16_t v = static_cast<uint16_t>((int(p[0] * 31) << 11) | (int(p[1] * 63) << 5) | int(p[2] * 31));
                out.insert(out.end(), {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)});
                break;
            }
            case kTexFormatRGBA4444:
            {
                const uint16_t v = static_cast<uint16_t>((int(p[0] * 15) << 12) | (int(p[1] * 15) << 8) | (int(p[2] * 15) << 4) |
                                                         int(p[3] * 15 + 0.5f));
                out.insert(out.end(), {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)});
                break;
            }
            case kTexFormatRGBAFloat:
                for (int k = 0; k < 4; ++k)
                {
                    uint8_t bytes[4];
                    std::memcpy(bytes, &p[k], 4);
                    out.insert(out.end(), bytes, bytes + 4);
                }
                break;
            case kTexFormatRGBAHalf:
                for (int k = 0; k < 4; ++k)
                {
                    const uint16_t h = Half(p[k]);
                    out.insert(out.end(), {static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8)});
                }
                break;
            // A format without a case adds no bytes, so a new entry in the test's list needs its
            // layout here as well.
            default: break;
        }
    return out;
}
}

TEST_F(GLESDrawTest, UploadsOfEachFormatSampleAsTheirChannelsSay)
{
    Program program = Build(kTexturedProgram);
    // The one texture parameter is _MainTex, which the reader answers with the texture of the
    // current draw.
    ASSERT_EQ(1u, program.params->GetTextureParams().size());
    textured = true;
    // The third row: channel orders GL has no format for, converted before upload.
    const TextureFormat formats[11] = {kTexFormatRGBA32, kTexFormatRGB24,  kTexFormatRGBAFloat, kTexFormatAlpha8,
                                       kTexFormatRGB565, kTexFormatBGRA32, kTexFormatRGBAHalf,  kTexFormatRGBA4444,
                                       kTexFormatARGB32, kTexFormatARGB4444, kTexFormatBGR24};
    std::vector<TextureID> ids;
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device->SetRasterState(device->CreateRasterState(noCull));
    // Four formats to a row from the top: format 0 lands in the top-left cell and format 8 in
    // column 0 of the third row.
    for (int i = 0; i < 11; ++i)
    {
        const TextureID id = GfxDevice::CreateTextureID();
        ids.push_back(id);
        const std::vector<uint8_t> texels = Texels(formats[i]);
        device->UploadTexture2D(id, kTexDim2D, texels.data(), static_cast<int>(texels.size()), 2, 2, formats[i], 1, 0, 0,
                                kTexColorSpaceLinear);
        // Nearest filtering keeps the four texels as four flat squares, so a swapped channel or
        // row is easy to see.
        device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
        reader.texture = id;
        DrawCell(program, i % 4, 3 - i / 4, Vector4f());
    }
    device->EndFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    golden::Image image;
    image.width = image.height = 64;
    image.rgba.resize(64 * 64 * 4);
    device->CaptureScreenshot(0, 0, 64, 64, image.rgba.data());
    EXPECT_EQ("", golden::Compare(image, std::string(DERUD_GLES_GOLDEN_DIR) + "/texture_uploads.png"));

    // Data shorter than the levels it claims and sizes above the device's limit are refused.
    ScopedLogCapture capture;
    // The 2 x 2 texture with one level takes 2 * 2 * 4 = 16 bytes.
    const std::vector<uint8_t> small = Texels(kTexFormatRGBA32);
    const TextureID refused = GfxDevice::CreateTextureID();
    // Claims two levels, which need 16 + 4 = 20 bytes, but passes only 16.
    device->UploadTexture2D(refused, kTexDim2D, small.data(), static_cast<int>(small.size()), 2, 2, kTexFormatRGBA32, 2, 0, 0,
                            kTexColorSpaceLinear);
    // One byte short of the single level.
    device->UploadTexture2D(refused, kTexDim2D, small.data(), static_cast<int>(small.size()) - 1, 2, 2, kTexFormatRGBA32, 1, 0,
                            0, kTexColorSpaceLinear);
    device->UploadTexture2D(refused, kTexDim2D, small.data(), static_cast<int>(small.size()),
                            GetGraphicsCaps().maxTextureSize + 1, 1, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    // One line for each of the three refusals, and the id has no GL texture behind it afterwards.
    EXPECT_EQ(3u, capture.Lines().size());
    EXPECT_EQ(0u, TextureIdMap::QueryNativeTexture(refused));
    for (TextureID id : ids)
        device->DeleteTexture(id);
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
}

// ---- depth, stencil, cull, textures and render targets ----

namespace
{
// _Color.xyz serves as the lookup direction, so a draw shows one chosen face as a flat colour.
const char* const kCubeProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform samplerCube _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, _Color.xyz); }
#endif
)";

// A cell of the 4 x 4 grid at depth z (-1 near .. 1 far), optionally mirrored in x.
Matrix4x4f CellMatrix(int column, int row, float z, float scale = 0.8f, bool mirrored = false)
{
    // Mirroring negates the x scale and so reverses the winding of the triangles; a draw using it
    // has to pass the matching transform type for culling to stay right.
    Matrix4x4f world;
    world.m_Data[0] = 0.25f * scale * (mirrored ? -1.0f : 1.0f);
    world.m_Data[5] = 0.25f * scale;
    world.m_Data[12] = -0.75f + 0.5f * column;
    world.m_Data[13] = -0.75f + 0.5f * row;
    world.m_Data[14] = z;
    return world;
}
}

// Adds capture and state helpers for scenes that set depth, stencil and cull themselves.
class GLESStateGoldenTest : public GLESDrawTest
{
protected:
    golden::Image Capture()
    {
        golden::Image image;
        image.width = image.height = 64;
        image.rgba.resize(64 * 64 * 4);
        device->CaptureScreenshot(0, 0, 64, 64, image.rgba.data());
        return image;
    }
    static std::vector<uint8_t> Cell(const golden::Image& image, int column, int row)
    {
        // Takes the inner 12 x 12 pixels of a cell. A quad at the default scale covers about 1.6
        // to 14.4 of the 16 pixels, so with the 2-pixel margin the result holds no background from
        // around the quad.
        std::vector<uint8_t> out;
        for (int y = row * 16 + 2; y < row * 16 + 14; ++y)
            for (int x = column * 16 + 2; x < column * 16 + 14; ++x)
                out.insert(out.end(), image.rgba.begin() + (y * 64 + x) * 4, image.rgba.begin() + (y * 64 + x) * 4 + 4);
        return out;
    }
    void SetDepth(CompareFunction func, bool write)
    {
        // Fields not set here keep the defaults of the state, and the new state replaces the
        // previous one completely.
        GfxDepthState d;
        d.depthFunc = func;
        d.depthWrite = write ? 1 : 0;
        device->SetDepthState(device->CreateDepthState(d));
    }
    void SetCull(CullMode mode)
    {
        GfxRasterState r;
        r.cullMode = mode;
        device->SetRasterState(device->CreateRasterState(r));
    }
    std::string Golden(const char* name) { return std::string(DERUD_GLES_GOLDEN_DIR) + "/" + name; }
};

TEST_F(GLESStateGoldenTest, DepthStencilAndCullWithMirroredTransforms)
{
    Program program = Build(kUniformProgram);
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 0);
    device->SetBlendState(device->CreateBlendState(GfxBlendState()));
    SetCull(kCullOff);
    // Top row, depth: red near, then green farther with each compare function.
    const CompareFunction funcs[4] = {kFuncLess, kFuncGreater, kFuncAlways, kFuncEqual};
    for (int column = 0; column < 4; ++column)
    {
        // The red quad must write depth, as it is what the green one is compared with; the green
        // one leaves depth untouched.
        SetDepth(kFuncLEqual, true);
        Draw(program, CellMatrix(column, 3, 0.0f), Vector4f(1, 0, 0, 1));
        SetDepth(funcs[column], false);
        // At 0.5 the green quad lies behind the red one at 0, so it shows with greater and always
        // and fails with less and equal. Being smaller, it leaves a red rim where it passes.
        Draw(program, CellMatrix(column, 3, 0.5f, 0.6f), Vector4f(0, 1, 0, 1));
    }
    // Second row, stencil: a small quad writes 1, then a full cell is drawn where the test passes.
    SetDepth(kFuncDisabled, false);
    const CompareFunction stencilFuncs[4] = {kFuncEqual, kFuncNotEqual, kFuncAlways, kFuncNever};
    for (int column = 0; column < 4; ++column)
    {
        GfxStencilState write;
        write.stencilEnable = 1;
        // Replace stores the reference value, the 1 passed with the state, under the small red
        // quad; the rest of the cell keeps the cleared stencil.
        write.stencilPassOpFront = write.stencilPassOpBack = kStencilOpReplace;
        device->SetStencilState(device->CreateStencilState(write), 1);
        Draw(program, CellMatrix(column, 2, 0.0f, 0.4f), Vector4f(1, 0, 0, 1));
        GfxStencilState test;
        test.stencilEnable = 1;
        // With the reference 1, equal paints blue over the small square only, not-equal paints the
        // ring around it, always fills the cell and never leaves the red square as it was.
        test.stencilFuncFront = test.stencilFuncBack = stencilFuncs[column];
        device->SetStencilState(device->CreateStencilState(test), 1);
        Draw(program, CellMatrix(column, 2, 0.0f), Vector4f(0, 0, 1, 1));
    }
    GfxStencilState off;
    // The last test state never passes, so without this the cull rows below would not be drawn.
    device->SetStencilState(device->CreateStencilState(off), 0);
    // Third and fourth rows, cull: off, back, front; the fourth row mirrored in x.
    const CullMode modes[3] = {kCullOff, kCullBack, kCullFront};
    for (int column = 0; column < 3; ++column)
    {
        SetCull(modes[column]);
        Draw(program, CellMatrix(column, 1, 0.0f), Vector4f(1, 1, 0, 1));
        // The type tells the device that the winding is reversed, so that it can swap the face it
        // culls.
        Draw(program, CellMatrix(column, 0, 0.0f, 0.8f, true), Vector4f(0, 1, 1, 1), kTransformTypeOddNegativeScale);
    }
    device->EndFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    const golden::Image image = Capture();
    // A mirrored transform culls the same faces as the plain one.
    for (int column = 0; column < 3; ++column)
    {
        const std::vector<uint8_t> plain = Cell(image, column, 1), mirrored = Cell(image, column, 0);
        // Compares red bytes: the grey background is 128, yellow has 255 and cyan 0, so 128 means
        // that nothing was drawn in the cell.
        EXPECT_EQ(plain[0] == 128, mirrored[0] == 128) << column;  // both drawn or both culled
    }
    EXPECT_NE(Cell(image, 1, 1)[0] == 128, Cell(image, 2, 1)[0] == 128);  // back or front: exactly one of them culls
    EXPECT_EQ(255, Cell(image, 0, 1)[0]);                                  // nothing culled
    EXPECT_EQ("", golden::Compare(image, Golden("depth_stencil_cull.png")));
}

TEST_F(GLESStateGoldenTest, CubeFacesMipLevelsAndSubImages)
{
    Program lod = Build(kTexturedProgram);
    Program cube = Build(kCubeProgram);
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 0);
    SetCull(kCullOff);
    SetDepth(kFuncDisabled, false);
    // A 4 x 4 cube with one colour per face, faces in GL order.
    const uint8_t faceColors[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                      {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    // Each face has 4 * 4 texels of 4 bytes, 64 in all, which is the face size passed to the
    // upload.
    std::vector<uint8_t> cubeData;
    for (const auto& c : faceColors)
        for (int i = 0; i < 16; ++i)
            cubeData.insert(cubeData.end(), c, c + 4);
    const TextureID cubeId = GfxDevice::CreateTextureID();
    device->UploadTextureCube(cubeId, cubeData.data(), static_cast<int>(cubeData.size()), 64, 4, kTexFormatRGBA32, 1, 0,
                              kTexColorSpaceLinear);
    device->SetTextureParams(cubeId, kTexDimCUBE, kTexFilterNearest, kTexWrapClamp, 1, 0, false, kTexColorSpaceLinear);
    reader.texture = cubeId;
    // In the same order as the faces, positive before negative along x, y and z, so that cell i
    // must show colour i.
    const Vector4f directions[6] = {Vector4f(1, 0, 0, 0), Vector4f(-1, 0, 0, 0), Vector4f(0, 1, 0, 0),
                                    Vector4f(0, -1, 0, 0), Vector4f(0, 0, 1, 0), Vector4f(0, 0, -1, 0)};
    for (int face = 0; face < 6; ++face)
        Draw(cube, CellMatrix(face % 4, 3 - face / 4, 0), directions[face]);
    // An 8 x 8 RGBA32 texture with four levels, one colour each, sampled at each level.
    textured = true;
    const uint8_t levelColors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // The levels follow one another, largest first: 64 + 16 + 4 + 1 = 85 texels or 340 bytes.
    std::vector<uint8_t> mips;
    for (int level = 0; level < 4; ++level)
        for (int i = 0; i < (8 >> level) * (8 >> level); ++i)
            mips.insert(mips.end(), levelColors[level], levelColors[level] + 4);
    const TextureID mipId = GfxDevice::CreateTextureID();
    device->UploadTexture2D(mipId, kTexDim2D, mips.data(), static_cast<int>(mips.size()), 8, 8, kTexFormatRGBA32, 4, 0, 0,
                            kTexColorSpaceLinear);
    // Trilinear filtering at a whole-numbered level blends in nothing of the next one, so the
    // cells must show the pure level colours.
    device->SetTextureParams(mipId, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 1, 0, true, kTexColorSpaceLinear);
    reader.texture = mipId;
    for (int level = 0; level < 4; ++level)
        Draw(lod, CellMatrix(level, 1, 0), Vector4f(static_cast<float>(level), 0, 0, 0));
    // A sub-image: the lower-left 4 x 4 of level 0 turns yellow, the rest stays red.
    std::vector<uint8_t> yellow(4 * 4 * 4);
    // Sets red, green and alpha; blue keeps the 0 that the vector was filled with.
    for (size_t i = 0; i < yellow.size(); i += 4)
        yellow[i] = yellow[i + 1] = yellow[i + 3] = 255;
    device->UploadTextureSubData2D(mipId, yellow.data(), static_cast<int>(yellow.size()), 0, 0, 0, 4, 4, kTexFormatRGBA32,
                                   kTexColorSpaceLinear);
    // Nearest filtering from here on, so that the edge between yellow and red is sharp and not
    // blended.
    device->SetTextureParams(mipId, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0, true, kTexColorSpaceLinear);
    Draw(lod, CellMatrix(0, 0, 0), Vector4f(0, 0, 0, 0));
    // A rectangle outside the level is refused.
    {
        ScopedLogCapture capture;
        // The rectangle starts at 6 and is 4 wide, so it would end at 10 in a level of 8.
        device->UploadTextureSubData2D(mipId, yellow.data(), static_cast<int>(yellow.size()), 0, 6, 6, 4, 4, kTexFormatRGBA32,
                                       kTexColorSpaceLinear);
        EXPECT_EQ(1u, capture.Lines().size());
    }
    device->EndFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    EXPECT_EQ("", golden::Compare(Capture(), Golden("cube_mips_subimage.png")));
    device->DeleteTexture(cubeId);
    device->DeleteTexture(mipId);
}

TEST_F(GLESStateGoldenTest, RenderToTextureMSAAResolveSRGBAndRectangleBlit)
{
    Program flat = Build(kUniformProgram);
    Program sampled = Build(kTexturedProgram);
    SetCull(kCullOff);
    SetDepth(kFuncDisabled, false);
    device->SetBlendState(device->CreateBlendState(GfxBlendState()));
    // Binds a colour surface with no depth surface, which is enough because depth testing is off
    // for all these draws.
    auto target = [&](RenderSurfaceHandle color) {
        GfxRenderTargetSetup s;
        gles::FillRenderTargetSetup(s, color.object, nullptr);
        device->SetRenderTargets(s);
    };
    Matrix4x4f identity;
    Matrix4x4f diamond;  // a quad turned 45 degrees: its edges show the multisampling
    // The corner (1, 1) goes to (0, 1.2), so the tips are clipped and the four slanted edges cross
    // the target.
    diamond.m_Data[0] = diamond.m_Data[1] = 0.6f;
    diamond.m_Data[4] = -0.6f;
    diamond.m_Data[5] = 0.6f;

    // Render to texture: blue with a red square in its lower half.
    const TextureID rtId = GfxDevice::CreateTextureID();
    // A 16 x 16 target, so the same clip-space matrices cover a quarter of the pixels they do on
    // the back buffer in each direction.
    RenderSurfaceHandle rt = device->CreateRenderColorSurface(rtId, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    target(rt);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    Draw(flat, CellMatrix(1, 0, 0, 1.6f), Vector4f(1, 0, 0, 1));
    // 4x MSAA: a renderbuffer resolved into a texture.
    RenderSurfaceHandle msaa = device->CreateRenderColorSurface(TextureID(), 16, 16, 4, 1, kTexDim2D, kRTFormatARGB32, 0);
    const TextureID resolvedId = GfxDevice::CreateTextureID();
    RenderSurfaceHandle resolved = device->CreateRenderColorSurface(resolvedId, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    // A device may give another sample count than asked for, and the edge shades below depend on
    // it being four.
    EXPECT_EQ(4, msaa->samples);
    target(msaa);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    Draw(flat, diamond, Vector4f(1, 1, 1, 1));
    // The texture programs cannot sample the renderbuffer, so its samples are averaged into a
    // texture first.
    device->ResolveColorSurface(msaa, resolved);
    {
        // Four samples per pixel: the diamond's edges resolve to shades between black and white.
        std::vector<uint8_t> pixels(16 * 16 * 4);
        ImageReference whole(16, 16, 64, kTexFormatRGBA32, pixels.data());
        // The readback names no surface, so the resolved texture has to be the bound target first.
        target(resolved);
        ASSERT_TRUE(device->ReadbackImage(whole, 0, 0, 16, 16, 0, 0));
        int shades = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            shades += pixels[i] > 0 && pixels[i] < 255;
        // With one sample per pixel there would be only black and white; more than eight shades in
        // between show that the samples were averaged.
        EXPECT_GT(shades, 8);
    }
    // sRGB: linear values are stored encoded (0.25, 0.5, 0.75 as 137, 188, 225) and sample back as linear.
    const TextureID srgbId = GfxDevice::CreateTextureID();
    RenderSurfaceHandle srgb = device->CreateRenderColorSurface(srgbId, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, kSurfaceCreateSRGB);
    target(srgb);
    device->Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 1.0f, 0);
    uint8_t encoded[4] = {};
    ImageReference pixel(1, 1, 4, kTexFormatRGBA32, encoded);
    // The readback returns the stored bytes without decoding, so the encoded values are seen; the
    // tolerance of 2 allows for rounding in the GL.
    ASSERT_TRUE(device->ReadbackImage(pixel, 4, 4, 1, 1, 0, 0));
    EXPECT_NEAR(137, encoded[0], 2);
    EXPECT_NEAR(188, encoded[1], 2);
    EXPECT_NEAR(225, encoded[2], 2);
    // A 100 x 200 texture in four colour bands, for the rectangle blit.
    const TextureID bandsId = GfxDevice::CreateTextureID();
    RenderSurfaceHandle bands = device->CreateRenderColorSurface(bandsId, 100, 200, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    target(bands);
    device->Clear(kGfxClearColor, ColorRGBAf(1, 1, 0, 1), 1.0f, 0);
    // The square is centred at -0.75 and reaches 0.4 to each side, so it is clipped to x below
    // 32.5 and y below 65 of the 100 x 200 pixels; the rest stays yellow.
    Draw(flat, CellMatrix(0, 0, 0, 1.6f), Vector4f(0, 1, 0, 1));

    // No target is set between here and the capture, so the remaining draws rely on the frame
    // starting on the back buffer.
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 0);
    textured = true;
    const TextureID shown[3] = {rtId, resolvedId, srgbId};
    for (int i = 0; i < 3; ++i)
    {
        device->SetTextureParams(shown[i], kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0, false, kTexColorSpaceLinear);
        reader.texture = shown[i];
        Draw(sampled, CellMatrix(i, 3, 0), Vector4f());
    }
    // Rectangle (10, 20, 30, 40) of the bands into the lower-left 32 x 32 of the back buffer.
    device->GetFramebuffer().Prepare();
    gles::BlitFramebuffer(device->GetFramebuffer().BlitQuad(), *device, 100, 200, bandsId, 10, 20, 30, 40, 0, 0, 32, 32);
    // A grab of the top-left cell into a render texture, shown in the last cell of the top row.
    const TextureID grabId = GfxDevice::CreateTextureID();
    RenderSurfaceHandle grab = device->CreateRenderColorSurface(grabId, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    // Rows count from the bottom, so y = 48 is the top row of cells. The grab has to follow the
    // loop that drew the cell it copies.
    device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 0, 48, 16, 16);
    device->SetTextureParams(grabId, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0, false, kTexColorSpaceLinear);
    reader.texture = grabId;
    Draw(sampled, CellMatrix(3, 3, 0), Vector4f());
    device->EndFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    EXPECT_EQ("", golden::Compare(Capture(), Golden("render_targets.png")));
    for (RenderSurfaceHandle* h : {&rt, &msaa, &resolved, &srgb, &bands, &grab})
        device->DestroyRenderSurface(*h);
}

// The colour comes from the vertices alone, so this program reads nothing from the property reader
// and checks the vertex colour channel.
const char* const kVertexColorProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 color;
out vec4 fragColor;
void main() { fragColor = color; }
#endif
)";

// A dynamic mesh rebuilt by the editing operations every frame (a fan that turns by a fixed step)
// and a batch of two quads through the device's dynamic VBO, drawn over three frames; the last
// frame is the reference.
TEST_F(GLESDrawTest, DynamicMeshAndDynamicVBOQuadBatchGolden)
{
    // The mesh is an object of this model, so the scope has to surround both its creation and its
    // destruction.
    ScopedObjectModel objects;
    Program program = Build(kVertexColorProgram);
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->MarkDynamic();
    // The draws below do not go through Draw, so the matrix is set here once; with the identity,
    // vertex positions are target coordinates.
    device->SetWorldMatrix(Matrix4x4f::identity);
    golden::Image image;
    for (int frame = 0; frame < 3; ++frame)
    {
        BeginFlatFrame(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        // The fan: a centre and six rim vertices, turned by 0.25 radians a frame.
        Vector3f positions[7] = {Vector3f(-0.4f, 0.3f, 0)};
        ColorRGBA32 colors[7] = {ColorRGBA32(255, 255, 255, 255)};
        for (int k = 0; k < 6; ++k)
        {
            // The rim vertices are 60 degrees apart, and the last frame has turned the fan by 0.25
            // * 2 = 0.5 radians.
            const float a = 0.25f * frame + k * 1.0471976f;
            positions[k + 1] = Vector3f(-0.4f + 0.5f * std::cos(a), 0.3f + 0.5f * std::sin(a), 0);
            // Varies the channels by vertex so that a shifted colour stream is visible; blue falls
            // from 255 to 255 - 40 * 5 = 55 and stays within a byte.
            colors[k + 1] = ColorRGBA32(k % 2 ? 255 : 40, k % 3 ? 200 : 30, 255 - 40 * k, 255);
        }
        mesh->SetVertices(positions, 7);
        mesh->SetColors(colors, 7);
        uint16_t fan[18];
        for (int k = 0; k < 6; ++k)
        {
            fan[3 * k] = 0;
            fan[3 * k + 1] = static_cast<uint16_t>(1 + k);
            // The modulo closes the fan: for k = 5 the triangle is 0, 6, 1.
            fan[3 * k + 2] = static_cast<uint16_t>(1 + (k + 1) % 6);
        }
        ASSERT_TRUE(mesh->SetIndices(fan, 18, 0, kPrimitiveTriangles));
        SetProgram(program);
        MeshBuffers buffers;
        // The program's source map is passed along, so the mesh is asked for the channels this
        // program reads.
        ASSERT_TRUE(mesh->GetMeshBuffers(buffers, program.channels.GetSourceMap()));
        const DrawBuffersRange range = mesh->GetSubMeshDrawBuffersRange(0, false);
        device->DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl,
                            program.channels);

        // Two quads of the batch: position float x 3 then colour bytes.
        struct QuadVertex
        {
            // Three floats and four colour bytes make 16 bytes with the colour at offset 12; the
            // declaration built below has to agree with this layout.
            Vector3f p;
            ColorRGBA32 c;
        };
        DynamicVBO& vbo = device->GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        // Room for two quads of four vertices and no indices, as the primitive type already says
        // how the vertices form quads.
        ASSERT_TRUE(vbo.GetChunk(sizeof(QuadVertex), 8, 0, kPrimitiveQuads, &chunk));
        QuadVertex* q = static_cast<QuadVertex*>(chunk.vbPtr);
        for (int i = 0; i < 2; ++i)
        {
            // In the last frame the quads start at x = 0.3 and 0.65; the second ends at 0.95 and
            // so stays inside the target.
            const float x = 0.2f + 0.35f * i + 0.05f * frame, y = -0.8f + 0.3f * i;
            const ColorRGBA32 c = i ? ColorRGBA32(255, 60, 60, 255) : ColorRGBA32(60, 255, 60, 255);
            q[4 * i + 0] = {Vector3f(x, y, 0), c};
            q[4 * i + 1] = {Vector3f(x + 0.3f, y, 0), c};
            q[4 * i + 2] = {Vector3f(x + 0.3f, y + 0.3f, 0), c};
            q[4 * i + 3] = {Vector3f(x, y + 0.3f, 0), c};
        }
        // Passes the numbers of vertices and indices really written. The chunk is released before
        // it is drawn, and its memory must not be written after this.
        vbo.ReleaseChunk(chunk, 8, 0);
        VertexChannelsInfo info = {};
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        info.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        vbo.DrawChunk(chunk, program.channels, 0x05, device->GetVertexDeclaration(info));
        device->EndFrame();
        // Steps the dynamic VBO on before the loop asks for the next chunk, so the picture also
        // covers chunks taken after a swap.
        device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
    image.width = image.height = 64;
    image.rgba.resize(64 * 64 * 4);
    device->CaptureScreenshot(0, 0, 64, 64, image.rgba.data());
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    EXPECT_EQ("", golden::Compare(image, std::string(DERUD_GLES_GOLDEN_DIR) + "/dynamic_mesh_and_quads.png"));
    // Still within the object model's scope, and while the device that holds the mesh's buffers is
    // running.
    DestroySingleObject(mesh);
}

TEST_F(GLESDrawTest, InverseAndTransposedInstanceMatricesMatchTheWorldAndViewOfTheDraw)
{
    Program program = Build(kInstanceMatricesProgram);
    const BuiltinShaderParamIndices& indices = program.params->GetBuiltinParams();
    // All of the matrices must have a location; were one missing, the green result would not say
    // anything about it.
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
        ASSERT_GE(indices.mat[i].location, 0) << GetShaderInstanceMatrixParamName(i);

    BeginFlatFrame(ColorRGBAf(0, 0, 0, 1));
    Matrix4x4f view;
    // A turn of 45 degrees about z plus a shift, so that the model-view matrix differs from the
    // world matrix.
    view.SetTRS(Vector3f(0.1f, -0.2f, 0.3f), Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f), Vector3f(1, 1, 1));
    device->SetViewMatrix(view);
    // Scaled, rotated and moved: an inverse that is only a transpose, or none, shows red.
    Matrix4x4f world;
    // A turn of 22.5 degrees with a different scale on each axis. For a pure rotation the
    // transpose is the inverse, and the two could not be told apart.
    world.SetTRS(Vector3f(0.05f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.19509032f, 0.98078528f), Vector3f(0.5f, 0.25f, 2.0f));
    Draw(program, world, Vector4f(0, 0, 0, 0), kTransformTypeNonUniformScale);
    uint8_t pixel[4] = {};
    device->CaptureScreenshot(32, 32, 1, 1, pixel);
    EXPECT_EQ(0, pixel[0]);
    // The frame was cleared to black, so green can come only from the quad, which covers the
    // centre pixel.
    EXPECT_EQ(255, pixel[1]);
    device->SetViewMatrix(Matrix4x4f::identity);
}

// A 2 x 2 GL texture made outside the device: green with the given alpha, linear filtering.
static GLuint MakeGreenNativeTexture(ApiGLES& api, uint8_t alpha)
{
    GLuint native = 0;
    api.glGenTextures(1, &native);
    // Bound through the wrapper and not with a raw GL call, so that any binding it keeps track of
    // stays in step.
    api.BindTexture(0, native, kTexDim2D);
    const uint8_t texels[4 * 4] = {0, 255, 0, alpha, 0, 255, 0, alpha, 0, 255, 0, alpha, 0, 255, 0, alpha};
    api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // GL's default minifying filter expects mip levels; with the single level given here the
    // texture would be incomplete and would not sample as green.
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The caller owns the name and has to delete it, since registering it with the device does not
    // hand it over.
    return native;
}

// The shell's copy of a frame to the back buffer shows it opaque: alpha is written as 1, where
// the device's own blit keeps the source's. Its quad is built once and goes with the device's
// context.
TEST_F(GLESDrawTest, TheShellsBackBufferBlitWritesOpaqueAlpha)
{
    ApiGLES& api = device->GetApi();
    GLuint native = MakeGreenNativeTexture(api, 64);
    const TextureID id = GfxDevice::CreateTextureID();
    device->RegisterNativeTexture(id, (intptr_t)native, kTexDim2D);
    auto drawnAlpha = [&](gles::BlitFramebufferDrawQuad& quad) {
        // Clears alpha to 0, so the 64 and the 255 expected below can come only from the blit.
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        device->GetFramebuffer().Prepare();
        gles::BlitFramebuffer(quad, *device, id);
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        EXPECT_TRUE(device->ReadbackImage(image, 32, 32, 1, 1, 0, 0));
        EXPECT_EQ(255, pixel[1]) << "the texture's colour";
        return (int)pixel[3];
    };
    EXPECT_EQ(64, drawnAlpha(device->GetFramebuffer().BlitQuad()));
    gles::BlitFramebufferDrawQuad& shell = ContextGLES::GetBlitFramebuffer();
    // Kept to compare with the next request: the same GL program shows that the quad was not
    // rebuilt.
    const GLuint program = shell.program;
    EXPECT_NE(0u, program);
    EXPECT_EQ(255, drawnAlpha(shell));
    EXPECT_EQ(program, ContextGLES::GetBlitFramebuffer().program) << "built once";

    ContextGLES::Destroy();
    // The reference taken earlier still names the shared quad, whose GL names are reset to 0 by
    // Destroy; that lets the next request see that it has to build again.
    EXPECT_EQ(0u, shell.program);
    EXPECT_EQ(0u, shell.vertexBuffer);
    EXPECT_EQ(0u, shell.indexBuffer);
    EXPECT_EQ(255, drawnAlpha(ContextGLES::GetBlitFramebuffer())) << "built again on the next use";
    // The id is released before the GL texture is deleted, so the device never holds a name that
    // is gone.
    device->UnregisterNativeTexture(id);
    api.DeleteTexture(native);
    EXPECT_EQ(GLenum(GL_NO_ERROR), api.glGetError());
}

TEST_F(GLESDrawTest, ANativeTextureIsSampledUnderItsIdAndStaysItsMakersWhenUnregistered)
{
    ApiGLES& api = device->GetApi();
    GLuint native = MakeGreenNativeTexture(api, 255);
    auto drawnGreen = [&](TextureID id) {
        // Black with no green, so the check on the pixel passes only if the blit really sampled
        // the texture.
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->GetFramebuffer().Prepare();
        gles::BlitFramebuffer(device->GetFramebuffer().BlitQuad(), *device, id);
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        return device->ReadbackImage(image, 32, 32, 1, 1, 0, 0) && pixel[0] == 0 && pixel[1] == 255;
    };
    const TextureID id = GfxDevice::CreateTextureID();
    // An id that has nothing registered answers 0.
    EXPECT_EQ(0, device->GetNativeTexturePointer(id));
    device->RegisterNativeTexture(id, (intptr_t)native, kTexDim2D);
    device->RegisterNativeTexture(id, (intptr_t)native, kTexDim2D);   // an update, not a second record
    EXPECT_EQ((intptr_t)native, device->GetNativeTexturePointer(id));
    EXPECT_TRUE(drawnGreen(id));

    device->UnregisterNativeTexture(id);
    // One call undoes both registrations, as the second had only replaced the first.
    EXPECT_EQ(0, device->GetNativeTexturePointer(id));
    device->UnregisterNativeTexture(id);   // absent: nothing
    // The GL texture outlived its entry: under a new id it still holds its texels.
    const TextureID again = GfxDevice::CreateTextureID();
    device->RegisterNativeTexture(again, (intptr_t)native, kTexDim2D);
    EXPECT_TRUE(drawnGreen(again));
    device->UnregisterNativeTexture(again);
    // Deleted by the code that made it; the device left it alone when the ids were unregistered.
    api.DeleteTexture(native);
    EXPECT_EQ(GLenum(GL_NO_ERROR), api.glGetError());
}
namespace
{
// Back from a texture target to the back buffer, by a hand-made setup or the filled one: the clear
// reaches the headless back buffer, not a framebuffer made anew around its placeholder surfaces.
TEST_F(GLESDrawTest, ClearsAfterSwitchingBackToTheBackBufferReachIt)
{
    const TextureID id = GfxDevice::CreateTextureID();
    RenderSurfaceHandle texture = device->CreateRenderColorSurface(id, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    // Runs once with the setup written by hand and once with the helper, since the two may
    // describe the same surfaces differently.
    for (const bool filled : {false, true})
    {
        GfxRenderTargetSetup toTexture;
        gles::FillRenderTargetSetup(toTexture, texture.object, nullptr);
        device->SetRenderTargets(toTexture);
        // Blue marks the texture, so that blue in the final check would mean the back buffer had
        // not been bound again.
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        GfxRenderTargetSetup back;
        if (filled)
            gles::FillRenderTargetSetup(back, device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object);
        else
        {
            back.color[0] = device->GetBackBufferColorSurface();
            back.depth = device->GetBackBufferDepthSurface();
            // A setup written by hand has to state its number of colour surfaces itself.
            back.colorCount = 1;
        }
        device->SetRenderTargets(back);
        device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        uint8_t px[4] = {};
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, px);
        // The pixel (4, 4) lies within both the 16 x 16 texture and the back buffer, so the read
        // works whichever is bound and the colour tells them apart.
        ASSERT_TRUE(device->ReadbackImage(pixel, 4, 4, 1, 1, 0, 0));
        EXPECT_EQ(255, px[0]) << filled;
        EXPECT_EQ(0, px[2]) << filled;
    }
    device->DestroyRenderSurface(texture);
}

// A screenshot reads what is bound for drawing: a texture target while it is active, the back
// buffer once that is active again.
TEST_F(GLESDrawTest, AScreenshotReadsTheTargetBoundForDrawing)
{
    // Puts red into the back buffer before the switch. Nothing clears it again, so the last check
    // also shows that drawing to the texture left it alone.
    device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    const TextureID id = GfxDevice::CreateTextureID();
    RenderSurfaceHandle texture = device->CreateRenderColorSurface(id, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    GfxRenderTargetSetup toTexture;
    gles::FillRenderTargetSetup(toTexture, texture.object, nullptr);
    device->SetRenderTargets(toTexture);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    uint8_t px[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(4, 4, 1, 1, px));
    EXPECT_EQ(0, px[0]);
    EXPECT_EQ(255, px[2]) << "the texture target's blue";
    GfxRenderTargetSetup back;
    gles::FillRenderTargetSetup(back, device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object);
    device->SetRenderTargets(back);
    // The call is the same as the earlier one; only the bound target has changed.
    ASSERT_TRUE(device->CaptureScreenshot(4, 4, 1, 1, px));
    EXPECT_EQ(255, px[0]) << "the back buffer's red";
    EXPECT_EQ(0, px[2]);
    device->DestroyRenderSurface(texture);
}
}

TEST_F(GLESDrawTest, FourFloatARGBTexturesAreUploadedAsRGBAFloats)
{
    Program program = Build(kTexturedProgram);
    textured = true;
    // Stored as A = 1, R = 0.25, G = 0.5, B = 0.75. Uploaded without reordering, red would read
    // 255 and alpha 191 instead of the 64 and 255 expected below.
    const float argb[4] = {1.0f, 0.25f, 0.5f, 0.75f};
    std::vector<uint8_t> texels(4 * sizeof(argb));
    for (int i = 0; i < 4; ++i)
        std::memcpy(texels.data() + i * sizeof(argb), argb, sizeof(argb));
    const TextureID id = GfxDevice::CreateTextureID();
    // Starts after the program was built, so that the count of lines covers the upload alone.
    ScopedLogCapture capture;
    device->UploadTexture2D(id, kTexDim2D, texels.data(), static_cast<int>(texels.size()), 2, 2, kTexFormatARGBFloat, 1, 0, 0,
                            kTexColorSpaceLinear);
    EXPECT_EQ(0u, capture.Lines().size());
    device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
    BeginFlatFrame(ColorRGBAf(0, 0, 0, 1));
    reader.texture = id;
    // With the identity matrix the quad fills the target, and all four texels are equal, so the
    // pixel read does not depend on the texture coordinate.
    Draw(program, Matrix4x4f::identity, Vector4f());
    device->EndFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    uint8_t pixel[4] = {};
    device->CaptureScreenshot(32, 32, 1, 1, pixel);
    // 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25; the tolerance of 1 covers rounding
    // either way.
    EXPECT_NEAR(64, pixel[0], 1);
    EXPECT_NEAR(128, pixel[1], 1);
    EXPECT_NEAR(191, pixel[2], 1);
    EXPECT_EQ(255, pixel[3]);
    device->DeleteTexture(id);
}
