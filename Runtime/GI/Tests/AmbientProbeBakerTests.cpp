// The ambient bake on llvmpipe (EGL surfaceless): six-sided skies drawn into the bake's cube and
// projected onto a probe. A sky of one colour gives that colour, made linear, as the constant
// term alone; a sky bright above and dark below lights what faces up; the render settings keep
// the bake as their ambient probe in skybox mode. The face weighting on its own, without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
constexpr int kFaceSize = 8;
// The six-sided sky's textures in its pass order: +Z, -Z, +X, -X, +Y, -Y.
const char* const kFaceNames[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};

// What the shaders read from a probe at a unit normal (the forward base pass's ShadeSH).
float Evaluate(const SphericalHarmonicsL2& sh, int channel, const Vector3f& n)
{
    const auto c = [&](int k) { return sh.GetCoefficient(channel, k); };
    return c(3) * n.x + c(1) * n.y + c(2) * n.z + c(0) - c(6) + c(4) * n.x * n.y + c(5) * n.y * n.z + 3.0f * c(6) * n.z * n.z +
           c(7) * n.x * n.z + c(8) * (n.x * n.x - n.y * n.y);
}

class AmbientProbeBakeTest : public gles_scene_test::GLESSceneTest
{
protected:
    // A six-sided sky whose face i has colours[i] (in the pass order); with a horizon, the side
    // faces' lower halves (their textures' first rows) are black instead.
    Derud::Material* Sky(const ColorRGBA32 (&colors)[6], bool blackBelowTheHorizon = false)
    {
        Derud::Material* material = Derud::Material::CreateMaterial(*m_ByName["Skybox/6 Sided"], 0);
        for (int face = 0; face < 6; ++face)
        {
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            texture->InitTexture(kFaceSize, kFaceSize, kTexFormatRGBA32, 0, 1, -1, 0);
            std::vector<ColorRGBA32> pixels((size_t)kFaceSize * kFaceSize, colors[face]);
            if (blackBelowTheHorizon && face < 4)
                std::fill(pixels.begin(), pixels.begin() + kFaceSize * kFaceSize / 2, ColorRGBA32(0, 0, 0, 255));
            texture->SetPixels32(0, pixels.data(), kFaceSize * kFaceSize);
            texture->SetWrapMode(kTexWrapClamp);
            texture->Apply(false, false);
            material->SetTexture(gles_scene_test::Name(kFaceNames[face]), texture);
        }
        return material;
    }
};

TEST_F(AmbientProbeBakeTest, AUniformSkyBakesAConstantProbe)
{
    const ColorRGBA32 c(200, 100, 50, 255);
    const ColorRGBA32 colors[6] = {c, c, c, c, c, c};
    SphericalHarmonicsL2 probe;
    probe.GetCoefficient(0, 3) = 5.0f;  // the bake starts from zero
    ASSERT_TRUE(AmbientProbeBaker::BakeAmbientProbe(Sky(colors), probe, 1.0f));
    const float expected[3] = {GammaToLinearSpace(200 / 255.0f), GammaToLinearSpace(100 / 255.0f), GammaToLinearSpace(50 / 255.0f)};
    for (int channel = 0; channel < 3; ++channel)
    {
        EXPECT_NEAR(expected[channel], probe.GetCoefficient(channel, 0), 0.01f) << "channel " << channel;
        for (int k = 1; k < SphericalHarmonicsL2::kCoeffCount; ++k)
            EXPECT_NEAR(0.0f, probe.GetCoefficient(channel, k), 0.002f) << "channel " << channel << " coefficient " << k;
    }

    // The intensity scales the sky's gamma-space colour before it is made linear.
    ASSERT_TRUE(AmbientProbeBaker::BakeAmbientProbe(Sky(colors), probe, 0.5f));
    EXPECT_NEAR(GammaToLinearSpace(100 / 255.0f), probe.GetCoefficient(0, 0), 0.01f);
}

TEST_F(AmbientProbeBakeTest, TheSkyAboveLightsWhatFacesUp)
{
    const ColorRGBA32 grey(60, 60, 60, 255), bright(250, 250, 250, 255), dark(0, 0, 0, 255);
    const ColorRGBA32 colors[6] = {grey, grey, grey, grey, bright, dark};
    SphericalHarmonicsL2 probe;
    ASSERT_TRUE(AmbientProbeBaker::BakeAmbientProbe(Sky(colors), probe, 1.0f));
    const float up = Evaluate(probe, 0, Vector3f(0, 1, 0));
    const float down = Evaluate(probe, 0, Vector3f(0, -1, 0));
    const float side = Evaluate(probe, 0, Vector3f(1, 0, 0));
    EXPECT_GT(up, 0.45f) << "the cosine-weighted share of the bright face above is about 0.55";
    EXPECT_LT(std::fabs(down), 0.1f);
    EXPECT_GT(side, down);
    EXPECT_LT(side, up);
    EXPECT_NEAR(side, Evaluate(probe, 0, Vector3f(0, 0, 1)), 0.02f) << "the sides are alike";

    // The side faces' rows come back the right way up: their upper halves light what faces up.
    const ColorRGBA32 sides[6] = {bright, bright, bright, bright, grey, grey};
    ASSERT_TRUE(AmbientProbeBaker::BakeAmbientProbe(Sky(sides, true), probe, 1.0f));
    EXPECT_GT(Evaluate(probe, 0, Vector3f(0, 1, 0)), Evaluate(probe, 0, Vector3f(0, -1, 0)) + 0.2f);
}

TEST_F(AmbientProbeBakeTest, TheRenderSettingsKeepTheBakeInSkyboxMode)
{
    RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    const ColorRGBA32 c(128, 128, 128, 255);
    const ColorRGBA32 colors[6] = {c, c, c, c, c, c};
    settings->SetSkyboxMaterial(Sky(colors));
    settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
    settings->CalculateAmbientProbeFromSkybox();
    EXPECT_NEAR(GammaToLinearSpace(128 / 255.0f), settings->GetAmbientProbe().GetCoefficient(1, 0), 0.01f);
    EXPECT_EQ(settings->GetAmbientProbe(), settings->GetFinalAmbientProbe());

    // Another mode leaves the stored probe and builds the final one from the colours.
    settings->SetAmbientMode(RenderSettings::kAmbientFlat);
    settings->SetAmbientSkyColor(ColorRGBAf(1, 0, 0, 1));
    settings->CalculateAmbientProbeFromSkybox();
    EXPECT_NEAR(GammaToLinearSpace(128 / 255.0f), settings->GetAmbientProbe().GetCoefficient(1, 0), 0.01f);
    EXPECT_FLOAT_EQ(1.0f, settings->GetFinalAmbientProbe().GetCoefficient(0, 0));
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
}

TEST_F(AmbientProbeBakeTest, WithoutASkyTheBakeFailsWithAZeroProbe)
{
    SphericalHarmonicsL2 probe;
    probe.GetCoefficient(2, 0) = 1.0f;
    EXPECT_FALSE(AmbientProbeBaker::BakeAmbientProbe(nullptr, probe, 1.0f));
    EXPECT_EQ(SphericalHarmonicsL2(), probe);
}

TEST(AmbientFaceProcessor, OneFaceOfOneColourGivesASixthOfItsConstantTermAndOtherFormatsNothing)
{
    Image face(16, 16, kTexFormatARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = face.GetRowPtr(y) + x * 4;
            p[0] = 255;
            p[1] = 255;
            p[2] = 0;
            p[3] = 0;
        }
    SphericalHarmonicsL2 probe;
    CalculateAmbientFaceProcessor{probe, 1.0f}(face, 4, Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1));
    EXPECT_NEAR(1.0f / 6.0f, probe.GetCoefficient(0, 0), 1e-4f);
    EXPECT_EQ(0.0f, probe.GetCoefficient(1, 0));
    EXPECT_GT(probe.GetCoefficient(0, 2), 0.0f) << "the light comes from +z";

    Image other(16, 16, kTexFormatRGBA32);
    SphericalHarmonicsL2 untouched;
    CalculateAmbientFaceProcessor{untouched, 1.0f}(other, 4, Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1));
    EXPECT_EQ(SphericalHarmonicsL2(), untouched);
}
}
