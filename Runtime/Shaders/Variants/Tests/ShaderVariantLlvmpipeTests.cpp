#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Variants/ShaderVariantCollection.h"
#include "Runtime/Shaders/Variants/Tests/WarmupTestShader.h"

namespace
{
// Every program the device builds passes here.
int g_ProgramsBuilt = 0;
GpuProgram* CountingFactory(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    ++g_ProgramsBuilt;
    return CreateGlslGpuProgramGLES(type, code, output);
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
        SetGLSLGpuProgramFactory(&CountingFactory);
        g_ProgramsBuilt = 0;
    }
    void TearDown() override
    {
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        SetGLSLGpuProgramFactory(&CreateGlslGpuProgramGLES);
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
    Shader* shader = warmuptest::MakeShader("Test/Llvmpipe", {{"", "0.0, 0.0, 1.0, 1.0"},
                                                              {"WARM_RED", "1.0, 0.0, 0.0, 1.0"},
                                                              {"WARM_GREEN", "0.0, 1.0, 0.0, 1.0"}});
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
    EXPECT_EQ(2, g_ProgramsBuilt);  // the plain variant's two programs, when parsed
    collection->WarmupShaders();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_EQ(6, g_ProgramsBuilt);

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
    EXPECT_EQ(6, g_ProgramsBuilt);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(built[i], vp->GetSubProgram(i).GetGpuProgram()) << i;
}
} // namespace

namespace
{
// The parser takes the device's texture units and its deferred shading capability from the
// graphics caps: a pass for the deferred path is kept exactly when the device can take that path.
TEST_F(ShaderVariantLlvmpipeTest, TheParserFollowsTheDevicesUnitsAndDeferredPath)
{
    const std::string programs = "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
                                 "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } ";
    const std::string text = "Shader \"Test/Caps\" { SubShader { "
                             "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off " + programs + "} "
                             "Pass { Tags { \"LightMode\" = \"Deferred\" } Cull Off " + programs + "} } }";
    const struct
    {
        int units;
        bool deferred;
        int passes;
    } cases[] = {{16, true, 2}, {16, false, 1}, {4, true, 2}};
    const GraphicsCaps saved = GetGraphicsCaps();
    for (const auto& c : cases)
    {
        GetGraphicsCaps().maxTexUnits = c.units;
        GetGraphicsCaps().hasRenderingPath3 = c.deferred;
        ConfigureShaderParserForCurrentDevice();
        EXPECT_EQ(c.units, DuvoraDod::GetParserDeviceCaps().maxTexUnits);
        Shader* shader = CreateObjectFromCode<Shader>();
        uint32_t decodedSize = 0;
        std::vector<uint8_t> block = warmuptest::CompressedBlock({{"", "1.0, 0.0, 0.0, 1.0"}}, decodedSize);
        shader->SetBuildProgramBlock(std::move(block), decodedSize);
        ASSERT_TRUE(shader->PrepareParseOfBuildBlock());
        shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
        ASSERT_NE(nullptr, shader->GetShaderLabShader()) << c.units << " units, deferred " << c.deferred;
        EXPECT_EQ(c.passes, shader->GetShaderLabShader()->GetSubShader(0).GetPassCount())
            << c.units << " units, deferred " << c.deferred;
        DestroySingleObject(shader);
    }
    GetGraphicsCaps() = saved;
}
}
