/*
 * Answers questions about transform parents and children through a table of function pointers that
 * the transform module installs. The wrappers test both the table and the single entry, so a
 * partly filled table is allowed too. Loop detection and repair are built on the parent wrapper
 * alone.
 */
#include "Runtime/BaseClasses/GameObjectHierarchy.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace Derud
{
namespace
{
const TransformHierarchyHooks* gHierarchyHooks = nullptr;
}

void SetTransformHierarchyHooks(const TransformHierarchyHooks* hooks)
{
    // Only the pointer is kept, so the table has to stay alive for as long as it is installed.
    gHierarchyHooks = hooks;
}

const TransformHierarchyHooks* GetTransformHierarchyHooks()
{
    return gHierarchyHooks;
}

Component* GetTransformParent(Component& transform)
{
    return gHierarchyHooks != nullptr && gHierarchyHooks->getParent != nullptr ? gHierarchyHooks->getParent(transform) : nullptr;
}

int GetTransformChildCount(Component& transform)
{
    return gHierarchyHooks != nullptr && gHierarchyHooks->getChildCount != nullptr ? gHierarchyHooks->getChildCount(transform) : 0;
}

Component* GetTransformChild(Component& transform, int index)
{
    return gHierarchyHooks != nullptr && gHierarchyHooks->getChild != nullptr ? gHierarchyHooks->getChild(transform, index) : nullptr;
}

GameObject* GetParentGameObject(GameObject& gameObject)
{
    Component* transform = gameObject.QueryComponentTransform();
    if (transform == nullptr)
        return nullptr;
    Component* parent = GetTransformParent(*transform);
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

namespace
{
// Floyd's tortoise and hare over the parent links: the meeting point lies on the loop when
// there is one. Constant memory, so a corrupt file cannot make the check itself expensive.
Component* FindNodeOnParentLoop(Component& transform)
{
    Component* slow = &transform;
    Component* fast = &transform;
    for (;;)
    {
        fast = GetTransformParent(*fast);
        if (fast == nullptr)
            return nullptr;
        fast = GetTransformParent(*fast);
        if (fast == nullptr)
            return nullptr;
        // Needs no null test: the fast pointer has already followed this link without reaching an
        // end.
        slow = GetTransformParent(*slow);
        if (slow == fast)
            return slow;
    }
}
}

bool HasTransformParentCycle(Component& transform)
{
    return FindNodeOnParentLoop(transform) != nullptr;
}

Component* BreakTransformParentCycle(Component& transform)
{
    Component* onLoop = FindNodeOnParentLoop(transform);
    if (onLoop == nullptr)
        return nullptr;
    if (gHierarchyHooks == nullptr || gHierarchyHooks->breakParentLink == nullptr)
        return nullptr;
    // Cutting one link anywhere on the loop opens it. With parents A to B, B to C and C back to B,
    // the pointers meet at C in the second round; C loses its parent and the chain from A ends
    // there.
    gHierarchyHooks->breakParentLink(*onLoop);
    return onLoop;
}
}
