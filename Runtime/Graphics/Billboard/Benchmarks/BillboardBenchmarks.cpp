// The billboard batch expansion against its anchor, both in the same run:
//   TransformBillboards of 10,000 quad instances (1.44 MB of vertices, 120 kB of indices)
//   vs memcpy of the same vertex bytes  (within 4x)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"

namespace
{
constexpr size_t kInstances = 10000;
constexpr size_t kQuadVertices = 4;
// 10,000 instances x 4 corners x 36 bytes = 1,440,000 bytes.
constexpr size_t kVertexBytes = kInstances * kQuadVertices * BillboardBatchManager::kVertexStride;

typedef BillboardBatchManager::BillboardInstance Instance;

// One quad record shared by all instances, which hold plain pointers to it. The batch keeps the
// reference that came with the record and gives it back in its destructor, so the instances must
// not be used after that.
struct Batch
{
    SharedBillboardData* data = nullptr;
    std::vector<Instance> instances;

    Batch()
    {
        data = DERUD_NEW(SharedBillboardData, kMemRenderer)(kMemRenderer);
        data->width = 1;
        data->height = 2;
        const Vector2f quad[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        data->vertices.assign(quad, quad + 4);
        data->indices.assign(triangles, triangles + 6);
        data->imageTexCoords.push_back(Vector4f(0, 0, 1, 1));
        instances.resize(kInstances);
        // The instances stand on a circle of radius 50 at height 0, with width scales from 1.0 to
        // 1.6 and rotations from 0 to 5.85.
        for (size_t i = 0; i < kInstances; ++i)
            instances[i] = {data, Vector3f(std::cos(i * 0.1f) * 50.0f, 0.0f, std::sin(i * 0.1f) * 50.0f), 1.0f + (i % 7) * 0.1f,
                            1.0f, (float)(i % 16) * 0.39f, 0.0f};
    }
    ~Batch() { data->ReleaseRef(); }
};

void BM_BillboardBatchExpansion10kInstances(benchmark::State& state)
{
    Batch batch;
    std::vector<unsigned char> vertices(kVertexBytes);
    std::vector<uint16_t> indices(kInstances * 6);
    for (auto _ : state)
    {
        // The whole range goes through one call as one group, so the highest index written is
        // 9,999 x 4 + 3 = 39,999, which still fits 16 bits.
        BillboardBatchManager::TransformBillboards(vertices.data(), indices.data(), *batch.data, batch.instances.data(), 0,
                                                   kInstances, 0);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    // Counts vertex bytes alone, although the indices are written in the same time, so that the
    // rate compares with the copy of the vertex bytes.
    state.SetBytesProcessed(state.iterations() * (int64_t)kVertexBytes);
}
BENCHMARK(BM_BillboardBatchExpansion10kInstances);

void BM_Anchor_MemcpyOfTheBillboardVertexBytes(benchmark::State& state)
{
    std::vector<unsigned char> source(kVertexBytes, 1), vertices(kVertexBytes);
    for (auto _ : state)
    {
        std::memcpy(vertices.data(), source.data(), kVertexBytes);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kVertexBytes);
}
BENCHMARK(BM_Anchor_MemcpyOfTheBillboardVertexBytes);
} // namespace
