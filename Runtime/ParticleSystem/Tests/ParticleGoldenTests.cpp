// Particle systems through the cameras, the culling callback, the geometry jobs and the forward
// loop on llvmpipe, drawn with the content's "Particles/Alpha Blended", at fixed seeds and
// simulated times, compared with reference images beside the tests.
#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include <cmath>
#include <vector>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
MinMaxCurve RandomBetween(float lo, float hi)
{
    MinMaxCurve c;
    AnimationCurve a, b;
    a.AddKey(AnimationCurve::Keyframe(0.0f, hi));
    b.AddKey(AnimationCurve::Keyframe(0.0f, lo));
    c.SetCurves(a, b);
    c.SetMode(kMMCTwoConstants);
    return c;
}

class ParticleGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
    }

    // 16 x 16 white with a round alpha falloff: a soft disc, so the quads' shape and blending show.
    Texture2D& MakeSoftDisc()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1, 0));
        std::vector<ColorRGBA32> pixels(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const float dx = ((float)x + 0.5f) / 8.0f - 1.0f, dy = ((float)y + 0.5f) / 8.0f - 1.0f;
                const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                pixels[(size_t)y * 16 + x] = ColorRGBA32(255, 255, 255, (uint8_t)std::lround(255.0f * std::fmin(1.0f, 1.5f * a)));
            }
        texture->SetPixels32(0, 0, 16, 16, 0, pixels.data());
        texture->Apply(false, false);
        return *texture;
    }

    // A fountain thrown to the right along the emitter's z axis (the transform turns it), with
    // random speeds, sizes, rotations and two colours, falling under a little gravity.
    ParticleSystem& MakeFountain(int renderMode)
    {
        Derud::GameObject& go = CreateGameObject("Particles", "Transform", "ParticleSystem", "ParticleSystemRenderer", nullptr);
        Transform& transform = *go.QueryComponent<Transform>();
        transform.SetPosition(Vector3f(-1.5f, -0.5f, 0));
        transform.SetRotation(EulerToQuaternion(Vector3f(-0.6f, 1.5707964f, 0)));
        ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
        renderer.SetMaterialCount(1);
        Derud::Material* material = MakeMaterial("Particles/Alpha Blended", ColorRGBAf(1, 1, 1, 1));
        material->SetTexture(gles_scene_test::Name("_MainTex"), &MakeSoftDisc());
        renderer.SetMaterial(material, 0);
        renderer.SetRenderMode(renderMode);
        renderer.GetData().velocityScale = 0.1f;
        renderer.GetData().lengthScale = 1.0f;
        renderer.SetSortMode(kSortOldestInFront);

        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        ParticleSystemReadOnlyState& readOnly = system.GetReadOnlyState();
        readOnly.randomSeed = 4242;
        readOnly.lengthInSec = 2.0f;
        readOnly.moveWithTransform = false;
        InitialModule& initial = system.GetInitialModule();
        initial.startLifetime.SetScalar(2.0f);
        initial.startSpeed = RandomBetween(1.2f, 3.0f);
        initial.startSize = RandomBetween(0.4f, 0.9f);
        initial.startRotation = RandomBetween(-1.5f, 1.5f);
        initial.startColor.minMaxState = kMMGRandomBetweenTwoColors;
        initial.startColor.minColor = ColorRGBA32(255, 200, 40, 220);
        initial.startColor.maxColor = ColorRGBA32(60, 160, 255, 220);
        initial.gravityModifier = 0.25f;
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(25.0f);
        return system;
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_PARTICLE_GOLDEN_DIR, name);
    }

    // Simulated from a restart, then brought to the renderer as the frame's update does.
    golden::Image SimulateAndRender(ParticleSystem& system, float seconds)
    {
        system.Simulate(seconds, true);
        Renderer::UpdateAllRenderersInternal(true);
        return RenderFrame();
    }
};

TEST_F(ParticleGoldenTest, RenderModesAtAFixedSeedAndTime)
{
    struct Case
    {
        int mode;
        const char* name;
    } const cases[] = {
        {kParticleRenderModeBillboard, "particles-billboard"},
        {kParticleRenderModeStretch, "particles-stretched"},
        {kParticleRenderModeHorizontalBillboard, "particles-horizontal"},
        {kParticleRenderModeVerticalBillboard, "particles-vertical"},
    };
    MakeCamera("Main", Vector3f(0, 0.5f, -5), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeFountain(c.mode);
        golden::Image image = SimulateAndRender(system, 1.5f);
        EXPECT_GT(system.GetParticleCount(), 20u) << c.name;
        EXPECT_EQ("", Compare(image, c.name)) << c.name;
        DestroyObjectHighLevel(&system.GetGameObject());
    }
}
} // namespace
