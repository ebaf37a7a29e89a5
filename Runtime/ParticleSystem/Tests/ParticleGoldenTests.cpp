// Particle systems through the cameras, the culling callback, the geometry jobs and the forward
// loop on llvmpipe, drawn with the content's "Particles/Alpha Blended", at fixed seeds and
// simulated times, compared with reference images beside the tests.
#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include <cmath>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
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

    // A fountain thrown to the right along the emitter's z axis (the transform turns it), with
    // random speeds, sizes, rotations and two colours, falling under a little gravity.
    ParticleSystem& MakeFountain(int renderMode)
    {
        Derud::GameObject& go = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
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

    // A unit cube of 24 vertices (normals, two-component texture coordinates, a darker colour on
    // the faces facing down and away), so each particle shows its turn and its tint.
    Mesh& MakeCube()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> v, n;
        std::vector<Vector2f> uv;
        std::vector<ColorRGBA32> c;
        std::vector<uint32_t> indices;
        const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                  Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
        for (int f = 0; f < 6; ++f)
        {
            const Vector3f normal = axes[f];
            const Vector3f a = f < 2 ? Vector3f(0, 1, 0) : Vector3f(1, 0, 0);
            const Vector3f b = Cross(normal, a);
            const uint8_t shade = (uint8_t)(255 - 35 * f);
            const uint32_t base = (uint32_t)v.size();
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners)
            {
                v.push_back(0.5f * (normal + k[0] * a + k[1] * b));
                n.push_back(normal);
                uv.push_back(Vector2f(0.5f + 0.5f * k[0], 0.5f + 0.5f * k[1]));
                c.push_back(ColorRGBA32(shade, shade, shade, 255));
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        mesh->SetVertices(v.data(), v.size());
        mesh->SetNormals(n.data(), n.size());
        mesh->SetUv(0, uv.data(), uv.size());
        mesh->SetColors(c.data(), c.size());
        mesh->SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
        return *mesh;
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

TEST_F(ParticleGoldenTest, MeshParticlesAtAFixedSeedAndTime)
{
    MakeCamera("Main", Vector3f(0, 0.5f, -5), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    ParticleSystem& system = MakeFountain(kParticleRenderModeMesh);
    ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    Mesh& cube = MakeCube();
    renderer.SetMesh(0, &cube);
    ASSERT_EQ(&cube, renderer.GetCachedMesh(0));
    // Mesh mode stores the rotation axes; the store is laid out when the system plays.
    system.GetInitialModule().startSize = RandomBetween(0.2f, 0.4f);
    golden::Image image = SimulateAndRender(system, 1.5f);
    EXPECT_GT(system.GetParticleCount(), 20u);
    EXPECT_EQ("", Compare(image, "particles-mesh"));

    // A destroyed mesh never draws: the frame shows the background only.
    DestroyObjectHighLevel(&cube);
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
    golden::Image empty = SimulateAndRender(system, 1.5f);
    const golden::Image background = [&] {
        DestroyObjectHighLevel(&system.GetGameObject());
        return RenderFrame();
    }();
    EXPECT_EQ(background.rgba, empty.rgba);
}
// A 4 × 2 sheet of eight flat colours, three particles side by side at 1/16, 9/16 and 15/16 of
// their lives with a frame value rising over the life: they show frames 0, 4 and 7 (the first
// cell of each row counted from the top, and the last one).
TEST_F(ParticleGoldenTest, TheTextureSheetShowsItsFramesOverTheLife)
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
            pixels[(size_t)y * 32 + x] = frames[(1 - y / 8) * 4 + x / 8];    // row 0 at the top
    sheet->SetPixels32(0, 0, 32, 16, 0, pixels.data());
    sheet->Apply(false, false);

    Derud::GameObject& go = CreateGameObject("Sheet", "Transform", "ParticleSystem", nullptr);
    ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
    renderer.SetMaterialCount(1);
    Derud::Material* material = MakeMaterial("Particles/Alpha Blended", ColorRGBAf(1, 1, 1, 1));
    material->SetTexture(gles_scene_test::Name("_MainTex"), sheet);
    renderer.SetMaterial(material, 0);
    ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
    system.GetReadOnlyState().moveWithTransform = false;
    UVModule& uv = system.GetUVModule();
    uv.SetEnabled(true);
    uv.tilesX = 4, uv.tilesY = 2;
    AnimationCurve rising;
    rising.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f, 1.0f, 1.0f));
    rising.AddKey(AnimationCurve::Keyframe(1.0f, 1.0f, 1.0f, 1.0f));
    uv.frameOverTime.SetCurves(rising, AnimationCurve());
    uv.frameOverTime.SetMode(kMMCCurve);
    uv.CheckConsistency();
    const float shares[3] = {1.0f / 16.0f, 9.0f / 16.0f, 15.0f / 16.0f};
    ParticleSystemParticle records[3] = {};
    for (int k = 0; k < 3; ++k)
    {
        records[k].position = Vector3f(-1.2f + 1.2f * (float)k, 0, 0);
        records[k].size = 1.0f;
        records[k].color = ColorRGBA32(255, 255, 255, 255);
        records[k].randomSeed = 1u + (uint32_t)k;
        records[k].startLifetime = 2.0f;
        records[k].lifetime = 2.0f * (1.0f - shares[k]);
    }
    system.SetParticlesExternal(records, 3);
    ASSERT_EQ(3u, system.GetParticleCount());
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ("", Compare(RenderFrame(), "particles-sheet"));
}
} // namespace
