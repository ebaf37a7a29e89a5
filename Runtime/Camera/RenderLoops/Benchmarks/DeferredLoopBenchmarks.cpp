// The deferred loop's lighting stage on llvmpipe (EGL surfaceless), beside its anchor in the same
// run:
//   the lighting stage of a 1280 x 720 deferred frame (a lit wall, 32 point lights drawn as
//   stencil-marked volumes), timed from the before-lighting to the after-lighting event
//     vs the same frame without lights, where at the before-lighting event the 32 lights are
//     drawn as 32 full-screen quads of the same light shader straight through the device
//                                                                              (no slower)

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/ActiveLights.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
// Two benchmarks build the same Scene and share one hook, TimeLighting, which is called back while
// the camera renders and leaves its measured seconds in gTiming. Scene's constructor resets
// gTiming and installs the hook, so a Scene must exist before gTiming is changed or a frame is
// drawn. Scene::Render culls, then either appends the 32 lights by hand or leaves them out, in
// which case the anchor flag makes the hook draw them as quads. Both benchmarks draw one frame
// first and skip the run if a sampled wall pixel is too dark.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kLights = 32;

DuvoraDod::FastPropertyName Name(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

// The stage's timing: the events finish the device's work at both ends.
struct Timing
{
    // Set after the Scene is built, because its constructor replaces the whole record and so
    // clears this flag.
    bool anchor = false;
    std::chrono::steady_clock::time_point start;
    // A running sum in seconds; the benchmarks zero it before each timed frame.
    double seconds = 0.0;
    // Borrowed from the live Scene's own vector, so it must not be followed once that Scene is
    // gone.
    const std::vector<SharedLightData*>* lights = nullptr;
};
Timing gTiming;

// The anchor's lights: each a full-screen quad of the deferred light shader, no stencil, no volume.
void DrawLightsAsQuads(Camera& camera, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    Derud::Material& material = *DeferredPrivate::LightMaterial();
    RenderTexture* lightTarget = camera.GetBuiltinRenderTexture(13);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // Without a light target or a camera target nothing is drawn; the benchmark's check of the
    // wall pixel runs before any timing.
    if (lightTarget == nullptr || target == nullptr)
        return;
    RenderSurfaceHandle color = lightTarget->GetColorSurfaceHandle();
    // The light target takes the colour while the camera target lends its depth surface, so both
    // must exist at this point.
    RenderTexture::SetActive(1, &color, target->GetDepthSurfaceHandle(), &lightTarget, 0, kCubeFaceUnknown, 0);
    // Function-local statics, so the names are looked up on the first call and not again for each
    // light or frame.
    static const DuvoraDod::FastPropertyName kLightMatrix = Name("_LightMatrix0"), kLightAsQuad = Name("_LightAsQuad"),
                                             kLightPos = Name("_LightPos"), kLightDir = Name("_LightDir"),
                                             kLightColor = Name("_LightColor"), kLightTexture = Name("_LightTexture0"),
                                             kLightTextureB0 = Name("_LightTextureB0"), kSrc = Name("_SrcBlend"),
                                             kDst = Name("_DstBlend");
    material.SetTexture(kLightTexture, builtintex::GetWhiteTexture());
    material.SetTexture(kLightTextureB0, builtintex::GetAttenuationTexture());
    // With these two factors the blend gives source times destination: lights accumulate by
    // scaling what the target already holds, and a zero there stays zero.
    material.SetFloat(kSrc, 2.0f);  // destination colour
    material.SetFloat(kDst, 0.0f);  // zero
    const float far = camera.GetProjectionFar();
    const float xy[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Vector3f rays[4];
    // The viewport corners pushed out to the far plane in camera space. They travel as the quad's
    // normals, so interpolation gives each pixel its own ray; the corner order must match the
    // vertices below.
    for (int i = 0; i < 4; ++i)
        rays[i] = camera.ViewportToCameraPoint(Vector3f(xy[i][0], xy[i][1], far));
    deferred_detail::SetNoShadowsKeywords(context);
    GfxStencilState noStencil;
    noStencil.stencilEnable = 0;
    GfxDepthState depth;
    depth.depthWrite = 0;
    // No depth test and no depth write, so each quad shades all 1280 x 720 pixels, however small
    // the light's reach.
    depth.depthFunc = kFuncAlways;
    for (const SharedLightData* record : *gTiming.lights)
    {
        const SharedLightData& light = *record;
        deferred_detail::SetupLightShaderKeyword(light, context);
        // The per-light values go into the context's properties before SetPassSlow is given that
        // context, so the pass is set with this light's data and not the previous one's.
        context.properties.SetMatrix(kLightMatrix, light.m_WorldToLocal);
        context.properties.SetFloat(kLightAsQuad, 1.0f, false);
        // The fourth component is one over the squared range: for the scene's range of 2.5 it is 1
        // / 6.25 = 0.16.
        context.properties.SetVector(kLightPos, Vector4f(light.GetWorldPosition(), 1.0f / (light.m_Range * light.m_Range)), false);
        context.properties.SetVector(kLightDir, Vector4f(light.GetForwardAxis(), 0.0f), false);
        const ColorRGBAf c = light.m_Color * light.m_Intensity;
        context.properties.SetVector(kLightColor, Vector4f(c.r, c.g, c.b, c.a), false);
        const ChannelAssigns* channels = material.SetPassSlow(0, context, 0, true);
        // Stencil and depth are set after the pass so that they replace the states the pass
        // brings; set earlier, the pass could override them.
        device.SetStencilState(device.CreateStencilState(noStencil), 0);
        device.SetDepthState(device.CreateDepthState(depth));
        // Scoped to the loop body: its destructor runs at the end of each light, before the next
        // light's pass is set.
        DeviceViewProjMatricesState saved(device);
        LoadFullScreenOrthoMatrix(0.0f, far, true, device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (int i = 0; i < 4; ++i)
        {
            device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
            device.ImmediateVertex(xy[i][0], xy[i][1], 0.0f);
        }
        device.ImmediateEnd();
    }
}

void TimeLighting(Camera& camera, CameraEvent event, ShaderPassContext& context)
{
    if (event == kCameraEventBeforeLighting)
    {
        // Work queued before lighting is finished first, so that its cost does not fall inside the
        // measured span.
        GetGfxDevice().FinishRendering();
        gTiming.start = std::chrono::steady_clock::now();
        if (gTiming.anchor)
            DrawLightsAsQuads(camera, context);
    }
    if (event == kCameraEventAfterLighting || (gTiming.anchor && event == kCameraEventBeforeLighting))
    {
        // The clock is read after the device has finished, so the span covers the drawing itself
        // and not just its submission.
        GetGfxDevice().FinishRendering();
        gTiming.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - gTiming.start).count();
    }
}

// The caps the device reported before the scene turned the deferred path on.
GraphicsCaps& SavedCaps()
{
    static GraphicsCaps caps;
    return caps;
}

// The device reports no deferred path; the loop itself runs on it.
void EnableDeferredPath()
{
    // The copy must come before the flags below change, since Scene's destructor puts these caps
    // back.
    SavedCaps() = GetGraphicsCaps();
    GetGraphicsCaps().hasRenderingPath3 = true;
    // The parser keeps its own flag beside the device's. The base scene calls this function before
    // it builds the content's shaders, early enough for their deferred passes to be kept.
    DuvoraDod::GetParserDeviceCaps().hasDeferred = true;
}

// The device (with the deferred path on), the object model, the content's shaders, the light
// meshes, a deferred camera and a wall of the diffuse shader before it.
struct Scene : GLESBenchmarkScene
{
    Scene() : GLESBenchmarkScene(kWidth, kHeight, &EnableDeferredPath)
    {
        if (!ready)
            return;
        // The base has set this to true already. It is lowered until the end of the constructor,
        // so an early return leaves a Scene the benchmarks skip.
        ready = false;
        if (byName.count("Legacy Shaders/Diffuse") == 0 || byName.count("Hidden/Internal-DeferredShading") == 0)
            return;
        // DrawLightsAsQuads dereferences this same slot without a check, so it must be filled
        // before the first anchor frame.
        DeferredPrivate::LightMaterial() = Derud::Material::CreateMaterial(*byName["Hidden/Internal-DeferredShading"], 61);
        cube = MakeBuiltinMesh("Cube.fbx");
        SetLightMeshes(MakeBuiltinMesh("icosahedron.fbx"), MakeBuiltinMesh("icosphere.fbx"), MakeBuiltinMesh("pyramid.fbx"), cube);

        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -5));
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        camera->SetRenderingPath(kRenderPathDeferred);
        camera->SetFar(50.0f);

        Derud::Material* material = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(0.9f, 0.9f, 0.9f, 1));
        Matrix4x4f world;
        // For a unit cube this is a slab one unit thick around z = 10, so its near face lies at z
        // = 9.5, one unit behind the lights.
        world.SetTRS(Vector3f(0, 0, 10), Quaternionf::identity, Vector3f(40, 24, 1));
        wall = std::make_unique<scene_test::TestMeshRenderer>(cube, material, world);
        AABB bounds;
        wall->GetWorldAABB(bounds);
        // The renderer scene gets a plain pointer while `wall` keeps ownership, so the renderer
        // must leave the scene before `wall` is reset.
        GetRendererScene().AddRenderer(wall.get(), bounds, 0);

        // An 8 x 4 grid of point lights just before the wall, each reaching a patch of it.
        for (int i = 0; i < kLights; ++i)
        {
            SharedLightData& light = *lights.emplace_back(CreateSharedLightData());
            light.m_Type = kLightPoint;
            // Light 10 has column 10 % 8 = 2 and row 10 / 8 = 1, which puts it at (-5.25, -1.75,
            // 8.5). With range 2.5 and the wall one unit away, it reaches a disc of radius
            // sqrt(6.25 - 1), about 2.3.
            const Vector3f position(-12.25f + 3.5f * (float)(i % 8), -5.25f + 3.5f * (float)(i / 8), 8.5f);
            light.m_Range = 2.5f;
            light.m_Color = ColorRGBAf(0.2f + 0.1f * (float)(i % 8), 0.5f, 1.0f - 0.2f * (float)(i / 8), 1);
            light.m_Intensity = 1.0f;
            // Equal to the plain colour because the intensity is 1. The anchor multiplies colour
            // by intensity itself, so a new intensity must be carried into this value too.
            light.m_FinalColorLinear = light.m_Color;
            light.m_LocalToWorld.SetTranslate(position);
            Matrix4x4f toLight;
            toLight.SetTranslate(-position);
            // The light has no rotation or scale, so moving by the negated position is the exact
            // inverse of m_LocalToWorld; the two must change together.
            light.m_WorldToLocal = toLight;
        }
        gTiming = Timing();
        gTiming.lights = &lights;
        CameraCommandBufferHooks hooks;
        hooks.execute = &TimeLighting;
        SetCameraCommandBufferHooks(&hooks);
        ready = true;
    }

    ~Scene()
    {
        // Drops the scene's own reference to each light; the references taken for a frame belong
        // to that frame's cull results.
        for (SharedLightData* light : lights)
            light->Release();
        // The hook goes away with the lights, since TimeLighting would otherwise reach them
        // through gTiming.
        SetCameraCommandBufferHooks(nullptr);
        RemoveAllRenderers();
        wall.reset();
        // Cleared here because the base destructor, which tears down the object model, runs after
        // this one.
        DeferredPrivate::LightMaterial() = nullptr;
        SetLightMeshes(nullptr, nullptr, nullptr, nullptr);
        GetGraphicsCaps() = SavedCaps();
        // Goes back to default values and not to a saved copy; the base constructor configures the
        // parser again for the next scene.
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
    }

    // One frame; the lights are the frame's own (the loop draws them) or none.
    void Render(bool withLights)
    {
        device->BeginFrame();
        {
            // The inner scope ends the cull results, and with them the lights' extra references,
            // before the frame is ended.
            CullResults results;
            camera->Cull(results);
            if (withLights)
            {
                for (SharedLightData* light : lights)
                {
                    ActiveLight active;
                    light->AddRef();  // released by the cull results
                    active.lightData = light;
                    active.lightType = light->m_Type;
                    // The lights are not registered with the scene, so their visibility is stated
                    // by hand: all are visible and cover the full viewport, and none is culled
                    // away.
                    active.visibleOnScreen = true;
                    active.screenRect = Rectf(0, 0, 1, 1);
                    results.activeLights.lights.push_back(active);
                }
            }
            camera->Render(results, *g_SharedPassContext, kRenderFlagSetRenderTarget);
        }
        device->EndFrame();
        device->FinishRendering();
    }

    // The centre of the light at the grid's (2, 1), as the screen shows it: lit, not the wall's black.
    bool LightReachesTheWall()
    {
        std::vector<uint8_t> pixels((size_t)kWidth * kHeight * 4);
        device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data());
        // Index 10 is column 2, row 1. Adding one unit in z moves from the light at 8.5 to the
        // wall's near face at 9.5, the point closest to the light.
        Vector3f screen = camera->WorldToScreenPoint(lights[10]->GetWorldPosition() + Vector3f(0, 0, 1));
        const int x = (int)screen.x, y = (int)screen.y;
        // A point off the screen would index outside the pixel buffer, so it counts as not lit.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return false;
        // Rows of kWidth pixels with four bytes each; the cast to size_t comes first so that the
        // product is formed in the wider type.
        const uint8_t* p = &pixels[((size_t)y * kWidth + x) * 4];
        // The bytes promote to int, so the sum can run to 765 without wrapping; alpha is left out.
        return p[0] + p[1] + p[2] > 60;
    }

    Mesh* cube = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<scene_test::TestMeshRenderer> wall;
    std::vector<SharedLightData*> lights;
};

void BM_DeferredLightingStage32PointLights1280x720(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    // This untimed frame supplies the pixel to check and also takes first-use costs out of the
    // measured iterations.
    s.Render(true);
    if (!s.LightReachesTheWall())
        return state.SkipWithError("the lights do not reach the wall");
    for (auto _ : state)
    {
        gTiming.seconds = 0.0;
        s.Render(true);
        // Culling, the wall's own drawing and the end of the frame fall outside this figure, as it
        // holds just what the hook measured.
        state.SetIterationTime(gTiming.seconds);
    }
    // Counts lights, not frames, so the reported rate is lights per second and compares directly
    // with the anchor's.
    state.SetItemsProcessed(state.iterations() * kLights);
}
// UseManualTime makes the library take the seconds given to SetIterationTime in place of its own
// clock around the loop body.
BENCHMARK(BM_DeferredLightingStage32PointLights1280x720)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Anchor_32FullScreenLightQuadsThroughTheDevice1280x720(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    // Set before the first Render, so that the checked frame is already lit by the quads.
    gTiming.anchor = true;
    s.Render(false);
    if (!s.LightReachesTheWall())
        return state.SkipWithError("the quads do not light the wall");
    for (auto _ : state)
    {
        gTiming.seconds = 0.0;
        // No lights reach the cull results here; the light on the wall comes from the quads drawn
        // in the hook.
        s.Render(false);
        state.SetIterationTime(gTiming.seconds);
    }
    state.SetItemsProcessed(state.iterations() * kLights);
}
// Registered with the same unit and manual timing as the loop's benchmark, so the two results can
// be read side by side.
BENCHMARK(BM_Anchor_32FullScreenLightQuadsThroughTheDevice1280x720)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace
