// The light state a forward pass reads, on the recording device: base-pass vertex arrays and the
// main light, the light matrix per type, keywords, light textures, the vertex-light setup with
// spot cones, and scissor rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/ForwardLightSetup.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Runs the forward light setup against a recording device and reads back what it left behind.
// Record makes lights in m_Active, Block packs pointers to them into a ForwardLightsBlock inside
// m_Buffer, and the setup functions take that block, or the lights themselves, with m_Context. Vec
// then reads the vectors written to the device, while On and LightTexture read the keywords and
// properties of the context. Lights have to be recorded before Block is called, because a block
// holds addresses of elements of m_Active.
class ForwardLightSetupTest : public ::testing::Test
{
protected:
    ForwardLightSetupTest() { SetGfxDevice(&m_Device); }
    ~ForwardLightSetupTest() override
    {
        // The generated textures die with this test's object registry.
        builtintex::ResetBuiltinTextures();
        // This body runs before any member is destroyed, so the records are given back while the
        // recording device is still installed.
        ReleaseActiveLights(m_Active);
        SetGfxDevice(nullptr);
    }

    // Builds a light that is moved but not rotated, so it looks along +Z and its inverse matrix is
    // just the opposite translation. The returned reference is to the record, not to the list
    // element, and stays valid when m_Active grows. A test that changes the record afterwards
    // calls Precalc again.
    SharedLightData& Record(LightType type, const Vector3f& position, float range = 5.0f, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1))
    {
        SharedLightData* record = CreateSharedLightData();
        record->m_Type = type;
        record->m_Range = range;
        record->m_Color = color;
        record->m_LocalToWorld.SetTranslate(position);
        Matrix4x4f inverse;
        inverse.SetTranslate(-position);
        record->m_WorldToLocal = inverse;
        record->Precalc();
        ActiveLight& active = m_Active.lights.emplace_back();
        active.lightData = record;
        active.lightType = type;
        return *record;
    }

    // A block in a buffer: main light and vertex lights by index into m_Active.
    const ForwardLightsBlock& Block(int mainLight, std::initializer_list<int> vertexLights, float addBlend = 1.0f, float vertexBlend = 1.0f)
    {
        // One allocation holds the header and, directly behind it, one pointer per vertex light.
        // The returned block lives in m_Buffer, so the next call to Block replaces it.
        m_Buffer.resize_initialized(sizeof(ForwardLightsBlock) + vertexLights.size() * sizeof(void*), 0);
        ForwardLightsBlock& block = *reinterpret_cast<ForwardLightsBlock*>(m_Buffer.data());
        new (&block) ForwardLightsBlock{};
        // A negative index means no main light.
        block.mainLight = mainLight >= 0 ? &m_Active.lights[(size_t)mainLight] : nullptr;
        block.addLightCount = 0;
        block.vertexLightCount = (int)vertexLights.size();
        block.lastAddLightBlend = addBlend;
        block.lastVertexLightBlend = vertexBlend;
        // Pointers to per-pixel lights would come first in this array; with addLightCount at 0 the
        // vertex lights start at slot 0.
        const ActiveLight** pointers = reinterpret_cast<const ActiveLight**>(&block + 1);
        for (int index : vertexLights)
            *pointers++ = &m_Active.lights[(size_t)index];
        return block;
    }

    const Vector4f& Vec(int index) const { return m_Device.GetBuiltinParamValues().GetVectorParam(index); }
    bool On(const char* keyword) const { return m_Context.keywords.IsEnabled(keywords::Create(keyword)); }
    // The device texture bound as the light texture; invalid when none is.
    TextureID LightTexture() const
    {
        DuvoraDod::FastPropertyName name;
        name.Init("_LightTexture0");
        const int offset = m_Context.properties.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
        // A negative offset means the sheet has no such texture, which gives the same default ID
        // that a test expects for "none".
        return offset < 0 ? TextureID() : m_Context.properties.GetTexture(offset).texEnv.textureID;
    }
    bool HasLightTexture() const
    {
        DuvoraDod::FastPropertyName name;
        name.Init("_LightTexture0");
        return m_Context.properties.HasProperty(name);
    }

    lighttest::ScopedLightingModel m_Model;
    RecordingGfxDevice m_Device;
    ShaderPassContext m_Context;
    ActiveLights m_Active;
    dynamic_array<unsigned char> m_Buffer = dynamic_array<unsigned char>(kMemTempAlloc);
};

TEST_F(ForwardLightSetupTest, BasePassVertexArraysAndTheMainLight)
{
    // Blocks store element addresses, so the list must not reallocate while one is in use.
    m_Active.lights.reserve(8);
    Record(kLightPoint, Vector3f(1, 2, 3), 5.0f, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    Record(kLightPoint, Vector3f(4, 5, 6), 10.0f);
    // Set beforehand to show that a setup without a main light leaves the light type keywords
    // alone, and that the sun further down replaces them.
    m_Context.keywords.Enable(keywords::Create("POINT"));
    SetupForwardBaseLights(Block(-1, {0, 1}), m_Context);
    // Positions are stored by component: 75 holds the x of every vertex light, 76 the y and 77 the
    // z, with zero in unused lanes.
    EXPECT_EQ(Vector4f(1, 4, 0, 0), Vec(75));
    EXPECT_EQ(Vector4f(2, 5, 0, 0), Vec(76));
    EXPECT_EQ(Vector4f(3, 6, 0, 0), Vec(77));
    // Each lane is 25 / range²: 25 / 25 = 1 for range 5 and 25 / 100 = 0.25 for range 10. Unused
    // lanes hold 1, and their black colour keeps them dark.
    EXPECT_EQ(Vector4f(1, 0.25f, 1, 1), Vec(78));
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 1), Vec(kShaderVecLightColor0));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Vec(kShaderVecLightColor0 + 2));
    EXPECT_TRUE(On("VERTEXLIGHT_ON"));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Vec(kShaderVecLightColor0Forward)) << "no main light";
    EXPECT_TRUE(On("POINT")) << "keywords are left as they were";

    // A fading pixel light: the first vertex light takes the rest, the last its own fade.
    SetupForwardBaseLights(Block(-1, {0, 1}, 0.25f, 0.5f), m_Context);
    // The first light has colour 0.5 and gets the share the add pass leaves over: 0.5 * (1 - 0.25)
    // = 0.375. The second is white and gets 1 * 0.5.
    EXPECT_FLOAT_EQ(0.375f, Vec(kShaderVecLightColor0).x);
    EXPECT_FLOAT_EQ(0.5f, Vec(kShaderVecLightColor0 + 1).x);

    SharedLightData& sun = Record(kLightDirectional, Vector3f(0, 0, 0), 1.0f, ColorRGBAf(0.25f, 0.5f, 1, 1));
    // A recognisable matrix is planted first; finding it again afterwards proves that a
    // directional light without a cookie writes no light matrix.
    Matrix4x4f marker;
    marker.SetTranslate(Vector3f(9, 9, 9));
    m_Device.GetBuiltinParamValues().SetMatrixParam(kShaderMatLightMatrix, marker);
    SetupForwardBaseLights(Block(2, {}), m_Context);
    EXPECT_FALSE(On("VERTEXLIGHT_ON"));
    // The sun looks along +Z, so the direction towards it is -Z. Here w is 0 for a direction,
    // while a point light stores its position with w = 1.
    EXPECT_EQ(Vector4f(0, 0, -1, 0), Vec(kShaderVecWorldSpaceLightPos0)) << "towards the light";
    EXPECT_EQ(Vector4f(0.25f, 0.5f, 1, 1), Vec(kShaderVecLightColor0Forward));
    EXPECT_TRUE(On("DIRECTIONAL"));
    EXPECT_FALSE(On("POINT"));
    EXPECT_FALSE(HasLightTexture()) << "a directional light without a cookie has none";
    EXPECT_EQ(Vector3f(9, 9, 9), m_Device.GetBuiltinParamValues().GetMatrixParam(kShaderMatLightMatrix).GetPosition()) << "left unchanged";
    (void)sun;
}

TEST_F(ForwardLightSetupTest, AddPassMatricesAndTextures)
{
    builtintex::GenerateBuiltinTextures();
    SharedLightData& point = Record(kLightPoint, Vector3f(0, 0, 2), 4.0f);
    SetupForwardAddLight(point, 0.5f, m_Context);
    EXPECT_EQ(Vector4f(0, 0, 2, 1), Vec(kShaderVecWorldSpaceLightPos0));
    // Alpha is scaled along with the colour here, unlike in the vertex-light setup, which keeps it
    // at 1.
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 0.5f), Vec(kShaderVecLightColor0Forward)) << "scaled by the blend";
    const Matrix4x4f& m = m_Device.GetBuiltinParamValues().GetMatrixParam(kShaderMatLightMatrix);
    // The point lies 2 units from the light at z = 2, and 2 / 4 = 0.5.
    EXPECT_EQ(Vector3f(0, 0, 0.5f), m.MultiplyPoint3(Vector3f(0, 0, 4))) << "range 4 scales to 1 / 4";
    EXPECT_TRUE(On("POINT"));
    // Compares two booleans, so the check also holds where no attenuation texture was generated.
    EXPECT_EQ(builtintex::GetAttenuationTexture() != nullptr, HasLightTexture()) << "the attenuation texture";

    SharedLightData& spot = Record(kLightSpot, Vector3f(0, 0, 0), 10.0f);
    spot.m_SpotAngle = 90.0f;
    // Record already ran Precalc with the former angle, so the derived values must be computed
    // again.
    spot.Precalc();
    SetupForwardAddLight(spot, 1.0f, m_Context);
    const Matrix4x4f& s = m_Device.GetBuiltinParamValues().GetMatrixParam(kShaderMatLightMatrix);
    const Vector4f projected = s.MultiplyVector4(Vector4f(0, 0, 10, 1));
    // Half of the 90 degree cone is 45 degrees, so w = 2 * 1 * 10 / 10 = 2.
    EXPECT_NEAR(2.0f, projected.w, 1e-5f) << "w = 2 tan(45) z / range";
    EXPECT_TRUE(On("SPOT"));
    EXPECT_FALSE(On("POINT"));
}

TEST_F(ForwardLightSetupTest, ASpotLightWithoutACookieGetsTheRenderSettingsDefaultCookie)
{
    builtintex::GenerateBuiltinTextures();
    Texture2D* soft = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(soft->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
    Texture2D* own = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(own->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
    RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    SharedLightData& spot = Record(kLightSpot, Vector3f(0, 0, 0), 10.0f);
    const struct
    {
        const char* what;
        Texture2D* defaultCookie;
        Texture2D* cookie;
        TextureID want;
    } cases[] = {
        {"no cookie: the settings' default", soft, nullptr, soft->GetTextureID()},
        {"its own cookie", soft, own, own->GetTextureID()},
        {"no default either: none", nullptr, nullptr, TextureID()},
    };
    for (const auto& c : cases)
    {
        // Instance ID 0 makes a null reference, which is how the table's nullptr entries reach the
        // settings and the light.
        settings->m_SpotCookie = PPtr<Texture2D>(c.defaultCookie != nullptr ? c.defaultCookie->GetInstanceID() : 0);
        spot.m_Cookie = PPtr<Texture>(c.cookie != nullptr ? c.cookie->GetInstanceID() : 0);
        spot.Precalc();
        // Removes the texture bound by the previous case; otherwise the last case, which expects
        // none, could read a stale one.
        m_Context.properties.Clear(false);
        SetupForwardAddLight(spot, 1.0f, m_Context);
        EXPECT_EQ(c.want.m_ID, LightTexture().m_ID) << c.what;
        // A missing cookie must not be papered over with the white texture, in the last case
        // either.
        EXPECT_NE(builtintex::GetWhiteTexture()->GetTextureID().m_ID, LightTexture().m_ID) << c.what;
    }
    // The manager pointer is global state, so it is cleared before the next test runs.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
}

TEST_F(ForwardLightSetupTest, VertexLightsWithSpotCones)
{
    // Leaves room for the spot added later, so that element pointers already taken stay valid.
    m_Active.lights.reserve(8);
    for (int i = 0; i < 3; ++i)
        Record(kLightPoint, Vector3f((float)i, 0, 0), 2.0f);
    const ActiveLight* lights[3] = {&m_Active.lights[0], &m_Active.lights[1], &m_Active.lights[2]};
    m_Active.lights[1].visibilityFade = 0.5f;
    SetupVertexLights(3, lights, m_Context);
    // x is the number of lights set up.
    EXPECT_EQ(Vector4f(3, 0, 1, 0), Vec(kShaderVecVertexLightParams));
    EXPECT_TRUE(On("POINT"));
    EXPECT_FALSE(On("SPOT"));
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 1), Vec(kShaderVecLightColor0 + 1)) << "faded, alpha 1";
    // A light without a cone has -1 and 1 in x and y. For range 2, z is 25 / range² = 6.25 and w
    // is range² = 4.
    EXPECT_EQ(Vector4f(-1, 1, 25.0f / 4.0f, 4.0f), Vec(kShaderVecLightAtten0));
    EXPECT_EQ(Vector4f(0, 0, 1, 0), Vec(kShaderVecLightPosition0 + 5)) << "unused slots";

    SharedLightData& spot = Record(kLightSpot, Vector3f(0, 0, 0), 10.0f);
    spot.m_SpotAngle = 60.0f;
    spot.Precalc();
    const ActiveLight* withSpot[2] = {&m_Active.lights[0], &m_Active.lights[3]};
    SetupVertexLights(2, withSpot, m_Context);
    const Vector4f& atten = Vec(kShaderVecLightAtten0 + 1);
    // For a 60 degree cone x is cos(30) = 0.866, and y is 1 / (cos(15) - cos(30)) = 1 / 0.0999 =
    // 10.01.
    EXPECT_NEAR(0.866f, atten.x, 1e-3f);
    EXPECT_NEAR(10.01f, atten.y, 1e-2f);
    // One spot among the lights is enough to switch the keyword, even though the first light is a
    // point light.
    EXPECT_TRUE(On("SPOT"));
    EXPECT_FALSE(On("POINT"));
    EXPECT_EQ(Vector4f(2, 0, 1, 0), Vec(kShaderVecVertexLightParams));
}

TEST_F(ForwardLightSetupTest, TheScriptFormSkipsNullsAndTakesAtMostEight)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 10; ++i)
    {
        Derud::GameObject& go = CreateGameObject("Light", "Transform", "Light", nullptr);
        // Every light follows a null, so the first eight entries hold just four lights. A count of
        // 8 therefore shows that nulls use up no slot.
        lights.push_back(nullptr);
        lights.push_back(go.QueryComponent<Light>());
    }
    SetupVertexLights(lights, m_Context);
    EXPECT_EQ(Vector4f(8, 0, 1, 0), Vec(kShaderVecVertexLightParams));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Vec(kShaderVecLightModelAmbient)) << "no render settings: no ambient";

    // The scene's fixed-function ambient: the flat colour at half strength.
    RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    settings->SetAmbientSkyColor(ColorRGBAf(0.4f, 0.2f, 0.1f, 1));
    settings->SetAmbientIntensity(2.0f);
    SetupVertexLights(lights, m_Context);
    // Intensity 2 and the half strength cancel out: 0.4 * 2 * 0.5 = 0.4.
    EXPECT_EQ(Vector4f(0.4f, 0.2f, 0.1f, 1), Vec(kShaderVecLightModelAmbient));
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
}

TEST_F(ForwardLightSetupTest, ScissorRectanglesFromTheLightsBounds)
{
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(10, 20, 200, 100), false, m_Device);
    // Stops the test here if nothing was recorded, as calling back() on an empty list is
    // undefined.
    ASSERT_GE(m_Device.CountCalls("SetScissorRect"), 1u);
    // x = 10 + 0.25 * 200 = 60, y = 20 + 0.5 * 100 = 70, width = 0.5 * 200 = 100, height = 0.25 *
    // 100 = 25.
    EXPECT_EQ("60 70 100 25", m_Device.GetCalls().back().args) << "viewport units to pixels, then the viewport's origin";
    ClearScissorRect(false, RectInt(), m_Device);
    EXPECT_EQ("DisableScissor", m_Device.GetCalls().back().name);
}
}
