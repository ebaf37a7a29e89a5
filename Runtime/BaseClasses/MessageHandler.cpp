#include "Runtime/BaseClasses/MessageHandler.h"

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"

// --- MessageForwarder ------------------------------------------------------------------------

MessageForwarder::MessageCallback MessageForwarder::GetMessageCallback(int messageID) const
{
    if (messageID < 0 || messageID >= (int)m_SupportedMessages.size())
        return nullptr;
    return m_SupportedMessages[messageID];
}

int MessageForwarder::GetMessageParameterClass(int messageID) const
{
    if (messageID < 0 || messageID >= (int)m_SupportedMessagesParameter.size())
        return 0;
    return m_SupportedMessagesParameter[messageID];
}

void MessageForwarder::HandleMessage(void* receiver, int messageID, MessageData& data) const
{
    MessageCallback callback = GetMessageCallback(messageID);
    if (callback == nullptr)
        callback = m_GeneralMessage;
    if (callback != nullptr)
        callback(receiver, messageID, data);
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    if (m_GeneralMessage != nullptr)
        return (message.options & MessageIdentifier::kSendToScripts) != 0;
    return false;
}

bool MessageForwarder::WillHandleMessage(void* receiver, const MessageIdentifier& message) const
{
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    if (m_GeneralMessage == nullptr || (message.options & MessageIdentifier::kSendToScripts) == 0)
        return false;
    if (m_CanHandleGeneralMessage == nullptr)
        return false;
    MessageData none;
    return m_CanHandleGeneralMessage(receiver, message.messageID, none);
}

void MessageForwarder::RegisterMessageCallback(int messageID, MessageCallback callback, int parameterClassID)
{
    if (messageID < 0)
    {
        ErrorString("A message handler can only be registered for a message with an id (after the message ids are assigned)");
        return;
    }
    if ((int)m_SupportedMessages.size() < messageID + 1)
    {
        m_SupportedMessages.resize(messageID + 1, nullptr);
        m_SupportedMessagesParameter.resize(messageID + 1, 0);
    }
    m_SupportedMessages[messageID] = callback;
    m_SupportedMessagesParameter[messageID] = parameterClassID;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageCallback callback, CanHandleMessageCallback canHandle)
{
    m_GeneralMessage = callback;
    m_CanHandleGeneralMessage = canHandle;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    size_t size = std::max(m_SupportedMessages.size(), base.m_SupportedMessages.size());
    m_SupportedMessages.resize(size, nullptr);
    m_SupportedMessagesParameter.resize(size, 0);
    for (size_t i = 0; i < base.m_SupportedMessages.size(); ++i)
    {
        if (m_SupportedMessages[i] == nullptr && base.m_SupportedMessages[i] != nullptr)
        {
            m_SupportedMessages[i] = base.m_SupportedMessages[i];
            m_SupportedMessagesParameter[i] = base.m_SupportedMessagesParameter[i];
        }
    }
    if (m_GeneralMessage == nullptr)
    {
        m_GeneralMessage = base.m_GeneralMessage;
        m_CanHandleGeneralMessage = base.m_CanHandleGeneralMessage;
    }
}

// --- MessageHandler --------------------------------------------------------------------------

void MessageHandler::InitializeMessageIdentifiers()
{
    MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);

    m_MessageIDToIdentifier.clear();
    m_MessageNameToIndex.clear();
    m_MessageIDToIdentifier.resize(sorted.size(), MessageIdentifier(""));

    int index = 0;
    for (MessageIdentifier::SortedMessages::const_iterator it = sorted.begin(); it != sorted.end(); ++it, ++index)
    {
        m_MessageNameToIndex[it->first] = index;
        m_MessageIDToIdentifier[index] = it->second;
        m_MessageIDToIdentifier[index].messageID = index;
    }
    m_MessageCount = (int)m_MessageIDToIdentifier.size();

    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        std::map<std::string, int>::const_iterator found = m_MessageNameToIndex.find(message->messageName);
        if (found != m_MessageNameToIndex.end() && (message->options & MessageIdentifier::kExcludeFromMessageTable) == 0)
            message->messageID = found->second;
    }
}

void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = (int)m_Forwarder.size();
    m_MessageCount = (int)m_MessageIDToIdentifier.size();

    size_t bitCount = (size_t)m_ClassCount * (size_t)m_MessageCount;
    m_SupportedMessages.clear();
    m_SupportedMessages.resize_initialized((bitCount + 31) / 32, 0u);

    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const MessageForwarder& forwarder = m_Forwarder[classID];
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = m_MessageIDToIdentifier[messageID];
            bool supported = forwarder.HasMessageCallback(message);
            int declared = forwarder.GetMessageParameterClass(messageID);
            if (supported && declared != 0 && declared != message.parameterClassId)
            {
                char buffer[4096];
                snprintf(buffer, sizeof(buffer),
                         "The message: %s in the class with classID: %d uses a parameter type that is different from the message's parameter type: %d != %d.",
                         message.messageName, classID, declared, message.parameterClassId);
                ErrorString(buffer);
                supported = false;
            }
            size_t bit = (size_t)messageID * (size_t)m_ClassCount + (size_t)classID;
            if (supported)
                m_SupportedMessages[bit >> 5] |= 1u << (bit & 31);
        }
    }
    m_InitialSupportedMessages = m_SupportedMessages;
}

void MessageHandler::SetMessageCallbackEnabled(int classID, int messageID, bool enabled)
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return;
    const size_t bit = (size_t)messageID * (size_t)m_ClassCount + (size_t)classID;
    const uint32_t mask = 1u << (bit & 31);
    uint32_t& word = m_SupportedMessages[bit >> 5];
    word = enabled ? ((word & ~mask) | (m_InitialSupportedMessages[bit >> 5] & mask)) : (word & ~mask);
}

bool MessageHandler::WillHandleMessage(void* receiver, int classID, int messageID) const
{
    if (classID < 0 || classID >= (int)m_Forwarder.size() || !IsValidMessageID(messageID))
        return false;
    return m_Forwarder[classID].WillHandleMessage(receiver, m_MessageIDToIdentifier[messageID]);
}

int MessageHandler::MessageNameToID(const std::string& name) const
{
    std::map<std::string, int>::const_iterator found = m_MessageNameToIndex.find(name);
    return found != m_MessageNameToIndex.end() ? found->second : -1;
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    return IsValidMessageID(messageID) ? m_MessageIDToIdentifier[messageID].messageName : "";
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    return IsValidMessageID(messageID) ? m_MessageIDToIdentifier[messageID].parameterClassId : 0;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    if (!IsValidMessageID(messageID))
        return MessageIdentifier("");
    return m_MessageIDToIdentifier[messageID];
}
