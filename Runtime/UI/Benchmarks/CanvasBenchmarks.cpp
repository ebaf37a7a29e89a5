// Overlay canvas frames on llvmpipe (EGL surfaceless), each beside its anchor in the same run:
//   a clean frame of an overlay canvas of 1,000 images in 3 materials (the canvas's update and
//   its overlay draw)
//     vs a hand-written loop of the same draw calls on the same buffers               (<= 1.2x)
//   a fade frame (every colour changes: synchronisation, regeneration on 0 or 8 workers,
//   waiting, drawing)
//     vs a hand-written loop writing the same transformed, coloured vertices and indices into
//     the mapped buffers and drawing them                                   (<= 4x at 0 workers)

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kImages = 1000;

// The device, the object model, the content's "UI/Default" and an overlay canvas of 1,000
// 24 x 24 images on a grid, in three materials over one texture.
struct Scene : GLESBenchmarkScene
{
    Scene() : GLESBenchmarkScene(kWidth, kHeight)
    {
        if (!ready)
            return;
        ready = false;
        Derud::GameObject::InitializeMessageHandlers();
        if (byName.count("UI/Default") == 0)
            return;
        Shader* ui = byName["UI/Default"];
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        texture->UpdateImageData();
        Derud::GameObject& root = CreateGameObject("Canvas", "RectTransform", nullptr);
        std::string addError;
        AddComponent(root, CLASS_Canvas, nullptr, &addError);
        canvas = root.QueryComponent<UI::Canvas>();
        canvas->SetRenderMode(UI::kScreenSpaceOverlay);
        Derud::Material* materials[3];
        for (Derud::Material*& m : materials)
            m = Derud::Material::CreateMaterial(*ui, 61);
        Mesh* quad = CreateObjectFromCode<Mesh>();
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 24, 0), Vector3f(24, 24, 0), Vector3f(24, 0, 0)};
        quad->SetVertices(corners, 4);
        const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                      ColorRGBA32(255, 255, 255, 255)};
        quad->SetColors(white, 4);
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        quad->SetUv(0, uvs, 4);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        quad->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        quad->RecalculateBounds();
        for (int i = 0; i < kImages; ++i)
        {
            Derud::GameObject& go = CreateGameObject("Image", "RectTransform", nullptr);
            Transform& t = *go.QueryComponent<Transform>();
            t.SetParent(root.QueryComponent<Transform>(), Transform::kNoParentMessages);
            t.SetLocalPosition(Vector3f(-620.0f + (float)(i % 40) * 31.0f, -350.0f + (float)(i / 40) * 28.0f, 0));
            AddComponent(go, CLASS_CanvasRenderer, nullptr, &addError);
            UI::CanvasRenderer& renderer = *go.QueryComponent<UI::CanvasRenderer>();
            renderer.SetMesh(quad);
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(materials[i % 3], 0);
            renderer.SetTexture(texture);
            renderers.push_back(&renderer);
        }
        Update();
        ready = !canvas->GetBatches().batches.empty();
    }

    static void Update()
    {
        UI::CanvasManager& manager = UI::GetCanvasManager();
        manager.UpdateCanvasRectTransform();
        manager.WillRenderCanvases();
    }

    // The canvas's frame: its update, then its overlay draw, finished by the device.
    void CanvasFrame()
    {
        device->BeginFrame();
        Update();
        UI::GetCanvasManager().RenderOverlays(0);
        device->EndFrame();
        device->FinishRendering();
    }

    // The overlay's draw calls by hand: each batch's pass, each sub-batch's properties and range.
    void DrawByHand()
    {
        UI::Batches& b = canvas->GetBatches();
        VertexStreamSource stream;
        stream.buffer = b.vertexBuffer;
        stream.stride = b.vertexStride;
        device->SetViewport(RectInt(0, 0, kWidth, kHeight));
        canvas->SetupOverlayMatrices();
        for (const UI::Batch& batch : b.batches)
        {
            Derud::Material* material = batch.material.Resolve();
            const ChannelAssigns* channels = material->SetPassSlow(0, *g_SharedPassContext, 0);
            if (channels == nullptr)
                continue;
            for (int i = 0; i < batch.subBatchCount; ++i)
            {
                const UI::SubBatch& sub = b.subBatches[batch.firstSubBatch + i];
                device->SetShaderPropertiesCopied(sub.properties);
                device->DrawBuffers(b.indexBuffer, &stream, 1, &sub.range, 1, b.vertexDeclaration, *channels);
            }
        }
    }

    UI::Canvas* canvas = nullptr;
    std::vector<UI::CanvasRenderer*> renderers;
};

// Each benchmark makes its own scene (not timed); null with the reason reported.
bool Ready(Scene& scene, benchmark::State& state)
{
    if (!scene.ready)
        state.SkipWithError("no headless GLES device or no UI shader");
    return scene.ready;
}

void BM_CanvasCleanFrame(benchmark::State& state)
{
    Scene own;
    Scene* scene = &own;
    if (!Ready(own, state))
        return;
    for (auto _ : state)
        scene->CanvasFrame();
    state.counters["batches"] = (double)scene->canvas->GetBatches().batches.size();
    state.counters["subBatches"] = (double)scene->canvas->GetBatches().usedSubBatchCount;
}
BENCHMARK(BM_CanvasCleanFrame)->Unit(benchmark::kMicrosecond);

void BM_CanvasCleanFrameAnchor_SameDrawCalls(benchmark::State& state)
{
    Scene own;
    Scene* scene = &own;
    if (!Ready(own, state))
        return;
    for (auto _ : state)
    {
        scene->device->BeginFrame();
        scene->DrawByHand();
        scene->device->EndFrame();
        scene->device->FinishRendering();
    }
}
BENCHMARK(BM_CanvasCleanFrameAnchor_SameDrawCalls)->Unit(benchmark::kMicrosecond);

// Every image's colour changes every frame; the argument is the number of job workers.
void BM_CanvasFadeFrame(benchmark::State& state)
{
    Scene own;
    Scene* scene = &own;
    if (!Ready(own, state))
        return;
    const int workers = (int)state.range(0);
    if (workers > 0)
        CreateJobQueue("Derud Job System", "Worker Thread", workers);
    int frame = 0;
    for (auto _ : state)
    {
        const float alpha = 0.5f + 0.5f * (float)(frame++ % 2);
        for (UI::CanvasRenderer* renderer : scene->renderers)
            renderer->SetColor(ColorRGBAf(1, 1, 1, alpha));
        scene->CanvasFrame();
    }
    if (workers > 0)
        DestroyJobQueue();
}
BENCHMARK(BM_CanvasFadeFrame)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

// The same vertices by hand: each image's four corners through its canvas matrix with the new
// colour, and its six indices, written into the canvas's mapped buffers, then the same draws.
void BM_CanvasFadeFrameAnchor_HandWrittenVertices(benchmark::State& state)
{
    Scene own;
    Scene* scene = &own;
    if (!Ready(own, state))
        return;
    UI::Batches& b = scene->canvas->GetBatches();
    const size_t vertexBytes = (size_t)kImages * 4 * sizeof(UI::CanvasVertex);
    const size_t indexBytes = (size_t)kImages * 6 * 2;
    std::vector<Matrix4x4f> matrices;
    const Matrix4x4f toCanvas = scene->canvas->GetRootWorldToLocalMatrix();
    for (UI::CanvasRenderer* renderer : scene->renderers)
        matrices.push_back(toCanvas * renderer->QueryComponent<Transform>()->GetLocalToWorldMatrix());
    const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 24, 0), Vector3f(24, 24, 0), Vector3f(24, 0, 0)};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    int frame = 0;
    for (auto _ : state)
    {
        const float alpha = 0.5f + 0.5f * (float)(frame++ % 2);
        ColorRGBA32 color;
        color.Set(ColorRGBAf(1, 1, 1, alpha));
        scene->device->BeginFrame();
        UI::CanvasVertex* vertices = static_cast<UI::CanvasVertex*>(scene->device->BeginBufferWrite(b.vertexBuffer, 0, vertexBytes));
        uint16_t* indices = static_cast<uint16_t*>(scene->device->BeginBufferWrite(b.indexBuffer, 0, indexBytes));
        if (vertices != nullptr && indices != nullptr)
        {
            for (int i = 0; i < kImages; ++i)
            {
                // Sub-batch bases are at most 65535 vertices apart; 1,000 quads fit one base.
                for (int k = 0; k < 4; ++k)
                {
                    UI::CanvasVertex& v = vertices[i * 4 + k];
                    v.position = matrices[(size_t)i].MultiplyPoint3(corners[k]);
                    v.normal = Vector3f(0, 0, -1);
                    v.color = color;
                    v.uv0 = uvs[k];
                    v.uv1 = Vector2f(0, 0);
                    v.tangent = Vector4f(1, 0, 0, -1);
                }
                const uint16_t base = (uint16_t)(i * 4);
                const uint16_t quad[6] = {base, (uint16_t)(base + 1), (uint16_t)(base + 2), (uint16_t)(base + 2), (uint16_t)(base + 3), base};
                std::memcpy(indices + i * 6, quad, sizeof(quad));
            }
        }
        scene->device->EndBufferWrite(b.vertexBuffer, vertexBytes);
        scene->device->EndBufferWrite(b.indexBuffer, indexBytes);
        scene->DrawByHand();
        scene->device->EndFrame();
        scene->device->FinishRendering();
    }
}
BENCHMARK(BM_CanvasFadeFrameAnchor_HandWrittenVertices)->Unit(benchmark::kMicrosecond);
}
