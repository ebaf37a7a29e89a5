// Command buffer execution on llvmpipe (EGL surfaceless), beside its anchor in the same run:
//   1,000 draw-mesh commands of one command buffer (one material, a matrix each)
//     vs the same 1,000 draws issued straight to the device: the world matrix, the material's
//     pass and the mesh draw per object                                          (within 1.2x)

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
constexpr int kDraws = 1000;
constexpr int kScreen = 256;

// The device, the object model, "Unlit/Color" and the matrices of a grid of small cubes.
struct Scene : GLESBenchmarkScene
{
    Scene() : GLESBenchmarkScene(kScreen, kScreen)
    {
        if (!ready)
            return;
        ready = false;
        if (byName.count("Unlit/Color") == 0)
            return;
        Shader* unlit = byName["Unlit/Color"];
        material = Derud::Material::CreateMaterial(*unlit, 0);
        cube = scene_test::MakeCube();
        for (int i = 0; i < kDraws; ++i)
        {
            Matrix4x4f world;
            world.SetTRS(Vector3f(-0.9f + 0.06f * (float)(i % 32), -0.9f + 0.06f * (float)(i / 32), 0.5f), Quaternionf::identity,
                         Vector3f(0.04f, 0.04f, 0.04f));
            matrices.push_back(world);
        }
        ready = true;
    }

    void BeginFrame()
    {
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->SetViewMatrix(Matrix4x4f::identity);
        Matrix4x4f ortho;
        ortho.SetOrtho(-1, 1, -1, 1, -1, 1);
        device->SetProjectionMatrix(ortho);
    }
    void EndFrame()
    {
        device->EndFrame();
        device->FinishRendering();
    }

    Derud::Material* material = nullptr;
    Mesh* cube = nullptr;
    std::vector<Matrix4x4f> matrices;
};

void BM_CommandBuffer1000DrawMeshes(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    for (const Matrix4x4f& matrix : s.matrices)
        buffer->AddDrawMesh(s.cube, matrix, s.material, 0, 0, nullptr);
    for (auto _ : state)
    {
        s.BeginFrame();
        buffer->ExecuteCommandBuffer(*g_SharedPassContext);
        s.EndFrame();
    }
    buffer->Release();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_CommandBuffer1000DrawMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: the same draws, each set up and issued straight to the device.
void BM_Anchor1000DrawsStraightToTheDevice(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    for (auto _ : state)
    {
        s.BeginFrame();
        for (const Matrix4x4f& matrix : s.matrices)
        {
            s.device->SetWorldMatrixAndType(matrix, (TransformType)1);
            if (const ChannelAssigns* channels = s.material->SetPassSlow(0, *g_SharedPassContext, 0))
                DrawMeshRaw(*channels, *s.cube, 0, s.cube->GetInstanceID(), nullptr);
        }
        s.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_Anchor1000DrawsStraightToTheDevice)->Unit(benchmark::kMillisecond)->UseRealTime();
}
