/*
 * Checks how a property id resolves to a value: through a material sheet, then a global sheet,
 * then a default, while ids tagged as built-in go to the current device's parameter values. A
 * lookup also fills a PropertyLocation, so the tests can compare the value and the place it came
 * from. The fixture installs its own device first, because built-in values are read from and
 * written to whichever device is current.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderParser/ParserShader.h"

using namespace DuvoraDod;
using shaderprops::PropertyLocation;

namespace
{
FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// The null device stands as the current device for the duration of a test.
class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture is built anew for each test, so built-in values written by one test never
        // reach the next. The old pointer has to be back in place before m_Device is destroyed.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override { SetGfxDevice(m_Previous); }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

// The top two bits of an id give its kind, the low bits its index: 0x40000000 is vector 0,
// 0x80000000 starts the matrices and 0xC0000000 is texture 0. Two spellings of one built-in share
// an id.
TEST(FastPropertyNameBuiltins, DeviceTablesGiveTaggedIds)
{
    FastPropertyName light = Name("glstate_light0_diffuse");
    EXPECT_EQ(0x40000000, light.index);
    EXPECT_STREQ("derud_LightColor0", light.GetName());
    EXPECT_EQ(light, Name("derud_LightColor0"));
    FastPropertyName shadow = Name("derud_World2Shadow");
    EXPECT_TRUE(shadow.IsBuiltinMatrix());
    EXPECT_EQ(Name("_World2Shadow"), shadow);
    FastPropertyName white = Name("white");
    EXPECT_EQ((int32_t)0xC0000000u, white.index);
    EXPECT_STREQ("white", white.GetName());
    // The counts are one past the last valid index, so these ids must give the placeholder name.
    EXPECT_STREQ("<noninit>", FastPropertyName(0x40000000 | kShaderVecCount).GetName());
    EXPECT_STREQ("<noninit>", FastPropertyName((int32_t)(0x80000000u | kShaderMatCount)).GetName());
    EXPECT_FALSE(Name("_NotABuiltinName").IsBuiltin());
}

TEST_F(LookupTest, MaterialThenGlobalThenBuiltinThenDefault)
{
    ShaderPropertySheet material(kMemShader), global(kMemShader);
    FastPropertyName both = Name("_LookupBoth"), onlyGlobal = Name("_LookupGlobal");
    material.SetFloat(both, 1.0f, false);
    global.SetFloat(both, 2.0f, false);
    global.SetFloat(onlyGlobal, 3.0f, false);
    PropertyLocation location;
    EXPECT_EQ(1.0f, shaderprops::GetFloat(&material, &global, both, location));
    EXPECT_EQ(PropertyLocation::kFirstSheet, location.kind);
    EXPECT_EQ(material.FindPropertyOffset(both, ShaderPropertySheet::kFloat), location.index);
    EXPECT_EQ(3.0f, shaderprops::GetFloat(&material, &global, onlyGlobal, location));
    EXPECT_EQ(PropertyLocation::kSecondSheet, location.kind);
    EXPECT_EQ(0.0f, shaderprops::GetFloat(&material, &global, Name("_LookupMissing"), location));
    EXPECT_EQ(PropertyLocation::kDefault, location.kind);
    EXPECT_EQ(-1, location.index);
    // A name that was never initialised is told apart from one that is merely absent, which gave
    // kDefault above.
    shaderprops::GetVector(&material, &global, FastPropertyName(), location);
    EXPECT_EQ(PropertyLocation::kNotInitialized, location.kind);
    Matrix4x4f m = shaderprops::GetMatrix(&material, &global, Name("_LookupMatrix"), location);
    EXPECT_TRUE(m.IsIdentity());

    // A built-in never consults the sheets.
    FastPropertyName time = Name("_Time");
    m_Device.GetBuiltinParamValues().SetVectorParam(time.BuiltinIndex(), Vector4f(9, 8, 7, 6));
    material.SetVector(time, Vector4f(1, 1, 1, 1), false);
    EXPECT_TRUE(shaderprops::GetVector(&material, &global, time, location) == Vector4f(9, 8, 7, 6));
    EXPECT_EQ(PropertyLocation::kBuiltin, location.kind);
    EXPECT_EQ(time.BuiltinIndex(), location.index);
    // A float read of a vector built-in takes its x component.
    EXPECT_EQ(9.0f, shaderprops::GetFloat(&material, &global, time, location));
}

TEST_F(LookupTest, BuiltinIdsOfTheWrongKindOrOutOfRangeAreNotFound)
{
    // Script code can hand any integer in.
    const int32_t ids[] = {0x40000000 | 5000, (int32_t)0xC0000000u, (int32_t)(0x80000000u | 3), 0x7FFFFFFF};
    // In turn: the vector tag with index 5000, the texture tag, the matrix tag, and the vector tag
    // with the largest index that 30 bits hold. A vector lookup must turn down all four, even with
    // null sheets.
    for (int32_t id : ids)
    {
        PropertyLocation location;
        Vector4f v = shaderprops::GetVector(nullptr, nullptr, FastPropertyName(id), location);
        EXPECT_EQ(PropertyLocation::kDefault, location.kind) << std::hex << id;
        EXPECT_TRUE(v == Vector4f()) << std::hex << id;
    }
    PropertyLocation location;
    shaderprops::GetMatrix(nullptr, nullptr, FastPropertyName(0x40000001), location);
    EXPECT_EQ(PropertyLocation::kDefault, location.kind);
    shaderprops::GetMatrix(nullptr, nullptr, FastPropertyName((int32_t)(0x80000000u | 1000)), location);
    EXPECT_EQ(PropertyLocation::kDefault, location.kind);
}

TEST_F(LookupTest, TexturesFallBackToTheDefaultTextureSlot)
{
    FastPropertyName bump = Name("bump");
    TexEnv bumpSlot = MakeEmptyTexEnv();
    bumpSlot.textureID = TextureID(77);
    bumpSlot.texDim = kTexDim2D;
    m_Device.GetBuiltinParamValues().SetTexEnvParam(bump.BuiltinIndex(), bumpSlot);

    ShaderPropertySheet material(kMemShader), global(kMemShader);
    ParserTextureProperty parsed;
    parsed.m_DefaultName = "bump";
    parsed.m_TexDim = kTexDimAny;
    FastPropertyName tex = Name("_LookupBumpMap");
    material.AddTextureFromInfo(tex, &parsed);
    ShaderTextureInfo cube;
    cube.textureID = TextureID(5);
    cube.dimension = kTexDimCUBE;
    global.SetTexture(tex, &cube);

    PropertyLocation location;
    // The requested dimension picks the source. 2D skips the global cubemap and reaches the bump
    // slot's 77, cube finds 5 in the global sheet, and 3D fits neither.
    TexEnv env = shaderprops::GetTexEnv(&material, &global, tex, kTexDim2D, location);
    EXPECT_EQ(77, env.textureID.m_ID);
    EXPECT_EQ(PropertyLocation::kBuiltin, location.kind);
    env = shaderprops::GetTexEnv(&material, &global, tex, kTexDimCUBE, location);
    EXPECT_EQ(5, env.textureID.m_ID);
    EXPECT_EQ(PropertyLocation::kSecondSheet, location.kind);
    env = shaderprops::GetTexEnv(&material, &global, tex, kTexDim3D, location);
    EXPECT_EQ(PropertyLocation::kDefault, location.kind);
    EXPECT_FALSE(env.textureID.IsValid());
}

ShaderTimeValues s_Times;
// Read at call time, so the test can fill s_Times after installing this function as the source.
ShaderTimeValues TestTimes()
{
    return s_Times;
}

TEST_F(LookupTest, PerFrameValues)
{
    SetShaderTimeSource(&TestTimes);
    s_Times.time = 3.0f;
    s_Times.deltaTime = 0.001f;
    s_Times.smoothDeltaTime = 1.5f;
    UpdateGlobalShaderProperties(10.0f);
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    // With t = 10 this is (t / 20, t, 2t, 3t).
    EXPECT_TRUE(values.GetVectorParam(kShaderVecTime) == Vector4f(0.5f, 10, 20, 30));
    // Time wraps at pi: 10 lies between 3 and 4 times pi, which leaves about 0.575.
    EXPECT_NEAR(10.0f - 3.0f * 3.14159265f, values.GetVectorParam(kShaderVecPiTime).x, 1e-5f);
    EXPECT_NEAR(std::sin(10.0f / 8.0f), values.GetVectorParam(kShaderVecSinTime).x, 1e-6f);
    Vector4f delta = values.GetVectorParam(kShaderVecDeltaTime);
    // The steps are clamped before their reciprocals are taken: 0.001 rises to 0.005, giving 200,
    // and 1.5 falls to 0.2, giving 5.
    EXPECT_EQ(0.005f, delta.x);
    EXPECT_FLOAT_EQ(200.0f, delta.y);
    EXPECT_EQ(0.2f, delta.z);
    EXPECT_FLOAT_EQ(5.0f, delta.w);
    int grey = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("derud_ColorSpaceGrey", &grey));
    EXPECT_TRUE(values.GetVectorParam(grey) == Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    // A negative time asks for the time source's own value, 3.
    UpdateGlobalShaderProperties(-1.0f);
    EXPECT_EQ(3.0f, values.GetVectorParam(kShaderVecTime).y);
    SetShaderTimeSource(nullptr);
}
} // namespace
