#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Containers/dynamic_array.h"

// The handlers of one class, indexed by message id. Built at start-up (per class, by the game
// object's handler registration), read-only afterwards. Main thread.
class MessageForwarder
{
public:
    typedef void (*MessageCallback)(void* receiver, int messageID, MessageData& data);
    typedef bool (*CanHandleMessageCallback)(void* receiver, int messageID, MessageData& data);

    // Calls the class's own callback for the id, otherwise the all-messages callback; nothing
    // when it has neither. Callers call it only for supported messages.
    void HandleMessage(void* receiver, int messageID, MessageData& data) const;
    // Own callback for the message's id: true. Otherwise, with an all-messages callback: true
    // exactly for messages that go to scripts. Otherwise false.
    bool HasMessageCallback(const MessageIdentifier& message) const;
    // Own callback: true. No all-messages callback, or a message that does not go to scripts:
    // false. Otherwise asks the can-handle callback (with an all-zero MessageData).
    bool WillHandleMessage(void* receiver, const MessageIdentifier& message) const;

    // Grows both tables to messageID + 1 when shorter, then stores callback and parameter class
    // (0: any parameter class).
    void RegisterMessageCallback(int messageID, MessageCallback callback, int parameterClassID);
    void RegisterAllMessagesCallback(MessageCallback callback, CanHandleMessageCallback canHandle);
    // Takes the base class's handlers where this class registered none; takes the base's
    // all-messages pair when this class has no all-messages callback.
    void AddBaseMessages(const MessageForwarder& base);

    // The own callback for an id, or null.
    MessageCallback GetMessageCallback(int messageID) const;
    // The declared parameter class for an id (0 when none was declared).
    int GetMessageParameterClass(int messageID) const;
    MessageCallback GetAllMessagesCallback() const { return m_GeneralMessage; }
    CanHandleMessageCallback GetCanHandleCallback() const { return m_CanHandleGeneralMessage; }
    int GetTableSize() const { return (int)m_SupportedMessages.size(); }

private:
    std::vector<MessageCallback> m_SupportedMessages;
    std::vector<int> m_SupportedMessagesParameter;
    MessageCallback m_GeneralMessage = nullptr;
    CanHandleMessageCallback m_CanHandleGeneralMessage = nullptr;
};

typedef std::vector<MessageForwarder> MessageForwarders;

// The global table of which class handles which message: one bit per (message, class), so that
// a sender pays one bit test before any call. Built once at start-up; afterwards only switched by
// SetMessageCallbackEnabled. Main thread.
class MessageHandler
{
public:
    // Gives every message of the table a dense id in name order (and sets the ids of the global
    // identifiers, duplicates included). Messages outside the table keep -1.
    void InitializeMessageIdentifiers();
    // Copies the forwarders (indexed by class id) and builds the supported bits; a handler whose
    // declared parameter class differs from the message's is reported and counts as unsupported.
    void Initialize(const MessageForwarders& forwarders);

    // Bit (message id * class count + class id); false for ids out of range.
    bool HasMessageCallback(int classID, int messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        size_t bit = (size_t)messageID * (size_t)m_ClassCount + (size_t)classID;
        return (m_SupportedMessages[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Switches the class's handling of the message off, or back to what Initialize found: a
    // sender then skips the class at the bit test. The physics manager does so around its own
    // writes of transforms. Ids out of range change nothing.
    void SetMessageCallbackEnabled(int classID, int messageID, bool enabled);
    // Delivers through the class's forwarder. Call only for supported messages.
    void HandleMessage(void* receiver, int classID, int messageID, MessageData& data) const
    {
        if (classID >= 0 && classID < (int)m_Forwarder.size())
            m_Forwarder[classID].HandleMessage(receiver, messageID, data);
    }
    // The class's forwarder's WillHandleMessage for the message with that id; false for ids out
    // of range.
    bool WillHandleMessage(void* receiver, int classID, int messageID) const;

    // The id of a message name, -1 when it is not in the table.
    int MessageNameToID(const std::string& name) const;
    // For a valid id: its name, parameter class, identifier. Invalid ids give "", 0 and an
    // identifier with id -1.
    const char* MessageIDToName(int messageID) const;
    int MessageIDToParameter(int messageID) const;
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }

private:
    bool IsValidMessageID(int messageID) const { return messageID >= 0 && messageID < (int)m_MessageIDToIdentifier.size(); }

    dynamic_array<uint32_t> m_SupportedMessages = dynamic_array<uint32_t>(kMemPermanent);
    dynamic_array<uint32_t> m_InitialSupportedMessages = dynamic_array<uint32_t>(kMemPermanent);
    MessageForwarders m_Forwarder;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageIdentifier> m_MessageIDToIdentifier;
    std::map<std::string, int> m_MessageNameToIndex;
};
