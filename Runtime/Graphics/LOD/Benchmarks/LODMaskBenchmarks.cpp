// The LOD masks of one camera for 10,000 groups of three levels (CalculateLODMasks), beside its
// anchor: a plain loop over the same selection entries computing the same distances and picking
// the first level whose switch distance lies beyond (no fades, no markers, no forcing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/LOD/LODGroupManager.h"

namespace
{
constexpr int kGroups = 10000;

struct Groups
{
    LODGroupManager manager{kMemRenderer};
    CullingParameters params;

    Groups()
    {
        // The fixed seed gives both benchmarks the same positions, so their times can be compared.
        std::mt19937 engine(5);
        std::uniform_real_distribution<float> position(-60.0f, 60.0f);
        for (int i = 0; i < kGroups; ++i)
        {
            LODSelectionData entry;
            // Clears the fields that are not set below, so that no entry carries indeterminate
            // values.
            std::memset((void*)&entry, 0, sizeof(entry));
            entry.worldReferencePoint = Vector3f(position(engine), position(engine), position(engine));
            entry.worldSpaceSize = 1.0f;
            entry.lodCount = 3;
            // The distances are reciprocals of the heights 0.6, 0.3 and 0.02: about 1.67, 3.33 and
            // 50. They must rise, since the anchor loop takes the first one beyond the camera.
            entry.lodDistances[0] = 1.0f / 0.6f;
            entry.lodDistances[1] = 1.0f / 0.3f;
            entry.lodDistances[2] = 1.0f / 0.02f;
            entry.maxDistance = entry.lodDistances[2];
            manager.AddSelectionData(entry);
        }
        params.lodFieldOfView = 60.0f;
        params.lodPosition = Vector3f(1, 2, 3);
    }
};

void BM_LODMasks(benchmark::State& state)
{
    Groups groups;
    std::vector<uint8_t> masks(groups.manager.GetSelectionCount());
    std::vector<float> fades(groups.manager.GetSelectionCount());
    for (auto _ : state)
    {
        groups.manager.CalculateLODMasks(groups.params, 0.016f, masks.data(), fades.data());
        // Keeps the optimizer from dropping results nobody reads.
        benchmark::DoNotOptimize(masks.data());
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_LODMasks);

void BM_PlainDistanceLoopAnchor(benchmark::State& state)
{
    Groups groups;
    // One extra element because the loop uses indices 1 to kGroups; slot 0 stays unused.
    std::vector<uint8_t> masks(kGroups + 1);
    // Degrees times pi / 360 is half the angle in radians, so 60 gives 2 * tan(30 degrees), about
    // 1.155.
    const float factor = 2.0f * std::tan(60.0f * (float)M_PI / 360.0f);
    for (auto _ : state)
    {
        for (int i = 1; i <= kGroups; ++i)
        {
            const LODSelectionData& entry = groups.manager.GetSelectionData(i);
            const float d = factor * Magnitude(entry.worldReferencePoint - groups.params.lodPosition);
            int level = 0;
            // A scaled distance of 2 passes 1.67 but not 3.33, so level 1 is chosen and the mask
            // is 2. At 60 all three are passed and the mask is 0.
            while (level < (int)entry.lodCount && !(entry.lodDistances[level] > d))
                ++level;
            masks[(size_t)i] = level < (int)entry.lodCount ? (uint8_t)(1u << level) : 0;
        }
        benchmark::DoNotOptimize(masks.data());
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_PlainDistanceLoopAnchor);
}
