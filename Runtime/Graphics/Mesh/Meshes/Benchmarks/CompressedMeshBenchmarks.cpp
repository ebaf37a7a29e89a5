/*
 * Times the rebuilding of a mesh from its packed form against a plain copy of as many bytes. Both
 * benchmarks build the same height-field grid; one packs it once and then unpacks it repeatedly
 * into a single target, the other only takes its size from it. Both report bytes of plain mesh
 * data, so their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"

// Decompressing a 50,000-vertex mesh (positions, normals, tangents, one uv set, colours, a
// triangle grid) packed at level 1, beside its anchor in the same run: memcpy of the plain
// vertex and index bytes the decompression rebuilds.

namespace
{
constexpr int kSide = 250;  // 250 x 200 vertices
constexpr int kRows = 200;
// 50,000 vertices, which 16-bit indices can still address.
constexpr int kVertices = kSide * kRows;

Mesh* MakeMesh()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const float h = std::sin(x * 0.1f) * std::cos(y * 0.07f);
            positions.emplace_back(float(x), h * 4.0f, float(y));
            // An approximate normal of the height field: 0.4 is the height factor 4 times the x
            // frequency 0.1. The division below brings it to unit length.
            const Vector3f n(-0.4f * std::cos(x * 0.1f), 1.0f, 0.3f * std::sin(y * 0.07f));
            normals.push_back(n / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z));
            // The sign in w alternates from column to column, so both signs have to be packed and
            // restored.
            tangents.emplace_back(1.0f, 0.0f, 0.0f, (x & 1) ? 1.0f : -1.0f);
            uvs.emplace_back(x / float(kSide - 1), y / float(kRows - 1));
            colors.emplace_back(uint8_t(x), uint8_t(y), 128, 255);
        }
    std::vector<uint16_t> indices;
    // 16-bit indices: the grid's triangles over its first 65,535 vertices are all of it.
    for (int y = 0; y + 1 < kRows; ++y)
        for (int x = 0; x + 1 < kSide; ++x)
        {
            // The largest index is d in the last quad: a = 198 * 250 + 248 = 49,748, c = 49,998
            // and d = 49,999, so the casts lose nothing.
            const uint16_t a = uint16_t(y * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide), d = uint16_t(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    mesh->SetVertices(positions.data(), kVertices);
    mesh->SetNormals(normals.data(), kVertices);
    mesh->SetTangents(tangents.data(), kVertices);
    mesh->SetUv(0, uvs.data(), kVertices);
    mesh->SetColors(colors.data(), kVertices);
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// Counts two bytes for each index, which holds only for meshes with 16-bit indices.
size_t PlainBytes(const Mesh& mesh) { return mesh.GetVertexData().GetDataSize() + mesh.GetSharedData().GetIndexCount() * sizeof(uint16_t); }

void BM_DecompressMesh50000Vertices(benchmark::State& state)
{
    ScopedObjectModel objects;
    Mesh* source = MakeMesh();
    CompressedMesh packed;
    // Packing happens once, outside the loop, so only the unpacking is timed.
    packed.Compress(*source, CompressedMesh::GetQuality(1));
    Mesh* target = CreateObjectFromCode<Mesh>();
    for (auto _ : state)
    {
        packed.Decompress(*target);
        benchmark::ClobberMemory();
    }
    // The size is read after the loop because the target is empty until it has been decompressed
    // into.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PlainBytes(*target)));
}
BENCHMARK(BM_DecompressMesh50000Vertices)->Unit(benchmark::kMillisecond);

// Anchor: the plain bytes, copied.
void BM_DecompressMesh50000Vertices_MemcpyAnchor(benchmark::State& state)
{
    ScopedObjectModel objects;
    const size_t bytes = PlainBytes(*MakeMesh());
    // Both buffers are filled here, so their memory has been written before the timing starts.
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_DecompressMesh50000Vertices_MemcpyAnchor)->Unit(benchmark::kMillisecond);
}  // namespace
