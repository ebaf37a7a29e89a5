// The forward loop's lighting on llvmpipe (EGL surfaceless, 128 x 128): cubes on
// "Legacy Shaders/Diffuse" under light records built by hand and chosen per object by the
// per-object light culling and the forward light choice, as the camera's cull does with the
// lights of the scene. Goldens of a directional light, an additive point light, a spot light and
// four vertex lights, in the gamma and in the linear colour space, and of the vertex-lit shader
// under a directional, a point and a spot light; the pass counts of per-pixel lights; the
// scene's gradient and flat ambient in both spaces. The realtime shadows of the forward path and,
// with the same scenes, of the deferred shading and light pre-pass paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Core/LightCullingInterface.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
using scene_test::LayeredRenderer;
using scene_test::TestMeshRenderer;

bool Yes()
{
    return true;
}

// The player settings asking for the linear colour space on a device that reads and writes sRGB:
// light and material colours go to linear values and the loops ask for sRGB writes. Made before
// the scene, since light records and materials convert their colours when they are set.
class ScopedLinearSpace
{
public:
    ScopedLinearSpace()
    {
        // OpenGL ES 3 renders into sRGB textures and always encodes on write.
        PlayerSettingsDeviceQueries queries;
        queries.isGfxDevice = &Yes;
        queries.supportsSRGBReadWrite = &Yes;
        SetPlayerSettingsDeviceQueries(&queries);
        m_Settings = CreateObjectFromCode<PlayerSettings>(kDefaultAwakeFromLoad);
        m_Settings->m_ActiveColorSpace = kLinearColorSpace;
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
        EXPECT_EQ(kLinearColorSpace, GetActiveColorSpace());
    }
    ~ScopedLinearSpace()
    {
        // Later tests in this process find the gamma space remembered.
        m_Settings->m_ActiveColorSpace = kGammaColorSpace;
        GetActiveColorSpace();
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        DestroySingleObject(m_Settings);
        SetPlayerSettingsDeviceQueries(nullptr);
    }

private:
    PlayerSettings* m_Settings = nullptr;
};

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

    // Notes the device's scissor as each of its draws finds it.
    class ScissorWatchingRenderer : public TestMeshRenderer
    {
    public:
        using TestMeshRenderer::TestMeshRenderer;
        void Render(int subset, const ChannelAssigns& channels) override
        {
            const GfxDevice& device = GetGfxDevice();
            scissors.push_back(device.IsScissorEnabled() ? ToString(device.GetScissorRect()) : "off");
            TestMeshRenderer::Render(subset, channels);
        }
        static std::string ToString(const RectInt& r)
        {
            return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " + std::to_string(r.height);
        }
        std::vector<std::string> scissors;
    };

    TestMeshRenderer& AddCube(const ColorRGBAf& color, const Vector3f& position, float scale = 1.3f,
                              const char* shader = "Legacy Shaders/Diffuse")
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(scale, scale, scale));
        if (m_WatchScissor)
            m_Renderers.push_back(std::make_unique<ScissorWatchingRenderer>(m_Cube, MakeMaterial(shader, color), world));
        else
            m_Renderers.push_back(std::make_unique<TestMeshRenderer>(m_Cube, MakeMaterial(shader, color), world));
        TestMeshRenderer& renderer = *m_Renderers.back();
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
        return renderer;
    }

    // A cube on a layer of its own, so that lights may leave it out.
    TestMeshRenderer& AddLayeredCube(int layer, const ColorRGBAf& color, const Vector3f& position, float scale)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(scale, scale, scale));
        m_Renderers.push_back(std::make_unique<LayeredRenderer>(m_Cube, MakeMaterial("Legacy Shaders/Diffuse", color), world, layer));
        TestMeshRenderer& renderer = *m_Renderers.back();
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, layer);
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
        active.cullingMask = light.m_CullingMask;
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
    // With shadows the lights are inside the shadow range and their caster culling is scheduled
    // as the light culling does; shadowedLights counts the records it made.
    // eyes > 1: the camera renders the same results once per eye, as a stereo render does (every
    // eye but the last says another follows); the last eye's frame is returned.
    golden::Image RenderWithLights(Camera& camera, const std::vector<const SharedLightData*>& lights, bool shadows = false,
                                   int* shadowedLights = nullptr, int eyes = 1)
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
                    if (const auto rect = m_ScreenRects.find(light); rect != m_ScreenRects.end())
                        active.lights.back().screenRect = rect->second;
                    active.lights.back().insideShadowRange = shadows;
                    // The deferred paths draw a light whose volume holds the camera from inside.
                    active.lights.back().intersectsNear = m_LightsReachNear && type != kLightDirectional;
                    (type == kLightDirectional ? active.numDirLights : type == kLightSpot ? active.numSpotLights : active.numPointLights)++;
                    if (type == kLightDirectional && light->m_Shadows.m_Type != kShadowNone)
                        active.hasShadowedDirectionalLight = true;
                }
            active.hasMainLight = active.numDirLights > 0;
            if (shadows)
                ScheduleShadowCasterCulling(results.sceneCullParameters, results);
            if (shadowedLights != nullptr)
                *shadowedLights = (int)results.shadowedLights.size();
            CullPerObjectLights(results);
            for (int eye = 0; eye < eyes; ++eye)
                camera.Render(results, *g_SharedPassContext,
                              kRenderFlagSetRenderTarget | (eye + 1 < eyes ? kRenderFlagKeepIntermediateRenderers : 0));
        }
        m_Device->EndFrame();
        RenderTexture* target = camera.GetTargetTexture();
        return target != nullptr ? ReadBack(*target) : Capture();
    }

    // The test device's default framebuffer is not sRGB, so a linear-space camera draws into an
    // sRGB render texture instead: GL encodes the linear results on write as an sRGB back buffer
    // would, and reading the texture back gives the bytes a screen would show.
    void TargetSRGBTexture(Camera& camera)
    {
        RenderTexture* target = CreateObjectFromCode<RenderTexture>();
        target->SetWidth(m_Width);
        target->SetHeight(m_Height);
        target->SetDepthFormat(kDepthFormat24);
        target->SetSRGBReadWrite(true);
        ASSERT_TRUE(target->GetSRGBReadWrite()) << "the linear space allows an sRGB target";
        camera.SetTargetTexture(target);
    }

    golden::Image ReadBack(RenderTexture& target)
    {
        golden::Image image;
        image.width = m_Width;
        image.height = m_Height;
        image.rgba.resize((size_t)m_Width * m_Height * 4);
        ImageReference pixels(m_Width, m_Height, m_Width * 4, kTexFormatRGBA32, image.rgba.data());
        RenderTexture* active = RenderTexture::GetActive(0);
        RenderTexture::SetActive(&target);
        EXPECT_TRUE(m_Device->ReadbackImage(pixels, 0, 0, m_Width, m_Height, 0, 0));
        RenderTexture::SetActive(active);
        return image;
    }

public:
    // The lit scenes, drawn in both colour spaces: each adds its cubes and returns its lights.
    std::vector<const SharedLightData*> NoScene() { return {}; }

    std::vector<const SharedLightData*> DirectionalScene()
    {
        AddCube(ColorRGBAf(1, 0.4f, 0.3f, 1), Vector3f(-1.4f, 0, 0));
        AddCube(ColorRGBAf(0.3f, 1, 0.4f, 1), Vector3f(1.4f, 0, 0));
        return {&NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.4f, -0.6f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10)};
    }

    std::vector<const SharedLightData*> AdditivePointsScene()
    {
        AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(-1.4f, 0, 0));
        AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(1.4f, 0, 0));
        return {&NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, 0, 1), ColorRGBAf(0.2f, 0.2f, 0.3f, 1), 10),
                &NewRecord(kLightPoint, Vector3f(-1.4f, 1.2f, -1.2f), Vector3f(0, 0, 1), ColorRGBAf(1, 0.2f, 0.1f, 1), 8, 30,
                           kLightRenderModeImportant),
                &NewRecord(kLightPoint, Vector3f(1.4f, -1.2f, -1.2f), Vector3f(0, 0, 1), ColorRGBAf(0.1f, 0.3f, 1, 1), 8, 30,
                           kLightRenderModeImportant)};
    }

    std::vector<const SharedLightData*> SpotScene()
    {
        // A wall of one large cube facing the camera, the spot shining on it from in front.
        AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 3), 6.0f);
        return {&NewRecord(kLightSpot, Vector3f(0, 0, -4), Vector3f(0, 0, 1), ColorRGBAf(1, 1, 0.8f, 1), 12, 30,
                           kLightRenderModeImportant)};
    }

    std::vector<const SharedLightData*> FourVertexLightsScene()
    {
        AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0), 2.0f);
        const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 0, 1)};
        const Vector3f places[4] = {Vector3f(-2, 2, -2), Vector3f(2, 2, -2), Vector3f(-2, -2, -2), Vector3f(2, -2, -2)};
        std::vector<const SharedLightData*> lights;
        for (int i = 0; i < 4; ++i)
            lights.push_back(&NewRecord(kLightPoint, places[i], Vector3f(0, 0, 1), colors[i], 8, 30, kLightRenderModeNotImportant));
        return lights;
    }

protected:
    golden::Image RenderInLinearSpace(std::vector<const SharedLightData*> (ForwardLightingTest::*scene)())
    {
        ScopedLinearSpace linear;
        Camera& camera = MakeForwardCamera();
        TargetSRGBTexture(camera);
        golden::Image image = RenderWithLights(camera, (this->*scene)());
        // The texture goes with the object model: neither the screen's target nor the camera's then.
        RenderTexture::SetActive(nullptr);
        camera.SetTargetTexture(nullptr);
        return image;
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

    bool m_LightsReachNear = false;
    bool m_WatchScissor = false;
    // Screen bounds given to lights instead of the whole view.
    std::map<const SharedLightData*, Rectf> m_ScreenRects;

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
    const golden::Image image = RenderWithLights(camera, DirectionalScene());
    EXPECT_EQ("", Compare(image, "forward-lit-directional"));
    EXPECT_EQ(1, m_Renderers[0]->renders) << "the base pass alone";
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
    const golden::Image image = RenderWithLights(camera, AdditivePointsScene());
    EXPECT_EQ("", Compare(image, "forward-lit-additive-points"));
    // Each cube is in reach of both lights: its base pass and one additive pass per light.
    EXPECT_EQ(3, m_Renderers[0]->renders);
    EXPECT_EQ(3, m_Renderers[1]->renders);
}

TEST_F(ForwardLightingTest, EachAdditivePassIsScissoredToItsLightsScreenBounds)
{
    // The whole view as the lights' bounds: the same picture, each additive draw inside the
    // view's scissor and every other draw, and the caller after the camera, without one.
    m_WatchScissor = true;
    Camera& camera = MakeForwardCamera();
    const golden::Image whole = RenderWithLights(camera, AdditivePointsScene());
    EXPECT_EQ("", Compare(whole, "forward-lit-additive-points"));
    const std::vector<std::string> expected = {"off", "0 0 128 128", "0 0 128 128"};
    for (const auto& renderer : m_Renderers)
        EXPECT_EQ(expected, static_cast<ScissorWatchingRenderer&>(*renderer).scissors) << "base pass, then two lights";
    EXPECT_FALSE(GetGfxDevice().IsScissorEnabled()) << "the last light's scissor is taken back";
}

TEST_F(ForwardLightingTest, AnAdditiveLightAddsNothingOutsideItsScreenBounds)
{
    // Both point lights said to cover the left half of the view only: the left half is the lit
    // picture, the right half the directional light's base pass alone.
    m_WatchScissor = true;
    Camera& camera = MakeForwardCamera();
    const std::vector<const SharedLightData*> lights = AdditivePointsScene();
    const golden::Image whole = RenderWithLights(camera, lights);
    const golden::Image baseOnly = RenderWithLights(camera, {lights[0]});
    m_ScreenRects[lights[1]] = Rectf(0, 0, 0.5f, 1);
    m_ScreenRects[lights[2]] = Rectf(0, 0, 0.5f, 1);
    for (const auto& renderer : m_Renderers)
        static_cast<ScissorWatchingRenderer&>(*renderer).scissors.clear();
    const golden::Image half = RenderWithLights(camera, lights);
    int leftDiffers = 0, rightDiffers = 0, lightsChangeRight = 0;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
        {
            const size_t at = ((size_t)y * half.width + x) * 4;
            auto differs = [&](const golden::Image& other) {
                for (int c = 0; c < 3; ++c)
                    if (std::abs((int)half.rgba[at + c] - (int)other.rgba[at + c]) > 2)
                        return true;
                return false;
            };
            if (x < 64)
                leftDiffers += differs(whole);
            else
            {
                rightDiffers += differs(baseOnly);
                lightsChangeRight += differs(whole);
            }
        }
    EXPECT_EQ(0, leftDiffers) << "inside the bounds the lights add as before";
    EXPECT_EQ(0, rightDiffers) << "outside them only the base pass is drawn";
    EXPECT_GT(lightsChangeRight, 200) << "the right cube is lit by the point lights when they reach it";
    const std::vector<std::string> expected = {"off", "0 0 64 128", "0 0 64 128"};
    for (const auto& renderer : m_Renderers)
        EXPECT_EQ(expected, static_cast<ScissorWatchingRenderer&>(*renderer).scissors);
    EXPECT_FALSE(GetGfxDevice().IsScissorEnabled());
}

TEST_F(ForwardLightingTest, SpotLightLightsARoundConeAndNothingBehindIt)
{
    Camera& camera = MakeForwardCamera();
    const golden::Image image = RenderWithLights(camera, SpotScene());
    EXPECT_EQ("", Compare(image, "forward-lit-spot"));
    EXPECT_GT(Brightness(image, 64, 64), 60) << "inside the cone";
    EXPECT_LE(Brightness(image, 64, 100), Brightness(image, 64, 64) / 8) << "the wall outside the cone";
}

TEST_F(ForwardLightingTest, FourVertexLightsInTheBasePass)
{
    Camera& camera = MakeForwardCamera();
    const golden::Image image = RenderWithLights(camera, FourVertexLightsScene());
    EXPECT_EQ("", Compare(image, "forward-lit-four-vertex-lights"));
    EXPECT_EQ(1, m_Renderers[0]->renders) << "vertex lights need no additive pass";
}

// The same scenes in the linear space: colours converted to linear, lit and summed there, and
// encoded once on write, so lit faces come out brighter and falloffs softer than in gamma.
TEST_F(ForwardLightingTest, LinearSpaceDirectional)
{
    EXPECT_EQ("", Compare(RenderInLinearSpace(&ForwardLightingTest::DirectionalScene), "forward-lit-directional-linear"));
}

TEST_F(ForwardLightingTest, LinearSpaceAdditivePoints)
{
    EXPECT_EQ("", Compare(RenderInLinearSpace(&ForwardLightingTest::AdditivePointsScene), "forward-lit-additive-points-linear"));
    EXPECT_EQ(3, m_Renderers[0]->renders) << "the same passes as in gamma";
}

TEST_F(ForwardLightingTest, LinearSpaceSpot)
{
    const golden::Image image = RenderInLinearSpace(&ForwardLightingTest::SpotScene);
    EXPECT_EQ("", Compare(image, "forward-lit-spot-linear"));
    EXPECT_GT(Brightness(image, 64, 64), 60) << "inside the cone";
}

TEST_F(ForwardLightingTest, LinearSpaceFourVertexLights)
{
    EXPECT_EQ("", Compare(RenderInLinearSpace(&ForwardLightingTest::FourVertexLightsScene), "forward-lit-four-vertex-lights-linear"));
    EXPECT_EQ(1, m_Renderers[0]->renders) << "vertex lights need no additive pass";
}

TEST_F(ForwardLightingTest, LinearSpaceClearGoesThroughTheSRGBTarget)
{
    // The background converted to linear and encoded again on write: the gamma value comes back.
    const golden::Image image = RenderInLinearSpace(&ForwardLightingTest::NoScene);
    EXPECT_NEAR(13, image.rgba[0], 1);
    EXPECT_NEAR(13, image.rgba[1], 1);
    EXPECT_NEAR(26, image.rgba[2], 1);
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

TEST_F(ForwardLightingTest, TheVertexLitPathDrawsOnlyVertexLitSubShaders)
{
    Camera& camera = MakeForwardCamera();
    TestMeshRenderer& vertexLit = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(-1.4f, 0, 0), 1.3f, "Legacy Shaders/VertexLit");
    // Forward passes only, and no fallback: the vertex-lit path has nothing to draw it with.
    TestMeshRenderer& forwardOnly = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(1.4f, 0, 0), 1.3f);
    const SharedLightData& sun = NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, -0.5f, 1), ColorRGBAf(0.3f, 0.3f, 0.4f, 1), 10);
    const SharedLightData& point = NewRecord(kLightPoint, Vector3f(-1.4f, 1.6f, -1.6f), Vector3f(0, 0, 1), ColorRGBAf(1, 0.3f, 0.1f, 1), 5);
    const SharedLightData& spot = NewRecord(kLightSpot, Vector3f(1.4f, 0, -4), Vector3f(0, 0, 1), ColorRGBAf(0.2f, 0.5f, 1, 1), 10, 40,
                                            kLightRenderModeImportant);
    const golden::Image forward = RenderWithLights(camera, {&sun, &point, &spot});
    EXPECT_EQ("", Compare(forward, "forward-path-vertexlit-and-forward-cubes"));
    EXPECT_GT(forwardOnly.renders, 1) << "a base pass and an additive pass for the spot";

    camera.SetRenderingPath(kRenderPathVertex);
    const int forwardDraws = forwardOnly.renders, vertexDraws = vertexLit.renders;
    const golden::Image vertex = RenderWithLights(camera, {&sun, &point, &spot});
    EXPECT_EQ("", Compare(vertex, "vertexlit-path-vertexlit-and-forward-cubes"));
    EXPECT_EQ(forwardDraws, forwardOnly.renders) << "no vertex-lit sub-shader: not drawn";
    EXPECT_EQ(vertexDraws + 1, vertexLit.renders);
    // The vertex-lit cube (the left half) is drawn as on the forward path; only the right one goes.
    int leftDifferences = 0, rightDifferences = 0;
    for (int y = 0; y < forward.height; ++y)
        for (int x = 0; x < forward.width; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const size_t i = ((size_t)y * forward.width + x) * 4 + c;
                if (std::abs(int(forward.rgba[i]) - int(vertex.rgba[i])) > 2)
                    ++(x < forward.width / 2 ? leftDifferences : rightDifferences);
            }
    EXPECT_EQ(0, leftDifferences);
    EXPECT_GT(rightDifferences, 300);
}

namespace
{
// The scene's render settings for one test: its ambient reaches the forward base pass.
class ScopedRenderSettings
{
public:
    ScopedRenderSettings() : settings(*CreateObjectFromCode<RenderSettings>())
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, &settings);
    }
    ~ScopedRenderSettings() { SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr); }
    RenderSettings& settings;
};
}

namespace
{
// Notes, at its first draw, the ambient harmonics and vertex lights its pass finds on the device.
class LightValuesRenderer : public TestMeshRenderer
{
public:
    using TestMeshRenderer::TestMeshRenderer;
    void Render(int subset, const ChannelAssigns& channels) override
    {
        if (renders == 0)
        {
            const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
            for (int i = 0; i < kShaderVecCount; ++i)
                if (const char* name = GetBuiltinVectorParamName(i); name != nullptr && std::strcmp(name, "derud_SHAr") == 0)
                    redAmbient = values.GetVectorParam(i);
            vertexLightCount = values.GetVectorParam(kShaderVecVertexLightParams).x;
            firstVertexLight = values.GetVectorParam(kShaderVecLightColor0);
        }
        TestMeshRenderer::Render(subset, channels);
    }
    Vector4f redAmbient = Vector4f(-1, -1, -1, -1);
    float vertexLightCount = -1.0f;
    Vector4f firstVertexLight = Vector4f(-1, -1, -1, -1);
};
}

// An unlit pass after a lit object's base pass finds neither that object's ambient nor its
// vertex lights.
TEST_F(ForwardLightingTest, APassOfNoLightModeFindsNoAmbientAndNoVertexLights)
{
    ScopedRenderSettings scene;
    scene.settings.SetAmbientMode(RenderSettings::kAmbientFlat);
    scene.settings.SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1));
    Camera& camera = MakeForwardCamera();
    const std::vector<const SharedLightData*> lights = FourVertexLightsScene();
    Matrix4x4f world;
    world.SetTRS(Vector3f(0, 1.8f, -1), Quaternionf::identity, Vector3f(0.5f, 0.5f, 0.5f));
    Derud::Material* unlit = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    unlit->SetCustomRenderQueue(2100);
    m_Renderers.push_back(std::make_unique<LightValuesRenderer>(m_Cube, unlit, world));
    LightValuesRenderer& watched = static_cast<LightValuesRenderer&>(*m_Renderers.back());
    AABB bounds;
    watched.GetWorldAABB(bounds);
    GetRendererScene().AddRenderer(&watched, bounds, 0);
    RenderWithLights(camera, lights);
    ASSERT_GT(m_Renderers[0]->renders, 0);
    ASSERT_GT(watched.renders, 0);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), watched.redAmbient);
    EXPECT_EQ(0.0f, watched.vertexLightCount);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), watched.firstVertexLight);
}

TEST_F(ForwardLightingTest, GradientAmbientLightsEachFaceByWhereItLooks)
{
    ScopedRenderSettings scoped;
    RenderSettings& settings = scoped.settings;
    settings.SetAmbientMode(RenderSettings::kAmbientGradient);
    settings.SetAmbientSkyColor(ColorRGBAf(0.3f, 0.5f, 0.95f, 1));
    settings.SetAmbientEquatorColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    settings.SetAmbientGroundColor(ColorRGBAf(0.45f, 0.25f, 0.1f, 1));
    Camera& camera = MakeForwardCamera();
    AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0.6f, 0), 1.6f);
    AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, -1.6f, 0), 1.6f);
    const golden::Image image = RenderWithLights(camera, {});
    EXPECT_EQ("", Compare(image, "forward-ambient-gradient"));
}

TEST_F(ForwardLightingTest, FlatAmbientComesBackAsItsColourInTheGammaSpace)
{
    // The probe holds the colour made linear; the base pass turns it back for a gamma frame.
    ScopedRenderSettings scoped;
    scoped.settings.SetAmbientMode(RenderSettings::kAmbientFlat);
    scoped.settings.SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1));
    Camera& camera = MakeForwardCamera();
    AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    const golden::Image image = RenderWithLights(camera, {});
    const uint8_t* p = &image.rgba[((size_t)64 * image.width + 64) * 4];
    EXPECT_NEAR(128, p[0], 3);
    EXPECT_NEAR(64, p[1], 3);
    EXPECT_NEAR(32, p[2], 3);
}

TEST_F(ForwardLightingTest, FlatAmbientInTheLinearSpaceIsEncodedOnWrite)
{
    ScopedLinearSpace linear;
    ScopedRenderSettings scoped;
    scoped.settings.SetAmbientMode(RenderSettings::kAmbientFlat);
    scoped.settings.SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1));
    Camera& camera = MakeForwardCamera();
    TargetSRGBTexture(camera);
    AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    const golden::Image image = RenderWithLights(camera, {});
    RenderTexture::SetActive(nullptr);
    camera.SetTargetTexture(nullptr);
    const uint8_t* p = &image.rgba[((size_t)64 * image.width + 64) * 4];
    EXPECT_NEAR(128, p[0], 3);
    EXPECT_NEAR(64, p[1], 3);
    EXPECT_NEAR(32, p[2], 3);
}

namespace
{
// Cubes at growing depths under one directional light, in the scene's fog.
class ForwardFogTest : public ForwardLightingTest
{
public:
    golden::Image RenderInFog(RenderSettings::FogMode mode)
    {
        ScopedRenderSettings scoped;
        RenderSettings& settings = scoped.settings;
        settings.SetFogColor(ColorRGBAf(0.55f, 0.6f, 0.7f, 1));
        settings.SetFogMode(mode);
        settings.SetFogDensity(0.12f);
        settings.SetLinearFogStart(4.0f);
        settings.SetLinearFogEnd(16.0f);
        settings.SetUseFog(true);
        Camera& camera = MakeForwardCamera();
        for (int i = 0; i < 4; ++i)
            AddCube(ColorRGBAf(1, 0.5f, 0.3f, 1), Vector3f(-2.4f + 1.9f * (float)i, 0, 1.0f + 3.5f * (float)i), 1.2f);
        const SharedLightData& sun =
            NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, -0.6f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10);
        golden::Image image = RenderWithLights(camera, {&sun});
        settings.SetUseFog(false);  // the fog keywords are global: later tests draw without
        return image;
    }
};
}

TEST_F(ForwardFogTest, LinearFogFromStartToEnd)
{
    const golden::Image image = RenderInFog(RenderSettings::kFogLinear);
    EXPECT_EQ("", Compare(image, "forward-fog-linear"));
}

TEST_F(ForwardFogTest, ExponentialSquaredFog)
{
    const golden::Image image = RenderInFog(RenderSettings::kFogExp2);
    EXPECT_EQ("", Compare(image, "forward-fog-exp2"));
}

// ---- realtime shadows ----
//
// The forward loop's shadows on llvmpipe: cubes in front of a wall lit by a shadow-casting light;
// the caster culling, the map preparation and drawing, the screen-space collect and the receivers'
// passes as a camera render runs them. Goldens of the sun's map with one, two and four cascades
// in both fits, its soft (PCF 5 x 5) collect, a spot and a point light's shadows.
namespace
{
class ForwardShadowTest : public ForwardLightingTest
{
protected:
    void SetUp() override
    {
        ForwardLightingTest::SetUp();
        if (HasFatalFailure())
            return;
        SetCameraShadowsQuery(static_cast<bool (*)(bool)>(&ShouldUseShadows));
        m_Quality = CreateObjectFromCode<QualitySettings>();
        m_Quality->CheckConsistency();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        m_Graphics = CreateObjectFromCode<GraphicsSettings>();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Graphics);
        Level().shadows = 2;
        Level().shadowDistance = 20.0f;
        Level().shadowCascades = 1;
        Level().shadowProjection = 1;
        Level().shadowResolution = 2;
        Level().shadowNearPlaneOffset = 2.0f;
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        SetCameraShadowsQuery(nullptr);
        ForwardLightingTest::TearDown();
    }

    // The level the frame renders with (the settings start at their default level).
    QualitySettings::QualitySetting& Level() { return m_Quality->GetLevelsForEditing()[(size_t)m_Quality->GetCurrentIndex()]; }

    // Two cubes before a wall, the light from behind the camera and above.
    void CastersBeforeAWall()
    {
        AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 6), 8.0f);
        AddCube(ColorRGBAf(1, 0.5f, 0.4f, 1), Vector3f(-1.3f, 0.3f, 0), 1.2f);
        AddCube(ColorRGBAf(0.4f, 1, 0.5f, 1), Vector3f(1.3f, -0.4f, -1), 1.0f);
    }

    // The test renderer leaves its transform type at "no scale", which the point lights' reach
    // test takes at its word: a large wall must say it is scaled to be reached.
    class ScaledRenderer : public TestMeshRenderer
    {
    public:
        using TestMeshRenderer::TestMeshRenderer;
        void UpdateTransformInfo() override
        {
            TestMeshRenderer::UpdateTransformInfo();
            m_TransformInfo.transformType = kTransformTypeUniformScale;
        }
    };
    void ScaledWallAndCasters()
    {
        Matrix4x4f world;
        world.SetTRS(Vector3f(0, 0, 6), Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(8, 8, 8));
        m_Renderers.push_back(std::make_unique<ScaledRenderer>(m_Cube, MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1)), world));
        AABB bounds;
        m_Renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
        AddCube(ColorRGBAf(1, 0.5f, 0.4f, 1), Vector3f(-1.3f, 0.3f, 0), 1.2f);
        AddCube(ColorRGBAf(0.4f, 1, 0.5f, 1), Vector3f(1.3f, -0.4f, -1), 1.0f);
    }

    SharedLightData& Shadowed(SharedLightData& light, int type)
    {
        light.m_Shadows.m_Type = type;
        light.m_Shadows.m_Strength = 0.8f;
        return light;
    }

    golden::Image Sun(int cascades, int projection, bool screenSpace, int shadowType = kShadowHard)
    {
        Level().shadowCascades = cascades;
        Level().shadowProjection = projection;
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = screenSpace;
        Camera& camera = MakeForwardCamera();
        CastersBeforeAWall();
        SharedLightData& sun = Shadowed(
            NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10),
            shadowType);
        return RenderWithLights(camera, {&sun}, true, &m_ShadowedLights);
    }

    // Pixels darker in the shadowed frame by more than 24 levels, and the largest brightening.
    struct Difference
    {
        int darkened = 0;
        int brightest = 0;
    };
    static Difference Diff(const golden::Image& shadowed, const golden::Image& plain)
    {
        Difference d;
        for (size_t i = 0; i + 3 < shadowed.rgba.size() && i + 3 < plain.rgba.size(); i += 4)
        {
            const int a = shadowed.rgba[i] + shadowed.rgba[i + 1] + shadowed.rgba[i + 2];
            const int b = plain.rgba[i] + plain.rgba[i + 1] + plain.rgba[i + 2];
            if (b - a > 3 * 24)
                ++d.darkened;
            d.brightest = std::max(d.brightest, (a - b) / 3);
        }
        return d;
    }

    // The sun of the shadow scenes, behind the camera and above.
    SharedLightData& ShadowedSun(int shadowType)
    {
        return Shadowed(
            NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10),
            shadowType);
    }

    // A scene drawn twice, its light casting no shadows and then hard ones (the scene gives the
    // light the shadow type it is handed), the fixture set up anew after each frame: the shadowed
    // frame and what its shadows change.
    struct ShadowedFrame
    {
        golden::Image image;
        Difference difference;
    };
    ShadowedFrame DrawWithAndWithoutShadows(const std::function<golden::Image(int shadowType)>& scene)
    {
        auto frame = [&](int shadowType) {
            golden::Image image = scene(shadowType);
            TearDown();
            SetUp();
            return image;
        };
        const golden::Image plain = frame(kShadowNone);
        ShadowedFrame shadowed;
        shadowed.image = frame(kShadowHard);
        shadowed.difference = Diff(shadowed.image, plain);
        return shadowed;
    }

    QualitySettings* m_Quality = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
    int m_ShadowedLights = 0;
};
}

TEST_F(ForwardShadowTest, SunWithOneCascadeSampledByTheReceivers)
{
    const golden::Image image = Sun(1, 1, false);
    EXPECT_EQ(1, m_ShadowedLights);
    EXPECT_EQ("", Compare(image, "forward-shadow-sun-direct"));
    EXPECT_GT(GetLastShadowMapDrawStats().casterEntries, 0);
}

TEST_F(ForwardShadowTest, SunCascadesCollectedIntoTheScreenMask)
{
    struct Case
    {
        int cascades, projection;
        const char* golden;
    };
    const Case cases[] = {
        {1, 1, "forward-shadow-sun-1-stable"}, {2, 1, "forward-shadow-sun-2-stable"}, {4, 1, "forward-shadow-sun-4-stable"},
        {1, 0, "forward-shadow-sun-1-close"},  {2, 0, "forward-shadow-sun-2-close"},  {4, 0, "forward-shadow-sun-4-close"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        const golden::Image image = Sun(c.cascades, c.projection, true);
        EXPECT_EQ("", Compare(image, c.golden));
        TearDown();
        SetUp();
    }
}

TEST_F(ForwardShadowTest, SoftSunShadowsTakeTheFilteredCollect)
{
    const golden::Image image = Sun(2, 1, true, kShadowSoft);
    EXPECT_EQ("", Compare(image, "forward-shadow-sun-soft"));
}

namespace
{
// A camera renderable that notes the shadow keywords it is drawn with.
class ShadowKeywordsRenderable : public Renderable
{
public:
    void RenderRenderable(const CullResults&, ShaderPassContext& context) override
    {
        const int depth = keywords::Create("SHADOWS_DEPTH");
        const int off = keywords::Create("SHADOWS_OFF");
        drawn = true;
        shadowsOn = context.keywords.IsEnabled(depth) || !context.keywords.IsEnabled(off);
    }
    int AddAsRenderNode(RenderNodeQueue&, int) override { return -1; }
    bool drawn = false;
    bool shadowsOn = true;
};
}

// The receivers draw with the sun's shadow keywords; whatever draws after them with its own
// shaders (camera renderables between the queues, after the opaque objects, in the transparent
// queues; the sky) finds them off.
TEST_F(ForwardShadowTest, TheReceiversShadowKeywordsDoNotOutliveTheirDraws)
{
    Camera& camera = MakeForwardCamera();
    CastersBeforeAWall();
    // A receiver in a later queue puts a queue change after the first receivers.
    TestMeshRenderer& late = AddCube(ColorRGBAf(1, 1, 1, 1), Vector3f(0, -1.6f, -0.5f), 0.8f);
    late.GetMaterial(0)->SetCustomRenderQueue(2200);
    SharedLightData& sun = Shadowed(
        NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10), kShadowHard);
    const int queues[] = {2100, 2450, 2600};
    ShadowKeywordsRenderable renderables[3];
    for (int i = 0; i < 3; ++i)
        GetRenderManager().AddCameraRenderable(&renderables[i], queues[i]);
    RenderWithLights(camera, {&sun}, true, &m_ShadowedLights);
    for (ShadowKeywordsRenderable& renderable : renderables)
        GetRenderManager().RemoveCameraRenderable(&renderable);
    ASSERT_EQ(1, m_ShadowedLights);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(renderables[i].drawn) << "queue " << queues[i];
        EXPECT_FALSE(renderables[i].shadowsOn) << "queue " << queues[i];
    }
    EXPECT_TRUE(g_SharedPassContext->keywords.IsEnabled(keywords::Create("SHADOWS_OFF"))) << "after the camera";
    EXPECT_FALSE(g_SharedPassContext->keywords.IsEnabled(keywords::Create("SHADOWS_DEPTH"))) << "after the camera";
}

namespace
{
// Notes the camera's world clip planes its last draw (the camera's, after its shadow caster
// draws) finds on the device.
class ClipPlanesRenderer : public TestMeshRenderer
{
public:
    using TestMeshRenderer::TestMeshRenderer;
    void Render(int subset, const ChannelAssigns& channels) override
    {
        planes.clear();
        for (int i = 0; i < 6; ++i)
            planes.push_back(GetGfxDevice().GetBuiltinParamValues().GetVectorParam(kShaderVecCameraWorldClipPlanes0 + i));
        TestMeshRenderer::Render(subset, channels);
    }
    std::vector<Vector4f> planes;
};
}

// The shadow maps are drawn from the light's views: the objects drawn after them find the
// camera's own clip planes again.
TEST_F(ForwardShadowTest, ObjectsDrawnAfterTheShadowMapsFindTheCamerasClipPlanes)
{
    Camera& camera = MakeForwardCamera();
    CastersBeforeAWall();
    Matrix4x4f world;
    world.SetTRS(Vector3f(0, -1.6f, -0.5f), Quaternionf::identity, Vector3f(0.8f, 0.8f, 0.8f));
    m_Renderers.push_back(std::make_unique<ClipPlanesRenderer>(m_Cube, MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1)), world));
    ClipPlanesRenderer& watched = static_cast<ClipPlanesRenderer&>(*m_Renderers.back());
    AABB bounds;
    watched.GetWorldAABB(bounds);
    GetRendererScene().AddRenderer(&watched, bounds, 0);
    SharedLightData& sun = Shadowed(
        NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10), kShadowHard);
    RenderWithLights(camera, {&sun}, true, &m_ShadowedLights);
    ASSERT_EQ(1, m_ShadowedLights);
    ASSERT_GT(watched.renders, 1) << "a caster and a receiver";
    ASSERT_EQ(6u, watched.planes.size());
    // The planes of the camera's own view and projection, as its set-up gives them.
    m_Device->BeginFrame();
    camera.SetupRender(*g_SharedPassContext, kRenderFlagSetRenderTarget);
    for (int i = 0; i < 6; ++i)
    {
        const Vector4f want = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(kShaderVecCameraWorldClipPlanes0 + i);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(want[c], watched.planes[(size_t)i][c], 1e-4f) << "plane " << i << ", component " << c;
    }
    m_Device->EndFrame();
}

// A build made without shadows draws the soft sun as a quality level without shadows does; one
// without soft shadows draws it as a hard-shadowed sun.
TEST_F(ForwardShadowTest, TheBuildsShadowSwitchesTurnTheSunsShadowsOffOrHard)
{
    Level().shadows = 0;
    const golden::Image noShadows = Sun(2, 1, true, kShadowSoft);
    EXPECT_EQ(1, m_ShadowedLights) << "a sun keeps its entry; the camera draws no shadows";
    TearDown();
    SetUp();
    const golden::Image hard = Sun(2, 1, true, kShadowHard);
    EXPECT_EQ("", Compare(hard, "forward-shadow-sun-2-stable"));
    TearDown();
    SetUp();

    struct Case
    {
        bool hasShadows, hasSoftShadows;
        const golden::Image* expected;
        int shadowedLights;
    };
    const Case cases[] = {{false, true, &noShadows, 1}, {false, false, &noShadows, 1}, {true, false, &hard, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hasShadows " << c.hasShadows << " hasSoftShadows " << c.hasSoftShadows);
        BuildSettings* build = CreateObjectFromCode<BuildSettings>();
        build->hasShadows = c.hasShadows;
        build->hasSoftShadows = c.hasSoftShadows;
        SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
        const golden::Image image = Sun(2, 1, true, kShadowSoft);
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        DestroySingleObject(build);
        EXPECT_EQ(c.shadowedLights, m_ShadowedLights);
        EXPECT_TRUE(image.rgba == c.expected->rgba) << "the frame differs";
        TearDown();
        SetUp();
    }
}

// The shadow map's budget is what the video memory leaves beside the textures and render
// textures the device holds: a texture twice the video memory leaves the sun without a map (it
// lights as if it cast none), and once the texture goes the shadows come back.
TEST_F(ForwardShadowTest, TexturesHeldOnTheDeviceLeaveTheShadowMapWithoutBudget)
{
    struct VideoMemory
    {
        float kept = GetGraphicsCaps().videoMemoryMB;
        ~VideoMemory() { GetGraphicsCaps().videoMemoryMB = kept; }
    } restore;
    GetGraphicsCaps().videoMemoryMB = 16.0f;
    Camera& camera = MakeForwardCamera();
    CastersBeforeAWall();
    auto newSun = [&](int shadowType) -> SharedLightData& {
        return Shadowed(NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10),
                        shadowType);
    };
    SharedLightData& plain = newSun(kShadowNone);
    SharedLightData& sun = newSun(kShadowHard);
    const golden::Image unshadowed = RenderWithLights(camera, {&plain}, true);
    const golden::Image shadowed = RenderWithLights(camera, {&sun}, true);
    ASSERT_NE(unshadowed.rgba, shadowed.rgba);

    GfxDevice& device = GetGfxDevice();
    const int64_t before = device.GetTextureMemory();
    const TextureID big = GfxDevice::CreateTextureID();
    std::vector<uint8_t> pixels(size_t(4096) * 2048 * 4, 0x80);
    device.UploadTexture2D(big, kTexDim2D, pixels.data(), (int)pixels.size(), 4096, 2048, kTexFormatRGBA32, 1, 0x02, 0,
                           kTexColorSpaceLinear);
    EXPECT_EQ(before + (int64_t)pixels.size(), device.GetTextureMemory());
    const golden::Image starved = RenderWithLights(camera, {&sun}, true);
    device.DeleteTexture(big);
    GfxDevice::FreeTextureID(big);
    EXPECT_EQ(before, device.GetTextureMemory());
    const golden::Image again = RenderWithLights(camera, {&sun}, true);

    EXPECT_TRUE(unshadowed.rgba == starved.rgba) << "a starved sun still drew shadows";
    EXPECT_TRUE(again.rgba == shadowed.rgba) << "the shadows did not come back";
}

// With the quality level's shadows off a sun that casts shadows keeps its shadow entry and a
// shadowed spot gets none; nothing is drawn from either: the frame is the one of the same lights
// casting no shadows.
TEST_F(ForwardShadowTest, WithTheQualityLevelsShadowsOffOnlyTheSunKeepsAnEntryAndNoShadowIsDrawn)
{
    auto frame = [&](int shadowType, int& shadowed) {
        Camera& camera = MakeForwardCamera();
        CastersBeforeAWall();
        SharedLightData& sun = Shadowed(
            NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10),
            shadowType);
        SharedLightData& spot = Shadowed(NewRecord(kLightSpot, Vector3f(0.8f, 1.6f, -6), Vector3f(-0.05f, -0.12f, 1),
                                                   ColorRGBAf(1, 1, 0.8f, 1), 24, 60, kLightRenderModeImportant),
                                         shadowType);
        spot.m_Intensity = 3.0f;
        spot.Precalc();
        return RenderWithLights(camera, {&sun, &spot}, true, &shadowed);
    };
    int shadowed = -1;
    const golden::Image withShadows = frame(kShadowHard, shadowed);
    EXPECT_EQ(2, shadowed) << "with the level's shadows on both lights have an entry";
    TearDown();
    SetUp();
    Level().shadows = 0;
    const golden::Image plain = frame(kShadowNone, shadowed);
    EXPECT_EQ(0, shadowed);
    TearDown();
    SetUp();
    Level().shadows = 0;
    const golden::Image off = frame(kShadowHard, shadowed);
    EXPECT_EQ(1, shadowed) << "only the sun keeps its entry";
    EXPECT_FALSE(withShadows.rgba == plain.rgba) << "the scene shows the shadows when they are on";
    EXPECT_TRUE(off.rgba == plain.rgba) << "a shadow was drawn with the level's shadows off";
}

TEST_F(ForwardShadowTest, SpotLightShadowsOnTheWall)
{
    Camera& camera = MakeForwardCamera();
    CastersBeforeAWall();
    SharedLightData& spot = Shadowed(NewRecord(kLightSpot, Vector3f(0.8f, 1.6f, -6), Vector3f(-0.05f, -0.12f, 1),
                                               ColorRGBAf(1, 1, 0.8f, 1), 24, 60, kLightRenderModeImportant),
                                     kShadowSoft);
    spot.m_Intensity = 3.0f;
    spot.Precalc();
    int shadowed = 0;
    const golden::Image image = RenderWithLights(camera, {&spot}, true, &shadowed);
    EXPECT_EQ(1, shadowed);
    EXPECT_EQ("", Compare(image, "forward-shadow-spot"));
    EXPECT_EQ(1, GetLastShadowMapDrawStats().views);
}

TEST_F(ForwardShadowTest, ALocalLightCastsShadowsOnlyWithLocalShadowsInTheBuildAndFullForwardShadowSubShaders)
{
    struct Case
    {
        const char* name;
        bool buildHasLocalShadows;
        bool fullForwardShadows;
        const char* golden;
    };
    const Case cases[] = {
        {"both", true, true, "forward-shadow-spot"},
        {"a build without local-light shadows", false, true, "forward-shadow-spot-unshadowed"},
        {"sub-shaders without full forward shadows", true, false, "forward-shadow-spot-unshadowed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildSettings* build = CreateObjectFromCode<BuildSettings>();
        build->hasLocalLightShadows = c.buildHasLocalShadows;
        SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
        Camera& camera = MakeForwardCamera();
        CastersBeforeAWall();
        DuvoraDod::SubShader& subShader = m_Renderers.front()->GetMaterial(0)->GetShader()->GetShaderLabShader()->GetSubShader(0);
        ASSERT_TRUE(subShader.m_FullForwardShadows) << "the diffuse shader's additive pass takes shadows";
        subShader.m_FullForwardShadows = c.fullForwardShadows;
        SharedLightData& spot = Shadowed(NewRecord(kLightSpot, Vector3f(0.8f, 1.6f, -6), Vector3f(-0.05f, -0.12f, 1),
                                                   ColorRGBAf(1, 1, 0.8f, 1), 24, 60, kLightRenderModeImportant),
                                         kShadowSoft);
        spot.m_Intensity = 3.0f;
        spot.Precalc();
        const golden::Image image = RenderWithLights(camera, {&spot}, true);
        subShader.m_FullForwardShadows = true;
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        DestroySingleObject(build);
        EXPECT_EQ("", Compare(image, c.golden));
        TearDown();
        SetUp();
    }
}

// The objects' main light is the first sun; a second sun lights them in the additive pass, and
// its shadow map is drawn only when the build keeps additional shadows: otherwise the frame's
// last map is the first sun's (the one of a frame where the second sun casts none).
TEST_F(ForwardShadowTest, ASecondSunsMapIsDrawnOnlyWhenTheBuildKeepsAdditionalShadows)
{
    auto lastMap = [&](bool secondShadowed, bool buildHasLocalShadows) {
        BuildSettings* build = CreateObjectFromCode<BuildSettings>();
        build->hasLocalLightShadows = buildHasLocalShadows;
        SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
        Level().shadowCascades = 1;
        Level().shadowProjection = 1;
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = false;
        Camera& camera = MakeForwardCamera();
        CastersBeforeAWall();
        SharedLightData& sun = Shadowed(
            NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10),
            kShadowHard);
        SharedLightData& second = NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.5f, -0.3f, 1),
                                            ColorRGBAf(0.5f, 0.6f, 0.9f, 1), 10, 30, kLightRenderModeImportant);
        if (secondShadowed)
            Shadowed(second, kShadowHard);
        RenderWithLights(camera, {&sun, &second}, true);
        const Matrix4x4f viewProjection = GetLastShadowMapDrawStats().view[0].deviceViewProjection;
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        DestroySingleObject(build);
        TearDown();
        SetUp();
        return viewProjection;
    };
    auto same = [](const Matrix4x4f& a, const Matrix4x4f& b) {
        for (int k = 0; k < 16; ++k)
            if (std::fabs(a.m_Data[k] - b.m_Data[k]) > 1e-4f)
                return false;
        return true;
    };
    const Matrix4x4f firstSun = lastMap(false, true);
    EXPECT_TRUE(same(firstSun, lastMap(true, false))) << "without additional shadows only the first sun's map is drawn";
    EXPECT_FALSE(same(firstSun, lastMap(true, true))) << "with them the second sun's map follows";
}

// The sun's shadows fall on the wall behind the casters while it is drawn among the opaque
// objects; drawn in a transparent queue it receives none, though the opaque objects' maps are in
// the camera's cache when it is drawn.
TEST_F(ForwardShadowTest, ShadowsFallOnOpaqueObjectsAlone)
{
    struct Case
    {
        const char* what;
        int wallQueue;
        bool darkened;
    };
    const Case cases[] = {{"an opaque wall", 2000, true}, {"a transparent wall", 3000, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Difference d = DrawWithAndWithoutShadows([&](int shadowType) {
            Camera& camera = MakeForwardCamera();
            CastersBeforeAWall();
            m_Renderers.front()->GetMaterial(0)->SetCustomRenderQueue(c.wallQueue);
            SharedLightData& sun = ShadowedSun(shadowType);
            return RenderWithLights(camera, {&sun}, true, &m_ShadowedLights);
        }).difference;
        EXPECT_EQ(1, m_ShadowedLights);
        if (c.darkened)
            EXPECT_GT(d.darkened, 200) << "the casters' shadows darken the wall";
        else
            EXPECT_EQ(0, d.darkened) << "a shadow fell on the wall";
        EXPECT_LE(d.brightest, 2) << "a shadow never brightens a pixel";
    }
}

// Two suns, each lighting layers of its own: the cube drawn first (layer 0) takes the first sun
// as its main light and makes it the frame's main shadowed light, the wall and its casters
// (layer 8) take the second. The second sun's shadows still fall on its objects in a build
// without local-light shadows: an object's main light is never one of its additional lights.
TEST_F(ForwardShadowTest, EachObjectsMainSunCastsOnItWithoutLocalLightShadowsInTheBuild)
{
    constexpr int kWallLayer = 8;
    std::vector<int> shadowedLights;
    const Difference d = DrawWithAndWithoutShadows([&](int secondShadowType) {
        BuildSettings* build = CreateObjectFromCode<BuildSettings>();
        build->hasLocalLightShadows = false;
        SetManagerPtrInContext(ManagerContext::kBuildSettings, build);
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = false;
        Camera& camera = MakeForwardCamera();
        AddLayeredCube(0, ColorRGBAf(1, 1, 0.3f, 1), Vector3f(-2.4f, 1.8f, 0), 0.6f);
        AddLayeredCube(kWallLayer, ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 6), 8.0f);
        AddLayeredCube(kWallLayer, ColorRGBAf(1, 0.5f, 0.4f, 1), Vector3f(-1.3f, 0.3f, 0), 1.2f);
        AddLayeredCube(kWallLayer, ColorRGBAf(0.4f, 1, 0.5f, 1), Vector3f(1.3f, -0.4f, -1), 1.0f);
        SharedLightData& first = Shadowed(
            NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, -0.5f, 1), ColorRGBAf(0.9f, 0.9f, 1, 1), 10), kShadowHard);
        first.m_CullingMask = ~(1u << kWallLayer);
        first.m_OwnerInstanceID = 1;
        SharedLightData& second = ShadowedSun(secondShadowType);
        second.m_CullingMask = 1u << kWallLayer;
        second.m_OwnerInstanceID = 2;
        const golden::Image image = RenderWithLights(camera, {&first, &second}, true, &m_ShadowedLights);
        shadowedLights.push_back(m_ShadowedLights);
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        DestroySingleObject(build);
        return image;
    }).difference;
    ASSERT_EQ((std::vector<int>{1, 2}), shadowedLights) << "the second sun's shadows off, then on";
    EXPECT_GT(d.darkened, 200) << "the second sun's casters shadow the wall";
    EXPECT_LE(d.brightest, 2) << "a shadow never brightens a pixel";
}

TEST_F(ForwardShadowTest, PointLightShadowsFromTheCube)
{
    Camera& camera = MakeForwardCamera();
    ScaledWallAndCasters();
    SharedLightData& point = Shadowed(NewRecord(kLightPoint, Vector3f(0.3f, 1.5f, -3.0f), Vector3f(0, 0, 1),
                                                ColorRGBAf(1, 0.9f, 0.7f, 1), 24, 30, kLightRenderModeImportant),
                                      kShadowHard);
    point.m_Intensity = 3.0f;
    point.Precalc();
    int shadowed = 0;
    const golden::Image image = RenderWithLights(camera, {&point}, true, &shadowed);
    EXPECT_EQ(1, shadowed);
    EXPECT_EQ("", Compare(image, "forward-shadow-point"));
    EXPECT_EQ(6, GetLastShadowMapDrawStats().views) << "one view per cube face";
    EXPECT_GT(GetLastShadowMapDrawStats().casterEntries, 0);
}

// The light's command-buffer events as the shadow code runs them (the test stands in for the
// command-buffer module), and the billboard scope of each map's views.
namespace
{
std::vector<std::pair<int, int>> gLightEvents;  // event, instance id
void RecordLightEvent(RenderEventsContext&, int event, ShaderPassContext&, int instanceID)
{
    gLightEvents.push_back({event, instanceID});
}
void ForgetLightEvents(RenderEventsContext*) {}

struct BillboardViews
{
    int begun = 0, ended = 0;
    std::vector<bool> faceCamera;
} gBillboards;
void* BeginBillboards(ShaderKeywordSet&, BuiltinShaderParamValues&)
{
    ++gBillboards.begun;
    return &gBillboards;
}
void ApplyBillboards(void*, bool faceCamera, const Matrix4x4f&, const Vector3f&)
{
    gBillboards.faceCamera.push_back(faceCamera);
}
void EndBillboards(void*)
{
    ++gBillboards.ended;
}

class ShadowEventsTest : public ForwardShadowTest
{
protected:
    void SetUp() override
    {
        ForwardShadowTest::SetUp();
        gLightEvents.clear();
        gBillboards = BillboardViews();
        LightRenderEventsHooks events;
        events.destroy = &ForgetLightEvents;
        events.execute = &RecordLightEvent;
        SetLightRenderEventsHooks(&events);
        ShadowBillboardHooks billboards;
        billboards.begin = &BeginBillboards;
        billboards.apply = &ApplyBillboards;
        billboards.end = &EndBillboards;
        SetShadowBillboardHooks(&billboards);
    }
    void TearDown() override
    {
        for (auto& light : m_Shared)
            light->m_RenderEvents = nullptr;
        SetLightRenderEventsHooks(nullptr);
        SetShadowBillboardHooks(nullptr);
        ForwardShadowTest::TearDown();
    }
    // A light with command buffers: the context is the module's; the hooks never look inside.
    void WithEvents(SharedLightData& light, int instanceID)
    {
        static int s_Context;
        light.m_RenderEvents = reinterpret_cast<RenderEventsContext*>(&s_Context);
        light.m_OwnerInstanceID = instanceID;
    }
    static std::vector<int> Events()
    {
        std::vector<int> events;
        for (const auto& e : gLightEvents)
            events.push_back(e.first);
        return events;
    }
};

// A head-mounted display for the stereo renders while it lives: enabled, both eyes at the camera.
class StereoDisplay : public IVRDevice
{
public:
    StereoDisplay() { SetIVRDevice(this); }
    ~StereoDisplay() override { SetIVRDevice(nullptr); }
    bool GetEnabled() const override { return true; }
    bool GetActive() const override { return true; }
    void VRFocusLoop() override {}
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }
};
}

TEST_F(ShadowEventsTest, TheLightsEventsRunAroundItsMapAndItsScreenMaskAndBillboardsFaceEachView)
{
    struct Case
    {
        const char* what;
        int type;
        bool screenSpace;
        std::vector<int> events;
        std::vector<bool> billboardViews;  // faces the light's position (point light) or its view
    };
    const Case cases[] = {
        {"sun, collected", kLightDirectional, true, {0, 1, 2, 3}, {false, false}},
        {"sun, sampled directly (one cascade without the collect)", kLightDirectional, false, {0, 1}, {false}},
        {"spot", kLightSpot, true, {0, 1}, {false}},
        {"point, event 0 before the first face only", kLightPoint, true, {0, 1}, {true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Level().shadowCascades = 2;
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = c.screenSpace;
        Camera& camera = MakeForwardCamera();
        if (c.type == kLightPoint)
            ScaledWallAndCasters();
        else
            CastersBeforeAWall();
        SharedLightData& light =
            c.type == kLightDirectional
                ? NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 1, 1, 1), 10)
            : c.type == kLightSpot ? NewRecord(kLightSpot, Vector3f(0.8f, 1.6f, -6), Vector3f(-0.05f, -0.12f, 1), ColorRGBAf(1, 1, 1, 1), 24,
                                               60, kLightRenderModeImportant)
                                   : NewRecord(kLightPoint, Vector3f(0.3f, 1.5f, -3.0f), Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1), 24,
                                               30, kLightRenderModeImportant);
        Shadowed(light, kShadowHard);
        WithEvents(light, 4242);
        RenderWithLights(camera, {&light}, true);
        EXPECT_EQ(c.events, Events());
        for (const auto& e : gLightEvents)
            EXPECT_EQ(4242, e.second) << "the light's own instance id";
        EXPECT_EQ(1, gBillboards.begun);
        EXPECT_EQ(1, gBillboards.ended) << "the scope closes with the map";
        EXPECT_EQ(c.billboardViews, gBillboards.faceCamera);
        TearDown();
        SetUp();
    }
}

// Casters that have no shadow caster pass leave a point light's map empty: its six faces are
// still cleared (to "no shadow") between the light's command buffers, so the lit wall looks as
// it does without shadows.
TEST_F(ShadowEventsTest, APointLightWhoseCastersCannotDrawStillClearsItsCube)
{
    auto scene = [this](bool shadows) {
        Camera& camera = MakeForwardCamera();
        Matrix4x4f world;
        world.SetTRS(Vector3f(0, 0, 6), Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(8, 8, 8));
        m_Renderers.push_back(std::make_unique<ScaledRenderer>(m_Cube, MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1)), world));
        m_Renderers.back()->SetCastShadows(0);
        AABB bounds;
        m_Renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
        AddCube(ColorRGBAf(1, 0.5f, 0.4f, 1), Vector3f(-1.3f, 0.3f, 0), 1.2f, "Hidden/Internal-Colored");
        AddCube(ColorRGBAf(0.4f, 1, 0.5f, 1), Vector3f(1.3f, -0.4f, -1), 1.0f, "Hidden/Internal-Colored");
        SharedLightData& light = Shadowed(NewRecord(kLightPoint, Vector3f(0.3f, 1.5f, -3.0f), Vector3f(0, 0, 1),
                                                    ColorRGBAf(1, 1, 1, 1), 24, 30, kLightRenderModeImportant),
                                          kShadowHard);
        WithEvents(light, 77);
        int shadowed = 0;
        const golden::Image image = RenderWithLights(camera, {&light}, shadows, &shadowed);
        EXPECT_EQ(shadows ? 1 : 0, shadowed);
        return image;
    };
    const golden::Image shadowed = scene(true);
    EXPECT_EQ((std::vector<int>{0, 1}), Events()) << "the map's command buffers run though nothing is drawn into it";
    TearDown();
    SetUp();
    const golden::Image plain = scene(false);
    ASSERT_EQ(plain.rgba.size(), shadowed.rgba.size());
    int darker = 0;
    for (size_t i = 0; i + 3 < plain.rgba.size(); i += 4)
    {
        const int a = shadowed.rgba[i] + shadowed.rgba[i + 1] + shadowed.rgba[i + 2];
        const int b = plain.rgba[i] + plain.rgba[i + 1] + plain.rgba[i + 2];
        darker += b - a > 3 * 8 ? 1 : 0;
    }
    EXPECT_EQ(0, darker) << "an empty map shadows nothing";
}

namespace
{
std::vector<int> gCulledCasters;  // renderers per call
int gCulledOtherTypes = 0;
void CountMeshCasters(BaseRenderer**, int count, const Camera*)
{
    gCulledCasters.push_back(count);
}
void CountOtherCasters(BaseRenderer**, int, const Camera*)
{
    ++gCulledOtherTypes;
}
}

// Each renderer type that listens hears of a light's culled casters, in one call per light.
TEST_F(ShadowEventsTest, TheCastersOfEachRendererTypeGoToThatTypesCallbacks)
{
    gCulledCasters.clear();
    gCulledOtherTypes = 0;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    const int meshType = (int)kRendererMesh;
    const int particleType = (int)kRendererParticleSystem;
    callbacks.rendererCullingOutputReady[meshType].Register(&CountMeshCasters);
    callbacks.rendererCullingOutputReady[particleType].Register(&CountOtherCasters);
    Level().shadowCascades = 2;
    Camera& camera = MakeForwardCamera();
    CastersBeforeAWall();
    SharedLightData& sun = Shadowed(
        NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 1, 1, 1), 10), kShadowHard);
    RenderWithLights(camera, {&sun}, true);
    callbacks.rendererCullingOutputReady[meshType].Unregister(&CountMeshCasters);
    callbacks.rendererCullingOutputReady[particleType].Unregister(&CountOtherCasters);
    EXPECT_EQ((std::vector<int>{3, 3}), gCulledCasters) << "the camera's visible renderers, then the sun's casters";
    EXPECT_EQ(0, gCulledOtherTypes) << "no particle system casts here";
}

TEST_F(ShadowEventsTest, TheSecondEyeReusesTheFirstEyesMapAndCollectsItsOwnMask)
{
    StereoDisplay display;
    Level().shadowCascades = 2;
    m_Graphics->m_ShaderSettings.useScreenSpaceShadows = true;
    Camera& camera = MakeForwardCamera();
    ASSERT_TRUE(camera.GetStereoEnabled());
    CastersBeforeAWall();
    SharedLightData& sun = Shadowed(
        NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1), ColorRGBAf(1, 0.95f, 0.9f, 1), 10), kShadowHard);
    WithEvents(sun, 7);
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    const golden::Image second = RenderWithLights(camera, {&sun}, true, nullptr, 2);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 2, 3}), Events()) << "one map, a mask per eye";
    EXPECT_EQ("", Compare(second, "forward-shadow-sun-2-stable")) << "the second eye sees the first eye's shadows";
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount()) << "the map and both masks went back after the last eye";
}

// ---- shadows through the deferred paths ----
//
// The forward shadow scenes drawn by the deferred shading and light pre-pass loops: each light's
// map prepared with the light contexts, drawn as the light is met, the sun's collected into the
// screen-space mask, and sampled by the deferred light shader. Each golden is also held against
// the same scene drawn without shadows: the shadowed frame only darkens, and visibly.
namespace
{
class DeferredShadowTest : public ForwardShadowTest
{
protected:
    void SetUp() override
    {
        ForwardShadowTest::SetUp();
        if (HasFatalFailure())
            return;
        DeferredPrivate::LightMaterial() = Derud::Material::CreateMaterial(*m_ByName["Hidden/Internal-DeferredShading"], 61);
        DeferredPrivate::PrePassLightMaterial() = Derud::Material::CreateMaterial(*m_ByName["Hidden/Internal-PrePassLighting"], 61);
        SetLightMeshes(MakeBuiltinMesh("icosahedron.fbx"), MakeBuiltinMesh("icosphere.fbx"), MakeBuiltinMesh("pyramid.fbx"), m_Cube);
        m_LightsReachNear = true;
    }
    void TearDown() override
    {
        DeferredPrivate::LightMaterial() = nullptr;
        DeferredPrivate::PrePassLightMaterial() = nullptr;
        SetLightMeshes(nullptr, nullptr, nullptr, nullptr);
        ForwardShadowTest::TearDown();
        GetGraphicsCaps() = m_SavedCaps;
    }
    void ConfigureDevice() override { m_SavedCaps = EnableDeferredPaths(); }

    enum Scene
    {
        kSun,
        kSpot,
        kPoint
    };
    // One scene through one path, with or without shadows; `shadowed` counts the lights whose
    // caster culling ran.
    golden::Image Render(int path, Scene scene, bool shadows, int* shadowed = nullptr)
    {
        Camera& camera = MakeForwardCamera();
        camera.SetRenderingPath(path);
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = true;
        SharedLightData* light = nullptr;
        if (scene == kSun)
        {
            Level().shadowCascades = 2;
            CastersBeforeAWall();
            light = &Shadowed(NewRecord(kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.35f, -0.45f, 1),
                                        ColorRGBAf(1, 0.95f, 0.9f, 1), 10),
                              kShadowHard);
        }
        else if (scene == kSpot)
        {
            CastersBeforeAWall();
            light = &Shadowed(NewRecord(kLightSpot, Vector3f(0.8f, 1.6f, -6), Vector3f(-0.05f, -0.12f, 1),
                                        ColorRGBAf(1, 1, 0.8f, 1), 24, 60, kLightRenderModeImportant),
                              kShadowSoft);
        }
        else
        {
            ScaledWallAndCasters();
            light = &Shadowed(NewRecord(kLightPoint, Vector3f(0.3f, 1.5f, -3.0f), Vector3f(0, 0, 1), ColorRGBAf(1, 0.9f, 0.7f, 1),
                                        24, 30, kLightRenderModeImportant),
                              kShadowHard);
        }
        light->m_Intensity = scene == kSun ? 1.0f : 1.5f;
        light->Precalc();
        return RenderWithLights(camera, {light}, shadows, shadowed);
    }

    GraphicsCaps m_SavedCaps;
};
}

// Objects whose shader has no pass of the camera's deferred path are drawn by the forward loop
// into what the path drew. Where the receivers sample the sun's map itself (no screen-space mask),
// the deferred light pass keeps no map for them: the forward loop draws the sun's map for its
// objects, which take the sun's shadows as on a forward camera.
TEST_F(DeferredShadowTest, TheForwardObjectsOfBothPathsReceiveTheSunsShadows)
{
    const int prePassSlot = 3, deferredSlot = 4;
    for (const int path : {(int)kRenderPathDeferred, (int)kRenderPathPrePass})
    {
        SCOPED_TRACE(path == kRenderPathDeferred ? "deferred shading" : "light pre-pass");
        const ShadowedFrame shadowed = DrawWithAndWithoutShadows([&](int shadowType) {
            Level().shadowCascades = 1;
            Level().shadowProjection = 1;
            m_Graphics->m_ShaderSettings.useScreenSpaceShadows = false;
            // The diffuse shader without a sub-shader for either path, for this frame.
            DuvoraDod::IntShader& shader = *m_ByName["Legacy Shaders/Diffuse"]->GetShaderLabShader();
            const int kept[2] = {shader.m_SubShaderForPath[prePassSlot], shader.m_SubShaderForPath[deferredSlot]};
            shader.m_SubShaderForPath[prePassSlot] = shader.m_SubShaderForPath[deferredSlot] = -1;
            Camera& camera = MakeForwardCamera();
            camera.SetRenderingPath(path);
            CastersBeforeAWall();
            SharedLightData& sun = ShadowedSun(shadowType);
            const golden::Image image = RenderWithLights(camera, {&sun}, true, &m_ShadowedLights);
            shader.m_SubShaderForPath[prePassSlot] = kept[0];
            shader.m_SubShaderForPath[deferredSlot] = kept[1];
            return image;
        });
        EXPECT_EQ(1, m_ShadowedLights);
        EXPECT_GT(shadowed.difference.darkened, 200) << "the casters' shadows darken the wall";
        EXPECT_LE(shadowed.difference.brightest, 2) << "a shadow never brightens a pixel";
        EXPECT_EQ("", Compare(shadowed.image, "forward-shadow-sun-direct")) << "as the forward camera draws them";
    }
}

TEST_F(DeferredShadowTest, EachLightTypeCastsThroughBothDeferredPaths)
{
    struct Case
    {
        int path;
        Scene scene;
        const char* golden;
    };
    const Case cases[] = {
        {kRenderPathDeferred, kSun, "deferred-shadow-sun"},     {kRenderPathDeferred, kSpot, "deferred-shadow-spot"},
        {kRenderPathDeferred, kPoint, "deferred-shadow-point"}, {kRenderPathPrePass, kSun, "prepass-shadow-sun"},
        {kRenderPathPrePass, kSpot, "prepass-shadow-spot"},     {kRenderPathPrePass, kPoint, "prepass-shadow-point"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        const golden::Image plain = Render(c.path, c.scene, false);
        TearDown();
        SetUp();
        int shadowed = 0;
        const golden::Image image = Render(c.path, c.scene, true, &shadowed);
        EXPECT_EQ(1, shadowed);
        EXPECT_EQ("", Compare(image, c.golden));
        EXPECT_GT(GetLastShadowMapDrawStats().casterEntries, 0);
        EXPECT_EQ(c.scene == kPoint ? 6 : c.scene == kSpot ? 1 : 2, GetLastShadowMapDrawStats().views);
        const Difference d = Diff(image, plain);
        EXPECT_GT(d.darkened, 200) << "the casters' shadows darken the wall";
        EXPECT_LE(d.brightest, 2) << "a shadow never brightens a pixel";
        TearDown();
        SetUp();
    }
}
