#include "Runtime/BaseClasses/LoadedObjectRepair.h"

#include <vector>

#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Derud
{
namespace
{
// " in 'file'", or nothing when the file is not known.
std::string InFile(const std::string& fileName)
{
    return fileName.empty() ? std::string() : " in '" + fileName + "'";
}

bool IsKeptEntry(const GameObject::Container& list, size_t keptCount, const GameObject& owner, const Component* component)
{
    if (component == nullptr)
        return false;
    const GameObject* named = component->GetGameObjectPtr();
    if (named != nullptr && named != &owner)
        return false;
    for (size_t i = 0; i < keptCount; ++i)
    {
        if (list[i].second == component)
            return false;
    }
    return true;
}

// Scripts and lookups take a game object's first entry for its transform.
void MoveEntryToFront(GameObject::Container& list, size_t index)
{
    GameObject::ComponentPair entry = list[index];
    list.erase(list.begin() + index);
    list.insert(list.begin(), entry);
}

// False when the object has no transform.
bool MoveTransformToFront(GameObject& gameObject, const std::string& fileName)
{
    GameObject::Container& list = gameObject.GetComponentContainerInternal();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (!IsTransformClassID(list[i].first))
            continue;
        if (i == 0)
            return true;
        ErrorStringObject(Format("GameObject '%s'%s: its Transform is not its first component. Moving it first.", gameObject.GetName(),
                                 InFile(fileName).c_str()),
                          gameObject.GetInstanceID());
        MoveEntryToFront(list, i);
        return true;
    }
    return false;
}

// Out of the hierarchy before it goes: the hierarchy repair has left the transform in no list
// but its father's, and each of its children names it as father, so nothing points at it after.
void DetachFromHierarchy(Component& transform)
{
    const TransformHierarchyHooks* hooks = GetTransformHierarchyHooks();
    if (hooks == nullptr || hooks->breakParentLink == nullptr)
        return;
    hooks->breakParentLink(transform);
    std::vector<Component*> children;
    for (int i = 0; i < GetTransformChildCount(transform); ++i)
        children.push_back(GetTransformChild(transform, i));
    for (Component* child : children)
    {
        if (child != nullptr && GetTransformParent(*child) == &transform)
            hooks->breakParentLink(*child);
    }
}
}

bool IsLoadedComponentListSound(const GameObject& gameObject)
{
    const GameObject::Container& list = gameObject.GetComponentContainer();
    for (size_t i = 0; i < list.size(); ++i)
    {
        // An entry that names no game object is kept, but only the repair claims it: left
        // unclaimed, a transform whose type tree lost its owner field names none, and the
        // scene's unload, which destroys a root through its game object, lets the whole
        // hierarchy outlive the scene.
        if (!IsKeptEntry(list, i, gameObject, list[i].second) || list[i].second->GetGameObjectPtr() != &gameObject)
            return false;
    }
    return !list.empty() && IsTransformClassID(list[0].first);
}

bool RepairLoadedComponentList(GameObject& gameObject, const std::string& fileName)
{
    // Compacted in place, without a copy.
    GameObject::Container& list = gameObject.GetComponentContainerInternal();
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        Component* component = list[i].second;
        if (!IsKeptEntry(list, kept, gameObject, component))
            continue;
        if (component->GetGameObjectPtr() == nullptr)
            component->SetGameObjectInternal(&gameObject);
        list[kept++] = list[i];
    }
    const size_t dropped = list.size() - kept;
    list.resize_uninitialized(kept);
    if (dropped > 0)
    {
        ErrorStringObject(Format("GameObject '%s'%s: %d of its component entries resolve to nothing, repeat an entry or belong to "
                                 "another game object. Removing them.",
                                 gameObject.GetName(), InFile(fileName).c_str(), (int)dropped),
                          gameObject.GetInstanceID());
    }
    return MoveTransformToFront(gameObject, fileName);
}

bool IsOrphanedFromItsGameObject(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->GetComponentIndex(&component) == -1;
}

bool RepairLoadedOrphanComponent(Component& component, const std::string& fileName)
{
    GameObject& gameObject = component.GetGameObject();
    const bool isTransform = IsTransformClassID(component.GetClassID());
    if (!isTransform || gameObject.QueryComponentTransform() == nullptr)
    {
        ErrorStringObject(Format("Component %s names GameObject '%s'%s, which does not list it. Adding it to the game object.",
                                 component.GetClassName(), gameObject.GetName(), InFile(fileName).c_str()),
                          gameObject.GetInstanceID());
        GameObject::AddComponentInternal(gameObject, component);
        if (isTransform)
            MoveEntryToFront(gameObject.GetComponentContainerInternal(), gameObject.GetComponentCount() - 1);
        gameObject.SetSupportedMessagesDirty();
        return true;
    }
    ErrorStringObject(Format("Component %s names GameObject '%s'%s, which does not list it and has a Transform already. Removing it.",
                             component.GetClassName(), gameObject.GetName(), InFile(fileName).c_str()),
                      gameObject.GetInstanceID());
    DetachFromHierarchy(component);
    component.SetGameObjectInternal(nullptr);
    DestroySingleObject(&component);
    return false;
}

void RefuseLoadedGameObjectWithoutTransform(GameObject& gameObject, const std::string& fileName)
{
    ErrorStringObject(Format("GameObject '%s'%s has no Transform. It is not loaded, nor are its %d components.", gameObject.GetName(),
                             InFile(fileName).c_str(), gameObject.GetComponentCount()),
                      gameObject.GetInstanceID());
    // Not awake, so nothing is told: the components and the object go in one batch, as a
    // destroyed hierarchy's do.
    BatchDelete batch;
    CreateBatchDelete(batch, (unsigned long)gameObject.GetComponentCount() + 1);
    DestroyGameObjectRecursive(gameObject, batch);
    CommitBatchDelete(batch);
}
}
