// The game-object class's message tables (registration at class initialisation, the global
// supported-message table) and the delivery of messages to the components of a game object.
#include "Runtime/BaseClasses/GameObjectMessages.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"

namespace Derud
{
namespace
{
// Both live from InitializeMessageIdentifiers to the game-object class clean-up. The
// registration table is used only between class initialisation and InitializeMessageHandlers.
MessageHandler* s_MessageHandler = nullptr;
MessageForwarders* s_RegisteredMessageForwarders = nullptr;
int s_HighestGOComponentClassID = -1;

// Creates the table on first use and grows it to cover the highest component class id or the given
// id, whichever is larger: with 200 and 114 it gets 201 entries. The reference is good only until
// the next call, because a resize may move the entries.
MessageForwarder& GetRegistrationEntry(int classID)
{
    if (s_RegisteredMessageForwarders == nullptr)
        s_RegisteredMessageForwarders = DERUD_NEW(MessageForwarders, kMemNewDelete)();
    size_t size = (size_t)std::max(GetHighestGOComponentClassID(), classID) + 1;
    if (s_RegisteredMessageForwarders->size() < size)
        s_RegisteredMessageForwarders->resize(size);
    return (*s_RegisteredMessageForwarders)[classID];
}

// The largest registered class id derived from `baseClassID`, or -1.
int HighestDerivedClassID(int baseClassID)
{
    dynamic_array<ClassIDType> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(baseClassID, derived, false);
    // Taking the last entry relies on the derived ids being listed in ascending order.
    return derived.empty() ? -1 : (int)derived.back();
}
}

// The value -1 stands for "not worked out yet", so the search through the classes runs once and
// its result is reused until the set-up or the clean-up resets it.
int GetHighestGOComponentClassID()
{
    if (s_HighestGOComponentClassID == -1)
        s_HighestGOComponentClassID = HighestDerivedClassID(CLASS_Component);
    return s_HighestGOComponentClassID;
}

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback callback, int parameterClassID)
{
    GetRegistrationEntry(classID).RegisterMessageCallback(message.messageID, callback, parameterClassID);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessageCallback callback, CanHandleMessageCallback canHandle)
{
    GetRegistrationEntry(classID).RegisterAllMessagesCallback(callback, canHandle);
}

// Can be called again without losing registrations, since existing tables are kept. The cached
// highest id is dropped so that classes registered since then are counted.
void GameObject::InitializeMessageIdentifiers()
{
    if (s_MessageHandler == nullptr)
        s_MessageHandler = DERUD_NEW(MessageHandler, kMemNewDelete)();
    if (s_RegisteredMessageForwarders == nullptr)
        s_RegisteredMessageForwarders = DERUD_NEW(MessageForwarders, kMemNewDelete)();
    s_HighestGOComponentClassID = -1;
    s_MessageHandler->InitializeMessageIdentifiers();
}

void GameObject::InitializeMessageHandlers()
{
    if (s_MessageHandler == nullptr)
        InitializeMessageIdentifiers();
    MessageForwarders& table = *s_RegisteredMessageForwarders;
    int highest = HighestDerivedClassID(CLASS_Object);
    // The table covers every registered class and not just components, because SendMessageDirect
    // can address any object by its class id.
    table.resize(highest >= 0 ? (size_t)highest + 1 : 0);

    // A class handles every message its bases handle: merge from the nearest base upwards.
    for (int classID = 0; classID < (int)table.size(); ++classID)
    {
        if (!Object::IsClassIDRegistered(classID))
            continue;
        // The outer loop goes by id and not by inheritance, so a base may not have been merged
        // yet. Walking the whole chain up to Object makes the result independent of that order.
        for (int base = Object::GetSuperClassID(classID); base != CLASS_Object; base = Object::GetSuperClassID(base))
        {
            if (base < (int)table.size())
                table[classID].AddBaseMessages(table[base]);
        }
    }

    // The handler must have taken over what it needs when this returns, because the table is
    // emptied right after.
    s_MessageHandler->Initialize(table);
    table.clear();
    table.shrink_to_fit();
}

void GameObject::CleanupMessageHandlers()
{
    // The pointers are set to null so that later sends return early and a new initialisation
    // builds fresh tables.
    DERUD_DELETE(s_MessageHandler, kMemNewDelete);
    s_MessageHandler = nullptr;
    DERUD_DELETE(s_RegisteredMessageForwarders, kMemNewDelete);
    s_RegisteredMessageForwarders = nullptr;
    s_HighestGOComponentClassID = -1;
}

// Valid only between initialisation and clean-up, as the pointer is not tested. Callers that may
// run outside that span use the pointer variant and check for null.
MessageHandler& GameObject::GetMessageHandler()
{
    return *s_MessageHandler;
}

MessageHandler* GameObject::GetMessageHandlerPtr()
{
    return s_MessageHandler;
}

namespace
{
// A plain statistic that orders no other memory, so relaxed access is enough. It wraps after 32
// bits; compare two readings by unsigned subtraction.
std::atomic<uint32_t> s_MessageDeliveries{0};
}

uint32_t GameObject::GetMessageDeliveryCount()
{
    return s_MessageDeliveries.load(std::memory_order_relaxed);
}

// Receivers are chosen by the class id in the entry, and the component is resolved only when its
// class has a callback. Entries are reached by index because a handler that adds a component may
// make the list reallocate; a component appended that way still gets the message.
void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (s_MessageHandler == nullptr)
        return;
    const MessageHandler& handler = *s_MessageHandler;
    int messageID = message.messageID;
    // The count is read again after every delivery: a handler may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        int classID = m_Component[i].first;
        if (!handler.HasMessageCallback(classID, messageID))
            continue;
        if (Component* component = m_Component[i].second)
        {
            s_MessageDeliveries.fetch_add(1, std::memory_order_relaxed);
            handler.HandleMessage(component, classID, messageID, data);
        }
    }
}

// Asks first whether the class has a callback at all and then whether this particular component
// wants the message; the first yes ends the search.
bool GameObject::WillHandleMessage(const MessageIdentifier& message) const
{
    if (s_MessageHandler == nullptr)
        return false;
    const MessageHandler& handler = *s_MessageHandler;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        int classID = m_Component[i].first;
        if (handler.HasMessageCallback(classID, message.messageID) &&
            handler.WillHandleMessage(m_Component[i].second, classID, message.messageID))
            return true;
    }
    return false;
}

// The mask is the union over the components: bits 1 and 4 from two of them give 5. Entries that
// resolve to nothing add no bits.
void GameObject::GetSupportedMessagesRecalculate()
{
    m_SupportedMessageBits = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            m_SupportedMessageBits |= component->CalculateSupportedMessages();
    }
}

// Recomputes the mask and tells the components only if it changed. If the component that supplied
// bit 4 leaves a mask of 5, the remaining ones are told 1. The mask is cleared before the
// destruction test, so an object being destroyed ends with 0.
void GameObject::SetSupportedMessagesDirty()
{
    uint32_t oldBits = m_SupportedMessageBits;
    m_SupportedMessageBits = 0;
    // From the start of destruction on, components are no longer told about changes.
    if (m_BeingDestroyed)
        return;
    GetSupportedMessagesRecalculate();
    if (oldBits == m_SupportedMessageBits || m_Component.empty())
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            component->SupportedMessagesDidChange((int)m_SupportedMessageBits);
    }
}

// Delivers to the target itself by its own class, not to the components of a game object. A class
// without a callback for the message is passed over silently.
void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data)
{
    if (s_MessageHandler == nullptr)
        return;
    int classID = target.GetClassID();
    if (s_MessageHandler->HasMessageCallback(classID, message.messageID))
        s_MessageHandler->HandleMessage(&target, classID, message.messageID, data);
}

void SendComponentMessage(GameObject& gameObject, const MessageIdentifier& message, Component* component)
{
    MessageData data;
    // The argument is tagged with the base class Component, whatever the component's real class
    // is.
    data.SetPointer(component, CLASS_Component);
    gameObject.SendMessageAny(message, data);
}

void SendEmptyMessage(GameObject& gameObject, const MessageIdentifier& message)
{
    MessageData data;
    gameObject.SendMessageAny(message, data);
}
}
