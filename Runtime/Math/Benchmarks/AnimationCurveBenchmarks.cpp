/*
 * Measures curve and gradient evaluation under access patterns that favour or defeat the segment
 * cache. Cached and uncached curve runs share the same keys and times, and the two gradient runs
 * share one gradient and one sweep, so their figures can be compared directly. Curves, time lists
 * and tables are built before each timed loop, and DoNotOptimize keeps the otherwise unused
 * results from being discarded.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Keys lie one second apart from 0 to keyCount - 1, with values from 0 to 1 that jump about: keys
// 0 to 3 get 0, 0.4, 0.8 and 0.1. The slopes are finite, so no segment is stepped.
AnimationCurve MakeCurve(int keyCount)
{
    AnimationCurve curve;
    for (int i = 0; i < keyCount; ++i)
    {
        const float v = (float)((i * 37) % 11) * 0.1f;
        curve.AddKey(AnimationCurve::Keyframe((float)i, v, 0.3f, -0.2f));
    }
    return curve;
}

// Playback: successive times 1/60 s apart, so almost every call hits the segment cache.
void BM_CurveEvaluatePlayback(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve((int)state.range(0));
    const float last = curve.GetRange().second;
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        // With one-second segments, about one call in sixty crosses a key and rebuilds the cache.
        t += 1.0f / 60.0f;
        if (t > last)
            t = 0.0f;
    }
}
// The argument is the key count, so the curves end at 3, 63 and 1023 seconds.
BENCHMARK(BM_CurveEvaluatePlayback)->Arg(4)->Arg(64)->Arg(1024);

// The same times without the cache: segment search and Hermite basis every call.
void BM_CurveEvaluateWithoutCachePlayback(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve((int)state.range(0));
    const float last = curve.GetRange().second;
    float t = 0.0f;
    for (auto _ : state)
    {
        float value;
        // Nothing here updates the cache, so the search hint stays at index 0. It covers the first
        // three segments, which is the whole curve for 4 keys; later times in larger curves need
        // the binary search.
        curve.EvaluateWithoutCache(t, value);
        benchmark::DoNotOptimize(value);
        t += 1.0f / 60.0f;
        if (t > last)
            t = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluateWithoutCachePlayback)->Arg(4)->Arg(64)->Arg(1024);

// Scattered times: every call misses the cache and rebuilds it (binary search when the hint's
// neighbourhood does not hold the time).
std::vector<float> ScatteredTimes(float last)
{
    // The size must be a power of two, because the callers wrap their index with size - 1 as a
    // mask.
    std::vector<float> times(4096);
    // The fixed seed gives every run the same times.
    std::uint32_t x = 12345;
    for (float& t : times)
    {
        x = x * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and form a fraction below 1, which spreads the times
        // over the key range.
        t = last * (float)(x >> 8) / (float)(1u << 24);
    }
    return times;
}

void BM_CurveEvaluateScattered(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve((int)state.range(0));
    const std::vector<float> times = ScatteredTimes(curve.GetRange().second);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(times[i]));
        // The mask takes index 4095 back to 0 without a division.
        i = (i + 1) & (times.size() - 1);
    }
}
BENCHMARK(BM_CurveEvaluateScattered)->Arg(4)->Arg(64)->Arg(1024);

void BM_CurveEvaluateWithoutCacheScattered(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve((int)state.range(0));
    const std::vector<float> times = ScatteredTimes(curve.GetRange().second);
    size_t i = 0;
    for (auto _ : state)
    {
        float value;
        curve.EvaluateWithoutCache(times[i], value);
        benchmark::DoNotOptimize(value);
        i = (i + 1) & (times.size() - 1);
    }
}
BENCHMARK(BM_CurveEvaluateWithoutCacheScattered)->Arg(4)->Arg(64)->Arg(1024);

// A looping curve played past its end: repeated segments are cached at their shifted position.
void BM_CurveEvaluateLooping(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(16);
    // Takes the external number. The keys span 0 to 15, so time 20 wraps to 5 and its segment is
    // cached as [20, 21); the wrapping arithmetic runs only on a miss.
    curve.SetPostInfinity(kExternalWrapLoop);
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 1.0f / 60.0f;
        if (t > 10000.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluateLooping);

void BM_Vector3CurveEvaluateClamp(benchmark::State& state)
{
    // The two-argument keys have zero slopes, so each component eases in and out at every key.
    // EvaluateClamp fills its own cache, and the reset past 63 keeps the times within the keys.
    AnimationCurveVec3 curve;
    for (int i = 0; i < 64; ++i)
        curve.AddKey(AnimationCurveVec3::Keyframe((float)i, Vector3f((float)i, (float)(i % 5), -(float)i)));
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.EvaluateClamp(t));
        t += 1.0f / 60.0f;
        if (t > 63.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_Vector3CurveEvaluateClamp);

// Per-particle colour: the integer table against the direct gradient evaluation.
GradientNEW MakeGradient()
{
    GradientNEW g;
    const GradientNEW::ColorKey colors[] = {
        GradientNEW::ColorKey(ColorRGBAf(1, 0, 0, 1), 0.0f), GradientNEW::ColorKey(ColorRGBAf(0, 1, 0, 1), 0.3f),
        GradientNEW::ColorKey(ColorRGBAf(0, 0, 1, 1), 0.7f), GradientNEW::ColorKey(ColorRGBAf(1, 1, 1, 1), 1.0f)};
    // Alpha has its own two keys, fading from 1 to 0 independently of the four colour keys.
    const GradientNEW::AlphaKey alphas[] = {GradientNEW::AlphaKey(1.0f, 0.0f), GradientNEW::AlphaKey(0.0f, 1.0f)};
    g.SetKeys(colors, 4, alphas, 2);
    return g;
}

void BM_OptimizedGradientEvaluate(benchmark::State& state)
{
    OptimizedGradient table;
    // The table is filled once from a temporary gradient, so the loop times lookups alone.
    MakeGradient().InitializeOptimized(table);
    float x = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.Evaluate(x));
        x += 0.001f;
        if (x > 1.0f)
            x = 0.0f;
    }
}
BENCHMARK(BM_OptimizedGradientEvaluate);

void BM_GradientEvaluate(benchmark::State& state)
{
    const GradientNEW g = MakeGradient();
    float x = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(g.Evaluate(x));
        // Same step as the table run: one sweep from 0 to 1 takes about a thousand calls and
        // crosses all the colour keys.
        x += 0.001f;
        if (x > 1.0f)
            x = 0.0f;
    }
}
BENCHMARK(BM_GradientEvaluate);
}
