#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/LinkedList.h"

struct MessageIdentifier;
struct MessageData;
class MessageHandler;

namespace Derud
{
class GameObjectActivationQueue;

// The node of every scene: a named, tagged, layered container of components.
//
// Component list invariants: each listed component's m_GameObject points back here; after
// EnsureUniqueTransform (run by CheckConsistency after every load and when a transform is added)
// there is exactly one transform and it is the first entry; entries keep the order they were
// added in. The list refers to components, it does not own them.
//
// Active state: m_IsActive is the object's own flag; IsActive() is the active-in-hierarchy state
// (own flag of this object and of every ancestor, never for objects of asset files), cached in
// m_ActiveState and recomputed only by the activation walk. An object is linked into one of the
// two active lists of the GameObjectManager exactly while it is active.
//
// Threads: everything is main-thread only and takes no lock, except the transfer, which may run
// on the loading thread and touches only the object's own fields.
class GameObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(GameObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::pair<ClassIDType, ImmediatePtr<Component>> ComponentPair;
    typedef dynamic_array<ComponentPair> Container;

    static constexpr uint8_t kActiveStateUnknown = 255;
    static constexpr unsigned int kLayerCount = 32;

    GameObject(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    // Releases the name and the list storage only; destruction (which deactivates first) has
    // already unlinked the active-list node. Runs on the deletion thread.
    ~GameObject() override;

public:
    // --- Object overrides -------------------------------------------------------------------
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // --- activation ------------------------------------------------------------------------
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    bool IsActiveIgnoreImplicitPrefab() const;
    void Activate();
    void Deactivate(DeactivateOperation operation = kNormalDeactivate);
    void SetSelfActive(bool state);
    void SetActiveRecursivelyDeprecated(bool state);
    // Both return whether the walk found nothing to do: no object's state changed (so no
    // component was told anything) and none was already being activated.
    bool ActivateAwakeRecursively(DeactivateOperation operation = kNormalDeactivate);
    bool ActivateAwakeRecursivelyInternal(DeactivateOperation operation, GameObjectActivationQueue& queue);
    // The transform's parent changed: re-runs the walk when the state was ever computed. True
    // when it walked and found nothing to do.
    bool TransformParentHasChanged();
    bool IsActivating() const { return m_ActivationInProgress; }
    bool IsDestroying() const { return m_BeingDestroyed; }
    // The cached state (0, 1, or kActiveStateUnknown). Diagnostics and tests.
    uint8_t GetActiveStateCache() const { return m_ActiveState; }

    // --- components ------------------------------------------------------------------------
    int GetComponentCount() const { return (int)m_Component.size(); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[index].second; }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].second; }
    ClassIDType GetComponentClassIDAtIndex(int index) const { return m_Component[index].first; }
    const Container& GetComponentContainer() const { return m_Component; }
    // Loading and instantiation fill the list directly; CheckConsistency repairs it afterwards.
    Container& GetComponentContainerInternal() { return m_Component; }

    Component* QueryComponentImplementation(int classID) const;
    Component* QueryComponentExactTypeImplementation(int classID) const;
    Component* QueryComponentTransform() const;
    int CountDerivedComponents(int classID) const;
    Component* FindConflictingComponentPtr(int classID) const;
    int GetComponentIndex(const Component* component) const;

    template<class T>
    T* QueryComponent() const { return static_cast<T*>(QueryComponentImplementation(T::GetClassIDStatic())); }
    template<class T>
    T* QueryComponentExactType() const { return static_cast<T*>(QueryComponentExactTypeImplementation(T::GetClassIDStatic())); }

    // Attaches: appended last, gets this object's hide flags, awakened (mode 8 when active, else
    // 0), message bits recomputed.
    void AddComponentInternal(Component* component);
    // Appends and links only; the caller awakens later (objects under construction).
    static void AddComponentInternal(GameObject& gameObject, Component& component);
    // Detaches; the others receive kDidRemoveComponent. The component is not destroyed.
    void RemoveComponentAtIndex(int index);

    // The unique transform, first in the list (see the class comment). Returns true when exactly
    // one transform was met.
    bool EnsureUniqueTransform(bool keepLaterOnMix, bool allowOnPersistent);

    // --- layer, tag, flags -----------------------------------------------------------------
    unsigned int GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(int layer);
    unsigned int GetTag() const { return m_Tag; }
    void SetTag(unsigned int tag);
    void CopyProperties(GameObject& destination) const;

    bool GetIsStaticDeprecated() const { return false; }
    void SetIsStaticDeprecated(bool) {}
    bool IsStaticBatchable() const { return false; }

    // --- messages --------------------------------------------------------------------------
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // How many times any component has been handed a message so far (wraps around): equal
    // counts mean no handler ran in between.
    static uint32_t GetMessageDeliveryCount();
    bool WillHandleMessage(const MessageIdentifier& message) const;
    void SetSupportedMessagesDirty();
    void GetSupportedMessagesRecalculate();
    uint32_t GetSupportedMessages() const { return m_SupportedMessageBits; }

    // Marks this object as being destroyed and tells every component, in list order.
    void WillDestroyGameObject();

    // --- class level -----------------------------------------------------------------------
    typedef void (*MessageCallback)(void* receiver, int messageID, MessageData& data);
    typedef bool (*CanHandleMessageCallback)(void* receiver, int messageID, MessageData& data);
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback callback, int parameterClassID);
    static void RegisterAllMessagesHandler(int classID, MessageCallback callback, CanHandleMessageCallback canHandle);
    static void InitializeMessageIdentifiers();
    static void InitializeMessageHandlers();
    static void CleanupMessageHandlers();
    static MessageHandler& GetMessageHandler();
    static MessageHandler* GetMessageHandlerPtr();
    static void InitializeClass();
    static void CleanupClass();

    ListNode<GameObject>& GetActiveListNode() { return m_ActiveListNode; }
    // Only the own flag, no walk (SetActiveRecursivelyDeprecated marks the subtree first).
    void SetSelfActiveFlagInternal(bool state);

    // True for layer values a game object may hold.
    static bool IsValidLayer(unsigned int layer) { return layer < kLayerCount; }

private:
    void UpdateActiveGONode();
    bool EnsureUniqueTransformImpl(bool keepLaterOnMix, bool allowOnPersistent, int& transformCount);
    void RemoveDuplicateComponentEntries();
    void RemoveUnloadableComponentEntries();
    void RepairComponentBackReferences();
    void RepairLayerAfterLoad();
    void TakeComponentClassIDsFromTheComponents();
    void RepairTransformParentCycle();

    Container m_Component;
    unsigned int m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_ActiveState;
    bool m_BeingDestroyed;
    bool m_ActivationInProgress;
    uint32_t m_SupportedMessageBits;
    ConstantString m_Name;
    ListNode<GameObject> m_ActiveListNode;
};

// The largest class id derived from Component, computed on first use.
int GetHighestGOComponentClassID();

// Delivers a message to one object when its class supports it.
void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data);

inline bool IsTransformClassID(int classID)
{
    return classID == CLASS_Transform || classID == CLASS_RectTransform;
}

template<class T>
T* Component::QueryComponent() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<T>() : nullptr;
}
}

void RegisterClass_GameObject();

// Serialized form, version 4: "m_Component" (vector of pair: "first" int class id, "second"
// PPtr<Component>; meta flags 0x10041; left out of in-memory copies, option 0x4000), "m_Layer"
// (unsigned int), "m_Name" (string, then a stream alignment), "m_Tag" (UInt16), "m_IsActive"
// (bool). The name is read into a temporary string and stored under the String label. A layer out
// of range (corrupt data: it would index past every 32-bit layer mask) is reported and moved to 0
// as soon as it is read; CheckConsistency repeats the check for objects filled by other paths.
// The serialization layer's transfer functions provide IsReading, the flags and the versions.
template<class TransferFunction>
void Derud::GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    const int kTransferInMemoryCopy = 0x4000;
    if ((transfer.GetFlags() & kTransferInMemoryCopy) == 0)
    {
        transfer.Transfer(m_Component, "m_Component", (TransferMetaFlags)0x10041);
        // The stored class id of each entry is only a copy of its component's: lookups by class
        // trust it, and a wrong one handed a component of another class to code that casts it.
        if (transfer.IsReading())
            TakeComponentClassIDsFromTheComponents();
    }
    transfer.Transfer(m_Layer, "m_Layer");
    std::string name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
    {
        m_Name.assign(name.c_str(), kMemString);
        RepairLayerAfterLoad(); // after the name, which the report names
    }
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    // Data of version 3 and older stored no meaningful flag for objects of asset files.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
        m_IsActive = true;
}
