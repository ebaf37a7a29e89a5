// The deferred shading and light pre-pass loops on llvmpipe (EGL surfaceless, 128 x 128), with
// light records built by hand: the light layers, the render-state key and the probe order as
// tables; goldens of lit cubes in low and high dynamic range (a point light between the planes,
// one around the camera, a directional light), lights excluding a layer, forward-only objects,
// the camera events of the final pass, the missing light mesh, and the pre-pass light buffer.
#include <gtest/gtest.h>

#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

// ---- tables ----

TEST(DeferredLightingLayers, LayersExcludedByLightsGetTheFourStencilBits)
{
    // Layers 3, 8 and 12 excluded by the scene's lights (the light manager's masks are worked
    // out in LayersExcludedBySceneLightsOutOfViewStillGetTheirBits).
    const uint32_t mask = (1u << 3) | (1u << 8) | (1u << 12);
    const LightingLayers layers(mask);
    EXPECT_EQ(3, layers.lightLayer[3]);
    EXPECT_EQ(2, layers.lightLayer[8]);
    EXPECT_EQ(1, layers.lightLayer[12]);
    EXPECT_EQ(-1, layers.lightLayer[0]);
    EXPECT_EQ(3, layers.count);
    EXPECT_EQ(0b0100u, LightMask(~(1u << 8), layers)) << "a light excluding only layer 8";
    EXPECT_EQ(0u, LightMask(0xFFFFFFFFu, layers));

    // Every light lights every layer: no bits at all.
    const LightingLayers empty(0u);
    EXPECT_EQ(0u, empty.layerMask);
    EXPECT_EQ(0u, LightMask(~(1u << 5), empty));

    // A fifth excluded layer gets no bit: its objects are lit by every light.
    const LightingLayers five((1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 9));
    EXPECT_EQ(-1, five.lightLayer[9]);
    EXPECT_EQ(5, five.count);
    EXPECT_EQ(0u, LightMask(~(1u << 9), five));
}

TEST(DeferredLightCookies, ALightWithoutACookieGetsTheRenderSettingsDefaultSpotCookie)
{
    ScopedObjectModel model{ScopedObjectModel::Options()};
    Texture2D* soft = CreateObjectFromCode<Texture2D>();
    Texture2D* own = CreateObjectFromCode<Texture2D>();
    RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    SharedLightData* light = CreateSharedLightData();
    light->m_Type = kLightSpot;
    const struct
    {
        const char* what;
        Texture2D* defaultCookie;
        Texture2D* cookie;
        Texture* want;
    } cases[] = {
        {"no cookie: the settings' default", soft, nullptr, soft},
        {"its own cookie", soft, own, own},
        {"no default either: none", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        settings->m_SpotCookie = PPtr<Texture2D>(c.defaultCookie != nullptr ? c.defaultCookie->GetInstanceID() : 0);
        light->m_Cookie = PPtr<Texture>(c.cookie != nullptr ? c.cookie->GetInstanceID() : 0);
        EXPECT_EQ(c.want, AssignCookieToMaterial(*light, nullptr)) << c.what;
    }
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    EXPECT_EQ(nullptr, AssignCookieToMaterial(*light, nullptr)) << "no render settings";
    light->Release();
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
using scene_test::LayeredRenderer;
using scene_test::TestMeshRenderer;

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

// The G-buffer as the after-G-buffer event sees it: the albedo target and the stencil value of
// every pixel, read one bit at a time (a full-screen quad passes the stencil test of that bit
// into G-buffer 1, which is read back).
struct GBufferProbe
{
    std::vector<uint8_t> albedo;   // RGBA per pixel
    std::vector<uint8_t> stencil;  // one value per pixel
    int width = 0;
};
GBufferProbe gGBuffer;
// The buffers the probe reads the colour from and draws its stencil tests into: G-buffers 0 and
// 1, or the pre-pass normals buffer for both.
int gAlbedoSlot = 10, gScratchSlot = 11;
std::vector<uint8_t> ReadTarget(RenderTexture& rt)
{
    std::vector<uint8_t> pixels((size_t)rt.GetDataWidth() * rt.GetDataHeight() * 4);
    ImageReference image(rt.GetDataWidth(), rt.GetDataHeight(), rt.GetDataWidth() * 4, kTexFormatRGBA32, pixels.data());
    GetGfxDevice().ReadbackImage(image, 0, 0, rt.GetDataWidth(), rt.GetDataHeight(), 0, 0);
    return pixels;
}
void ReadGBuffer(int)
{
    Camera& camera = *GetRenderManager().GetCurrentCameraPtr();
    RenderTexture* albedo = camera.GetBuiltinRenderTexture(gAlbedoSlot);
    RenderTexture* scratch = camera.GetBuiltinRenderTexture(gScratchSlot);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (albedo == nullptr || scratch == nullptr || target == nullptr || mapper == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(albedo);
    gGBuffer.albedo = ReadTarget(*albedo);
    gGBuffer.width = albedo->GetDataWidth();
    gGBuffer.stencil.assign((size_t)albedo->GetDataWidth() * albedo->GetDataHeight(), 0);
    Derud::Material* white = Derud::Material::CreateMaterial(*mapper->FindShader("Hidden/Internal-Colored"), 61);
    white->SetFloat(Name("_SrcBlend"), 1.0f);
    white->SetFloat(Name("_DstBlend"), 0.0f);
    RenderSurfaceHandle color = scratch->GetColorSurfaceHandle();
    for (int bit = 0; bit < 8; ++bit)
    {
        RenderTexture::SetActive(1, &color, target->GetDepthSurfaceHandle(), &scratch, 0, kCubeFaceUnknown, 0);
        device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        DeviceMVPMatricesState saved(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, true, device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        const ChannelAssigns* channels = white->SetPassSlow(0, *g_SharedPassContext, 0);
        GfxDepthState always;
        always.depthWrite = 0;
        always.depthFunc = kFuncAlways;
        device.SetDepthState(device.CreateDepthState(always));
        GfxStencilState test;
        test.stencilEnable = 1;
        test.readMask = (uint8_t)(1 << bit);
        test.writeMask = 0;
        test.stencilFuncFront = test.stencilFuncBack = kFuncEqual;
        device.SetStencilState(device.CreateStencilState(test), 1 << bit);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners)
        {
            device.ImmediateColor(1, 1, 1, 1);
            device.ImmediateVertex(c[0], c[1], 0);
        }
        device.ImmediateEnd();
        const std::vector<uint8_t> passed = ReadTarget(*scratch);
        for (size_t i = 0; i < gGBuffer.stencil.size(); ++i)
            if (passed[i * 4] > 128)
                gGBuffer.stencil[i] |= (uint8_t)(1 << bit);
    }
    RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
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
        gGBuffer = GBufferProbe();
        gAlbedoSlot = 10;
        gScratchSlot = 11;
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
    void ConfigureDevice() override { m_SavedCaps = EnableDeferredPaths(); }

    TestMeshRenderer& AddCube(const char* shader, const ColorRGBAf& color, const Vector3f& position, int layer = 0)
    {
        return AddCube(MakeMaterial(shader, color), position, layer);
    }
    TestMeshRenderer& AddCube(Derud::Material* material, const Vector3f& position, int layer = 0)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(1.3f, 1.3f, 1.3f));
        m_Renderers.push_back(std::make_unique<LayeredRenderer>(m_Cube, material, world, layer));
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

    // A light of the scene (known to the light manager) with this culling mask.
    static Light& SceneLight(uint32_t cullingMask)
    {
        Light& light = *CreateGameObject("Light", "Transform", "Light", nullptr).QueryComponent<Light>();
        light.SetCullingMask(cullingMask);
        return light;
    }

    // A point light record: between the planes unless it reaches the near plane.
    SharedLightData& PointLight(const Vector3f& position, float range, const ColorRGBAf& color)
    {
        SharedLightData& light = NewRecord(color);
        light.m_Type = kLightPoint;
        light.m_Range = range;
        light.m_LocalToWorld.SetTranslate(position);
        return light;
    }
    // A directional light shining along `direction` (the record's forward axis).
    SharedLightData& DirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
    {
        SharedLightData& light = NewRecord(color);
        light.m_Type = kLightDirectional;
        const Vector3f forward = Normalize(direction);
        light.m_LocalToWorld.Get(0, 2) = forward.x;
        light.m_LocalToWorld.Get(1, 2) = forward.y;
        light.m_LocalToWorld.Get(2, 2) = forward.z;
        return light;
    }
    SharedLightData& NewRecord(const ColorRGBAf& color)
    {
        m_Shared.emplace_back(CreateSharedLightData());
        SharedLightData& light = *m_Shared.back();
        light.m_Color = color;
        light.m_Intensity = 1.0f;
        light.m_FinalColorLinear = color;
        return light;
    }
    static ActiveLight Active(const SharedLightData& light, bool intersectsNear = false, uint32_t cullingMask = 0xFFFFFFFFu)
    {
        ActiveLight active;
        active.lightData = const_cast<SharedLightData*>(&light);
        active.lightType = light.m_Type;
        active.cullingMask = cullingMask;
        active.intersectsNear = intersectsNear;
        active.visibleOnScreen = true;
        active.screenRect = Rectf(0, 0, 1, 1);
        return active;
    }

    // Culls and renders the camera with these lights as its active lights.
    // shadowDistance >= 0: the culling's shadow distance, in place of the one the culling took.
    golden::Image RenderWithLights(Camera& camera, const std::vector<ActiveLight>& lights, bool mainLight = false,
                                   float shadowDistance = -1.0f)
    {
        m_Device->BeginFrame();
        {
            CullResults results;
            camera.Cull(results);
            if (shadowDistance >= 0.0f)
                results.shadowCullData.shadowDistance = shadowDistance;
            // The cull results release one reference per listed light.
            for (const ActiveLight& light : lights)
            {
                light.lightData->AddRef();
                results.activeLights.lights.push_back(light);
            }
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
    struct ReleaseRecord
    {
        void operator()(SharedLightData* record) const { record->Release(); }
    };
    std::vector<std::unique_ptr<SharedLightData, ReleaseRecord>> m_Shared;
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
    SceneLight(~(1u << 8));  // the scene's light behind the active one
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

// OpenGL ES 2 can neither sample nor resolve the depth buffer: the light pre-pass draws its base
// pass's depth again into a depth texture of its own. Only objects with a pre-pass sub-shader
// draw into it, each where it stands; the rest of it is the far plane.
TEST_F(DeferredLoopTest, TheBasePassDepthHoldsThePrePassObjectsAlone)
{
    Camera& camera = MakeDeferredCamera(kRenderPathPrePass, false);
    TestMeshRenderer& lit = AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(-1.4f, 0, 0));
    TestMeshRenderer& forward = AddCube("Unlit/Color", ColorRGBAf(1, 1, 1, 1), Vector3f(1.4f, 0, 0));
    m_Device->BeginFrame();
    GetRenderManager().SetCurrentCamera(&camera);
    RenderTexture::SetActive(nullptr);
    camera.SetupRender(*g_SharedPassContext, 0);
    RenderLoopContext context;
    context.camera = &camera;
    context.worldToCamera = GetGfxDevice().GetViewMatrix();
    VisibleNode nodes[2];
    dynamic_array<RenderObjectData> objects(kMemTempAlloc);
    TestMeshRenderer* renderers[2] = {&lit, &forward};
    for (int i = 0; i < 2; ++i)
    {
        renderers[i]->UpdateTransformInfo();
        nodes[i].renderer = renderers[i];
        nodes[i].worldMatrix = renderers[i]->GetWorldMatrix();
        RenderObjectData object;
        object.material = renderers[i]->GetMaterial(0);
        object.shader = object.material->GetShader();
        object.visibleNode = &nodes[i];
        objects.push_back(object);
    }
    RenderTexture* depth = RenderBasePassDepth(context, objects, *g_SharedPassContext);
    ASSERT_NE(nullptr, depth);
    EXPECT_STREQ("Deferred BasePassDepth", depth->GetName());
    EXPECT_EQ(kRTFormatDepth, depth->GetColorFormat());
    EXPECT_GT(lit.renders, 0);
    EXPECT_EQ(0, forward.renders) << "a forward-only object has no base pass";

    // Its depth, blitted into colour and read back: the lit cube nearer than the far plane, the
    // forward cube's place cleared.
    RenderTexture* colour = GetRenderBufferManager().GetTempBuffer(gles_scene_test::kSize, gles_scene_test::kSize, kDepthFormatNone,
                                                                   kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(nullptr, colour);
    RenderTexture::SetActive(colour);
    GetGfxDevice().SetViewport(RectInt(0, 0, gles_scene_test::kSize, gles_scene_test::kSize));
    DrawFullScreenTexture(*depth, *MakeMaterial("Hidden/BlitCopy", ColorRGBAf(1, 1, 1, 1)), *g_SharedPassContext);
    Texture2D* pixels = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(pixels->InitTexture(gles_scene_test::kSize, gles_scene_test::kSize, kTexFormatARGB32, 0, 1, 1, 0));
    pixels->ReadPixels(0, 0, 0, gles_scene_test::kSize, gles_scene_test::kSize, 0, 0, false, false);
    GetRenderBufferManager().ReleaseTempBuffer(colour);
    GetRenderBufferManager().ReleaseTempBuffer(depth);
    RenderTexture::SetActive(nullptr);
    GetRenderManager().SetCurrentCamera(nullptr);
    m_Device->EndFrame();
    const Vector3f litCentre = camera.WorldToScreenPoint(Vector3f(-1.4f, 0, 0));
    const Vector3f forwardCentre = camera.WorldToScreenPoint(Vector3f(1.4f, 0, 0));
    EXPECT_LT(pixels->GetPixel(0, (int)litCentre.x, (int)litCentre.y).r, 0.99f);
    EXPECT_NEAR(1.0f, pixels->GetPixel(0, (int)forwardCentre.x, (int)forwardCentre.y).r, 0.01f);
}

TEST_F(DeferredLoopTest, TheGBufferHoldsTheAlbedoAndTheStencilBitsOfEachPixel)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    // Shadow distance 0 (no quality settings): every object lies beyond it (bit 5).
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(-1.7f, 0, 0));  // not baked
    TestMeshRenderer& baked = AddCube("Legacy Shaders/Diffuse", ColorRGBAf(0, 1, 0, 1), Vector3f(0, -1.7f, 0));
    baked.SetLightmapIndexIntNoDirty(0, kStaticLightmap);
    // Layers 3, 8 and 12, each excluded by the light: stencil bits 3, 2 and 1.
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(0, 0, 1, 1), Vector3f(1.7f, 0, 0), 8);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 1.7f, 0), 3);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(0, 1, 0, 1), Vector3f(1.9f, 1.9f, 0), 12);
    const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    SceneLight(~((1u << 3) | (1u << 8) | (1u << 12)));
    gProbeEvent = kCameraEventAfterGBuffer;
    gProbe = &ReadGBuffer;
    RenderWithLights(camera, {Active(sun, false, ~((1u << 3) | (1u << 8) | (1u << 12)))});
    ASSERT_FALSE(gGBuffer.stencil.empty());
    // Rows are read bottom-up: the cube below the centre lies in the lower rows.
    auto at = [](int x, int y) { return (size_t)y * gGBuffer.width + x; };
    struct Case
    {
        int x, y;
        int stencil;
        int channel;  // the albedo channel that is full
    } cases[] = {{24, 67, 0xE0, 0}, {64, 31, 0xA0, 1}, {100, 63, 0xE4, 2}, {64, 97, 0xE8, 0}, {100, 101, 0xE2, 1}, {4, 3, 0x00, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.stencil, gGBuffer.stencil[at(c.x, c.y)]) << c.x << ", " << c.y;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(channel == c.channel ? 255 : 0, gGBuffer.albedo[at(c.x, c.y) * 4 + channel]) << c.x << ", " << c.y;
        EXPECT_EQ(c.channel >= 0 ? 255 : 0, gGBuffer.albedo[at(c.x, c.y) * 4 + 3]) << "coverage";
    }
}

// The layers come from every light of the scene, also those this camera does not see: an object
// on a layer that an out-of-view light excludes still takes that layer's stencil bit.
TEST_F(DeferredLoopTest, LayersExcludedBySceneLightsOutOfViewStillGetTheirBits)
{
    EXPECT_EQ(0u, CalculateLightingLayers()) << "no lights";
    SceneLight(0xFFFFFFFFu);
    EXPECT_EQ(0u, CalculateLightingLayers()) << "every layer lit";
    SceneLight(~((1u << 3) | (1u << 12)));
    SceneLight(~(1u << 8));
    SceneLight(0u);  // lights nothing: left out
    EXPECT_EQ((1u << 3) | (1u << 8) | (1u << 12), CalculateLightingLayers());

    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(0, 0, 1, 1), Vector3f(1.7f, 0, 0), 8);
    const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    gProbeEvent = kCameraEventAfterGBuffer;
    gProbe = &ReadGBuffer;
    // The camera's only active light lights every layer.
    RenderWithLights(camera, {Active(sun)});
    ASSERT_FALSE(gGBuffer.stencil.empty());
    EXPECT_EQ(0xE4, gGBuffer.stencil[(size_t)63 * gGBuffer.width + 100]) << "layer 8: the second excluded layer, bit 2";
}

namespace
{
// One of the loop's registered buffers as the after-G-buffer event sees it (RGBA per pixel,
// rows bottom-up).
int gSlot = -1;
std::vector<uint8_t> gSlotPixels;
int gSlotWidth = 0;
void ReadSlot(int)
{
    Camera& camera = *GetRenderManager().GetCurrentCameraPtr();
    RenderTexture* buffer = camera.GetBuiltinRenderTexture(gSlot);
    if (buffer == nullptr)
        return;
    RenderTexture::SetActive(buffer);
    gSlotPixels = ReadTarget(*buffer);
    gSlotWidth = buffer->GetDataWidth();
    RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, kCubeFaceUnknown, 0);
}
}

// Objects of one material follow each other with the same state and pass: the pass is set up for
// the first alone, and every one of them still draws into the buffers.
class SharedMaterialTest : public DeferredLoopTest
{
protected:
    // The buffer registered at `slot` after the object passes, at the centre of each of two cubes
    // of one material and between them.
    void RenderTwoCubesOfOneMaterial(int path, int slot, const uint8_t* (&centres)[2], const uint8_t*& between)
    {
        m_Camera = &MakeDeferredCamera(path, false);
        Derud::Material* shared = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 1, 1));
        AddCube(shared, Vector3f(-1.4f, 0, 0));
        AddCube(shared, Vector3f(1.4f, 0, 0));
        gProbeEvent = kCameraEventAfterGBuffer;
        gProbe = &ReadSlot;
        gSlot = slot;
        gSlotPixels.clear();
        RenderWithLights(*m_Camera, {});
        ASSERT_EQ(path, m_LastPath);
        ASSERT_FALSE(gSlotPixels.empty());
        for (int i = 0; i < 2; ++i)
        {
            const Vector3f centre = m_Camera->WorldToScreenPoint(Vector3f(i == 0 ? -1.4f : 1.4f, 0, 0));
            centres[i] = &gSlotPixels[((size_t)centre.y * gSlotWidth + (size_t)centre.x) * 4];
        }
        between = &gSlotPixels[((size_t)64 * gSlotWidth + 64) * 4];
    }
    Camera* m_Camera = nullptr;
};

TEST_F(SharedMaterialTest, EachCubeOfOneMaterialHasItsAlbedoInTheGBuffer)
{
    const uint8_t* centres[2];
    const uint8_t* between;
    RenderTwoCubesOfOneMaterial(kRenderPathDeferred, 10, centres, between);
    if (HasFatalFailure())
        return;
    for (const uint8_t* p : centres)
        EXPECT_EQ((std::vector<int>{255, 0, 255, 255}), (std::vector<int>{p[0], p[1], p[2], p[3]}));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), (std::vector<int>{between[0], between[1], between[2], between[3]}));
}

TEST_F(SharedMaterialTest, EachCubeOfOneMaterialHasItsNormalInThePrePassNormalsBuffer)
{
    const uint8_t* centres[2];
    const uint8_t* between;
    RenderTwoCubesOfOneMaterial(kRenderPathPrePass, 7, centres, between);
    if (HasFatalFailure())
        return;
    // The buffer is cleared to zero; a drawn pixel holds an encoded unit normal.
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(centres[i][0] + centres[i][1] + centres[i][2], 100) << "cube " << i;
    EXPECT_EQ(0, between[0] + between[1] + between[2] + between[3]);
}

// Whether an object lies beyond the shadow distance (stencil bit 5) is decided by the distance
// the culling took, in both paths.
TEST_F(DeferredLoopTest, BothPathsMarkObjectsBeyondTheCullingsShadowDistance)
{
    const struct
    {
        int path;
        int albedoSlot, scratchSlot;
    } paths[] = {{kRenderPathDeferred, 10, 11}, {kRenderPathPrePass, 7, 7}};
    // No quality settings: their shadow distance would be 0.
    const struct
    {
        float distance;
        int stencil;
    } distances[] = {{0.0f, 0xE0}, {100.0f, 0xC0}};
    Camera* cameras[2];
    for (int i = 0; i < 2; ++i)
        cameras[i] = &MakeDeferredCamera(paths[i].path, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    gProbeEvent = kCameraEventAfterGBuffer;
    gProbe = &ReadGBuffer;
    for (int i = 0; i < 2; ++i)
        for (const auto& d : distances)
        {
            gAlbedoSlot = paths[i].albedoSlot;
            gScratchSlot = paths[i].scratchSlot;
            gGBuffer = GBufferProbe();
            RenderWithLights(*cameras[i], {}, false, d.distance);
            ASSERT_EQ(paths[i].path, m_LastPath);
            ASSERT_FALSE(gGBuffer.stencil.empty());
            EXPECT_EQ(d.stencil, gGBuffer.stencil[(size_t)64 * gGBuffer.width + 64]) << "path " << paths[i].path << ", distance " << d.distance;
        }
}

// The default sort mode groups objects by coarse distance only for a GPU that does not remove
// hidden surfaces itself, whatever its graphics API.
TEST_F(DeferredLoopTest, TheDefaultSortModeBucketsByDistanceOnlyWithoutHiddenSurfaceRemoval)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    GraphicsCaps& caps = GetGraphicsCaps();
    const struct
    {
        bool gles, removes;
        int mode;
        bool buckets;
    } cases[] = {{true, false, 0, true}, {false, true, 0, false}, {true, true, 0, false}, {false, false, 0, true},
                 {true, true, 1, true},  {false, false, 2, false}};
    for (const auto& c : cases)
    {
        caps.isOpenGLES = c.gles;
        caps.hasHiddenSurfaceRemovalGPU = c.removes;
        camera.SetOpaqueSortMode(c.mode);
        EXPECT_EQ(c.buckets, deferred_detail::UseDistanceBucketing(camera)) << "gles " << c.gles << ", removes " << c.removes << ", mode " << c.mode;
    }
    caps.isOpenGLES = m_SavedCaps.isOpenGLES;
    caps.hasHiddenSurfaceRemovalGPU = m_SavedCaps.hasHiddenSurfaceRemovalGPU;
}

// A light volume is drawn from its mesh's positions (and normals), not from what the light
// pass's program happens to take: a pass whose channels hold no position still covers the
// light's sphere.
TEST_F(DeferredLoopTest, ALightVolumeIsDrawnFromItsMeshsPositionsWhateverThePassTakes)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    GfxDevice& device = GetGfxDevice();
    m_Device->BeginFrame();
    GetRenderManager().SetCurrentCamera(&camera);
    RenderTexture::SetActive(nullptr);
    camera.SetupRender(*g_SharedPassContext, kRenderFlagSetRenderTarget);
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    RenderLoopContext context;
    context.camera = &camera;
    context.worldToCamera = device.GetViewMatrix();
    // A position-only program drawing magenta.
    ASSERT_NE(nullptr, MakeMaterial("Hidden/InternalErrorShader", ColorRGBAf(1, 1, 1, 1))->SetPassSlow(0, *g_SharedPassContext, 0));
    ChannelAssigns colourOnly;
    colourOnly.Bind(kShaderChannelColor, kVertexCompColor);
    SharedLightData& point = PointLight(Vector3f(0, 0, 0), 1.5f, ColorRGBAf(1, 1, 1, 1));
    ActiveLight active = Active(point);
    active.screenRect = Rectf(0.3f, 0.3f, 0.4f, 0.4f);
    RenderLightGeom(context, active, Vector3f(0, 0, 0), point.m_LocalToWorld, false, &colourOnly);
    GetRenderManager().SetCurrentCamera(nullptr);
    m_Device->EndFrame();
    const golden::Image image = Capture();
    auto at = [&image](int x, int y) {
        const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ((std::vector<int>{255, 0, 255}), at(64, 64)) << "the sphere's centre";
    EXPECT_EQ((std::vector<int>{0, 0, 0}), at(4, 4)) << "outside its reach";
}

namespace
{
// The harmonics' red constant term as the object passes left it for the last object drawn.
float gRedAmbient = -1.0f;
void ReadAmbient(int)
{
    int red = -1;
    for (int i = 0; i < kShaderVecCount; ++i)
        if (const char* name = GetBuiltinVectorParamName(i); name != nullptr && std::strcmp(name, "derud_SHAr") == 0)
            red = i;
    gRedAmbient = red >= 0 ? GetGfxDevice().GetBuiltinParamValues().GetVectorParam(red).w : -1.0f;
}

void ReadAmbientAndGBuffer(int event)
{
    ReadAmbient(event);
    ReadGBuffer(event);
}

// The scene's render and lightmap settings for one test: a flat ambient and one baked probe (no
// cells), which only a renderer given that probe takes.
struct AmbientAndOneProbe
{
    AmbientAndOneProbe() : render(*CreateObjectFromCode<RenderSettings>()), lightmaps(*CreateObjectFromCode<LightmapSettings>())
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, &render);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, &lightmaps);
        render.SetAmbientMode(RenderSettings::kAmbientFlat);
        render.SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1));
        LightProbes& probes = *CreateObjectFromCode<LightProbes>();
        probes.m_Data.m_Positions.push_back(Vector3f(0, 0, 0));
        BakedProbe probe;
        probe.sh.SetZero();
        probe.sh.sh[0] = 0.7f;
        probes.m_BakedCoefficients.push_back(probe);
        lightmaps.m_LightProbes = PPtr<LightProbes>(&probes);
        lightmaps.GetNonInterpolatedLightProbe(0, probeLight);
    }
    ~AmbientAndOneProbe()
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    }
    const SphericalHarmonicsL2& Ambient() const { return render.GetFinalAmbientProbe(); }

    RenderSettings& render;
    LightmapSettings& lightmaps;
    SphericalHarmonicsL2 probeLight;
};
}

TEST_F(DeferredLoopTest, EachObjectDrawsWithItsProbeOrTheAmbientAndAProbeLitObjectCountsAsBaked)
{
    AmbientAndOneProbe lighting;
    const SphericalHarmonicsL2& ambient = lighting.Ambient();
    ASSERT_GT(ambient.sh[0], 0.0f) << "the flat ambient reaches the probe";
    ASSERT_NE(ambient.sh[0] - ambient.sh[6], lighting.probeLight.sh[0] - lighting.probeLight.sh[6]);

    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    TestMeshRenderer& cube = AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    cube.SetLightProbeIndex(0);
    gProbeEvent = kCameraEventAfterGBuffer;
    gProbe = &ReadAmbientAndGBuffer;
    // Shadow distance 0: the object lies beyond it (bit 5).
    const struct
    {
        int usage;
        const SphericalHarmonicsL2& light;
        int stencil;
    } cases[] = {{0, ambient, 0xE0}, {2, lighting.probeLight, 0xA0}, {1, ambient, 0xE0}};
    for (const auto& c : cases)
    {
        cube.SetLightProbeUsage(c.usage);
        gRedAmbient = -1.0f;
        gGBuffer = GBufferProbe();
        RenderWithLights(camera, {});
        ASSERT_FALSE(gGBuffer.stencil.empty()) << c.usage;
        EXPECT_FLOAT_EQ(c.light.sh[0] - c.light.sh[6], gRedAmbient) << "usage " << c.usage;
        EXPECT_EQ(c.stencil, gGBuffer.stencil[(size_t)64 * gGBuffer.width + 64]) << "usage " << c.usage;
    }
}

// Both paths hand their passes the scene's flat ambient colour (colour x intensity).
TEST_F(DeferredLoopTest, BothPathsGiveTheirPassesTheFlatAmbientColour)
{
    AmbientAndOneProbe lighting;
    lighting.render.SetAmbientIntensity(1.5f);
    DuvoraDod::FastPropertyName ambient;
    ambient.Init("derud_Ambient");
    for (int path : {kRenderPathDeferred, kRenderPathPrePass})
    {
        Camera& camera = MakeDeferredCamera(path, false);
        AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
        g_SharedPassContext->properties.SetVector(ambient, Vector4f(-1, -1, -1, -1), false);
        RenderWithLights(camera, {});
        ASSERT_EQ(path, m_LastPath);
        const int offset = g_SharedPassContext->properties.FindPropertyOffset(ambient, ShaderPropertySheet::kVector);
        ASSERT_GE(offset, 0) << path;
        EXPECT_EQ(Vector4f(0.75f, 0.375f, 0.1875f, 1.5f), g_SharedPassContext->properties.GetVector(offset)) << "path " << path;
    }
}

// The shaders read the deferred loop's ambient from the device's built-in values.
TEST_F(DeferredLoopTest, TheDeferredAmbientReachesTheDevicesBuiltInValues)
{
    AmbientAndOneProbe lighting;
    lighting.render.SetAmbientIntensity(1.5f);
    const int slot = (int)((uint32_t)Name("derud_Ambient").index & kShaderPropBuiltinIndexMask);
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    m_Device->GetBuiltinParamValues().SetVectorParam(slot, Vector4f(-1, -1, -1, -1));
    RenderWithLights(camera, {});
    ASSERT_EQ(kRenderPathDeferred, m_LastPath);
    EXPECT_EQ(Vector4f(0.75f, 0.375f, 0.1875f, 1.5f), m_Device->GetBuiltinParamValues().GetVectorParam(slot));
}

TEST_F(DeferredLoopTest, ThePrePassAmbientReachesTheDevicesBuiltInValues)
{
    AmbientAndOneProbe lighting;
    lighting.render.SetAmbientIntensity(1.5f);
    const int slot = (int)((uint32_t)Name("derud_Ambient").index & kShaderPropBuiltinIndexMask);
    Camera& camera = MakeDeferredCamera(kRenderPathPrePass, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    m_Device->GetBuiltinParamValues().SetVectorParam(slot, Vector4f(-1, -1, -1, -1));
    RenderWithLights(camera, {});
    ASSERT_EQ(kRenderPathPrePass, m_LastPath);
    EXPECT_EQ(Vector4f(0.75f, 0.375f, 0.1875f, 1.5f), m_Device->GetBuiltinParamValues().GetVectorParam(slot));
}

// The pre-pass's final pass draws each object with the harmonics the base pass's stencil choice
// counted it by.
TEST_F(DeferredLoopTest, ThePrePassFinalPassDrawsEachObjectWithItsProbeOrTheAmbient)
{
    AmbientAndOneProbe lighting;
    Camera& camera = MakeDeferredCamera(kRenderPathPrePass, false);
    TestMeshRenderer& cube = AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(0, 0, 0));
    cube.SetLightProbeIndex(0);
    gProbeEvent = kCameraEventAfterFinalPass;
    gProbe = &ReadAmbient;
    const struct
    {
        int usage;
        const SphericalHarmonicsL2& light;
    } cases[] = {{0, lighting.Ambient()}, {2, lighting.probeLight}, {1, lighting.Ambient()}};
    for (const auto& c : cases)
    {
        cube.SetLightProbeUsage(c.usage);
        gRedAmbient = -1.0f;
        RenderWithLights(camera, {});
        ASSERT_EQ(kRenderPathPrePass, m_LastPath);
        EXPECT_FLOAT_EQ(c.light.sh[0] - c.light.sh[6], gRedAmbient) << "usage " << c.usage;
    }
}

TEST_F(DeferredLoopTest, TheStencilIsClearedAfterTheLightingPassOnlyWhenTheCameraAsks)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
    // Forward only, away from the centre: the forward pass runs only when it has objects to draw.
    AddCube("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1), Vector3f(2.6f, 1.6f, 0));
    const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    // The forward objects' event comes after the loop: the stencil as the forward pass finds it.
    gProbeEvent = kCameraEventBeforeForwardOpaque;
    gProbe = &ReadGBuffer;
    camera.SetClearStencilAfterLightingPass(false);
    RenderWithLights(camera, {Active(sun)});
    ASSERT_FALSE(gGBuffer.stencil.empty());
    const size_t centre = (size_t)64 * gGBuffer.width + 64;
    EXPECT_EQ(0xE0, gGBuffer.stencil[centre]) << "kept";
    gGBuffer = GBufferProbe();
    camera.SetClearStencilAfterLightingPass(true);
    RenderWithLights(camera, {Active(sun)});
    ASSERT_FALSE(gGBuffer.stencil.empty());
    EXPECT_EQ(0, gGBuffer.stencil[centre]) << "cleared";
}

namespace
{
// A VR device that is not drawing in stereo; it notes the colour targets active whenever it is
// asked to mask the lens's invisible area.
class OcclusionMeshDevice : public IVRDevice
{
public:
    bool GetEnabled() const override { return true; }
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }
    void VRFocusLoop() override {}
    void RenderOcclusionMesh() override { activeTargets.push_back(GetGfxDevice().GetActiveRenderTargetCount()); }
    std::vector<int> activeTargets;
};
}

TEST_F(DeferredLoopTest, TheLensMaskIsDrawnIntoTheGBufferBeforeItsObjects)
{
    OcclusionMeshDevice vr;
    SetIVRDevice(&vr);
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
    const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    RenderWithLights(camera, {Active(sun)});
    SetIVRDevice(nullptr);
    ASSERT_EQ(kRenderPathDeferred, m_LastPath);
    // The camera's depth texture (a deferred camera always takes one), then the G-buffer.
    EXPECT_EQ((std::vector<int>{1, 4}), vr.activeTargets);
}

// Each path masks the lens once before its opaque objects: the forward loop for a forward
// camera, the G-buffer or the pre-pass base pass for a deferred one. The forward objects a
// deferred camera hands back are drawn into its image, masked already, and the transparent
// objects draw after the opaque ones: neither masks it again.
TEST_F(DeferredLoopTest, EachPathMasksTheLensOnceBeforeItsOpaqueObjects)
{
    struct Case
    {
        const char* what;
        int path;
        std::vector<int> activeTargets;
    };
    const Case cases[] = {
        {"a forward camera", kRenderPathForward, {1}},
        {"a deferred shading camera (its depth texture, then the G-buffer)", kRenderPathDeferred, {1, 4}},
        {"a light pre-pass camera (its depth texture, then the normals buffer)", kRenderPathPrePass, {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OcclusionMeshDevice vr;
        SetIVRDevice(&vr);
        Camera& camera = MakeDeferredCamera(c.path, false);
        AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
        AddCube("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1), Vector3f(2.6f, 1.6f, 0));
        Derud::Material* transparent = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 0, 1));
        transparent->SetCustomRenderQueue(3000);
        AddCube(transparent, Vector3f(-2.6f, -1.6f, 0));
        const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
        RenderWithLights(camera, {Active(sun)});
        SetIVRDevice(nullptr);
        ASSERT_EQ(c.path, m_LastPath);
        EXPECT_EQ(c.activeTargets, vr.activeTargets);
        TearDown();
        SetUp();
    }
}

namespace
{
// The depth the light passes are given as the before-lighting event finds it, with the camera
// target's own two textures and the copy the depth was resolved into (when there is one).
struct DepthSourceProbe
{
    TextureID published, targetColor, targetDepth, resolved;
} gDepthSource;
void ReadDepthSource(int)
{
    const ShaderPropertySheet& properties = g_SharedPassContext->properties;
    const int offset = properties.FindPropertyOffset(Name("_CameraDepthTexture"), ShaderPropertySheet::kTexture);
    gDepthSource.published = offset < 0 ? TextureID() : properties.GetTexture(offset).texEnv.textureID;
    Camera& camera = *GetRenderManager().GetCurrentCameraPtr();
    gDepthSource.targetColor = camera.GetCurrentTargetTexture()->GetTextureID();
    gDepthSource.targetDepth = camera.GetCurrentTargetTexture()->GetSecondaryTextureID();
    RenderTexture* resolved = camera.GetBuiltinRenderTexture(5);
    gDepthSource.resolved = resolved != nullptr ? resolved->GetTextureID() : TextureID();
}
}

// The lights of both paths read the scene's depth from the copy the device resolved it into, or,
// where there is none (here the pool has no depth textures to give), from the camera target's own
// depth texture: never from its colour.
TEST_F(DeferredLoopTest, TheLightsReadTheTargetsOwnDepthWhereItIsNotResolved)
{
    struct Case
    {
        const char* what;
        int path;
        bool resolved;
    };
    const Case cases[] = {
        {"deferred shading, resolved", kRenderPathDeferred, true},
        {"deferred shading, not resolved", kRenderPathDeferred, false},
        {"light pre-pass, resolved", kRenderPathPrePass, true},
        {"light pre-pass, not resolved", kRenderPathPrePass, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Camera& camera = MakeDeferredCamera(c.path, false);
        RenderTexture* target = CreateObjectFromCode<RenderTexture>();
        target->SetWidth(gles_scene_test::kSize);
        target->SetHeight(gles_scene_test::kSize);
        target->SetDepthFormat(kDepthFormat24);
        camera.SetTargetTexture(target);
        AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
        const SharedLightData& point = PointLight(Vector3f(0.5f, 0.5f, -1.5f), 4.0f, ColorRGBAf(1, 1, 1, 1));
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = c.resolved;
        gDepthSource = DepthSourceProbe();
        gProbeEvent = kCameraEventBeforeLighting;
        gProbe = &ReadDepthSource;
        {
            ScopedLogCapture log;  // the pool's refusals
            RenderWithLights(camera, {Active(point)});
        }
        RenderTexture::SetActive(nullptr);
        camera.SetTargetTexture(nullptr);
        ASSERT_EQ(c.path, m_LastPath);
        ASSERT_TRUE(gDepthSource.targetDepth.IsValid()) << "the lighting ran";
        EXPECT_EQ(c.resolved, gDepthSource.resolved.IsValid());
        EXPECT_EQ(c.resolved ? gDepthSource.resolved : gDepthSource.targetDepth, gDepthSource.published);
        EXPECT_NE(gDepthSource.targetColor, gDepthSource.published);
        TearDown();
        SetUp();
    }
}

TEST_F(DeferredLoopTest, ReflectionsWithoutProbesAddOnlyTheDefaultReflection)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
    const SharedLightData& sun = DirectionalLight(Vector3f(0.3f, -0.4f, 1), ColorRGBAf(1, 1, 1, 1));
    const golden::Image without = RenderWithLights(camera, {Active(sun)});
    EXPECT_EQ(0, std::count(gEvents.begin(), gEvents.end(), (int)kCameraEventBeforeReflections)) << "no settings: no reflections";

    GraphicsSettings* settings = CreateObjectFromCode<GraphicsSettings>();
    settings->m_DeferredReflections.m_Shader = ShaderReference(m_ByName["Hidden/Internal-DeferredReflections"]->GetInstanceID());
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
    gEvents.clear();
    const golden::Image with = RenderWithLights(camera, {Active(sun)});
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
    EXPECT_NE(nullptr, DeferredPrivate::ReflectionsMaterial());
    EXPECT_EQ(1, std::count(gEvents.begin(), gEvents.end(), (int)kCameraEventBeforeReflections));
    EXPECT_EQ(1, std::count(gEvents.begin(), gEvents.end(), (int)kCameraEventAfterReflections));
    EXPECT_TRUE(DeferredPrivate::LastReflectionProbeOrder().empty());
    // The default reflection (a black cube: the probe manager holds no sky) adds nothing to the
    // emission.
    ASSERT_EQ(without.rgba.size(), with.rgba.size());
    int largest = 0;
    for (size_t i = 0; i < with.rgba.size(); ++i)
        largest = std::max(largest, std::abs((int)with.rgba[i] - (int)without.rgba[i]));
    EXPECT_LE(largest, 1);
}

namespace
{
// The reflection values the shaders read (the device's built-in ones) once the probes are drawn.
struct ReflectionValuesProbe
{
    TextureID cube;
    Vector4f probe1Position;
} gReflectionValues;

int BuiltinSlot(const char* name)
{
    return (int)((uint32_t)Name(name).index & kShaderPropBuiltinIndexMask);
}

void ReadReflectionValues(int)
{
    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    gReflectionValues.cube = values.GetTexEnvParam(BuiltinSlot("derud_SpecCube0")).textureID;
    gReflectionValues.probe1Position = values.GetVectorParam(BuiltinSlot("derud_SpecCube1_ProbePosition"));
}
}

// The scene's probes reach the stage, bigger boxes first among equal importance, and their values
// reach the shaders; without probes the sky the probe manager holds is the default reflection.
TEST_F(DeferredLoopTest, ReflectionsDrawTheScenesProbesOverTheSky)
{
    const bool ownManager = GetReflectionProbes() == nullptr;
    if (ownManager)
        ReflectionProbes::InitializeClass();
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
    const SharedLightData& sun = DirectionalLight(Vector3f(0.3f, -0.4f, 1), ColorRGBAf(1, 1, 1, 1));
    GraphicsSettings* settings = CreateObjectFromCode<GraphicsSettings>();
    settings->m_DeferredReflections.m_Shader = ShaderReference(m_ByName["Hidden/Internal-DeferredReflections"]->GetInstanceID());
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
    const auto oneCube = [] {
        Cubemap* cube = CreateObjectFromCode<Cubemap>();
        cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
        cube->Apply(false, false);
        return cube;
    };
    gProbeEvent = kCameraEventAfterReflections;
    gProbe = &ReadReflectionValues;

    Cubemap* sky = oneCube();
    GetReflectionProbes()->SetDefaultTexture(PPtr<Texture>(sky), 1.0f);
    gReflectionValues = ReflectionValuesProbe();
    RenderWithLights(camera, {Active(sun)});
    EXPECT_EQ(sky->GetTextureID(), gReflectionValues.cube) << "the sky is the default reflection";
    EXPECT_TRUE(DeferredPrivate::LastReflectionProbeOrder().empty());

    Cubemap* baked = oneCube();
    const auto addProbe = [](const Vector3f& position, const Vector3f& size, float blend, Cubemap* texture) {
        Derud::GameObject& go = CreateGameObject("Probe", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(go, "ReflectionProbe", nullptr));
        probe.m_BoxSize = size;
        probe.m_BlendDistance = blend;
        probe.SetMode(ReflectionProbe::kModeBaked);
        probe.SetBakedTexture(PPtr<Texture>(texture));
    };
    addProbe(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1), 0.0f, baked);
    addProbe(Vector3f(-0.5f, 0, 0), Vector3f(4, 4, 4), 0.5f, nullptr);
    gReflectionValues = ReflectionValuesProbe();
    RenderWithLights(camera, {Active(sun)});
    const dynamic_array<DeferredReflectionProbe>& order = DeferredPrivate::LastReflectionProbeOrder();
    ASSERT_EQ(2u, order.size());
    EXPECT_FLOAT_EQ(-0.5f, order[0].position.x) << "the bigger box first";
    EXPECT_FLOAT_EQ(0.5f, order[0].blendDistance);
    EXPECT_FLOAT_EQ(0.5f, order[1].position.x);
    // The smaller probe was drawn last: its cube and its blend distance 0 (raised to 0.001).
    EXPECT_EQ(baked->GetTextureID(), gReflectionValues.cube);
    EXPECT_FLOAT_EQ(0.001f, gReflectionValues.probe1Position.w);

    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
    if (ownManager)
        ReflectionProbes::CleanupClass();
    else
        GetReflectionProbes()->SetDefaultTexture(PPtr<Texture>(), 1.0f);
}

namespace
{
// Every surface made fully specular after the G-buffer pass (so a probe's colour reaches the
// reflections buffer), and the reflections buffer read back once the probes are drawn.
std::vector<uint8_t> gReflections;
int gReflectionsWidth = 0;
void MirrorAndReadReflections(Camera& camera, CameraEvent event, ShaderPassContext&)
{
    if (event == kCameraEventAfterGBuffer)
    {
        if (RenderTexture* specular = camera.GetBuiltinRenderTexture(11))
        {
            RenderTexture::SetActive(specular);
            GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
            // The loop takes its depth texture from the target active after this event.
            RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, kCubeFaceUnknown, 0);
        }
    }
    else if (event == kCameraEventAfterReflections)
    {
        if (RenderTexture* reflections = camera.GetBuiltinRenderTexture(14))
        {
            RenderTexture::SetActive(reflections);
            gReflections = ReadTarget(*reflections);
            gReflectionsWidth = reflections->GetDataWidth();
        }
    }
}
}

// A small probe that fits between the near and far planes is stencil-marked with its own box,
// even when the probe drawn before it was a full-screen quad: its colour shows on the surface
// inside its box, the bigger probe's elsewhere.
TEST_F(DeferredLoopTest, AMarkedProbeAfterAFullScreenProbeReflectsOnTheSurfacesInsideItsBox)
{
    const bool ownManager = GetReflectionProbes() == nullptr;
    if (ownManager)
        ReflectionProbes::InitializeClass();
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    const Vector3f inside(1.6f, 0, 0), outside(-1.8f, 0, 0);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), inside);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), outside);
    const SharedLightData& sun = DirectionalLight(Vector3f(0.3f, -0.4f, 1), ColorRGBAf(1, 1, 1, 1));
    GraphicsSettings* settings = CreateObjectFromCode<GraphicsSettings>();
    settings->m_DeferredReflections.m_Shader = ShaderReference(m_ByName["Hidden/Internal-DeferredReflections"]->GetInstanceID());
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
    const auto oneColourCube = [](const ColorRGBA32& color) {
        constexpr int kFace = 4;
        Cubemap* cube = CreateObjectFromCode<Cubemap>();
        cube->InitTexture(kFace, kFace, kTexFormatRGBA32, 0, 6, -1, 0);
        std::vector<ColorRGBA32> pixels((size_t)kFace * kFace, color);
        for (int face = 0; face < 6; ++face)
        {
            ImageReference level;
            cube->GetWriteImageReference(&level, face, 0);
            level.BlitImage(ImageReference(kFace, kFace, kFace * 4, kTexFormatRGBA32, pixels.data()), ImageReference::kBlitCopy);
        }
        cube->Apply(false, false);
        return cube;
    };
    const auto addProbe = [](const Vector3f& position, const Vector3f& size, Cubemap* texture) {
        Derud::GameObject& go = CreateGameObject("Probe", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(go, "ReflectionProbe", nullptr));
        probe.m_BoxSize = size;
        probe.m_BlendDistance = 0.0f;
        probe.SetMode(ReflectionProbe::kModeBaked);
        probe.SetBakedTexture(PPtr<Texture>(texture));
    };
    // The big probe holds the camera and reaches past the far plane: one full-screen quad.
    addProbe(Vector3f(0, 0, 0), Vector3f(200, 200, 200), oneColourCube(ColorRGBA32(255, 0, 0, 255)));
    addProbe(inside, Vector3f(3, 3, 3), oneColourCube(ColorRGBA32(0, 255, 0, 255)));
    CameraCommandBufferHooks hooks;
    hooks.execute = &MirrorAndReadReflections;
    SetCameraCommandBufferHooks(&hooks);
    gReflections.clear();
    RenderWithLights(camera, {Active(sun)});
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
    ASSERT_EQ(2u, DeferredPrivate::LastReflectionProbeOrder().size());
    ASSERT_FALSE(gReflections.empty());
    const auto pixel = [&](const Vector3f& world) {
        const Vector3f v = camera.WorldToViewportPoint(world);
        const int height = (int)(gReflections.size() / 4 / gReflectionsWidth);
        const int x = (int)(v.x * gReflectionsWidth), y = (int)(v.y * height);
        return &gReflections[((size_t)y * gReflectionsWidth + x) * 4];
    };
    // The near face centres of the two cubes.
    const uint8_t* in = pixel(inside - Vector3f(0, 0, 0.6f));
    const uint8_t* out = pixel(outside - Vector3f(0, 0, 0.6f));
    EXPECT_GT(in[1], 200) << "the small probe's colour inside its box";
    EXPECT_LT(in[0], 50);
    EXPECT_GT(out[0], 200) << "the big probe's colour outside it";
    EXPECT_LT(out[1], 50);

    if (ownManager)
        ReflectionProbes::CleanupClass();
}

TEST_F(DeferredLoopTest, AGBufferThePoolCannotGiveDrawsTheCameraForwardAndSaysSoOnce)
{
    // An HDR camera: its own target (half floats) is made, the 8-bit G-buffer is not.
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, true);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
    const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = false;
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB2101010] = false;
    ScopedLogCapture log;
    RenderWithLights(camera, {Active(sun)});
    const golden::Image image = RenderWithLights(camera, {Active(sun)});
    EXPECT_EQ(1, log.Count("could not be taken from the render texture pool: the camera is drawn forward"));
    camera.SetRenderingPath(kRenderPathForward);
    const golden::Image forward = RenderWithLights(camera, {Active(sun)});
    ASSERT_EQ(forward.rgba.size(), image.rgba.size());
    int largest = 0;
    for (size_t i = 0; i < image.rgba.size(); ++i)
        largest = std::max(largest, std::abs((int)forward.rgba[i] - (int)image.rgba[i]));
    EXPECT_LE(largest, 2) << "the frame is the one the forward path draws";
    const uint8_t* centre = &image.rgba[((size_t)64 * image.width + 64) * 4];
    const uint8_t* corner = &image.rgba[((size_t)2 * image.width + 2) * 4];
    EXPECT_NE(corner[2], centre[2]) << "the cube is drawn over the clear colour";
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount()) << "nothing the loop took is kept";
}

TEST_F(DeferredLoopTest, ANormalsBufferThePoolCannotGiveDrawsThePrePassCameraForwardAndSaysSoOnce)
{
    // An HDR camera: its own target (half floats) is made, the 8-bit normals buffer is not.
    Camera& camera = MakeDeferredCamera(kRenderPathPrePass, true);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
    const SharedLightData& sun = DirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = false;
    ScopedLogCapture log;
    RenderWithLights(camera, {Active(sun)});
    const golden::Image image = RenderWithLights(camera, {Active(sun)});
    EXPECT_EQ(1, log.Count("The light pre-pass normals buffer could not be taken from the render texture pool: the camera is drawn forward"));
    camera.SetRenderingPath(kRenderPathForward);
    const golden::Image forward = RenderWithLights(camera, {Active(sun)});
    ASSERT_EQ(forward.rgba.size(), image.rgba.size());
    int largest = 0;
    for (size_t i = 0; i < image.rgba.size(); ++i)
        largest = std::max(largest, std::abs((int)forward.rgba[i] - (int)image.rgba[i]));
    EXPECT_LE(largest, 2) << "the frame is the one the forward path draws";
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount()) << "nothing the loop took is kept";
}

// The normals buffer is taken; from the lighting event on the pool has no 8-bit targets.
void TakeAwayEightBitTargets(int)
{
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = false;
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB2101010] = false;
}

TEST_F(DeferredLoopTest, ALightBufferThePoolCannotGiveDrawsThePrePassCameraForwardAndSaysSoOnce)
{
    Camera& camera = MakeDeferredCamera(kRenderPathPrePass, false);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0, 0, 1), Vector3f(0, 0, 0));
    const SharedLightData& point = PointLight(Vector3f(0, 0, -2), 4.0f, ColorRGBAf(1, 1, 1, 1));
    gProbeEvent = kCameraEventBeforeLighting;
    gProbe = &TakeAwayEightBitTargets;
    ScopedLogCapture log;
    const golden::Image image = RenderWithLights(camera, {Active(point)});
    EXPECT_EQ(1, log.Count("The light pre-pass light buffer could not be taken from the render texture pool: the camera is drawn forward"));
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount()) << "nothing the loop took is kept";
    gProbe = nullptr;
    GetGraphicsCaps() = m_SavedCaps;
    GetGraphicsCaps().hasRenderingPath3 = true;
    GetGraphicsCaps().hasRenderingPath2 = true;
    camera.SetRenderingPath(kRenderPathForward);
    const golden::Image forward = RenderWithLights(camera, {Active(point)});
    ASSERT_EQ(forward.rgba.size(), image.rgba.size());
    int largest = 0;
    for (size_t i = 0; i < image.rgba.size(); ++i)
        largest = std::max(largest, std::abs((int)forward.rgba[i] - (int)image.rgba[i]));
    EXPECT_LE(largest, 2) << "the frame is the one the forward path draws";
}

namespace
{
// The camera's depth-and-normals texture as the after-opaque filters see it.
std::vector<uint8_t> gDepthNormals;
int gDepthNormalsWidth = 0;
void ReadDepthNormals(int)
{
    RenderTexture* texture = GetRenderManager().GetCurrentCameraPtr()->GetBuiltinRenderTexture(4);
    if (texture == nullptr)
        return;
    RenderTexture* target = GetRenderManager().GetCurrentCameraPtr()->GetCurrentTargetTexture();
    RenderTexture::SetActive(texture);
    gDepthNormals = ReadTarget(*texture);
    gDepthNormalsWidth = texture->GetDataWidth();
    RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
}

// Whether fog was on when the forward objects of the frame began to draw.
int gFogAtForwardOpaque = -1;
void ReadFog(int)
{
    gFogAtForwardOpaque = GetRenderSettingsPtr()->GetUseFog() ? 1 : 0;
}
}

// An object the deferred path cannot draw is drawn forward; its normals still reach the
// camera's depth-and-normals texture, where the deferred objects' come from the G-buffer.
TEST_F(DeferredLoopTest, AForwardObjectOfTheDeferredPathIsInTheDepthNormalsTexture)
{
    Camera& camera = MakeDeferredCamera(kRenderPathDeferred, false);
    camera.SetDepthTextureMode(2);
    AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 0.3f, 0.3f, 1), Vector3f(-1.4f, 0, 0));
    AddCube("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1), Vector3f(1.4f, 0, 0));
    gProbeEvent = kCameraEventBeforeImageEffectsOpaque;
    gProbe = &ReadDepthNormals;
    gDepthNormals.clear();
    const golden::Image image = RenderWithLights(camera, {});
    ASSERT_EQ(kRenderPathDeferred, m_LastPath);
    ASSERT_EQ((size_t)image.width * image.height * 4, gDepthNormals.size()) << "the texture is the camera's size";
    // The forward cube's pixels (its unlit blue) against a corner of the background.
    const uint8_t* background = &gDepthNormals[0];
    int forwardPixels = 0, encoded = 0;
    for (int i = 0; i < image.width * image.height; ++i)
    {
        const uint8_t* p = &image.rgba[(size_t)i * 4];
        if (!(std::abs(p[0] - 51) <= 3 && std::abs(p[1] - 102) <= 3 && p[2] >= 250))
            continue;
        ++forwardPixels;
        if (std::memcmp(&gDepthNormals[(size_t)i * 4], background, 4) != 0)
            ++encoded;
    }
    ASSERT_GT(forwardPixels, 200) << "the forward cube is on screen";
    EXPECT_GT(encoded, forwardPixels * 9 / 10) << "its depth and normals are in the texture";
}

// Deferred shading's lit image carries its own fog: the forward objects drawn into it draw
// with fog off, which comes back on after them; the light pre-pass keeps it on.
TEST_F(DeferredLoopTest, TheForwardObjectsOfDeferredShadingDrawWithoutFog)
{
    RenderSettings& settings = *CreateObjectFromCode<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, &settings);
    settings.SetUseFog(true);
    gProbeEvent = kCameraEventBeforeForwardOpaque;
    gProbe = &ReadFog;
    const struct
    {
        int path;
        int fogWhileDrawing;
    } cases[] = {{kRenderPathDeferred, 0}, {kRenderPathPrePass, 1}};
    for (const auto& c : cases)
    {
        Camera& camera = MakeDeferredCamera(c.path, false);
        AddCube("Legacy Shaders/Diffuse", ColorRGBAf(1, 1, 1, 1), Vector3f(-1.4f, 0, 0));
        AddCube("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1), Vector3f(1.4f, 0, 0));
        gFogAtForwardOpaque = -1;
        RenderWithLights(camera, {});
        ASSERT_EQ(c.path, m_LastPath);
        EXPECT_EQ(c.fogWhileDrawing, gFogAtForwardOpaque) << "path " << c.path;
        EXPECT_TRUE(settings.GetUseFog()) << "path " << c.path;
    }
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
}
