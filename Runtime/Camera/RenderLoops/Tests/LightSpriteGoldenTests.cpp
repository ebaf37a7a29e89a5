// On llvmpipe with the content's flare and halo shaders: a sun flare of three elements in view,
// the same flare hidden by a test raycast, and a point light's halo over a grey background.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/FlareManager.h"
#include "Runtime/Camera/Lighting/HaloManager.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Everything hits.
class WallRaycast : public IRaycast
{
public:
    bool Raycast(const Ray&, float, int, int, RaycastHit&) override { return true; }
};

class LightSpriteGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(false);  // every update snaps the flare fully in or out
        Derud::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override
    {
        SetRaycastInterface(nullptr);
        SetIsWorldPlaying(m_WasPlaying);
        GLESSceneTest::TearDown();
    }

    // A soft white disc in a 32 x 32 texture (layout 2: one image).
    Texture2D& MakeDisc()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(32, 32, kTexFormatARGB32, 0, 1, 1, 0));
        for (int y = 0; y < 32; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                const float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float v = d >= 1.0f ? 0.0f : (1.0f - d);
                texture->SetPixel(0, x, y, ColorRGBAf(v, v, v, v));
            }
        }
        texture->Apply(false, false);
        return *texture;
    }

    // A camera with a flare layer and a sun flare up and to the right of its view.
    Camera& MakeFlareScene()
    {
        Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
        EXPECT_NE(nullptr, AddComponent(camera.GetGameObject(), "FlareLayer", nullptr));
        Flare* flare = CreateObjectFromCode<Flare>();
        flare->Reset();
        flare->SetTexture(&MakeDisc());
        flare->SetTextureLayout(2);
        flare->SetUseFog(false);
        std::vector<Flare::FlareElement> elements(3);
        elements[0].m_Size = 40.0f;
        elements[0].m_Color = ColorRGBAf(1, 0.9f, 0.6f, 1);
        elements[1].m_Position = 0.6f;
        elements[1].m_Size = 15.0f;
        elements[1].m_Color = ColorRGBAf(0.3f, 0.6f, 1, 1);
        elements[2].m_Position = 1.5f;
        elements[2].m_Size = 25.0f;
        elements[2].m_Color = ColorRGBAf(0.8f, 0.3f, 0.6f, 1);
        flare->SetElements(elements);
        Derud::GameObject& sun = CreateGameObject("Sun", "Transform", "LensFlare", nullptr);
        // The light travels towards the camera and down-left, so the flare shows up-right.
        sun.QueryComponent<Transform>()->SetRotation(LookRotationOf(Vector3f(-0.3f, -0.2f, -1.0f)));
        LensFlare& lens = *sun.QueryComponent<LensFlare>();
        lens.SetDirectional(true);
        lens.SetFlare(flare);
        return camera;
    }

    static Quaternionf LookRotationOf(const Vector3f& forward)
    {
        Quaternionf q;
        LookRotationToQuaternion(Normalize(forward), Vector3f(0, 1, 0), &q);
        return q;
    }

    bool m_WasPlaying = true;
};

TEST_F(LightSpriteGoldenTest, VisibleFlare)
{
    MakeFlareScene();
    const golden::Image image = RenderFrame();
    EXPECT_EQ("", Compare(image, DERUD_CAMERA_GOLDEN_DIR, "flare_visible"));
}

TEST_F(LightSpriteGoldenTest, OccludedFlare)
{
    WallRaycast wall;
    SetRaycastInterface(&wall);
    MakeFlareScene();
    const golden::Image image = RenderFrame();
    EXPECT_EQ("", Compare(image, DERUD_CAMERA_GOLDEN_DIR, "flare_occluded"));
    // Nothing but the background.
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        ASSERT_NEAR(26, image.rgba[i], 2) << i / 4;
}

TEST_F(LightSpriteGoldenTest, PointLightHalo)
{
    // The render settings publish a falloff texture; here the test's own disc stands in.
    ShaderTextureInfo falloff;
    FillShaderTextureInfo(MakeDisc(), falloff);
    DuvoraDod::FastPropertyName name;
    name.Init("_HaloFalloff");
    g_SharedPassContext.EnsureInitialized().properties.SetTexture(name, &falloff);
    MakeCamera("Camera", Vector3f(0, 0, 0), ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    Derud::GameObject& go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0.5f, 0, 6));
    Light& light = *go.QueryComponent<Light>();
    light.SetColor(ColorRGBAf(1, 0.8f, 0.4f, 1));
    light.SetRange(3.0f);
    light.UnshareLightData();
    light.GetLightData().m_DrawHalo = true;
    light.SetupHalo();
    ASSERT_NE(0, light.GetHaloHandle());
    const golden::Image image = RenderFrame();
    EXPECT_EQ("", Compare(image, DERUD_CAMERA_GOLDEN_DIR, "halo_point_light"));
}
}

// A render with a replacement shader draws the scene's objects with that shader and nothing of
// the camera's post layers: the flare that the camera's own render shows stays out of it.
TEST_F(LightSpriteGoldenTest, ARenderWithAReplacementShaderDrawsNoFlare)
{
    Camera& camera = MakeFlareScene();
    const golden::Image plain = RenderFrame();
    size_t lit = 0;
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        lit += plain.rgba[i] > 40 ? 1 : 0;
    ASSERT_GT(lit, 0u) << "the camera's own render shows the flare";

    Shader* replacement = m_ByName["Unlit/Color"];
    ASSERT_NE(nullptr, replacement);
    camera.SetEnabled(false);
    m_Device->BeginFrame();
    RenderTexture::SetActive(nullptr);
    m_Device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    camera.StandaloneRender(kRenderFlagStandalone, replacement, "");
    m_Device->EndFrame();
    const golden::Image replaced = Capture();
    // Nothing but the camera's background (26 in red).
    for (size_t i = 0; i < replaced.rgba.size(); i += 4)
        ASSERT_NEAR(26, replaced.rgba[i], 2) << i / 4;
}
