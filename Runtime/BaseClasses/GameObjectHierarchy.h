#pragma once

namespace Derud
{
class Component;
class GameObject;

// How the object model walks the transform hierarchy without depending on the transform module:
// the transform class (class id 4, and its subclass 224) installs these functions in its class
// initialisation and removes them in its clean-up. Every argument is a component whose class is
// a transform. Without installed hooks a transform has no parent and no children.
//
// Threads: installed during start-up and shut-down on the main thread; read on the main thread.
struct TransformHierarchyHooks
{
    // The parent transform (m_Father), or null for a root.
    Component* (*getParent)(Component& transform);
    // m_Children: the number of entries and the entry at an index (entries may be null).
    int (*getChildCount)(Component& transform);
    Component* (*getChild)(Component& transform, int index);
    // Transform::RemoveFromParent(notify): leaves the parent's child list, keeps m_Father.
    void (*removeFromParent)(Component& transform, bool notify);
    // Repair of a loaded hierarchy whose parent chain loops: m_Father becomes null and the
    // transform leaves its former parent's child list, with no message.
    void (*breakParentLink)(Component& transform);
    // MergeTransformComponents(source, destination, copyValues): the destination takes the
    // source's place under its parent and the source's children, and with copyValues its local
    // position, rotation and scale. Called before the source is removed and destroyed.
    void (*mergeTransformComponents)(Component& source, Component& destination, bool copyValues);
};

void SetTransformHierarchyHooks(const TransformHierarchyHooks* hooks);
const TransformHierarchyHooks* GetTransformHierarchyHooks();

// Hook wrappers that answer "no parent, no children" while no hooks are installed.
Component* GetTransformParent(Component& transform);
int GetTransformChildCount(Component& transform);
Component* GetTransformChild(Component& transform, int index);
// The game object of the parent transform, or null.
GameObject* GetParentGameObject(GameObject& gameObject);

// True when following the parents from `transform` never ends (a loaded file linked a parent
// chain back onto itself). Cost: linear in the depth, no allocation.
bool HasTransformParentCycle(Component& transform);
// Breaks the loop that the parent chain of `transform` runs into by detaching one transform of
// the loop from its parent; returns that transform, or null when there is no loop.
Component* BreakTransformParentCycle(Component& transform);
}
