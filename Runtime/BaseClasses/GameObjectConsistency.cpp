// Repairs of a game object after loading: the component list, the transform and, for data that
// no code path of the engine itself can produce, the layer range and looping parent chains.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Derud
{
namespace
{
// Class id of a component kind that no class of this build registers; files may still list it,
// and its entries are released without a message.
const int kSilentlyReleasedClassID = 17;
// What a component claimed by another game object gets: hidden and not saved.
const int kOrphanedComponentHideFlags = 61;

// Hands the merge to the installed transform module and does nothing without one. It has to run
// while both components are alive, so callers remove and destroy the losing one afterwards.
void MergeTransformComponents(Component& source, Component& destination, bool copyValues)
{
    const TransformHierarchyHooks* hooks = GetTransformHierarchyHooks();
    if (hooks != nullptr && hooks->mergeTransformComponents != nullptr)
        hooks->mergeTransformComponents(source, destination, copyValues);
}
}

// The steps build on each other. Entries that cannot be loaded go before class ids are read from
// the components, back references are settled before transforms are merged, so that a merge sees
// only components owned by this object, and the parent chain is checked last, when a single
// transform has been chosen.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    RepairLayerAfterLoad();
    RemoveDuplicateComponentEntries();
    RemoveUnloadableComponentEntries();
    TakeComponentClassIDsFromTheComponents();
    RepairComponentBackReferences();

    int transformCount = 0;
    // A false result with a count of 0 means that a missing transform was added and already
    // reported, so only counts from 2 upwards get a message here.
    if (!EnsureUniqueTransformImpl(false, false, transformCount) && transformCount >= 2)
    {
        // On a persistent object the call above stops at the second transform without merging
        // anything, which is why the two texts differ.
        if (IsPersistent())
            ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.", GetInstanceID());
        else
            ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", GetInstanceID());
    }
    RepairTransformParentCycle();
}

// Message delivery picks its receivers by the class id stored in the entry, before it looks at the
// component. An id that disagrees with the component would let messages miss it or look up the
// wrong callbacks.
void GameObject::TakeComponentClassIDsFromTheComponents()
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].second;
        if (component != nullptr && component->GetClassID() != m_Component[i].first)
            m_Component[i].first = component->GetClassID();
    }
}

void GameObject::RepairLayerAfterLoad()
{
    // A layer outside 0..31 would index past every 32-bit layer mask and the 32 layer names.
    if (IsValidLayer(m_Layer))
        return;
    // The text is built before the layer is overwritten, so it shows the value that was loaded.
    std::string message = Format("GameObject '%s' has layer %u, outside the range [0...31]. Moving it to layer 0.", GetName(), m_Layer);
    ErrorStringObject(message, GetInstanceID());
    m_Layer = 0;
}

void GameObject::RepairTransformParentCycle()
{
    Component* transform = QueryComponentTransform();
    if (transform == nullptr || !HasTransformParentCycle(*transform))
        return;
    // The detached transform need not be this object's own, because the loop may lie further up
    // the chain. It is null when no hook can break the link, and the message then carries an empty
    // name.
    Component* detached = BreakTransformParentCycle(*transform);
    std::string message = Format("GameObject '%s' has a transform parent chain that loops back onto itself. Detaching '%s' from its parent.",
                                 GetName(), detached != nullptr ? detached->GetName() : "");
    ErrorStringObject(message, GetInstanceID());
}

// The first entry of each instance id stays and later ones go: ids 5, 7, 5, 5 become 5, 7. After
// an erase the inner index stands still, because the next entry has moved into the freed place.
void GameObject::RemoveDuplicateComponentEntries()
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        int instanceID = m_Component[i].second.GetInstanceID();
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].second.GetInstanceID() != instanceID)
            {
                ++j;
                continue;
            }
            std::string message = Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                         GetClassName(), GetName(), Object::ClassIDToString(m_Component[i].first));
            ErrorStringObject(message, GetInstanceID());
            m_Component.erase(m_Component.begin() + j);
        }
    }
}

void GameObject::RemoveUnloadableComponentEntries()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        int instanceID = m_Component[i].second.GetInstanceID();
        if (IsObjectAvailable(instanceID))
        {
            ++i;
            continue;
        }
        // The recorded class id and the instance id are copied out first, since the erase below
        // destroys the entry they come from.
        int recordedClassID = m_Component[i].first;
        m_Component.erase(m_Component.begin() + i);
        if (recordedClassID == kSilentlyReleasedClassID)
        {
            DestroyWithoutLoadingButDontDestroyFromFile(instanceID);
        }
        else
        {
            std::string message = Format("Component %s could not be loaded when loading game object. Cleaning up!", Object::ClassIDToString(recordedClassID));
            ErrorStringObject(message, GetInstanceID());
        }
    }
}

// Afterwards each remaining entry resolves to a component that points back to this object. A
// component without an owner is adopted. One owned by another game object only loses its entry
// here and is hidden, not destroyed, because its owner may still list it. An entry that resolves
// to nothing is dropped.
void GameObject::RepairComponentBackReferences()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].second;
        if (component != nullptr && component->GetGameObjectPtr() == this)
        {
            ++i;
            continue;
        }
        if (component != nullptr && component->GetGameObjectPtr() == nullptr)
        {
            ErrorStringObject(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName()), GetInstanceID());
            component->SetGameObjectInternal(this);
            ++i;
            continue;
        }
        const char* className = component != nullptr ? component->GetClassName() : Object::ClassIDToString(m_Component[i].first);
        ErrorStringObject(Format("Failed to load component (%s)! Removing it!", className), GetInstanceID());
        if (component != nullptr)
            component->SetHideFlags(kOrphanedComponentHideFlags);
        m_Component.erase(m_Component.begin() + i);
    }
}

bool GameObject::EnsureUniqueTransform(bool keepLaterOnMix, bool allowOnPersistent)
{
    int transformCount = 0;
    return EnsureUniqueTransformImpl(keepLaterOnMix, allowOnPersistent, transformCount);
}

// Leaves one transform and puts it first in the list. The result is true only if exactly one was
// found at the start, so a successful repair also returns false; the count tells the caller
// whether there were none or several.
bool GameObject::EnsureUniqueTransformImpl(bool keepLaterOnMix, bool allowOnPersistent, int& transformCount)
{
    transformCount = 0;
    Component* kept = nullptr;
    bool mixedMergeHappened = false;

    // Every merge removes one entry, so the walk stays at the same index after it.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].second;
        if (component == nullptr || !IsTransformClassID(component->GetClassID()))
        {
            ++i;
            continue;
        }
        ++transformCount;
        if (kept == nullptr)
        {
            kept = component;
            ++i;
            continue;
        }
        // Leaves before anything is changed: on a persistent object neither the merge nor the move
        // to the front takes place, and the count stays at 2.
        if (!allowOnPersistent && IsPersistent())
            return false;

        // Position, rotation and scale are copied at most once, at the first meeting of two
        // different kinds. Later transforms pass on only their place in the hierarchy.
        if (component->GetClassID() == kept->GetClassID() || mixedMergeHappened)
        {
            MergeTransformComponents(*component, *kept, false);
            RemoveComponentAtIndex((int)i);
            DestroySingleObject(component);
            continue;
        }

        // Kinds differ, first time: a rect transform stays unless the later one is preferred.
        mixedMergeHappened = true;
        if (kept->GetClassID() == CLASS_RectTransform && !keepLaterOnMix)
        {
            MergeTransformComponents(*component, *kept, true);
            RemoveComponentAtIndex((int)i);
            DestroySingleObject(component);
        }
        else
        {
            // Reached when the kept one is a plain transform, or when the caller prefers the later
            // kind. Removing the earlier entry shifts the rest left, so index i already names the
            // entry after the new kept one: with a transform at 0 and a rect transform at 2, the
            // latter moves to 1 while i stays 2.
            MergeTransformComponents(*kept, *component, true);
            RemoveComponentAtIndex(GetComponentIndex(kept));
            DestroySingleObject(kept);
            kept = component;
        }
    }

    if (transformCount == 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        // Adding a transform runs this routine again from within, and that inner call finds
        // exactly one. The count of this call stays 0, so it still returns false.
        kept = AddComponentUnchecked(*this, CLASS_Transform, nullptr, nullptr);
    }

    int keptIndex = GetComponentIndex(kept);
    if (keptIndex > 0)
    {
        // The entry is copied before the erase, which would otherwise destroy what the insert
        // needs.
        ComponentPair entry = m_Component[keptIndex];
        m_Component.erase(m_Component.begin() + keptIndex);
        m_Component.insert(m_Component.begin(), entry);
    }
    return transformCount == 1;
}
}
