// The deferred shading and light pre-pass loops on llvmpipe (EGL surfaceless, 128 x 128), with
// light records built by hand: the light layers, the render-state key and the probe order as
// tables; goldens of lit cubes in low and high dynamic range (a point light between the planes,
// one around the camera, a directional light), lights excluding a layer, forward-only objects,
// the camera events of the final pass, the missing light mesh, and the pre-pass light buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

// ---- tables ----

TEST(DeferredLightingLayers, LayersExcludedByLightsGetTheFourStencilBits)
{
    ActiveLights none;
    EXPECT_EQ(0u, CalculateLightingLayers(none)) << "no lights";

    ActiveLights lights;
    lights.lights.resize(3);
    lights.lights[0].cullingMask = 0xFFFFFFFFu;
    lights.lights[1].cullingMask = ~((1u << 3) | (1u << 12));
    lights.lights[2].cullingMask = ~(1u << 8);
    const uint32_t mask = CalculateLightingLayers(lights);
    EXPECT_EQ((1u << 3) | (1u << 8) | (1u << 12), mask);
    const LightingLayers layers(mask);
    EXPECT_EQ(3, layers.lightLayer[3]);
    EXPECT_EQ(2, layers.lightLayer[8]);
    EXPECT_EQ(1, layers.lightLayer[12]);
    EXPECT_EQ(-1, layers.lightLayer[0]);
    EXPECT_EQ(3, layers.count);
    EXPECT_EQ(0b0100u, LightMask(~(1u << 8), layers)) << "a light excluding only layer 8";
    EXPECT_EQ(0u, LightMask(0xFFFFFFFFu, layers));

    // Every light lights every layer: no bits at all.
    ActiveLights all;
    all.lights.resize(2);
    const LightingLayers empty(CalculateLightingLayers(all));
    EXPECT_EQ(0u, empty.layerMask);
    EXPECT_EQ(0u, LightMask(~(1u << 5), empty));

    // A fifth excluded layer gets no bit: its objects are lit by every light.
    const LightingLayers five((1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 9));
    EXPECT_EQ(-1, five.lightLayer[9]);
    EXPECT_EQ(5, five.count);
    EXPECT_EQ(0u, LightMask(~(1u << 9), five));
}

TEST(DeferredRenderState, FadesDifferBySixteenthsAndSign)
{
    struct Case
    {
        float a, b;
        bool different;
    } cases[] = {{0.50f, 0.52f, false}, {0.50f, 0.57f, true}, {0.0f, 0.0f, false}, {0.0f, 0.01f, true},
                 {-0.5f, -0.5f, false}, {-0.5f, -0.52f, true}, {-0.5f, 0.5f, true}};
    for (const Case& c : cases)
    {
        BasicShaderRenderState a, b;
        a.lodFade = c.a;
        b.lodFade = c.b;
        EXPECT_EQ(c.different, a.IsDifferent(b)) << c.a << " vs " << c.b;
    }
    BasicShaderRenderState a, b;
    b.lightmapIndices = 3;
    EXPECT_TRUE(a.IsDifferent(b));
}

TEST(DeferredReflections, ProbesByImportanceThenLargerFirst)
{
    DeferredReflectionProbe small, large, important;
    small.globalAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    large.globalAABB = AABB(Vector3f(0, 0, 0), Vector3f(3, 3, 3));
    important.globalAABB = AABB(Vector3f(0, 0, 0), Vector3f(9, 9, 9));
    important.importance = 2.0f;
    std::vector<const DeferredReflectionProbe*> probes = {&important, &small, &large};
    std::sort(probes.begin(), probes.end(), ReflProbeSorter());
    EXPECT_EQ((std::vector<const DeferredReflectionProbe*>{&large, &small, &important}), probes);
    EXPECT_FALSE(ReflProbeSorter()(nullptr, nullptr)) << "a missing probe: importance 1, no extent";
}

// ---- on the device ----

namespace
{
using gles_scene_test::Name;
using scene_test::TestMeshRenderer;

class LayeredRenderer : public TestMeshRenderer
{
public:
    LayeredRenderer(Mesh* mesh, Derud::Material* material, const Matrix4x4f& world, int layer)
        : TestMeshRenderer(mesh, material, world), m_Layer(layer)
    {
    }
    int GetLayer() const override { return m_Layer; }

private:
    int m_Layer;
};

// The camera's events as they run (the test stands in for the command buffers), and one probe
// called at its event.
std::vector<int> gEvents;
int gProbeEvent = -1;
void (*gProbe)(int) = nullptr;
void RecordEvent(Camera&, CameraEvent event, ShaderPassContext&)
{
    gEvents.push_back(event);
    if (event == gProbeEvent && gProbe != nullptr)
        gProbe(event);
}

// The pre-pass light buffer as the after-lighting event sees it.
struct LightBufferProbe
{
    int width = 0, height = 0;
    uint8_t first[4] = {};
};
LightBufferProbe gLightBuffer;
void ReadLightBuffer(int)
{
    RenderManager& manager = GetRenderManager();
    RenderTexture* buffer = manager.GetCurrentCameraPtr()->GetBuiltinRenderTexture(8);
    if (buffer == nullptr)
        return;
    gLightBuffer.width = buffer->GetDataWidth();
    gLightBuffer.height = buffer->GetDataHeight();
    std::vector<uint8_t> pixels((size_t)gLightBuffer.width * gLightBuffer.height * 4);
    RenderTexture::SetActive(buffer);
    ImageReference image(gLightBuffer.width, gLightBuffer.height, gLightBuffer.width * 4, kTexFormatRGBA32, pixels.data());
    GetGfxDevice().ReadbackImage(image, 0, 0, gLightBuffer.width, gLightBuffer.height, 0, 0);
    std::memcpy(gLightBuffer.first, pixels.data(), 4);
}

class DeferredLoopTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        DeferredPrivate::LightMaterial() = Derud::Material::CreateMaterial(*m_ByName["Hidden/Internal-DeferredShading"], 61);
        DeferredPrivate::PrePassLightMaterial() = Derud::Material::CreateMaterial(*m_ByName["Hidden/Internal-PrePassLighting"], 61);
        m_Cube = MakeBuiltinMesh("Cube.fbx");
        SetLightMeshes(MakeBuiltinMesh("icosahedron.fbx"), MakeBuiltinMesh("icosphere.fbx"), MakeBuiltinMesh("pyramid.fbx"), m_Cube);
        gEvents.clear();
        gProbeEvent = -1;
        gProbe = nullptr;
        gLightBuffer = LightBufferProbe();
        CameraCommandBufferHooks hooks;
        hooks.execute = &RecordEvent;
        SetCameraCommandBufferHooks(&hooks);
    }
    void TearDown() override
    {
        SetCameraCommandBufferHooks(nullptr);
        DeferredPrivate::LightMaterial() = nullptr;
        DeferredPrivate::PrePassLightMaterial() = nullptr;
        DeferredPrivate::ReflectionsMaterial() = nullptr;
        SetLightMeshes(nullptr, nullptr, nullptr, nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        GLESSceneTest::TearDown();
    }
    void ReleaseRenderers() override { m_Renderers.clear(); }
    void ConfigureDevice() override
    {
        m_SavedCaps = GetGraphicsCaps();
        // The device reports no deferred shading path (the capability stays off on this
        // platform, and the parser then drops deferred passes); the loops themselves run on it.
        GetGraphicsCaps().hasRenderingPath3 = true;
        GetGraphicsCaps().hasRenderingPath2 = true;
        DuvoraDod::GetParserDeviceCaps().hasDeferred = true;
    }

    TestMeshRenderer& AddCube(const char* shader, const ColorRGBAf& color, const Vector3f& position, int layer = 0)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(1.3f, 1.3f, 1.3f));
        m_Renderers.push_back(std::make_unique<LayeredRenderer>(m_Cube, MakeMaterial(shader, color), world, layer));
        TestMeshRenderer& renderer = *m_Renderers.back();
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
        return renderer;
    }

    Camera& MakeDeferredCamera(int path, bool hdr)
    {
        Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
        camera.SetRenderingPath(path);
        camera.SetHDR(hdr);
        camera.SetFar(50.0f);
        return camera;
    }

    // A point light record: between the planes unless it reaches the near plane.
    SharedLightData& PointLight(const Vector3f& position, float range, const ColorRGBAf& color)
    {
        m_Shared.push_back(std::make_unique<SharedLightData>());
        SharedLightData& light = *m_Shared.back();
        light.type = kLightPoint;
        light.position = position;
        light.range = range;
        light.finalColor = color;
        light.localToWorld.SetTranslate(position);
        return light;
    }
    SharedLightData& DirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
    {
        m_Shared.push_back(std::make_unique<SharedLightData>());
        SharedLightData& light = *m_Shared.back();
        light.type = kLightDirectional;
        light.direction = Normalize(direction);
        light.finalColor = color;
        return light;
    }
    static ActiveLight Active(const SharedLightData& light, bool intersectsNear = false, uint32_t cullingMask = 0xFFFFFFFFu)
    {
        ActiveLight active;
        active.light = &light;
        active.lightType = light.type;
        active.cullingMask = cullingMask;
        active.intersectsNear = intersectsNear;
        active.screenRect = Rectf(0, 0, 1, 1);
        return active;
    }

    // Culls and renders the camera with these lights as its active lights.
    golden::Image RenderWithLights(Camera& camera, const std::vector<ActiveLight>& lights, bool mainLight = false)
    {
        m_Device->BeginFrame();
        {
            CullResults results;
            camera.Cull(results);
            for (const ActiveLight& light : lights)
                results.activeLights.lights.push_back(light);
            results.activeLights.hasMainLight = mainLight;
            m_LastPath = results.renderPath;
            camera.Render(results, *g_SharedPassContext, kRenderFlagSetRenderTarget);
        }
        m_Device->EndFrame();
        return Capture();
    }

    static uint8_t Luminance(const golden::Image& image, int x, int y)
    {
        const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
        return (uint8_t)((p[0] + p[1] + p[2]) / 3);
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_CAMERA_GOLDEN_DIR, name);
    }

    GraphicsCaps m_SavedCaps;
    Mesh* m_Cube = nullptr;
    int m_LastPath = -1;
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
    std::vector<std::unique_ptr<SharedLightData>> m_Shared;
};
}

TEST_F(DeferredLoopTest, LowDynamicRangeGoldenWithAMarkedPointLightADirectionalLightAndAForwardObject)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0.3f, 0.3f, 1), Vector3f(-1.4f, 0, 0));
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(0.3f, 1, 0.3f, 1), Vector3f(1.4f, 0, 0));
    // Forward only: drawn by the forward loop into the lit image, unlit.
    AddCube("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1), Vector3f(0, 1.6f, 1));
    const SharedLightData& point = PointLight(Vector3f(0, -0.5f, -2.0f), 3.0f, ColorRGBAf(1, 0.9f, 0.7f, 1));
    const SharedLightData& sun = DirectionalLight(Vector3f(0.3f, -0.5f, 1), ColorRGBAf(0.3f, 0.3f, 0.4f, 1));
    const golden::Image image = RenderWithLights(camera, {Active(point), Active(sun)});
    ASSERT_EQ(kRenderPathDeferred, m_LastPath);
    EXPECT_EQ("", Compare(image, "deferred-ldr-point-directional-forward"));
    const std::vector<int> order = {kCameraEventBeforeGBuffer, kCameraEventAfterGBuffer, kCameraEventBeforeLighting,
                                    kCameraEventAfterLighting, kCameraEventBeforeFinalPass, kCameraEventAfterFinalPass,
                                    kCameraEventBeforeForwardOpaque};
    std::vector<int> seen;
    for (int event : gEvents)
        if (std::find(order.begin(), order.end(), event) != order.end())
            seen.push_back(event);
    EXPECT_EQ(order, seen);
}

TEST_F(DeferredLoopTest, HighDynamicRangeAddsIntoTheCameraTargetAndStillRunsTheFinalPassEvents)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, true);
    if (!camera.CalculateUsingHDR())
        GTEST_SKIP() << "the device renders no half-float targets (no colour-buffer-float extension)";
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0.3f, 0.3f, 1), Vector3f(-1.4f, 0, 0));
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(0.3f, 1, 0.3f, 1), Vector3f(1.4f, 0, 0));
    const SharedLightData& point = PointLight(Vector3f(0, -0.5f, -2.0f), 3.0f, ColorRGBAf(1, 0.9f, 0.7f, 1));
    const SharedLightData& sun = DirectionalLight(Vector3f(0.3f, -0.5f, 1), ColorRGBAf(0.3f, 0.3f, 0.4f, 1));
    EXPECT_EQ("", Compare(RenderWithLights(camera, {Active(point), Active(sun)}), "deferred-hdr-point-directional"));
    const auto ran = [](int event) { return std::count(gEvents.begin(), gEvents.end(), event); };
    EXPECT_EQ(1, ran(kCameraEventBeforeFinalPass));
    EXPECT_EQ(1, ran(kCameraEventAfterFinalPass));
}

TEST_F(DeferredLoopTest, APointLightAroundTheCameraLightsThroughItsBackFaces)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    const SharedLightData& around = PointLight(Vector3f(0, 0, -5.5f), 12.0f, ColorRGBAf(1, 1, 1, 1));
    const golden::Image lit = RenderWithLights(camera, {Active(around, true)});
    EXPECT_GT(Luminance(lit, 64, 64), 60) << "the cube's centre is lit";
    EXPECT_EQ("", Compare(lit, "deferred-point-around-camera"));
}

TEST_F(DeferredLoopTest, ALightExcludingALayerLeavesItsObjectsUnlit)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(-1.4f, 0, 0), 8);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(1.4f, 0, 0), 0);
    const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    const golden::Image image = RenderWithLights(camera, {Active(sun, false, ~(1u << 8))});
    EXPECT_LT(Luminance(image, 35, 64), 10) << "layer 8 is excluded";
    EXPECT_GT(Luminance(image, 93, 64), 60) << "layer 0 is lit";
}

TEST_F(DeferredLoopTest, AMissingLightMeshDrawsTheLightAsAQuadAndSaysSoOnce)
{
    SetLightMeshes(nullptr, nullptr, nullptr, m_Cube);
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    const SharedLightData& point = PointLight(Vector3f(0, 0, -2.5f), 5.0f, ColorRGBAf(1, 1, 1, 1));
    ScopedLogCapture log;
    RenderWithLights(camera, {Active(point)});
    const golden::Image image = RenderWithLights(camera, {Active(point)});
    EXPECT_EQ(1, log.Count("The built-in light mesh icosphere.fbx is missing"));
    EXPECT_GT(Luminance(image, 64, 64), 60) << "lit through the quad";
}

TEST_F(DeferredLoopTest, PrePassWithoutLightsSeesTheSixteenSquarePlaceholder)
{
    Camera& camera = MakeDeferredCamera(kRenderPathPrePass, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    gProbeEvent = kCameraEventAfterLighting;
    gProbe = &ReadLightBuffer;
    RenderWithLights(camera, {});
    ASSERT_EQ(kRenderPathPrePass, m_LastPath);
    EXPECT_EQ(16, gLightBuffer.width);
    EXPECT_EQ(16, gLightBuffer.height);
    EXPECT_EQ(255, gLightBuffer.first[0]);
    EXPECT_EQ(255, gLightBuffer.first[3]);
}

TEST_F(DeferredLoopTest, PrePassGoldenWithTwoLights)
{
    Camera& camera = MakeDeferredCamera(kRenderPathPrePass, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0.3f, 0.3f, 1), Vector3f(-1.4f, 0, 0));
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(0.3f, 1, 0.3f, 1), Vector3f(1.4f, 0, 0));
    AddCube("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1), Vector3f(0, 1.6f, 1));
    const SharedLightData& point = PointLight(Vector3f(0, -0.5f, -2.0f), 3.0f, ColorRGBAf(1, 0.9f, 0.7f, 1));
    const SharedLightData& sun = DirectionalLight(Vector3f(0.3f, -0.5f, 1), ColorRGBAf(0.3f, 0.3f, 0.4f, 1));
    EXPECT_EQ("", Compare(RenderWithLights(camera, {Active(point), Active(sun)}), "prepass-two-lights-forward"));
}
