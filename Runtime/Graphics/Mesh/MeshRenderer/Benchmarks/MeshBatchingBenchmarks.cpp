// Dynamic batching against its anchor, both in the same run:
//   RenderMultipleMeshes of 1,000 mesh renderers of 300 vertices (position, normal, uv: 9.6 MB
//   of vertices transformed into the null device's dynamic VBO, 15 batches of 65,400 vertices at
//   most) vs memcpy of the same vertex bytes (at least a quarter of its throughput).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"

namespace
{
constexpr int kMeshes = 1000;
constexpr uint32_t kVertices = 300;
// The vertex is 12 bytes of position, 12 of normal and 8 of uv, so the total is 1000 x 300 x 32 =
// 9,600,000 bytes. The memcpy run uses the same figure, which makes the two rates comparable.
constexpr size_t kVertexBytes = size_t(kMeshes) * kVertices * 32;  // position, normal, uv

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

Mesh& MakeMesh()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    std::vector<Vector3f> v(kVertices), n(kVertices, Vector3f(0, 0, 1));
    std::vector<Vector2f> uv(kVertices);
    std::vector<uint32_t> indices;
    // Lays the vertices out on a grid 20 wide and 15 high. Vertex 47 lands in column 7 of row 2,
    // at (7, 2, 0) with uv (0.35, 2/15).
    for (uint32_t i = 0; i < kVertices; ++i)
    {
        v[i] = Vector3f(float(i % 20), float(i / 20), 0);
        uv[i] = Vector2f(float(i % 20) / 20.0f, float(i / 20) / 15.0f);
    }
    // Each vertex is used once: 300 vertices make 100 triangles and 300 indices. Adding 2 to i
    // avoids the unsigned wrap that kVertices - 2 would have for a count below 2.
    for (uint32_t i = 0; i + 2 < kVertices; i += 3)
        indices.insert(indices.end(), {i, i + 1, i + 2});
    mesh->SetVertices(v.data(), v.size());
    mesh->SetNormals(n.data(), n.size());
    mesh->SetUv(0, uv.data(), uv.size());
    mesh->SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
    return *mesh;
}

void BM_DynamicBatching1000MeshesOf300Vertices(benchmark::State& state)
{
    NullGfxDevice device;
    // The device is set before the object model's inner scope opens and cleared after it closes,
    // so the model and its renderers are torn down while a device is still there.
    SetGfxDevice(&device);
    {
        ScopedObjectModel model(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
        Mesh& mesh = MakeMesh();
        std::vector<RenderMultipleEntry> entries(kMeshes);
        for (int i = 0; i < kMeshes; ++i)
        {
            Derud::GameObject& go = CreateGameObject("M", "Transform", nullptr);
            // The cast relies on the class id passed to AddComponent being that of MeshRenderer.
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(go, CLASS_MeshRenderer, nullptr, nullptr));
            // One shared mesh gives all entries the same topology and channels, so neither can end
            // a batch run.
            renderer.SetSharedMesh(&mesh);
            renderer.SetMaterialCount(1);
            // Forty columns to a row: entry 41 is moved to (1, 1, 0).
            entries[i].worldMatrix.SetTranslate(Vector3f(float(i % 40), float(i / 40), 0));
            entries[i].renderer = &renderer;
        }
        RenderMultipleMeshData data;
        data.entries = entries.data();
        data.count = kMeshes;
        ChannelAssigns channels;
        // These bindings form the source map that batching works from. With uv as the sole copied
        // channel there is no gap to fill, so the mask stays at three channels.
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        for (auto _ : state)
        {
            RenderMultipleMeshes(data, channels, true);
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * (int64_t)kVertexBytes);
        Renderer::UpdateAllRenderersInternal(true);
    }
    // Clears the global pointer before the local device is destroyed.
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_DynamicBatching1000MeshesOf300Vertices)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MemcpyAnchorOfTheBatchedVertexBytes(benchmark::State& state)
{
    // Both vectors are written when they are built, so the first touch of their pages is not
    // timed.
    std::vector<uint8_t> source(kVertexBytes, 7), destination(kVertexBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kVertexBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kVertexBytes);
}
BENCHMARK(BM_MemcpyAnchorOfTheBatchedVertexBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
