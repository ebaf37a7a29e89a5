#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/TransferFlags.h"

struct MessageIdentifier;
struct MessageData;

namespace Derud
{
class GameObject;

// What the activation walk passes to Component::Deactivate, unchanged from its caller.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    // A single component is deactivated just before it is destroyed.
    kWillDestroySingleComponentDeactivate = 1,
    // A whole hierarchy is deactivated just before it is destroyed.
    kWillDestroyGameObjectDeactivate = 2,
};

// The base of everything that can be attached to a game object. A component belongs to at most
// one game object (m_GameObject, null while detached); it is owned by the object registry, not by
// its game object, and detaching never destroys it.
//
// Threads: main thread, except the transfer, which may run on the loading thread and then
// touches only the component's own fields.
class Component : public EditorExtension
{
    REGISTER_DERIVED_CLASS(Component, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()

public:
    Component(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~Component() override;

public:
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Re-attaches a component whose game object does not list it.
    void CheckConsistency() override;
    // The game object's name, or the class name while detached.
    const char* GetName() const override;
    // Renames the game object; nothing while detached.
    void SetName(const char* name) override;

    // Appended virtual operations, in this order.
    // The message-support bits this component contributes to its game object.
    virtual uint32_t CalculateSupportedMessages();
    // The game object's bits changed to `bits`.
    virtual void SupportedMessagesDidChange(int bits);
    // Destruction of this component (or its game object) has begun.
    virtual void WillDestroyComponent();
    // The game object stops being active in the hierarchy (or the component is about to go).
    virtual void Deactivate(DeactivateOperation operation);

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    // The game object while it lives, found through its instance id: null once its destruction
    // has begun or it is gone. Clean-up code reads the game object through this: when a pass
    // destroys many objects (at quit, an unused-asset sweep) the game object may have been
    // deleted before its component, and its memory must not be read.
    GameObject* GetLiveGameObjectPtr() const;
    GameObject& GetGameObject() const { return *m_GameObject; }
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    // Whether the owning game object is active in the hierarchy (false while detached).
    bool IsActive() const;

    // Forwards to the game object; nothing while detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

    // The first component of the game object derived from T (null while detached).
    template<class T>
    T* QueryComponent() const;

    void ThreadedCleanup() {}

    // The attach operations of the game object set this; everything else reads it.
    void SetGameObjectInternal(GameObject* gameObject)
    {
        m_GameObject = gameObject;
        NoteGameObjectInstanceID();
    }

private:
    void NoteGameObjectInstanceID();

    ImmediatePtr<GameObject> m_GameObject;
    // m_GameObject's instance id, noted whenever the pointer is set (attach, transfer, load), so
    // that the game object is checked without reading it.
    int m_GameObjectInstanceID = 0;
};
}

void RegisterClass_Component();

// Serialized form: "m_GameObject" (PPtr<GameObject>, meta flags 0x10041), left out of in-memory
// copies (option 0x4000).
template<class TransferFunction>
void Derud::Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const int kTransferInMemoryCopy = 0x4000;
    if ((transfer.GetFlags() & kTransferInMemoryCopy) == 0)
    {
        transfer.Transfer(m_GameObject, "m_GameObject", (TransferMetaFlags)0x10041);
        // Reading and remapping set the pointer to a live (or preallocated) object.
        NoteGameObjectInstanceID();
    }
}
