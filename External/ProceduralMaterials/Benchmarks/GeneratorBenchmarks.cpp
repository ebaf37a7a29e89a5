/*
 * Times the pattern fill at a fixed size against a plain memset of the same number of bytes.
 * BM_GeneratorFill runs the three computed patterns with the widest vectors allowed, the narrower
 * variant repeats noise under a lowered limit, and the anchor gives the floor to compare with.
 * Dividing bytes per second of the anchor by that of a fill gives the ratio.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "External/ProceduralMaterials/SubstanceAssembly.h"
#include "External/ProceduralMaterials/SubstanceEngine.h"

// The generator's fill against its anchor, memset of the same bytes (the least any fill of a
// 256 x 256 RGBA8 level costs). Aim: within 20x.
namespace
{
// A level is 256 * 256 * 4 = 262144 bytes in each benchmark, so the reported rates compare
// directly.
constexpr int kSize = 256;
const uint8_t kColorA[4] = {200, 40, 10, 255};
const uint8_t kColorB[4] = {20, 220, 240, 128};

void BM_GeneratorFill(benchmark::State& state)
{
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    const unsigned kind = static_cast<unsigned>(state.range(0));
    for (auto _ : state)
    {
        substanceFillPattern(pixels.data(), kSize, kSize, kind, 8, kColorA, kColorB, 7);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
    state.SetLabel(kind == substance::kSourceChecker ? "checker" : kind == substance::kSourceGradient ? "gradient" : "noise");
}
BENCHMARK(BM_GeneratorFill)->Arg(substance::kSourceChecker)->Arg(substance::kSourceGradient)->Arg(substance::kSourceNoise);

// The noise limited to narrower vector units, as on processors without AVX-512 (argument 1)
// or without AVX2 as well (0).
void BM_GeneratorFillNoiseNarrower(benchmark::State& state)
{
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    substanceFillLimitVectors(static_cast<unsigned>(state.range(0)));
    for (auto _ : state)
    {
        substanceFillPattern(pixels.data(), kSize, kSize, substance::kSourceNoise, 8, kColorA, kColorB, 7);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // The limit is shared by the whole process, so it goes back to the widest setting; otherwise
    // benchmarks run later would measure the narrower loops.
    substanceFillLimitVectors(kSubstanceFillAvx512);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
    state.SetLabel(state.range(0) == kSubstanceFillAvx2 ? "noise, AVX2" : "noise, SSE2");
}
BENCHMARK(BM_GeneratorFillNoiseNarrower)->Arg(kSubstanceFillAvx2)->Arg(kSubstanceFillSse2);

void BM_AnchorMemset(benchmark::State& state)
{
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    int value = 0;
    for (auto _ : state)
    {
        // The value changes with each pass, so no pass rewrites the bytes already there.
        std::memset(pixels.data(), ++value, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_AnchorMemset);
}
