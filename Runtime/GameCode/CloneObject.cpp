/*
 * Cloning runs in two stages around a table of source and clone ids. The collecting functions
 * produce the clones and append their pairs unsorted; the table is then sorted, because reference
 * remapping and the search for the returned clone both look ids up in it. CloneObjectImpl walks
 * the sorted table to copy state, and AwakeAndActivateClonedObjects walks it again to awaken the
 * clones. Naming and placement happen between the two, so awakening code already sees the final
 * name and pose.
 */
#include "Runtime/GameCode/CloneObject.h"

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectActivationQueue.h"
#include "Runtime/GameCode/BlockMemoryCacheWriter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

const char* const kCloneNameSuffix = "(Clone)";

namespace
{
// Only the pointer is kept, so the installed struct must stay alive until it is replaced or
// removed with null.
const CloneStateTransfer* gCloneStateTransfer = nullptr;

// The island's pairs are reserved up front: most instantiations copy a small prefab.
const size_t kReservedRemapPairs = 64;

void AddPair(TempRemapTable& remap, const Object& source, const Object& clone)
{
    // Appends without keeping order; find may not be used on the table until sort_clear_duplicates
    // has run.
    remap.push_unsorted(source.GetInstanceID(), clone.GetInstanceID());
}

Object* LookUpClone(const TempRemapTable& remap, int sourceInstanceID)
{
    TempRemapTable::const_iterator it = remap.find(sourceInstanceID);
    return it != remap.end() ? Object::IDToPointer(it->second) : nullptr;
}

void AppendCloneSuffix(Object& clone)
{
    std::string name = clone.GetName();
    name += kCloneNameSuffix;
    clone.SetName(name.c_str());
}

// The transform the placement of InstantiateObject moves: the clone's own when it is a game
// object, its game object's when it is an attached component, none otherwise.
Transform* TransformToPlace(Object& clone)
{
    Derud::GameObject* go = nullptr;
    if (Derud::GameObject* asGameObject = dynamic_pptr_cast<Derud::GameObject>(&clone))
        go = asGameObject;
    else if (Derud::Component* component = dynamic_pptr_cast<Derud::Component>(&clone))
        go = component->GetGameObjectPtr();
    // A component attached to no game object gives null here, and the caller then skips placement.
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

// One source's state into its clone, references redirected into the island.
void CopyStateIntoClone(Object& source, Object& clone, BlockMemoryCacheWriter& writer, RemapFunctorTempRemapTable& remap)
{
    if (gCloneStateTransfer == nullptr || gCloneStateTransfer->copyState == nullptr)
    {
        LogRepeatingStringWithFlags("Instantiate: no state transfer is installed; clones keep their default state",
                                    kLogModeWarning);
        return;
    }
    // The order matters: the copied state still holds the source's references, so remapping before
    // the copy would be overwritten by it.
    gCloneStateTransfer->copyState(source, clone, writer);
    if (gCloneStateTransfer->remapReferences != nullptr)
        gCloneStateTransfer->remapReferences(clone, remap);
}
}

int RemapFunctorTempRemapTable::GenerateInstanceID(int oldInstanceID, int /*metaFlags*/)
{
    // With the single pair 10 -> 52, id 10 becomes 52, while id 99, which lies outside the island,
    // comes back as 99.
    TempRemapTable::const_iterator it = m_Remap.find(oldInstanceID);
    return it != m_Remap.end() ? it->second : oldInstanceID;
}

void SetCloneStateTransfer(const CloneStateTransfer* transfer)
{
    gCloneStateTransfer = transfer;
}

const CloneStateTransfer* GetCloneStateTransfer()
{
    return gCloneStateTransfer;
}

Object* ProduceClone(Object& source)
{
    Object* clone = Object::Produce(source.GetClassID(), 0, kMemBaseObject, kObjectCreateAndRegisterNoLock);
    if (clone == nullptr)
        return nullptr;
    RezuZarozuzer* cloneScript = dynamic_pptr_cast<RezuZarozuzer>(clone);
    RezuZarozuzer* sourceScript = dynamic_pptr_cast<RezuZarozuzer>(&source);
    // The script is handed over here, in step 1, so that a script clone already has it when its
    // state is copied in step 2.
    if (cloneScript != nullptr && sourceScript != nullptr)
        cloneScript->SetScriptingDataFrom(*sourceScript);
    return clone;
}

Transform* CollectAndProduceGameObjectHierarchy(Derud::GameObject& gameObject, Transform* transform, TempRemapTable& remap)
{
    Derud::GameObject* cloneGO = static_cast<Derud::GameObject*>(
        Object::Produce(CLASS_GameObject, 0, kMemBaseObject, kObjectCreateAndRegisterNoLock));
    AddPair(remap, gameObject, *cloneGO);
    // Copied directly because CloneObjectImpl skips game objects in its state copy.
    gameObject.CopyProperties(*cloneGO);

    // Components in list order, each in the same position of the clone's list.
    Derud::GameObject::Container& cloneComponents = cloneGO->GetComponentContainerInternal();
    cloneComponents.reserve(gameObject.GetComponentCount());
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Derud::Component* component = gameObject.GetComponentPtrAtIndex(i);
        // A null entry, or a component whose clone is not produced, is left out and later ones
        // move up: A, null, C becomes A, C.
        if (component == nullptr)
            continue;
        Derud::Component* cloneComponent = static_cast<Derud::Component*>(ProduceClone(*component));
        if (cloneComponent == nullptr)
            continue;
        // The link is written from both ends: the list entry here, the component's back pointer on
        // the next line.
        cloneComponents.push_back(Derud::GameObject::ComponentPair(gameObject.GetComponentClassIDAtIndex(i), cloneComponent));
        cloneComponent->SetGameObjectInternal(cloneGO);
        AddPair(remap, *component, *cloneComponent);
    }

    // The game object and its components are already cloned and recorded at this point; null only
    // means that there is no transform clone to link.
    if (transform == nullptr)
        return nullptr;
    // Found through the component list filled above, so this has to follow the loop.
    Transform* cloneTransform = static_cast<Transform*>(cloneGO->QueryComponentTransform());
    if (cloneTransform == nullptr)
        return nullptr;
    cloneTransform->CopyTRSNoNotification(*transform);

    // Children depth-first, parents before children, each at its source's sibling position.
    Transform::TransformComList& cloneChildren = cloneTransform->GetChildrenInternal();
    cloneChildren.reserve(transform->GetChildrenCount());
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChildPtr(i);
        // Skipping a child leaves out its whole subtree, since the recursion is the only way down.
        if (child == nullptr || child->GetGameObjectPtr() == nullptr)
            continue;
        Transform* cloneChild = CollectAndProduceGameObjectHierarchy(child->GetGameObject(), child, remap);
        if (cloneChild == nullptr)
            continue;
        // The recursive call returns its clone without a parent; the link is made here, again from
        // both ends. The topmost clone gets no parent in this step.
        cloneChild->SetParentInternal(cloneTransform);
        cloneChildren.push_back(ImmediatePtr<Transform>(cloneChild));
    }
    return cloneTransform;
}

void CollectAndProduceSingleObject(Object& source, TempRemapTable& remap)
{
    if (Object* clone = ProduceClone(source))
        AddPair(remap, source, *clone);
}

void CollectAndProduceClonedIsland(Object& source, TempRemapTable& remap)
{
    remap.reserve(kReservedRemapPairs);

    Derud::GameObject* root = dynamic_pptr_cast<Derud::GameObject>(&source);
    if (root == nullptr)
    {
        // Cloning an attached component copies its whole game object and the subtree below; a
        // detached one leaves root null and is cloned alone.
        if (Derud::Component* component = dynamic_pptr_cast<Derud::Component>(&source))
            root = component->GetGameObjectPtr();
    }

    // Everything up to the unlock is produced in the mode that takes no lock itself, so it has to
    // stay inside this pair.
    LockObjectCreation();
    if (root != nullptr)
        CollectAndProduceGameObjectHierarchy(*root, static_cast<Transform*>(root->QueryComponentTransform()), remap);
    else
        CollectAndProduceSingleObject(source, remap);
    UnlockObjectCreation();

    // From here on the table is searchable, and loops over it run in source id order, not in
    // hierarchy order.
    remap.sort_clear_duplicates();
}

Object* CloneObjectImpl(Object* source, TempRemapTable& remap)
{
    if (source == nullptr)
        return nullptr;
    CollectAndProduceClonedIsland(*source, remap);

    // One writer serves every source in turn, which works because copyState starts writing from
    // its beginning each time.
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable remapFunctor(remap);
    for (TempRemapTable::const_iterator it = remap.begin(); it != remap.end(); ++it)
    {
        Object* original = Object::IDToPointer(it->first);
        Object* clone = Object::IDToPointer(it->second);
        // Pairs hold ids, not pointers, so an object that no longer resolves is simply passed
        // over.
        if (original == nullptr || clone == nullptr)
            continue;
        // Game objects and plain transforms were copied directly in step 1 (a rect transform is
        // serialized like any other component).
        const ClassIDType classID = original->GetClassID();
        if (classID == CLASS_GameObject || classID == CLASS_Transform)
            continue;
        CopyStateIntoClone(*original, *clone, writer, remapFunctor);
    }
    // Looks up the object that was asked for, not the island's root: cloning a component returns
    // the component's clone.
    return LookUpClone(remap, source->GetInstanceID());
}

void AwakeAndActivateClonedObjects(const TempRemapTable& remap)
{
    Derud::GameObjectActivationQueue queue;
    for (TempRemapTable::const_iterator it = remap.begin(); it != remap.end(); ++it)
    {
        Object* clone = Object::IDToPointer(it->second);
        if (clone == nullptr)
            continue;
        // Hide flags are never inherited by a copy.
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    // Awakening waits until every clone is queued, so none awakens while others are still being
    // added.
    queue.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

Object* CloneObject(Object& source)
{
    TempRemapTable remap;
    Object* clone = CloneObjectImpl(&source, remap);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    // Runs even when the clone is null, so anything else recorded in the table is still awakened.
    AwakeAndActivateClonedObjects(remap);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remap)
{
    Object* clone = CloneObjectImpl(&source, remap);
    // The table may hold pairs even on this return; the overload without a table awakens them
    // regardless.
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    if (Transform* transform = TransformToPlace(*clone))
    {
        // A rect transform computes its layout-derived values before it can be placed.
        if (transform->GetClassID() == CLASS_RectTransform)
            transform->AwakeFromLoad(kDefaultAwakeFromLoad);
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable remap;
    Object* clone = InstantiateObject(source, position, rotation, remap);
    AwakeAndActivateClonedObjects(remap);
    return clone;
}
