/*
 * Ties a component to its game object and forwards naming, activity and message calls to it, with
 * a fallback for the detached state. The pointer is paired with a noted instance id, refreshed on
 * attach, transfer and load, and GetLiveGameObjectPtr relies on the two matching. The virtual
 * hooks for messages, deactivation and destruction do nothing here and are there for derived
 * classes to override.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

namespace Derud
{
Component::Component(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

Component::~Component()
{
}

void Component::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NoteGameObjectInstanceID();
}

void Component::NoteGameObjectInstanceID()
{
    m_GameObjectInstanceID = m_GameObject.GetInstanceID();
}

GameObject* Component::GetLiveGameObjectPtr() const
{
    if (m_GameObject.GetPointer() == nullptr || m_GameObjectInstanceID == 0)
        return nullptr;
    // Looks up the noted id and compares only addresses. A game object that is gone no longer
    // resolves to the same pointer, so null is returned without touching its memory.
    return Object::IDToPointer(m_GameObjectInstanceID) == static_cast<Object*>(m_GameObject.GetPointer()) ? m_GameObject.GetPointer()
                                                                                                          : nullptr;
}

// Repairs one direction only: the component's own pointer is taken as right, and the game object's
// list gains the missing entry. A detached component, or one already listed, is left alone.
void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1)
        return;
    std::string message = Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName());
    ErrorStringObject(message, gameObject->GetInstanceID());
    gameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

uint32_t Component::CalculateSupportedMessages()
{
    return 0;
}

void Component::SupportedMessagesDidChange(int)
{
}

void Component::WillDestroyComponent()
{
}

void Component::Deactivate(DeactivateOperation)
{
}

bool Component::IsActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}
}

IMPLEMENT_REGISTER_CLASS(Derud::Component, Component, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Derud::Component)
