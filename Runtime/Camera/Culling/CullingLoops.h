#pragma once

#include "Runtime/Camera/Culling/CullingTypes.h"

// The per-object tests that the scene culling jobs run. Pure apart from the list or state bytes
// they write; safe on any thread while nobody changes the nodes, bounds or parameters.

// Layer in the mask, a renderer, not disabled, and the LOD mask shares a bit with its group's
// mask (or is 0).
// Inline: the culling jobs call it once per node.
inline bool IsNodeVisibleFast(const SceneNode& node, const SceneCullingParameters& params)
{
    if ((params.cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr || node.disable)
        return false;
    if (node.lodMask == 0)
        return true;
    if (params.lodDataArrays == nullptr || node.lodManagerIndex >= params.lodDataArrayCount)
        return false;
    const LODDataArray& lod = params.lodDataArrays[node.lodManagerIndex];
    if (node.lodGroupIndex >= lod.count)
        return false;
    return (lod.masks[node.lodGroupIndex] & node.lodMask) != 0;
}
// The layer cull distance: spherical, planar (the far plane's normal at the layer's distance) or
// none.
bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& params);
inline bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& params)
{
    return IsNodeVisibleFast(node, params) && IsNodeVisibleSlow(node, bounds, params);
}

// Writes every index in [first, end) that passes IsNodeVisibleFast, ascending, from the front.
void ProcessIndexListIsNodeVisibleStep1(const SceneCullingParameters& params, const SceneNode* nodes, int first, int end,
                                        IndexList& list);
// Keep the listed indices that pass IsNodeVisibleSlow, respectively IsNodeVisible.
void ProcessIndexListIsNodeVisibleStep2(const SceneCullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                        IndexList& list);
void ProcessIndexListIsNodeVisibleInOut(const SceneCullingParameters& params, const SceneNode* nodes, const AABB* bounds,
                                        IndexList& list);

// Keeps the listed indices whose bounds are not wholly behind a culling plane.
void CullObjectsWithoutUmbra(const CullingParameters& params, const AABB* bounds, IndexList& list);
// Writes every index in [first, end) whose bounds pass the plane test.
void CullShadowCastersWithoutUmbra(IndexList& list, const SceneCullingParameters& params, const AABB* bounds, int first,
                                   int end);
// Spheres (centre, radius) in [first, end): the mask is ORed into the state of a sphere that
// passes; a failing one loses the mask when clearOnFail, else keeps its state.
void CullBoundingSpheresWithoutUmbra(const CullingParameters& params, const Vector4f* spheres, int first, int end,
                                     uint8_t* states, uint8_t mask, bool clearOnFail);
