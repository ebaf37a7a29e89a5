// Strips and welding against their anchors, each pair in the same run:
//   Stripify of 100,352 triangles      vs std::sort of the mesh's 64-bit edge keys  (within 5x)
//   Destripify of that strip           vs meshopt_unstripify of it                  (within 1.5x)
//   WeldVertexArray of 60,000 positions vs meshopt_generateVertexRemap              (within 1.5x)

#include <benchmark/benchmark.h>

#include <meshoptimizer.h>

#include <algorithm>
#include <random>
#include <vector>

#include "External/Tristripper/Tests/StripTestMeshes.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/Graphics/VertexWelding.h"

namespace
{
// 224 x 224 quads: 100,352 triangles on 50,625 vertices.
const std::vector<std::uint32_t>& StripMesh()
{
    // Built on the first call and kept, so both strip benchmarks read one mesh. They fetch it
    // before their timed loops, which keeps the build out of the measurement.
    static const std::vector<std::uint32_t> mesh = StripTest::MakeGridMesh(7, 224, 224);
    return mesh;
}

void BM_Stripify100kTriangles(benchmark::State& state)
{
    const std::vector<std::uint32_t>& mesh = StripMesh();
    dynamic_array<std::uint32_t> strip(kMemTempAlloc);
    for (auto _ : state)
    {
        Stripify(mesh.data(), static_cast<int>(mesh.size()), strip);
        benchmark::DoNotOptimize(strip.data());
    }
    // Three indices make a triangle, so 301,056 / 3 = 100,352 items per pass. The anchor counts
    // the same way, which makes the two rates comparable.
    state.SetItemsProcessed(state.iterations() * (mesh.size() / 3));
}
BENCHMARK(BM_Stripify100kTriangles)->Unit(benchmark::kMillisecond);

void BM_Stripify100kTriangles_SortEdgeKeysAnchor(benchmark::State& state)
{
    const std::vector<std::uint32_t>& mesh = StripMesh();
    // One key per triangle corner, so an edge shared by two triangles appears twice. The buffer is
    // allocated outside the timed loop.
    std::vector<std::uint64_t> keys(mesh.size());
    for (auto _ : state)
    {
        // The keys are rebuilt in every pass because the sort leaves them in order; without this,
        // later passes would time the sorting of sorted data. The fill is therefore part of the
        // anchor's time.
        for (std::size_t t = 0; t < mesh.size(); t += 3)
            for (int e = 0; e < 3; ++e)
            {
                const std::uint32_t a = mesh[t + e], b = mesh[t + (e + 1) % 3];
                // The smaller vertex goes into the high half, so edges 7-3 and 3-7 both become (3
                // << 32) | 7 and end up side by side. The widening must come before the shift, as
                // a 32-bit value cannot be shifted by 32.
                keys[t + e] = (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            }
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * (mesh.size() / 3));
}
BENCHMARK(BM_Stripify100kTriangles_SortEdgeKeysAnchor)->Unit(benchmark::kMillisecond);

// Holds one strip in two index widths: Destripify reads the 16-bit copy and meshoptimizer the
// 32-bit one, so both unpack the same triangles.
struct StripData
{
    std::vector<std::uint16_t> strip16;
    std::vector<std::uint32_t> strip32;
    StripData()
    {
        // A mesh small enough for 16-bit indices: 180 x 180 quads, 32,761 vertices.
        const std::vector<std::uint32_t> mesh = StripTest::MakeGridMesh(9, 180, 180);
        dynamic_array<std::uint32_t> strip(kMemTempAlloc);
        Stripify(mesh.data(), static_cast<int>(mesh.size()), strip);
        strip32.assign(strip.begin(), strip.end());
        // The narrowing loses no vertex index: 181 x 181 vertices make 32,760 the highest one.
        strip16.assign(strip.begin(), strip.end());
    }
};

const StripData& Strip()
{
    static const StripData data;
    return data;
}

void BM_Destripify(benchmark::State& state)
{
    const StripData& data = Strip();
    dynamic_array<std::uint32_t> out(kMemTempAlloc);
    for (auto _ : state)
    {
        // Each pass starts from an empty list that keeps its memory, so the growth of the first
        // pass is not paid again.
        out.clear_keep_memory();
        Destripify(data.strip16.data(), static_cast<int>(data.strip16.size()), out);
        benchmark::DoNotOptimize(out.data());
    }
    // Items here are strip indices, not triangles; the anchor counts the same number.
    state.SetItemsProcessed(state.iterations() * data.strip16.size());
}
BENCHMARK(BM_Destripify)->Unit(benchmark::kMicrosecond);

void BM_Destripify_MeshoptUnstripifyAnchor(benchmark::State& state)
{
    const StripData& data = Strip();
    // meshopt_unstripify writes through a plain pointer and cannot grow the output, so the buffer
    // must hold the worst case from the start.
    std::vector<unsigned int> out(meshopt_unstripifyBound(data.strip32.size()));
    for (auto _ : state)
    {
        // Restart index 0 means that the strip has no restart value and that its parts are joined
        // by degenerate triangles.
        benchmark::DoNotOptimize(meshopt_unstripify(out.data(), data.strip32.data(), data.strip32.size(), 0));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * data.strip32.size());
}
BENCHMARK(BM_Destripify_MeshoptUnstripifyAnchor)->Unit(benchmark::kMicrosecond);

// 60,000 positions drawn from 20,000 distinct ones, in random order.
const std::vector<Vector3f>& WeldPositions()
{
    static const std::vector<Vector3f> positions = [] {
        // The fixed seed repeats the same positions from run to run.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> value(-10.0f, 10.0f);
        std::vector<Vector3f> distinct(20000);
        for (Vector3f& p : distinct)
            p = Vector3f(value(random), value(random), value(random));
        std::vector<Vector3f> out;
        // Drawing with replacement repeats each position three times on average and misses about
        // one in twenty, so roughly 19,000 different positions remain, few enough for 16-bit
        // indices.
        for (int i = 0; i < 60000; ++i)
            out.push_back(distinct[std::uniform_int_distribution<int>(0, 19999)(random)]);
        return out;
    }();
    return positions;
}

void BM_WeldVertexArray60k(benchmark::State& state)
{
    const std::vector<Vector3f>& positions = WeldPositions();
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<std::uint16_t> indices(kMemTempAlloc);
    dynamic_array<std::uint16_t> remap(kMemTempAlloc);
    for (auto _ : state)
    {
        // The array is refilled in every pass so that no pass starts from the previous one's
        // result. The timer stands still meanwhile, so the copy is not counted as welding.
        state.PauseTiming();
        vertices.assign(positions.begin(), positions.end());
        state.ResumeTiming();
        WeldVertexArray(vertices, indices, remap);
        benchmark::DoNotOptimize(remap.data());
    }
    state.SetItemsProcessed(state.iterations() * positions.size());
}
BENCHMARK(BM_WeldVertexArray60k)->Unit(benchmark::kMicrosecond);

void BM_WeldVertexArray60k_MeshoptRemapAnchor(benchmark::State& state)
{
    const std::vector<Vector3f>& positions = WeldPositions();
    std::vector<unsigned int> remap(positions.size());
    for (auto _ : state)
    {
        // With a null index list the positions count as unindexed, so the index count passed is
        // the vertex count. Vertices match when all bytes of their Vector3f are equal.
        benchmark::DoNotOptimize(meshopt_generateVertexRemap(remap.data(), nullptr, positions.size(), positions.data(),
                                                             positions.size(), sizeof(Vector3f)));
        benchmark::DoNotOptimize(remap.data());
    }
    state.SetItemsProcessed(state.iterations() * positions.size());
}
BENCHMARK(BM_WeldVertexArray60k_MeshoptRemapAnchor)->Unit(benchmark::kMicrosecond);
}  // namespace
