// A legacy particle frame on llvmpipe (EGL surfaceless, 1280 x 720), beside its anchor in the
// same run:
//   one ellipsoid emitter held at its 16,250 cap (particles of one second's life, re-emitted as
//   they die): the emission, the animator, the renderer's quads streamed through the dynamic
//   vertex buffer (four 36-byte corners per particle) and the camera's draw
//     vs a bare GL loop uploading the same 144 bytes per particle each frame and drawing them
//     as indexed triangles with the same program                              (within 1.5x)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"

namespace
{
constexpr int kWidth = 1280, kHeight = 720;

// The shared device scene, a 60 Hz clock, a camera and one emitter, animator and renderer
// brought to the cap.
struct Scene
{
    Scene() : gles(kWidth, kHeight)
    {
        if (!gles.ready || gles.byName.count("Particles/Alpha Blended") == 0)
            return;
        Derud::GameObject::InitializeMessageHandlers();
        time = CreateObjectFromCode<TimeManager>();
        time->SetCaptureFramerate(60);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        Populate();
        ready = true;
    }

    ~Scene()
    {
        RendererScene& scene = GetRendererScene();
        while (scene.GetNodeCount() > 0)
            scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
        if (time != nullptr)
            SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    }

    void Populate()
    {
        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -12));
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        material = Derud::Material::CreateMaterial(*gles.byName["Particles/Alpha Blended"], 0);
        Derud::GameObject& system = CreateGameObject("Legacy", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator",
                                                     "ParticleRenderer", nullptr);
        emitter = system.QueryComponent<EllipsoidParticleEmitter>();
        // More births a second than the cap holds for a second's life: the emitter stays full,
        // re-emitting what the animator removes.
        emitter->m_Ellipsoid = Vector3f(16.0f, 8.0f, 1.0f);
        emitter->m_MinSize = emitter->m_MaxSize = 0.05f;
        emitter->m_MinEnergy = emitter->m_MaxEnergy = 1.0f;
        emitter->m_MinEmission = emitter->m_MaxEmission = 20000.0f;
        emitter->m_RndVelocity = Vector3f(0.1f, 0.1f, 0.1f);
        renderer = system.QueryComponent<ParticleRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        for (int i = 0; i < 120 && emitter->GetParticleCount() < kMaxLegacyParticles; ++i)
            Frame();
    }

    // One frame as the player runs it: the legacy slot, the renderers' update, the camera.
    void Frame()
    {
        time->Update();
        ParticleEmitter::UpdateAllParticleSystems();
        Renderer::UpdateAllRenderersInternal(true);
        gles.device->BeginFrame();
        GetRenderManager().RenderCameras(0);
        gles.device->EndFrame();
        gles.device->FinishRendering();
        gles.device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }

    GLESBenchmarkScene gles;
    TimeManager* time = nullptr;
    Camera* camera = nullptr;
    Derud::Material* material = nullptr;
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
    bool ready = false;
};

void BM_LegacyParticleFrameAtTheCap(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    int64_t particles = 0;
    for (auto _ : state)
    {
        s.Frame();
        particles += s.emitter->GetParticleCount();
    }
    if (s.emitter->GetParticleCount() < kMaxLegacyParticles - 400)
        return state.SkipWithError("the emitter fell below its cap");
    state.SetItemsProcessed(particles);
}
BENCHMARK(BM_LegacyParticleFrameAtTheCap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_BareGLUploadAndDrawOfTheSameCorners(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    // The corners the renderer streams for this camera, written once by the same writer.
    const int count = s.emitter->GetParticleCount();
    std::vector<LegacyParticleVertex> vertices((size_t)count * 4);
    LegacyQuadView view;
    Matrix4x4f mirror, toEye;
    mirror.SetScale(Vector3f(1, 1, -1));
    toEye.SetTranslate(Vector3f(0, 0, 12));
    view.view = mirror * toEye;
    BuildLegacyParticleQuads(s.renderer->GetSettings(), s.emitter->GetParticles(), view, vertices.data());
    // Two triangles per quad, as the device's quad emulation draws them.
    std::vector<uint16_t> indices((size_t)count * 6);
    for (int q = 0; q < count; ++q)
    {
        const uint16_t base = (uint16_t)(q * 4);
        const uint16_t quad[6] = {base, (uint16_t)(base + 1), (uint16_t)(base + 2), base, (uint16_t)(base + 2), (uint16_t)(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + (ptrdiff_t)q * 6);
    }
    // The corners are in view space: the projection alone remains.
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, (float)kWidth / (float)kHeight, 0.3f, 1000.0f);
    BareParticleDraw draw(*s.gles.device, indices, projection, kWidth, kHeight);
    ApiGLES& gl = draw.gl;
    draw.PointAttributes((GLsizei)sizeof(LegacyParticleVertex), 0);
    for (auto _ : state)
    {
        gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(LegacyParticleVertex)), vertices.data(), GL_STREAM_DRAW);
        gl.glDrawElements(GL_TRIANGLES, (GLsizei)indices.size(), GL_UNSIGNED_SHORT, nullptr);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Anchor_BareGLUploadAndDrawOfTheSameCorners)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
