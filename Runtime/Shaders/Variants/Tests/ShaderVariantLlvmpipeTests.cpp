#include <gtest/gtest.h>

#include <lz4.h>

#include <cstring>
#include <map>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Variants/ShaderVariantCollection.h"

namespace
{
// GLSL ES 3.00 for both stages in the vertex program, as the compiler stores it; the colour
// tells the variants apart.
std::string Code(const char* colour)
{
    return std::string("#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(") +
           colour + "); }\n#endif\n";
}

// Records 0 to 2 hold the vertex programs of the plain, red and green variants, 3 to 5 their
// (empty) fragment programs.
std::string ShaderText()
{
    std::string vp, fp;
    for (int i = 0; i < 3; ++i)
    {
        vp += "SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(i) + " } ";
        fp += "SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(3 + i) + " } ";
    }
    return "Shader \"Test/Llvmpipe\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off "
           "Program \"vp\" { " + vp + "} Program \"fp\" { " + fp + "} } } }";
}

std::vector<uint8_t> ProgramBlock(uint32_t& decodedSize)
{
    const std::vector<std::string> keywords[3] = {{}, {"WARM_RED"}, {"WARM_GREEN"}};
    const char* colours[3] = {"0.0, 0.0, 1.0, 1.0", "1.0, 0.0, 0.0, 1.0", "0.0, 1.0, 0.0, 1.0"};
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < 3; ++i)
        records.push_back(WriteGpuProgramRecord(kShaderGpuProgramGLES3, keywords[i], Code(colours[i])));
    for (int i = 0; i < 3; ++i)
        records.push_back(WriteGpuProgramRecord(kShaderGpuProgramGLES3, keywords[i], ""));
    const std::vector<uint8_t> block = ShaderProgramBlock::Build(records);
    decodedSize = static_cast<uint32_t>(block.size());
    std::vector<uint8_t> out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(block.size()))));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                       static_cast<int>(block.size()), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

class ShaderVariantLlvmpipeTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    void SetUp() override
    {
        Start(kHostGraphicsAPIGLES3, 16, 16);
        if (HasFatalFailure())
            return;
        g_SharedPassContext->keywords.Reset();
        ConfigureShaderParserForCurrentDevice();
    }
    void TearDown() override
    {
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        Stop();
    }

    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // A triangle over the whole target, drawn with the pass for the keywords; the centre pixel.
    uint32_t DrawAndRead(Shader* shader, DuvoraDod::Pass& pass, const ShaderKeywordSet& keywords)
    {
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        g_SharedPassContext->keywords = keywords;
        const ChannelAssigns* channels = pass.ApplyPass(0, nullptr, *g_SharedPassContext, shader, 0);
        EXPECT_NE(nullptr, channels);
        DynamicVBO& vbo = device->GetDynamicVBO();
        DynamicVBOChunkHandle handle;
        EXPECT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
        const float corners[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
        std::memcpy(handle.vbPtr, corners, sizeof(corners));
        vbo.ReleaseChunk(handle, 3, 0);
        if (channels)
        {
            MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(1);
            vbo.DrawChunk(handle, *channels, 1, format->GetVertexDeclaration(channels->GetSourceMap(), nullptr));
        }
        uint8_t rgba[4] = {};
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(device->ReadbackImage(pixel, 8, 8, 1, 1, 0, 0));
        device->EndFrame();
        device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        return (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
    }

    ScopedObjectModel model{Options()};
};

TEST_F(ShaderVariantLlvmpipeTest, WarmedVariantsHaveTheirProgramsBeforeTheFirstRealDraw)
{
    // The block is decoded first, so the parse of the text finds its records.
    Shader* shader = CreateObjectFromCode<Shader>();
    uint32_t decodedSize = 0;
    std::vector<uint8_t> block = ProgramBlock(decodedSize);
    shader->SetBuildProgramBlock(std::move(block), decodedSize);
    ASSERT_TRUE(shader->PrepareParseOfBuildBlock());
    shader->SetScript(TextAsset::ScriptString(ShaderText().c_str()), false);
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_NE(nullptr, shader->GetShaderLabShader());
    DuvoraDod::Pass& pass = shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    DuvoraDod::Program* vp = pass.GetState().GetProgram(kShaderVertex);
    ASSERT_NE(nullptr, vp);
    ASSERT_EQ(3, vp->GetSubProgramCount());
    EXPECT_EQ(nullptr, vp->GetSubProgram(1).GetGpuProgram());
    EXPECT_EQ(nullptr, vp->GetSubProgram(2).GetGpuProgram());

    ShaderKeywordSet red, green;
    red.Enable(keywords::Create("WARM_RED"));
    green.Enable(keywords::Create("WARM_GREEN"));
    ShaderVariantCollection* collection = CreateObjectFromCode<ShaderVariantCollection>();
    collection->AddVariant(shader, 4, red);
    collection->AddVariant(shader, 4, green);
    collection->WarmupShaders();
    EXPECT_TRUE(collection->IsWarmedUp());

    std::map<int, GpuProgram*> built;
    for (int i = 0; i < 3; ++i)
    {
        GpuProgram* program = vp->GetSubProgram(i).GetGpuProgram();
        ASSERT_NE(nullptr, program) << i;
        EXPECT_TRUE(program->IsSupported()) << i;
        built[i] = program;
    }

    // The real draws pick the warmed programs and build none.
    EXPECT_EQ(0xFF0000u, DrawAndRead(shader, pass, red));
    EXPECT_EQ(0x00FF00u, DrawAndRead(shader, pass, green));
    EXPECT_EQ(0x0000FFu, DrawAndRead(shader, pass, ShaderKeywordSet()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(built[i], vp->GetSubProgram(i).GetGpuProgram()) << i;
}
} // namespace
