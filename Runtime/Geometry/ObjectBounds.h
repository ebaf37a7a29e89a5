#pragma once

// Bounds of a game object taken from its renderer.
//
// The object model and the renderers live above this module, so these helpers are templates
// over the few members they use; the engine instantiates them with its own types, tests with
// small fakes. What they need:
//   GameObjectT:
//     QueryComponentImplementation(int classID): the first component of that class or a
//       subclass, or null (a pointer that static_casts to RendererT*);
//     QueryComponentTransform(): the object's transform (reference or pointer), which offers
//       GetWorldToLocalMatrix() returning a Matrix4x4f.
//   RendererT:
//     GetWorldAABB(AABB&): the world bounds, refreshing the cached transform info when dirty;
//     UpdateTransformInfo(): refreshes the cached world matrix and bounds;
//     m_TransformDirty, m_BoundsDirty: the two byte flags marking the cached info stale;
//     m_TransformInfo.worldMatrix (Matrix4x4f) and m_TransformInfo.localAABB (AABB, in the
//       space of that matrix).
// Main thread only, like the components they read.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Math/Matrix4x4.h"

// The class id of Renderer, the base of every renderer component.
inline constexpr int kRendererClassID = 25;

namespace objectbounds_detail
{
template<class T>
T& Deref(T& value) { return value; }
template<class T>
T& Deref(T* value) { return *value; }
}

// True and the world bounds of the object's renderer; false and AABB::zero when the object has
// no renderer or the renderer's world box has zero extent.
template<class RendererT, class GameObjectT>
bool CalculateWorldAABB(GameObjectT& gameObject, AABB& result)
{
    RendererT* renderer = static_cast<RendererT*>(gameObject.QueryComponentImplementation(kRendererClassID));
    if (renderer == nullptr)
    {
        result = AABB::zero;
        return false;
    }
    AABB worldBox;
    renderer->GetWorldAABB(worldBox);
    if (worldBox.m_Extent == Vector3f::zero)
    {
        result = AABB::zero;
        return false;
    }
    result = worldBox;
    return true;
}

// The same box by value, the flag dropped.
template<class RendererT, class GameObjectT>
AABB CalculateWorldAABB(GameObjectT& gameObject)
{
    AABB result;
    CalculateWorldAABB<RendererT>(gameObject, result);
    return result;
}

// True and the renderer's bounds in the game object's local space; false and AABB::zero when
// the object has no renderer or the renderer's local box has zero extent.
template<class RendererT, class GameObjectT>
bool CalculateLocalAABB(GameObjectT& gameObject, AABB& result)
{
    RendererT* renderer = static_cast<RendererT*>(gameObject.QueryComponentImplementation(kRendererClassID));
    if (renderer == nullptr)
    {
        result = AABB::zero;
        return false;
    }
    if (renderer->m_TransformDirty || renderer->m_BoundsDirty)
    {
        renderer->UpdateTransformInfo();
        renderer->m_TransformDirty = false;
        renderer->m_BoundsDirty = false;
    }
    const AABB& localBox = renderer->m_TransformInfo.localAABB;
    if (localBox.m_Extent == Vector3f::zero)
    {
        result = AABB::zero;
        return false;
    }
    const Matrix4x4f worldToLocal = objectbounds_detail::Deref(gameObject.QueryComponentTransform()).GetWorldToLocalMatrix();
    Matrix4x4f rendererToLocal;
    MultiplyMatrices4x4(&worldToLocal, &renderer->m_TransformInfo.worldMatrix, &rendererToLocal);
    TransformAABB(localBox, rendererToLocal, result);
    return true;
}
