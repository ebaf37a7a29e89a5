#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Tests/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"

using namespace materialtest;

namespace
{
class TextureShaderValuesTest : public MaterialTest
{
protected:
    void TearDown() override
    {
        builtintex::ResetBuiltinTextures();
        MaterialTest::TearDown();
    }
};

// The "_HDR" vector a material hands its shader for a texture follows the texture's usage mode.
TEST_F(TextureShaderValuesTest, AMaterialsTextureDecodeVectorFollowsTheTexturesUsageMode)
{
    struct Case
    {
        int usageMode;
        Vector4f expected;
    };
    const Case cases[] = {
        {0, Vector4f(1.0f, 0.01f, 0.0f, 0.0f)},
        {1, Vector4f(2.0f, 0.01f, 0.0f, 0.0f)},
        {2, Vector4f(5.0f, 1.0f, 0.0f, 0.0f)},
        {4, Vector4f(2.0f, 0.01f, -1.0f, 0.0f)},
    };
    Shader* shader = MakeShader(LitShaderText());
    for (const Case& c : cases)
    {
        Derud::Material* material = MakeMaterial(*shader);
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        texture->SetUsageMode((TextureUsageMode)c.usageMode);
        material->SetTexture(Name("_MainTex"), texture);
        const ShaderPropertySheet& sheet = material->GetProperties();
        const int offset = sheet.FindPropertyOffset(Name("_MainTex_HDR"), ShaderPropertySheet::kVector);
        ASSERT_GE(offset, 0);
        const Vector4f hdr = sheet.GetVector(offset);
        EXPECT_TRUE(hdr == c.expected) << "usage mode " << c.usageMode << ": (" << hdr.x << ", " << hdr.y << ", " << hdr.z << ", " << hdr.w << ")";
    }
}

// A texture property bound nowhere draws with the default texture of the dimension asked for.
TEST_F(TextureShaderValuesTest, ATexturePropertyBoundNowhereGetsTheDefaultTextureOfItsDimension)
{
    builtintex::GenerateBuiltinTextures();
    for (TextureDimension dimension : {kTexDim2D, kTexDimCUBE})
    {
        ASSERT_TRUE(builtintex::GetDefaultTexture(dimension).IsValid()) << dimension;
        shaderprops::PropertyLocation location;
        const DuvoraDod::TexEnv env = shaderprops::GetTexEnv(nullptr, nullptr, Name("_BoundNowhereTex"), dimension, location);
        EXPECT_EQ(shaderprops::PropertyLocation::kDefault, location.kind);
        EXPECT_EQ(builtintex::GetDefaultTexture(dimension).m_ID, env.textureID.m_ID) << dimension;
    }
}

// The default bindings are named "default TexEnvs", in the texture module's table and as the
// lookups hand them out.
TEST_F(TextureShaderValuesTest, TheDefaultBindingsAreNamedDefaultTexEnvs)
{
    builtintex::GenerateBuiltinTextures();
    for (TextureDimension dimension : {kTexDim2D, kTexDimCUBE, kTexDimAny})
    {
        EXPECT_STREQ("default TexEnvs", DuvoraDod::FastPropertyName(builtintex::GetDefaultTexEnv(dimension).defaultTextureName).GetName())
            << dimension;
        shaderprops::PropertyLocation location;
        const DuvoraDod::TexEnv env = shaderprops::GetTexEnv(nullptr, nullptr, Name("_BoundNowhereTex"), dimension, location);
        EXPECT_STREQ("default TexEnvs", DuvoraDod::FastPropertyName(env.defaultTextureName).GetName()) << dimension;
    }
}

// A render texture made a global property samples whole: whatever scale and offset the property
// had, it is bound at scale (1, 1) and offset (0, 0).
TEST_F(TextureShaderValuesTest, ARenderTextureMadeAGlobalPropertyIsBoundWhole)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    ShaderPassContext context;
    const DuvoraDod::FastPropertyName name = Name("_SnapshotTex");
    context.properties.SetTextureWithPlacement(name, nullptr, Vector2f(2.0f, 3.0f), Vector2f(0.5f, 0.25f));
    texture->SetGlobalProperty(name, context);
    const int offset = context.properties.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(texture->GetTextureID().m_ID, context.properties.GetTexture(offset).texEnv.textureID.m_ID);
    const int st = context.properties.FindPropertyOffset(Name("_SnapshotTex_ST"), ShaderPropertySheet::kVector);
    ASSERT_GE(st, 0);
    const Vector4f placement = context.properties.GetVector(st);
    EXPECT_TRUE(placement == Vector4f(1.0f, 1.0f, 0.0f, 0.0f)) << placement.x << " " << placement.y << " " << placement.z << " " << placement.w;
}

// A program's built-in texture slot goes through the same lookup: an empty slot binds the default
// texture of the program's dimension, and a slot holding a 2D texture does not reach a sampler
// that wants a cube.
TEST_F(TextureShaderValuesTest, ABuiltinTextureSlotFallsBackToTheDefaultOfTheProgramsDimension)
{
    builtintex::GenerateBuiltinTextures();
    const int slot = 10;
    const char* name = GetBuiltinTexEnvParamName(slot);
    ASSERT_NE(nullptr, name);
    struct Case
    {
        const char* what;
        bool filled;
        TextureDimension wanted;
        TextureID expected;
    };
    const TextureID white = builtintex::GetWhiteTexture()->GetTextureID();
    const Case cases[] = {
        {"empty slot, 2D", false, kTexDim2D, builtintex::GetDefaultTexture(kTexDim2D)},
        {"empty slot, cube", false, kTexDimCUBE, builtintex::GetDefaultTexture(kTexDimCUBE)},
        {"2D in the slot, 2D", true, kTexDim2D, white},
        {"2D in the slot, cube", true, kTexDimCUBE, builtintex::GetDefaultTexture(kTexDimCUBE)},
    };
    for (const Case& c : cases)
    {
        DuvoraDod::TexEnv env;
        if (c.filled)
        {
            env.textureID = white;
            env.texDim = kTexDim2D;
        }
        GetGfxDevice().GetBuiltinParamValues().SetTexEnvParam(slot, env);
        GpuProgramParameters params;
        params.AddTextureParam(3, 3, name, c.wanted, nullptr);
        dynamic_array<uint8_t> buffer;
        params.PrepareValues(nullptr, nullptr, buffer, 0, nullptr, nullptr);
        // No values: their end marker, the texture count, then the record.
        ASSERT_GE(buffer.size(), 8 + sizeof(GfxTextureParam)) << c.what;
        int32_t count = 0;
        std::memcpy(&count, buffer.data() + 4, 4);
        ASSERT_EQ(1, count) << c.what;
        GfxTextureParam record;
        std::memcpy(&record, buffer.data() + 8, sizeof(record));
        ASSERT_TRUE(c.expected.IsValid()) << c.what;
        EXPECT_EQ(c.expected.m_ID, record.texture.m_ID) << c.what;
        EXPECT_EQ(3, record.textureUnit) << c.what;
    }
    GetGfxDevice().GetBuiltinParamValues().SetTexEnvParam(slot, DuvoraDod::TexEnv());
}
}
