// Legacy particle systems through the cameras and the forward loop on llvmpipe, their quads
// streamed through the dynamic vertex buffer and drawn with the content's
// "Particles/Alpha Blended", at fixed seeds and frame steps, compared with reference images
// beside the tests.
#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include <cmath>
#include <vector>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
class LegacyParticleGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
        GetEmitterRand().SetSeed(5);
        GetEllipsoidEmitterRand().SetSeed(3);
        ParticleAnimator::ResetRandSeed();
    }

    // An emitter, animator and renderer on one game object, drawn with the given texture.
    ParticleRenderer& MakeSystem(Texture2D& texture)
    {
        Derud::GameObject& go = CreateGameObject("Legacy", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator",
                                                 "ParticleRenderer", nullptr);
        ParticleRenderer& renderer = *go.QueryComponent<ParticleRenderer>();
        renderer.SetMaterialCount(1);
        Derud::Material* material = MakeMaterial("Particles/Alpha Blended", ColorRGBAf(1, 1, 1, 1));
        material->SetTexture(gles_scene_test::Name("_MainTex"), &texture);
        renderer.SetMaterial(material, 0);
        return renderer;
    }

    // A fountain from a flat ellipsoid on the left thrown up and to the right, slowing, falling
    // and fading through the animator's five colours, turning as it goes.
    ParticleRenderer& MakeFountain(int renderMode)
    {
        ParticleRenderer& renderer = MakeSystem(MakeSoftDisc());
        Derud::GameObject& go = renderer.GetGameObject();
        go.QueryComponent<Transform>()->SetPosition(Vector3f(-1.2f, -0.6f, 0));
        EllipsoidParticleEmitter& emitter = *go.QueryComponent<EllipsoidParticleEmitter>();
        emitter.m_Ellipsoid = Vector3f(0.3f, 0.1f, 0.3f);
        emitter.m_MinSize = 0.4f;
        emitter.m_MaxSize = 0.8f;
        emitter.m_MinEnergy = 1.5f;
        emitter.m_MaxEnergy = 2.5f;
        emitter.m_MinEmission = 20.0f;
        emitter.m_MaxEmission = 20.0f;
        emitter.m_WorldVelocity = Vector3f(1.4f, 2.0f, 0.0f);
        emitter.m_RndVelocity = Vector3f(0.8f, 0.6f, 0.8f);
        emitter.m_RndRotation = true;
        emitter.m_AngularVelocity = 40.0f;
        ParticleAnimator& animator = *go.QueryComponent<ParticleAnimator>();
        animator.m_Force = Vector3f(0, -1.5f, 0);
        animator.m_Damping = 0.8f;
        const ColorRGBA32 keys[5] = {ColorRGBA32(255, 220, 60, 120), ColorRGBA32(255, 150, 40, 230), ColorRGBA32(240, 80, 120, 230),
                                     ColorRGBA32(120, 90, 255, 180), ColorRGBA32(60, 160, 255, 40)};
        for (int i = 0; i < 5; ++i)
            animator.m_ColorAnimation[i] = keys[i];
        renderer.GetSettings().renderMode = renderMode;
        renderer.GetSettings().velocityScale = 0.15f;
        renderer.GetSettings().lengthScale = 1.0f;
        renderer.GetSettings().maxParticleSize = 0.5f;
        return renderer;
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_LEGACY_PARTICLE_GOLDEN_DIR, name);
    }

    // Frames of 1/30 s stepped by hand, then brought to the renderer as the frame's update does.
    golden::Image StepAndRender(ParticleRenderer& renderer, int frames)
    {
        ParticleEmitter& emitter = *renderer.GetGameObject().QueryComponent<ParticleEmitter>();
        for (int i = 0; i < frames; ++i)
            emitter.UpdateParticleSystem(1.0f / 30.0f);
        Renderer::UpdateAllRenderersInternal(true);
        return RenderFrame();
    }
};

TEST_F(LegacyParticleGoldenTest, RenderModesAtAFixedSeedAndFrameStep)
{
    struct Case
    {
        int mode;
        const char* name;
    } const cases[] = {
        {kParticleBillboard, "legacy-billboard"},
        {kParticleStretch, "legacy-stretched"},
        {kParticleSortedBillboard, "legacy-sorted"},
        {kParticleHorizontalBillboard, "legacy-horizontal"},
        {kParticleVerticalBillboard, "legacy-vertical"},
    };
    // Above and in front, looking down, so the horizontal quads show their faces.
    Camera& camera = MakeCamera("Main", Vector3f(0, 3.0f, -4.0f), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    camera.GetGameObject().QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.6f, 0, 0)));
    for (const Case& c : cases)
    {
        GetEmitterRand().SetSeed(5);
        GetEllipsoidEmitterRand().SetSeed(3);
        ParticleAnimator::ResetRandSeed();
        ParticleRenderer& renderer = MakeFountain(c.mode);
        golden::Image image = StepAndRender(renderer, 45);
        const ParticleEmitter& emitter = *renderer.GetGameObject().QueryComponent<ParticleEmitter>();
        EXPECT_GT(emitter.GetParticleCount(), 20) << c.name;
        EXPECT_EQ("", Compare(image, c.name)) << c.name;
        DestroyObjectHighLevel(&renderer.GetGameObject());
    }
}

// A 4 × 2 sheet of eight flat colours, three particles side by side at 1/16, 9/16 and 15/16 of
// their lives: they show frames 0, 4 and 7 (the first cell of each row counted from the top, and
// the last one).
TEST_F(LegacyParticleGoldenTest, TheSheetShowsItsFramesOverTheLife)
{
    MakeCamera("Main", Vector3f(0, 0, -5), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    Texture2D* sheet = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(sheet->InitTexture(32, 16, kTexFormatRGBA32, 0, 1, 1, 0));
    const ColorRGBA32 frames[8] = {ColorRGBA32(255, 60, 60, 255), ColorRGBA32(255, 160, 40, 255), ColorRGBA32(250, 240, 60, 255),
                                   ColorRGBA32(120, 230, 70, 255), ColorRGBA32(40, 200, 200, 255), ColorRGBA32(60, 110, 255, 255),
                                   ColorRGBA32(160, 80, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    std::vector<ColorRGBA32> pixels(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            pixels[(size_t)y * 32 + x] = frames[(1 - y / 8) * 4 + x / 8];  // row 0 at the top
    sheet->SetPixels32(0, 0, 32, 16, 0, pixels.data());
    sheet->Apply(false, false);

    ParticleRenderer& renderer = MakeSystem(*sheet);
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    renderer.GetSettings().maxParticleSize = 1.0f;
    ASSERT_EQ(8u, renderer.GetUVFrames().size());
    ParticleEmitter& emitter = *renderer.GetGameObject().QueryComponent<ParticleEmitter>();
    const float shares[3] = {1.0f / 16.0f, 9.0f / 16.0f, 15.0f / 16.0f};
    SimpleParticle records[3] = {};
    for (int k = 0; k < 3; ++k)
    {
        records[k].position = Vector3f(-1.2f + 1.2f * (float)k, 0, 0);
        records[k].size = 1.0f;
        records[k].color = ColorRGBAf(1, 1, 1, 1);
        records[k].startEnergy = 2.0f;
        records[k].energy = 2.0f * (1.0f - shares[k]);
    }
    emitter.WriteParticles(records, 3);
    ASSERT_EQ(3, emitter.GetParticleCount());
    renderer.UpdateParticleRenderer();
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ("", Compare(RenderFrame(), "legacy-sheet"));
}
}  // namespace
