/*
 * Manages the memory of the index lists and keeps a parameter set's two forms of culling planes in
 * step.
 */
#include "Runtime/Camera/Culling/CullingTypes.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/Intersection.h"

// Does not free an earlier buffer, so a list in use must go through DestroyIndexList first.
void InitIndexList(IndexList& list, int n)
{
    list.indices = n > 0 ? static_cast<int*>(DERUD_MALLOC_ALIGNED(kMemCulling, sizeof(int) * (size_t)n, 16)) : nullptr;
    list.size = 0;
    list.reservedSize = n > 0 ? n : 0;
}

void DestroyIndexList(IndexList& list)
{
    if (list.indices != nullptr)
        DERUD_FREE(kMemCulling, list.indices);
    // Clears the pointer, so destroying the list again does nothing.
    list = IndexList();
}

void SetCullingPlanes(CullingParameters& params, const Plane* planes, int count)
{
    // Planes beyond the maximum are dropped and a negative count becomes 0.
    count = std::clamp(count, 0, (int)kMaxCullingPlanes);
    std::copy(planes, planes + count, params.cullingPlanes);
    params.cullingPlaneCount = count;
    params.optimizedCullingPlaneCount = PrepareOptimizedPlanes(params.cullingPlanes, count, params.optimizedCullingPlanes);
}

void CreateCullingOutput(const RendererCullData* renderers, CullingOutput& output)
{
    for (int i = 0; i < kVisibleListCount; ++i)
    {
        // Frees the previous cull's buffer, so an output can be reused.
        DestroyIndexList(output.visible[i]);
        InitIndexList(output.visible[i], (int)renderers[i].count);
    }
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (IndexList& list : output.visible)
        DestroyIndexList(list);
}
