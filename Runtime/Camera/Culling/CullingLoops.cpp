/*
 * Runs the per-object culling tests over index lists, ranges of bounds and sphere state bytes.
 * Some functions fill a list from a range, overwriting what it held, while others narrow an
 * existing list through FilterInPlace, so a filling pass has to come before a narrowing one.
 * Nothing here allocates: the caller provides lists with room for the whole range.
 */
#include "Runtime/Camera/Culling/CullingLoops.h"

#include <algorithm>

#include "Runtime/Geometry/Intersection.h"

bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& params)
{
    // The mask keeps the layer index within 0 to 31.
    const float distance = params.layerFarCullDistances[node.layer & 31];
    if (params.layerCull == kLayerCullSpherical)
    {
        // Zero means no limit in spherical mode; without this check only a centre exactly at the
        // camera position would pass.
        if (distance == 0.0f)
            return true;
        // Measures to the centre of the bounds, not their nearest point, so a large object goes as
        // soon as its centre is beyond the distance.
        return SqrMagnitude(bounds.GetCenter() - params.position) <= distance * distance;
    }
    if (params.layerCull == kLayerCullPlanar)
    {
        const Plane plane(params.cullingPlanes[kPlaneFrustumFar].normal, distance);
        return IntersectAABBPlaneBounds(bounds, &plane, 1);
    }
    return true;
}

void ProcessIndexListIsNodeVisibleStep1(const SceneCullingParameters& params, const SceneNode* nodes, int first, int end,
                                        IndexList& list)
{
    int size = 0;
    for (int i = first; i < end; ++i)
    {
        if (IsNodeVisibleFast(nodes[i], params))
            list.indices[size++] = i;
    }
    list.size = size;
}

// Compacts the list in one pass, keeping its order. The write position never overtakes the read
// position, so no unread index is lost: if 7 fails in 4, 7, 9, the 9 moves to slot 1 and the size
// becomes 2.
template<class Test>
static void FilterInPlace(IndexList& list, Test test)
{
    int size = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const int index = list.indices[i];
        if (test(index))
            list.indices[size++] = index;
    }
    list.size = size;
}

void ProcessIndexListIsNodeVisibleStep2(const SceneCullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                        IndexList& list)
{
    // The slow test passes every node in this mode, so the list can stay as it is.
    if (params.layerCull == kLayerCullNone)
        return;
    FilterInPlace(list, [&](int i) { return IsNodeVisibleSlow(nodes[i], bounds[i], params); });
}

void ProcessIndexListIsNodeVisibleInOut(const SceneCullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                        IndexList& list)
{
    FilterInPlace(list, [&](int i) { return IsNodeVisible(nodes[i], bounds[i], params); });
}

void CullObjectsWithoutUmbra(const CullingParameters& params, const AABB* bounds, IndexList& list)
{
    const Vector4f* blocks = params.optimizedCullingPlanes;
    const int count = params.optimizedCullingPlaneCount;
    FilterInPlace(list, [&](int i) { return IntersectAABBPlaneBoundsOptimized(bounds[i], blocks, count); });
}

// Starts from the range, not from the list's earlier contents, which are overwritten.
void CullShadowCastersWithoutUmbra(IndexList& list, const SceneCullingParameters& params, const AABB* bounds, int first,
                                   int end)
{
    int size = 0;
    for (int i = first; i < end; ++i)
    {
        if (IntersectAABBPlaneBoundsOptimized(bounds[i], params.optimizedCullingPlanes, params.optimizedCullingPlaneCount))
            list.indices[size++] = i;
    }
    list.size = size;
}

// Other bits survive, which lets CullingGroupBlock keep the band beside the visible bit: with mask
// 0x80, state 0x03 becomes 0x83 on a pass, and 0x83 returns to 0x03 on a failure with clearOnFail.
void CullBoundingSpheresWithoutUmbra(const CullingParameters& params, const Vector4f* spheres, int first, int end,
                                     uint8_t* states, uint8_t mask, bool clearOnFail)
{
    for (int i = first; i < end; ++i)
    {
        if (IntersectSpherePlaneBoundsOptimized(spheres[i], params.optimizedCullingPlanes, params.optimizedCullingPlaneCount))
            states[i] |= mask;
        else if (clearOnFail)
            states[i] &= (uint8_t)~mask;
    }
}
