#include "Runtime/Logging/LogRepeatingMessage.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
RuntimeStatic<RepeatingLogMessageSet> s_LogMessages(kMemUtility, kDefaultMemoryAlignment, "Logging", "LogMessages");
// Any thread may log: the set is guarded; the log call itself runs outside the lock.
Mutex s_LogMessagesMutex;

// True when the triple is new (or the set does not exist yet), recording it.
bool RememberMessage(const char* message, int mode, int instanceID)
{
    Mutex::AutoLock lock(s_LogMessagesMutex);
    RepeatingLogMessageSet* messages = s_LogMessages.GetPointer();
    if (messages == nullptr)
        return true;
    RepeatingLogMessage entry{RepeatingLogMessage::Text(message), mode, instanceID};
    return messages->insert(std::move(entry)).second;
}
}

void LogRepeatingStringWithFlags(const char* message, int mode, int instanceID)
{
    if (message == nullptr)
        message = "";
    if (!RememberMessage(message, mode, instanceID))
        return;
    DebugStringToFile(message, 0, "", 0, mode, instanceID);
}

void ClearRepeatingLogMessageState()
{
    Mutex::AutoLock lock(s_LogMessagesMutex);
    if (RepeatingLogMessageSet* messages = s_LogMessages.GetPointer())
        messages->clear();
}

size_t GetRepeatingLogMessageCount()
{
    Mutex::AutoLock lock(s_LogMessagesMutex);
    RepeatingLogMessageSet* messages = s_LogMessages.GetPointer();
    return messages != nullptr ? messages->size() : 0;
}
