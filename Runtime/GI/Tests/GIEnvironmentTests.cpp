// The realtime GI's environment from the ambient settings: the flat and gradient cubes without a
// device, the hashes that tell when they must be made anew, and a sky drawn on llvmpipe.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Tests/LightTestSupport.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/SpookyV2.h"

namespace
{
using lighttest::ScopedColorSpace;

// Runs the environment generator and its hashes against settings that each test edits in place.
// The functions under test take no settings argument but find them through the manager context, so
// the fixture publishes a RenderSettings before each test and withdraws it afterwards. A generated
// cube is laid out face by face with four floats a texel, so texel t of face f starts at float (f
// * kRes * kRes + t) * 4. Buffers start at -1, which shows up entries that were never written.
// Hash tests take a reference hash, change an input and compare.
constexpr int kRes = 4;
// Six faces of 4 x 4 texels make 96 entries, so a buffer of kEntries * 4 holds 384 floats.
constexpr size_t kEntries = (size_t)6 * kRes * kRes;

class GIEnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Settings = CreateObjectFromCode<RenderSettings>();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    }
    // The context outlives the fixture, so the slot is emptied; GIEnvironmentWithoutSettings
    // relies on finding nothing there.
    void TearDown() override { SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr); }

    std::vector<float> Generate()
    {
        std::vector<float> out(kEntries * 4, -1.0f);
        // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(GenerateEnvironmentData(kRes, out.data()));
        return out;
    }

    lighttest::ScopedLightingModel m_Model;
    RenderSettings* m_Settings = nullptr;
};

TEST_F(GIEnvironmentTest, TheFlatColourFillsTheCubeWithItsAlpha)
{
    m_Settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.8f);
    m_Settings->m_AmbientIntensity = 0.5f;
    const std::vector<float> out = Generate();
    // The intensity is applied to the gamma values before the conversion: 0.5 * 0.5 = 0.25, then
    // made linear. The alpha is scaled too, 0.8 * 0.5 = 0.4, but skips the conversion.
    const ColorRGBAf expected(GammaToLinearSpace(0.25f), GammaToLinearSpace(0.125f), GammaToLinearSpace(0.5f), 0.4f);
    for (size_t i = 0; i < kEntries; ++i)
    {
        ASSERT_FLOAT_EQ(expected.r, out[i * 4 + 0]) << "entry " << i;
        ASSERT_FLOAT_EQ(expected.g, out[i * 4 + 1]) << "entry " << i;
        ASSERT_FLOAT_EQ(expected.b, out[i * 4 + 2]) << "entry " << i;
        ASSERT_FLOAT_EQ(expected.a, out[i * 4 + 3]) << "entry " << i;
    }
    // A skybox mode without a sky material falls back to the flat colour.
    m_Settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
    // The colour and intensity are unchanged, so the fallback must match the flat cube to the last
    // bit.
    EXPECT_EQ(out, Generate());
    EXPECT_FALSE(GenerateEnvironmentData(kRes, nullptr));
}

TEST_F(GIEnvironmentTest, GradientFacesPassThroughEightBits)
{
    m_Settings->SetAmbientMode(RenderSettings::kAmbientGradient);
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.8f, 0.6f, 0.2f, 1);
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.2f, 0.4f, 0.1f, 1);
    m_Settings->m_AmbientGroundColor = ColorRGBAf(0.1f, 0.0f, 0.3f, 1);
    m_Settings->m_AmbientIntensity = 1.5f;  // the sky's red goes above 1
    const std::vector<float> out = Generate();
    // Repeats the trip through a byte: clamp to 1, round to the nearest of 255 steps, then make
    // linear. The ground's red shows the loss: 0.1 * 1.5 = 0.15 gives 38.25, stored as 38, which
    // comes back as about 0.149.
    const auto expected = [](float gamma) { return GammaToLinearSpace((float)(int)(std::min(gamma, 1.0f) * 255.0f + 0.5f) / 255.0f); };
    // Indexed by cube face: 2 (+Y) takes the sky, 3 the ground and the four sides the equator.
    const ColorRGBAf faces[6] = {m_Settings->m_AmbientEquatorColor, m_Settings->m_AmbientEquatorColor, m_Settings->m_AmbientSkyColor,
                                 m_Settings->m_AmbientGroundColor, m_Settings->m_AmbientEquatorColor, m_Settings->m_AmbientEquatorColor};
    for (int face = 0; face < 6; ++face)
        for (int texel = 0; texel < kRes * kRes; ++texel)
        {
            const float* entry = &out[((size_t)face * kRes * kRes + texel) * 4];
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(expected(faces[face][k] * 1.5f), entry[k], 1e-6f) << "face " << face << " channel " << k;
            // The intensity of 1.5 doesn't reach the alpha here, unlike in the flat mode.
            ASSERT_EQ(1.0f, entry[3]);
        }
    // Red would be 0.8 * 1.5 = 1.2. Clamped, it is stored as 255 and returns as exactly 1, so an
    // exact comparison holds.
    EXPECT_EQ(1.0f, out[(size_t)2 * kRes * kRes * 4]) << "the +Y face's red is clamped to 1";
}

TEST_F(GIEnvironmentTest, HashesChangeWithWhatTheEnvironmentDependsOn)
{
    m_Settings->SetAmbientMode(RenderSettings::kAmbientGradient);
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.8f, 0.6f, 0.2f, 1);
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.2f, 0.4f, 0.1f, 1);
    const Hash128 gradient = ComputeEnvironmentLightingHash();
    EXPECT_TRUE(gradient.IsValid());
    EXPECT_EQ(gradient, ComputeEnvironmentLightingHash());
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.2f, 0.4f, 0.11f, 1);
    EXPECT_NE(gradient, ComputeEnvironmentLightingHash()) << "the equator alone";
    {
        // Lasts to the end of the block. The settings stay the same, so the colour space alone
        // must change the hash.
        ScopedColorSpace linear(kLinearColorSpace);
        EXPECT_NE(ComputeEnvironmentLightingHash(), gradient);
    }

    // A black flat sky hashes the intensity and the constant alone, whatever the colour space.
    m_Settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
    const Hash128 black = ComputeEnvironmentLightingHash();
    {
        ScopedColorSpace linear(kLinearColorSpace);
        EXPECT_EQ(black, ComputeEnvironmentLightingHash());
    }
    // Only the alpha differs from the black above, and it must not count.
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 0.5f);
    EXPECT_EQ(black, ComputeEnvironmentLightingHash());
    m_Settings->m_AmbientIntensity = 0.7f;
    EXPECT_NE(black, ComputeEnvironmentLightingHash());
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.1f, 0, 0, 1);
    EXPECT_NE(black, ComputeEnvironmentLightingHash());

    // Without a positive intensity there is no environment to hash, which is reported as an
    // invalid hash.
    for (const float intensity : {0.0f, -1.0f})
    {
        m_Settings->m_AmbientIntensity = intensity;
        EXPECT_FALSE(ComputeEnvironmentLightingHash().IsValid()) << intensity;
    }
}

TEST_F(GIEnvironmentTest, SkyboxHashesFollowTheMaterialAndTheSunsQuantisedDirection)
{
    Derud::Material* sky = CreateObjectFromCode<Derud::Material>();
    sky->GetSavedProperties().m_Floats[gles_scene_test::Name("_Exposure")] = 1.0f;
    m_Settings->SetSkyboxMaterial(sky);
    m_Settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
    const Hash128 noSun = ComputeEnvironmentLightingHash();
    // Rebuilds the expected hash by hand. SpookyHash reads its two 64-bit words as seeds and
    // writes the result back into them, so the constant's four bytes are chained onto the skybox
    // hash and the order matters.
    EXPECT_EQ(noSun, [] {
        Hash128 h = ComputeEnvironmentHashFromSkybox();
        const int32_t constant = 0x0C02C18A;
        SpookyHash::Hash128(&constant, 4, &h.hashData.u64[0], &h.hashData.u64[1]);
        return h;
    }()) << "the skybox hash, then the constant";

    Derud::GameObject& go = CreateGameObject("Sun", "Transform", "Light", nullptr);
    Light* sun = go.QueryComponent<Light>();
    sun->SetType(kLightDirectional);
    m_Settings->m_Sun = sun;
    // Taken with the sun unrotated, as the reference for the two turns below.
    const Hash128 facing = ComputeSkyboxHash(*sky);
    EXPECT_EQ(ComputeEnvironmentLightingHash(), noSun) << "a sun facing +z points the sky the default way";
    Transform& transform = *go.QueryComponent<Transform>();
    // Turning by 0.0001 radians shifts the facing vector's x by about 0.0001, too little to
    // survive quantisation; the 0.01 below does.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.0001f));
    EXPECT_EQ(facing, ComputeSkyboxHash(*sky)) << "below the quantum";
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.01f));
    EXPECT_NE(facing, ComputeSkyboxHash(*sky));
    sky->GetSavedProperties().m_Floats[gles_scene_test::Name("_Exposure")] = 2.0f;
    const Hash128 brighter = ComputeEnvironmentLightingHash();
    EXPECT_NE(noSun, brighter);

    // The intensity test applies to the skybox mode as well, even with a valid sky material.
    m_Settings->m_AmbientIntensity = 0.0f;
    EXPECT_FALSE(ComputeEnvironmentLightingHash().IsValid());
}

// A plain TEST without the fixture, so no settings are registered. Failure must leave the caller's
// buffer as it was.
TEST(GIEnvironmentWithoutSettings, GivesNoEnvironment)
{
    lighttest::ScopedLightingModel model;
    std::vector<float> out(kEntries * 4, -1.0f);
    EXPECT_FALSE(GenerateEnvironmentData(kRes, out.data()));
    EXPECT_EQ(-1.0f, out[0]);
    EXPECT_FALSE(ComputeEnvironmentLightingHash().IsValid());
}

TEST(GIEnvironmentFaceProcessor, WritesLinearTexelsOfItsFaceOnly)
{
    std::vector<float> out(kEntries * 4, -1.0f);
    Image image(kRes, kRes, kTexFormatARGB32);
    // The alpha of 17 is there to be ignored: the processor writes 1 instead.
    image.ClearImage(ColorRGBA32(51, 102, 204, 17), ImageReference::kClearAll);
    const CalculateEnlightenEnvironmentFaceProcessor processor{out.data(), 2.0f};
    processor(image, 3, Vector3f(), Vector3f(), Vector3f());
    for (size_t i = 0; i < kEntries; ++i)
    {
        // With 16 texels a face, face 3 covers entries 48 to 63.
        const bool inFace = i / (kRes * kRes) == 3;
        const float* e = &out[i * 4];
        if (!inFace)
        {
            ASSERT_EQ(-1.0f, e[0]) << "entry " << i;
            continue;
        }
        ASSERT_FLOAT_EQ(GammaToLinearSpace(2.0f * 51 / 255.0f), e[0]);
        ASSERT_FLOAT_EQ(GammaToLinearSpace(2.0f * 102 / 255.0f), e[1]);
        // 2 * 204 / 255 = 1.6, and the expected value is converted from that unclamped, so
        // brightness above 1 survives here, unlike in the gradient mode.
        ASSERT_FLOAT_EQ(GammaToLinearSpace(2.0f * 204 / 255.0f), e[2]);
        ASSERT_EQ(1.0f, e[3]);
    }
    // Other formats write nothing.
    std::vector<float> untouched(kEntries * 4, -1.0f);
    Image rgb(kRes, kRes, kTexFormatRGB24);
    CalculateEnlightenEnvironmentFaceProcessor{untouched.data(), 1.0f}(rgb, 0, Vector3f(), Vector3f(), Vector3f());
    EXPECT_EQ(std::vector<float>(kEntries * 4, -1.0f), untouched);
}

// The skybox mode draws the sky's six faces on the device.
class GIEnvironmentSkyTest : public gles_scene_test::GLESSceneTest
{
};

TEST_F(GIEnvironmentSkyTest, ASkyOfOneColourGivesThatColourEverywhere)
{
    RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    Derud::Material* sky = Derud::Material::CreateMaterial(*m_ByName["Skybox/6 Sided"], 0);
    const char* const faces[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    for (const char* face : faces)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        // A 4 x 4 texture without further detail needs exactly the 16 pixels set below.
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        std::vector<ColorRGBA32> pixels(16, ColorRGBA32(200, 100, 50, 255));
        texture->SetPixels32(0, pixels.data(), 16);
        texture->Apply(false, false);
        sky->SetTexture(gles_scene_test::Name(face), texture);
    }
    settings->SetSkyboxMaterial(sky);
    settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
    std::vector<float> out(kEntries * 4, -1.0f);
    ASSERT_TRUE(GenerateEnvironmentData(kRes, out.data()));
    for (size_t i = 0; i < kEntries; ++i)
    {
        // The tolerance is far wider than in the tests above because the colour passes through a
        // texture and a draw on the device.
        ASSERT_NEAR(GammaToLinearSpace(200 / 255.0f), out[i * 4 + 0], 0.01f) << "entry " << i;
        ASSERT_NEAR(GammaToLinearSpace(100 / 255.0f), out[i * 4 + 1], 0.01f) << "entry " << i;
        ASSERT_NEAR(GammaToLinearSpace(50 / 255.0f), out[i * 4 + 2], 0.01f) << "entry " << i;
        ASSERT_EQ(1.0f, out[i * 4 + 3]);
    }
    // This fixture doesn't come from GIEnvironmentTest, so the test has to empty the settings slot
    // itself.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
}
}
