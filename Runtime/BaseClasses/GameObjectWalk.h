#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/Containers/dynamic_array.h"

namespace Derud
{
enum class HierarchyWalkStep
{
    kDescend,       // go on into this game object's children
    kSkipChildren,  // go on with the next game object, not below this one
    kStop,          // end the walk here
};

// Visits `root` and the game objects below it depth first: each parent before its children, the
// children in their order. How deep a hierarchy is comes from the loaded files, so the walk keeps
// its own stack rather than the machine's. A game object's children are read right after it is
// visited; `visit` must not destroy game objects (walks that run callbacks which may, keep ids).
// Returns true when `visit` stopped the walk.
//
// Threads: the main thread, like every change of the hierarchy.
template<class Visit>
bool WalkHierarchyDepthFirst(GameObject& root, Visit visit)
{
    dynamic_array<GameObject*> pending(kMemTempAlloc);
    pending.push_back(&root);
    while (!pending.empty())
    {
        GameObject& gameObject = *pending.back();
        pending.pop_back();
        const HierarchyWalkStep step = visit(gameObject);
        if (step == HierarchyWalkStep::kStop)
            return true;
        Component* transform = gameObject.QueryComponentTransform();
        if (step == HierarchyWalkStep::kSkipChildren || transform == nullptr)
            continue;
        // Last child first on the stack, so the first child is visited next.
        for (int i = GetTransformChildCount(*transform) - 1; i >= 0; --i)
        {
            Component* child = GetTransformChild(*transform, i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                pending.push_back(child->GetGameObjectPtr());
        }
    }
    return false;
}
}
