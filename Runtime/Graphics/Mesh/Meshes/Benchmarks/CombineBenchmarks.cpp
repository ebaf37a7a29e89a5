// Combining 100 meshes of 1,000 vertices (positions, normals, colours, uvs) beside its anchor,
// a memcpy of the vertex and index bytes the combine writes, in the same run (target: within 4x). The 100
// meshes go into two targets of 50: one mesh of 100,000 vertices is more than 16-bit indices
// address, and CombineMeshes refuses it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshCombiner.h"

namespace
{
constexpr int kMeshes = 100;
constexpr int kVertices = 1000;
// Must divide kMeshes evenly: m / kPerTarget picks the batch, and the number of batches and
// targets is the truncated quotient. Here 100 / 50 gives two targets of 50,000 vertices each.
constexpr int kPerTarget = 50;

// Builds the whole workload ahead of the timed loops. The device is declared first, so it is
// destroyed after the object model.
struct CombineScope
{
    NullGfxDevice device;
    ScopedObjectModel objects;
    std::vector<Mesh*> meshes;
    Mesh* targets[kMeshes / kPerTarget] = {};
    std::vector<CombineInstances> batches;

    CombineScope()
    {
        SetGfxDevice(&device);
        std::vector<Vector3f> positions(kVertices), normals(kVertices, Vector3f(0, 0, 1));
        std::vector<Vector2f> uvs(kVertices);
        std::vector<ColorRGBA32> colors(kVertices, ColorRGBA32(255, 128, 0, 255));
        std::vector<std::uint32_t> indices;
        for (int i = 0; i < kVertices; ++i)
        {
            // Vertices form a grid 40 wide and 25 high: vertex 41 lies at (1, 1).
            positions[i] = Vector3f(float(i % 40), float(i / 40), 0);
            uvs[i] = Vector2f(positions[i].x / 40, positions[i].y / 25);
        }
        // The bound keeps the far corner i + 41 inside the mesh, and the last column is skipped
        // because its right neighbour would be the start of the next row. That leaves 24 rows of
        // 39 quads, or 5,616 indices.
        for (std::uint32_t i = 0; i + 41 < kVertices; ++i)
            if (i % 40 != 39)
                indices.insert(indices.end(), { i, i + 1, i + 41, i, i + 41, i + 40 });
        for (int m = 0; m < kMeshes; ++m)
        {
            Mesh* mesh = CreateObjectFromCode<Mesh>();
            mesh->SetVertices(positions.data(), kVertices);
            mesh->SetNormals(normals.data(), kVertices);
            mesh->SetColors(colors.data(), kVertices);
            mesh->SetUv(0, uvs.data(), kVertices);
            mesh->SetIndices(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kPrimitiveTriangles);
            meshes.push_back(mesh);
        }
        batches.resize(kMeshes / kPerTarget);
        for (int m = 0; m < kMeshes; ++m)
        {
            CombineInstance instance;
            instance.mesh = meshes[m];
            // The quaternion is not of unit length for m above 0, for example (0, 1, 0, 1) at m =
            // 10, so it is normalised before it becomes a rotation.
            instance.transform.SetTRS(Vector3f(float(m), 0, 0), Normalize(Quaternionf(0, 0.1f * m, 0, 1)), Vector3f::one);
            batches[m / kPerTarget].push_back(instance);
        }
        for (Mesh*& target : targets)
            target = CreateObjectFromCode<Mesh>();
    }
    ~CombineScope()
    {
        // The caches are cleared while the device is still set, and both steps run before the
        // members are destroyed.
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(nullptr);
    }
};

void BM_CombineMeshes100x1000Vertices(benchmark::State& state)
{
    CombineScope scope;
    for (auto _ : state)
    {
        // The same two targets are overwritten in every iteration, so no mesh objects are created
        // within the timing.
        for (std::size_t b = 0; b < scope.batches.size(); ++b)
            CombineMeshes(scope.batches[b], *scope.targets[b], true, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}
BENCHMARK(BM_CombineMeshes100x1000Vertices)->Unit(benchmark::kMillisecond);

void BM_CombineMeshes100x1000Vertices_MemcpyAnchor(benchmark::State& state)
{
    CombineScope scope;
    // One combine outside the timing is enough to learn the sizes: both batches hold 50 meshes of
    // the same layout, so the loop copies this target's bytes once for each batch.
    CombineMeshes(scope.batches[0], *scope.targets[0], true, true);
    const VertexData& combined = scope.targets[0]->GetVertexData();
    const std::vector<std::uint8_t>& indices = scope.targets[0]->GetSharedData().m_IndexBuffer;
    const std::size_t bytes = combined.GetDataSize();  // one target's vertex bytes
    std::vector<std::uint8_t> destination(bytes), indexDestination(indices.size());
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < scope.batches.size(); ++b)
        {
            std::memcpy(destination.data(), combined.GetDataPtr(), bytes);
            std::memcpy(indexDestination.data(), indices.data(), indices.size());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}
BENCHMARK(BM_CombineMeshes100x1000Vertices_MemcpyAnchor)->Unit(benchmark::kMillisecond);
}  // namespace
