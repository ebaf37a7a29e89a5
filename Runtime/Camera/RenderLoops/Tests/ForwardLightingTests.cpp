// The forward loop's lighting on llvmpipe (EGL surfaceless, 128 x 128): cubes on
// "Legacy Shaders/Diffuse" under light records built by hand and chosen per object by the
// per-object light culling and the forward light choice, as the camera's cull does with the
// lights of the scene. Goldens of a directional light, an additive point light, a spot light and
// four vertex lights, and of the vertex-lit shader under a directional, a point and a spot light;
// the pass counts of per-pixel lights.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/LightCullingInterface.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
using scene_test::TestMeshRenderer;

class ForwardLightingTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Cube = MakeBuiltinMesh("Cube.fbx");
    }
    void ReleaseRenderers() override { m_Renderers.clear(); }

    TestMeshRenderer& AddCube(const ColorRGBAf& color, const Vector3f& position, float scale = 1.3f,
                              const char* shader = "Legacy Shaders/Diffuse")
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(scale, scale, scale));
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(m_Cube, MakeMaterial(shader, color), world));
        TestMeshRenderer& renderer = *m_Renderers.back();
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
        return renderer;
    }

    // A light record placed and turned as a light's transform would place it.
    SharedLightData& NewRecord(int type, const Vector3f& position, const Vector3f& forward, const ColorRGBAf& color, float range,
                               float spotAngle = 30.0f, int renderMode = kLightRenderModeAuto)
    {
        m_Shared.emplace_back(CreateSharedLightData());
        SharedLightData& light = *m_Shared.back();
        light.m_Type = type;
        light.m_Color = color;
        light.m_Intensity = 1.0f;
        light.m_Range = range;
        light.m_SpotAngle = spotAngle;
        light.m_RenderMode = renderMode;
        Quaternionf rotation;
        const Vector3f f = Normalize(forward);
        // The rotation taking +z onto f.
        const Vector3f axis = Cross(Vector3f(0, 0, 1), f);
        const float sine = Magnitude(axis);
        if (sine < 1e-5f)
            rotation = f.z > 0 ? Quaternionf(0, 0, 0, 1) : Quaternionf(0, 1, 0, 0);
        else
        {
            const float angle = std::atan2(sine, f.z);
            const Vector3f a = axis / sine * std::sin(angle * 0.5f);
            rotation = Quaternionf(a.x, a.y, a.z, std::cos(angle * 0.5f));
        }
        light.m_LocalToWorld.SetTRS(position, rotation, Vector3f(1, 1, 1));
        light.m_WorldToLocal = light.m_LocalToWorld;
        light.m_WorldToLocal.Invert_Full();
        light.Precalc();
        return light;
    }

    static ActiveLight Active(const SharedLightData& light)
    {
        ActiveLight active;
        active.lightData = const_cast<SharedLightData*>(&light);
        active.lightType = light.m_Type;
        active.renderMode = light.m_RenderMode;
        active.visibleOnScreen = true;
        active.screenRect = Rectf(0, 0, 1, 1);
        const ColorRGBAf& c = light.m_Color;
        active.luminance = (0.30f * c.r + 0.59f * c.g + 0.11f * c.b) * light.m_Intensity;
        const Vector3f p = light.GetWorldPosition();
        active.boundingSphere = Vector4f(p.x, p.y, p.z, light.m_Range);
        active.boundingBox = AABB(p, Vector3f(light.m_Range, light.m_Range, light.m_Range));
        return active;
    }

    // Culls the camera, gives it these lights (directional first, then spot, then point, as the
    // light culling groups them), finds each object's lights and renders.
    golden::Image RenderWithLights(Camera& camera, const std::vector<const SharedLightData*>& lights)
    {
        m_Device->BeginFrame();
        {
            CullResults results;
            camera.Cull(results);
            ActiveLights& active = results.activeLights;
            for (int type : {(int)kLightDirectional, (int)kLightSpot, (int)kLightPoint})
                for (const SharedLightData* light : lights)
                {
                    if (light->m_Type != type)
                        continue;
                    light->AddRef();  // the cull results release one reference per listed light
                    active.lights.push_back(Active(*light));
                    (type == kLightDirectional ? active.numDirLights : type == kLightSpot ? active.numSpotLights : active.numPointLights)++;
                }
            active.hasMainLight = active.numDirLights > 0;
            CullPerObjectLights(results);
            camera.Render(results, *g_SharedPassContext, kRenderFlagSetRenderTarget);
        }
        m_Device->EndFrame();
        return Capture();
    }

    Camera& MakeForwardCamera()
    {
        Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.05f, 0.05f, 0.1f, 1));
        camera.SetRenderingPath(kRenderPathForward);
        camera.SetFar(50.0f);
        return camera;
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_CAMERA_GOLDEN_DIR, name);
    }

    static int Brightness(const golden::Image& image, int x, int y)
    {
        const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
        return p[0] + p[1] + p[2];
    }

    Mesh* m_Cube = nullptr;
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
    struct ReleaseRecord
    {
        void operator()(SharedLightData* record) const { record->Release(); }
    };
    std::vector<std::unique_ptr<SharedLightData, ReleaseRecord>> m_Shared;
};
}

TEST_F(ForwardLightingTest, DirectionalMainLightInTheBasePass)
{
    Camera& camera = MakeForwardCamera();
    TestMeshRenderer& left = AddCube(ColorRGBAf(1, 0.4f, 0.3f, 1), Vector3f(-1.4f, 0, 0));
    AddCube(ColorRGBAf(0.3f, 1, 0.4f, 1), Vector3f(1.4f, 0, 0));
    const SharedLightData& sun = NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.4f, -0.6f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10);
    const golden::Image image = RenderWithLights(camera, {&sun});
    EXPECT_EQ("", Compare(image, "forward-lit-directional"));
    EXPECT_EQ(1, left.renders) << "the base pass alone";
}

TEST_F(ForwardLightingTest, WithoutLightsTheBasePassIsDark)
{
    Camera& camera = MakeForwardCamera();
    AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    const golden::Image image = RenderWithLights(camera, {});
    EXPECT_LE(Brightness(image, 64, 64), 3) << "no light and a black ambient";
}

TEST_F(ForwardLightingTest, PointLightsAreAddedOnePassEachOverTheDirectionalLight)
{
    Camera& camera = MakeForwardCamera();
    TestMeshRenderer& left = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(-1.4f, 0, 0));
    TestMeshRenderer& right = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(1.4f, 0, 0));
    const SharedLightData& sun = NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 1), ColorRGBAf(0.2f, 0.2f, 0.3f, 1), 10);
    const SharedLightData& red = NewRecord(kLightPoint, Vector3f(-1.4f, 1.2f, -1.2f), Vector3f(0, 0, 1), ColorRGBAf(1, 0.2f, 0.1f, 1), 8,
                                           30, kLightRenderModeImportant);
    const SharedLightData& blue = NewRecord(kLightPoint, Vector3f(1.4f, -1.2f, -1.2f), Vector3f(0, 0, 1), ColorRGBAf(0.1f, 0.3f, 1, 1), 8,
                                            30, kLightRenderModeImportant);
    const golden::Image image = RenderWithLights(camera, {&sun, &red, &blue});
    EXPECT_EQ("", Compare(image, "forward-lit-additive-points"));
    // Each cube is in reach of both lights: its base pass and one additive pass per light.
    EXPECT_EQ(3, left.renders);
    EXPECT_EQ(3, right.renders);
}

TEST_F(ForwardLightingTest, SpotLightLightsARoundConeAndNothingBehindIt)
{
    Camera& camera = MakeForwardCamera();
    // A wall of one large cube facing the camera, the spot shining on it from in front.
    AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 3), 6.0f);
    const SharedLightData& spot = NewRecord(kLightSpot, Vector3f(0, 0, -4), Vector3f(0, 0, 1), ColorRGBAf(1, 1, 0.8f, 1), 12, 30,
                                            kLightRenderModeImportant);
    const golden::Image image = RenderWithLights(camera, {&spot});
    EXPECT_EQ("", Compare(image, "forward-lit-spot"));
    EXPECT_GT(Brightness(image, 64, 64), 60) << "inside the cone";
    EXPECT_LE(Brightness(image, 64, 100), Brightness(image, 64, 64) / 8) << "the wall outside the cone";
}

TEST_F(ForwardLightingTest, FourVertexLightsInTheBasePass)
{
    Camera& camera = MakeForwardCamera();
    TestMeshRenderer& cube = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0), 2.0f);
    const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 0, 1)};
    const Vector3f places[4] = {Vector3f(-2, 2, -2), Vector3f(2, 2, -2), Vector3f(-2, -2, -2), Vector3f(2, -2, -2)};
    std::vector<const SharedLightData*> lights;
    for (int i = 0; i < 4; ++i)
        lights.push_back(&NewRecord(kLightPoint, places[i], Vector3f(0, 0, 1), colors[i], 8, 30, kLightRenderModeNotImportant));
    const golden::Image image = RenderWithLights(camera, lights);
    EXPECT_EQ("", Compare(image, "forward-lit-four-vertex-lights"));
    EXPECT_EQ(1, cube.renders) << "vertex lights need no additive pass";
}

TEST_F(ForwardLightingTest, VertexLitShaderTakesEveryLightInItsOnePass)
{
    Camera& camera = MakeForwardCamera();
    TestMeshRenderer& left = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(-1.4f, 0, 0), 1.3f, "Legacy Shaders/VertexLit");
    TestMeshRenderer& right = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(1.4f, 0, 0), 1.3f, "Legacy Shaders/VertexLit");
    const SharedLightData& sun = NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, -0.5f, 1), ColorRGBAf(0.3f, 0.3f, 0.4f, 1), 10);
    const SharedLightData& point = NewRecord(kLightPoint, Vector3f(-1.4f, 1.6f, -1.6f), Vector3f(0, 0, 1), ColorRGBAf(1, 0.3f, 0.1f, 1), 5);
    const SharedLightData& spot = NewRecord(kLightSpot, Vector3f(1.4f, 0, -4), Vector3f(0, 0, 1), ColorRGBAf(0.2f, 0.5f, 1, 1), 10, 40);
    const golden::Image image = RenderWithLights(camera, {&sun, &point, &spot});
    EXPECT_EQ("", Compare(image, "forward-vertexlit-three-lights"));
    EXPECT_EQ(1, left.renders);
    EXPECT_EQ(1, right.renders);
    EXPECT_GT(Brightness(image, 30, 64), Brightness(image, 64, 4)) << "the left cube is lit";
}
