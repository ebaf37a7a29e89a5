// The camera-facing line against its anchor, both in the same run:
//   Build3DLine of 100,000 points (4.8 MB of vertices)  vs memcpy of the same bytes  (within 6x)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/LineBuilder.h"

namespace
{
constexpr int kPoints = 100000;

const std::vector<Vector3f>& Points()
{
    // The path is computed once, and the benchmark's calls inside the timed loop then cost little
    // more than the check of the static. z climbs from 20 to about 120, so neighbouring points
    // differ.
    static const std::vector<Vector3f> points = [] {
        std::vector<Vector3f> p(kPoints);
        for (int i = 0; i < kPoints; ++i)
            p[i] = Vector3f(std::cos(i * 0.01f) * 10.0f, std::sin(i * 0.013f) * 10.0f, 20.0f + i * 0.001f);
        return p;
    }();
    return points;
}

void BM_Build3DLine100kPoints(benchmark::State& state)
{
    // Two vertices per point, 200,000 in all. Build3DLine gets a bare pointer, so this room must
    // exist before the call.
    std::vector<LineVertex> out(2 * kPoints);
    MinMaxAABB bounds;
    LineParameters parameters;
    parameters.vertexOutput = out.data();
    parameters.boundsOutput = &bounds;
    parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    parameters.endColor = ColorRGBA32(255, 0, 0, 255);
    parameters.startWidth = parameters.endWidth = 0.2f;
    for (auto _ : state)
    {
        Build3DLine(parameters, Points().data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler assume that all memory is read here, so the vertex stores cannot be
        // dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)(out.size() * sizeof(LineVertex)));
}
BENCHMARK(BM_Build3DLine100kPoints);

void BM_Anchor_MemcpyOfTheLineVertexBytes(benchmark::State& state)
{
    std::vector<LineVertex> source(2 * kPoints), out(2 * kPoints);
    for (auto _ : state)
    {
        std::memcpy(out.data(), source.data(), out.size() * sizeof(LineVertex));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Both benchmarks count the bytes of 200,000 vertices, so their byte rates can be divided
    // directly.
    state.SetBytesProcessed(state.iterations() * (int64_t)(out.size() * sizeof(LineVertex)));
}
BENCHMARK(BM_Anchor_MemcpyOfTheLineVertexBytes);
} // namespace
