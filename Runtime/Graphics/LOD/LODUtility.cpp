/*
 * Measures a LOD group from its renderers and forces one of its levels. The bounding-box
 * calculation takes the merged renderer box and turns it into the group's reference point and
 * size. Forcing leaves the group object alone and writes a bit mask into its record in the LOD
 * group manager, so it needs a registered group and an existing manager.
 */
#include "Runtime/Graphics/LOD/LODUtility.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"

void GetLODGroupAABB(MinMaxAABB& bounds, LODGroup& group)
{
    // Whatever box the caller passed in is discarded; with no usable renderer it stays invalid,
    // which the size calculation tests for.
    bounds.Init();
    const Transform* groupTransform = group.QueryComponent<Transform>();
    const Matrix4x4f worldToGroup = groupTransform != nullptr ? groupTransform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    for (const LOD& lod : group.GetLODs())
    {
        for (const LODRenderer& reference : lod.renderers)
        {
            Renderer* renderer = reference.renderer.Resolve();
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            renderer->GetLocalAABB(local);
            Matrix4x4f rendererToGroup;
            // A point goes from renderer space to world space, then into the group's space.
            MultiplyMatrices4x4(&worldToGroup, &renderer->GetWorldMatrix(), &rendererToGroup);
            MinMaxAABB transformed;
            TransformAABBSlow(MinMaxAABB(local), rendererToGroup, transformed);
            bounds.Encapsulate(transformed);
        }
    }
}

void CalculateLODGroupBoundingBox(LODGroup& group)
{
    MinMaxAABB bounds;
    GetLODGroupAABB(bounds, group);
    if (!bounds.IsValid())
    {
        group.SetLocalReferencePoint(Vector3f(0, 0, 0));
        group.SetSize(1.0f);
        return;
    }
    const Vector3f size = bounds.GetSize();
    group.SetLocalReferencePoint(bounds.GetCenter());
    // The largest extent counts: a 2 x 5 x 3 box gives size 5.
    group.SetSize(std::max(std::max(size.x, size.y), size.z));
}

void ForceLODLevel(const LODGroup& group, int index)
{
    if (index >= std::min(group.GetLODCount(), kMaximumLODLevels) || group.GetManagerIndex() == -1 || GetLODGroupManagerPtr() == nullptr)
    {
        DebugStringToFile("SetLODs: Attempting to force a LOD outside the number available LODs", 0, "", 0, kLogModeWarning,
                          group.GetInstanceID());
        return;
    }
    // Level 2 gives mask 4; a negative index gives 0, which ends the forcing.
    GetLODGroupManager().SetForcedLODMask(group.GetManagerIndex(), index >= 0 ? 1u << index : 0u);
}
