/*
 * Times batches of matrix products, matrix inversions, vector rotations and float-to-half
 * conversions. Inputs come from fixed-seed generators and are built before the timed loop, so
 * setup stays off the clock and repeated runs of one build see equal data. A timed pass handles
 * kBatch elements, writes into a preallocated vector and uses the library's optimizer barriers to
 * keep the work alive. The item count then turns pass time into throughput.
 */
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
    std::vector<Matrix4x4f> MakeTransforms(int count)
    {
        // The generator is local and seeded afresh, so two calls with the same count return equal
        // matrices; in the multiply benchmarks b[i] equals a[i].
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
        std::vector<Matrix4x4f> result(count);
        // The scale stays away from zero, which keeps the transforms invertible for the inversion
        // benchmarks: draws of -1.5 for x and z give a scale of (2.5, 1, 2).
        for (Matrix4x4f& m : result)
            m.SetTRS(Vector3f(dist(rng), dist(rng), dist(rng)),
                Normalize(Quaternionf(dist(rng), dist(rng), dist(rng), dist(rng))),
                Vector3f(1.0f + std::fabs(dist(rng)), 1.0f, 0.5f + std::fabs(dist(rng))));
        return result;
    }

    const int kBatch = 1024;
}

static void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeTransforms(kBatch), b = MakeTransforms(kBatch);
    std::vector<Matrix4x4f> out(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            MultiplyMatrices4x4(&a[i], &b[i], &out[i]);
        // Exposes the buffer's address so that ClobberMemory counts as a reader of it and the
        // stores above cannot be dropped as dead.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Ten iterations report 10240 items, so the rate is per product, not per batch.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MultiplyMatrices4x4);

static void BM_MultiplyMatrices3x4(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = MakeTransforms(kBatch), b = MakeTransforms(kBatch);
    std::vector<Matrix4x4f> out(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            MultiplyMatrices3x4(a[i], b[i], out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MultiplyMatrices3x4);

static void BM_InvertMatrix4x4_Full(benchmark::State& state)
{
    const std::vector<Matrix4x4f> in = MakeTransforms(kBatch);
    std::vector<Matrix4x4f> out(kBatch);
    for (auto _ : state)
    {
        // The return value passes through the barrier per matrix, so computing it stays in the
        // measured cost.
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(InvertMatrix4x4_Full(in[i].GetPtr(), out[i].GetPtr()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InvertMatrix4x4_Full);

static void BM_InvertMatrix4x4_General3D(benchmark::State& state)
{
    const std::vector<Matrix4x4f> in = MakeTransforms(kBatch);
    std::vector<Matrix4x4f> out(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(InvertMatrix4x4_General3D(in[i].GetPtr(), out[i].GetPtr()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InvertMatrix4x4_General3D);

static void BM_RotateVectorByQuat(benchmark::State& state)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<Quaternionf> rotations(kBatch);
    std::vector<Vector3f> vectors(kBatch);
    for (int i = 0; i < kBatch; ++i)
    {
        // Normalized here, so that cost stays outside the timed loop.
        rotations[i] = Normalize(Quaternionf(dist(rng), dist(rng), dist(rng), dist(rng)));
        vectors[i] = Vector3f(dist(rng), dist(rng), dist(rng));
    }
    std::vector<Vector3f> out(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            out[i] = RotateVectorByQuat(rotations[i], vectors[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RotateVectorByQuat);

static void BM_FloatToHalfArray(benchmark::State& state)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
    std::vector<float> in(kBatch);
    for (float& f : in)
        f = dist(rng);
    std::vector<std::uint16_t> out(kBatch);
    for (auto _ : state)
    {
        // One call converts the whole array, spreading the call overhead over 1024 values.
        g_FloatToHalf.Convert(kBatch, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_FloatToHalfArray);
