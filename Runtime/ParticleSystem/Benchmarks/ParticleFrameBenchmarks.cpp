// A particle frame on llvmpipe (EGL surfaceless, 1280 x 720), beside its anchor in the same run:
//   10 systems x 10,000 billboard particles: their update on 4 job workers, the culling
//   callback's geometry jobs into the dynamic vertex buffer and the camera's draws
//     vs a bare GL loop uploading the same vertex bytes (what the geometry jobs wrote for the
//     camera) each frame and drawing them with the same program and shared quad indices
//                                                                              (within 1.5x)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSystems = 10;
constexpr int kParticles = 10000;

// The device, the object model, the content's shaders, a clock, four job workers, a camera and
// ten systems of 10,000 long-lived particles each in a row across the screen.
struct Scene : GLESBenchmarkScene
{
    // camera and material stay null and systems stays empty unless ready is still true at the end,
    // so both benchmarks test it before they call Frame.
    Scene() : GLESBenchmarkScene(kWidth, kHeight)
    {
        if (!ready)
            return;
        time = CreateObjectFromCode<TimeManager>();
        time->SetCaptureFramerate(60);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        CreateJobQueue("Derud Job System", "Worker Thread", 4);
        // Populate looks this shader up with operator[] and dereferences the result, so a missing
        // name has to end the setup here.
        ready = byName.count("Particles/Alpha Blended") != 0;
        if (ready)
            Populate();
    }

    // This body runs before the base class's destructor, so what the base set up can still be
    // used. The constructor may have returned before the queue was made, hence the JobQueueCreated
    // test.
    ~Scene()
    {
        if (JobQueueCreated())
            DestroyJobQueue();
        RemoveAllRenderers();
        if (model)
            SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    }

    void Populate()
    {
        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        // Twelve units before the emitters, which stand at z = 0. The anchor's toEye matrix
        // repeats this distance, so change both together.
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -12));
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        material = Derud::Material::CreateMaterial(*byName["Particles/Alpha Blended"], 0);
        for (int i = 0; i < kSystems; ++i)
        {
            Derud::GameObject& emitter = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
            // x runs from -9 for i = 0 to -9 + 2 x 9 = 9 for the last system, which centers the
            // row on the camera's axis.
            emitter.QueryComponent<Transform>()->SetPosition(Vector3f(-9.0f + 2.0f * (float)i, 0, 0));
            ParticleSystemRenderer& renderer = *emitter.QueryComponent<ParticleSystemRenderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(material, 0);
            ParticleSystem& system = *emitter.QueryComponent<ParticleSystem>();
            system.GetReadOnlyState().randomSeed = 100u + (uint32_t)i;
            system.GetReadOnlyState().lengthInSec = 1000.0f;
            // The rate adds no particles: the single Emit below supplies them, and the very long
            // lifetime keeps their number steady from frame to frame.
            system.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
            InitialModule& initial = system.GetInitialModule();
            initial.maxNumParticles = kParticles;
            initial.startLifetime.SetScalar(100000.0f);
            initial.startSize.SetScalar(0.05f);
            initial.startSpeed.SetScalar(0.001f);
            system.Play();
            system.Emit(kParticles);
            systems.push_back(&system);
        }
        // Spread each column up the screen, so the frame covers what a fountain would.
        for (ParticleSystem* system : systems)
        {
            ParticleSystemParticles& p = system->GetParticles();
            // Height grows with q from -4 to 0.0008 x 9999 - 4 = 3.9992, while x repeats after 101
            // particles and stays within 0.05. For q = 5000, 5000 % 101 = 51, which gives (0.0255,
            // 0).
            for (size_t q = 0; q < p.array_size(); ++q)
                p.position[q] = Vector3f(0.0005f * (float)(q % 101), 0.0008f * (float)q - 4.0f, 0);
        }
    }

    // One frame as the player runs it: the particle slots around the camera's render.
    void Frame()
    {
        time->Update();
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        device->BeginFrame();
        GetRenderManager().RenderCameras(0);
        device->EndFrame();
        device->FinishRendering();
        device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }

    TimeManager* time = nullptr;
    Camera* camera = nullptr;
    Derud::Material* material = nullptr;
    // Borrowed pointers in emitter order, left to right; the anchor indexes them up to kSystems.
    std::vector<ParticleSystem*> systems;
};

// The scene is built outside the timed loop, so only whole frames are measured. The count check
// afterwards matters because a system that was skipped or cut short would make the frame look
// cheaper than it is.
void BM_ParticleFrame10Systems10000Billboards(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    for (auto _ : state)
        s.Frame();
    // Every system was drawn with all its particles.
    for (ParticleSystem* system : s.systems)
        if (system->GetGameObject().QueryComponent<ParticleSystemRenderer>()->GetGeometry().particleCount != (uint32_t)kParticles)
            return state.SkipWithError("a system's particles were not drawn");
    state.SetItemsProcessed(state.iterations() * kSystems * kParticles);
}
// Real time is used because the work is spread over job workers, and the default CPU time counts
// the main thread only.
BENCHMARK(BM_ParticleFrame10Systems10000Billboards)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_BareGLUploadAndDrawOfTheSameVertices(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    s.Frame();
    // The vertex bytes the geometry jobs write for this camera, made once by the same writer.
    std::vector<ParticleSystemVertex> vertices((size_t)kSystems * kParticles * 4);
    for (int i = 0; i < kSystems; ++i)
    {
        ParticleSystem& system = *s.systems[(size_t)i];
        ParticleSystemRendererData data = system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->GetData();
        ParticleSystemTempData temp;
        // The order of the three calls is fixed, since temp and data carry the results along:
        // setup of the system for this camera, then setup of its particles, then the writing of
        // the vertices.
        PrepareForRender(system, data, *s.camera, temp);
        ParticleSystemParticlesTempData particleTemp(system.GetParticleCount(), false);
        PrepareForRenderThreaded(system.GetNonIncrementalModules(), particleTemp, system.GetParticles(), temp, data);
        // Each system has its own slice of 10,000 x 4 vertices, so system 3 starts at vertex
        // 120,000 and the slices lie in the order the draw loop walks them.
        DrawParticles(temp, data, system.GetParticles(), particleTemp, vertices.data() + (size_t)i * kParticles * 4);
    }
    // Six indices make the two triangles of a quad. Sixteen-bit indices reach 65,536 vertices at
    // most, or 16,384 quads, so one list for the largest batch is reused and each draw moves the
    // vertex base instead.
    std::vector<uint16_t> indices(6 * ParticleSystemRenderer::kMaxBillboardsPerDraw);
    WriteQuadIndices(indices.data(), indices.size());
    Matrix4x4f projection, mirror, toEye, view;
    projection.SetPerspective(60.0f, (float)kWidth / (float)kHeight, 0.3f, 1000.0f);
    // GL looks down negative z while this camera looks along positive z, so z is flipped after the
    // move: an emitter at z = 0 goes to 12 and then to -12.
    mirror.SetScale(Vector3f(1, 1, -1));
    toEye.SetTranslate(Vector3f(0, 0, 12));
    view = mirror * toEye;
    const Matrix4x4f viewProjection = projection * view;
    BareParticleDraw draw(*s.device, indices, viewProjection, kWidth, kHeight);
    ApiGLES& gl = draw.gl;
    const GLsizei stride = (GLsizei)sizeof(ParticleSystemVertex);
    for (auto _ : state)
    {
        gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(ParticleSystemVertex)), vertices.data(), GL_STREAM_DRAW);
        const size_t total = (size_t)kSystems * kParticles;
        for (size_t drawn = 0; drawn < total;)
        {
            // A batch ends at the draw limit, the end of the data or the end of the current
            // system, whichever comes first, so no draw mixes two systems. With 25,000 drawn,
            // 25,000 % 10,000 = 5,000 leaves at most 5,000. The last term is at least 1, so the
            // loop always advances.
            const size_t n = std::min<size_t>(ParticleSystemRenderer::kMaxBillboardsPerDraw, std::min<size_t>(total - drawn, kParticles - drawn % kParticles));
            const size_t base = drawn * 4 * sizeof(ParticleSystemVertex);
            draw.PointAttributes(stride, base);
            gl.glDrawElements(GL_TRIANGLES, (GLsizei)(6 * n), GL_UNSIGNED_SHORT, nullptr);
            drawn += n;
        }
        // glFinish returns only when the drawing is complete, so the time covers rasterizing and
        // not just the queuing of commands.
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSystems * kParticles);
}
BENCHMARK(BM_Anchor_BareGLUploadAndDrawOfTheSameVertices)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
