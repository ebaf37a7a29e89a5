// Native bodies of DerudTesting.Engine's log services (Runner/EngineLog.cs).

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/DebugLogRecorder.h"

namespace
{
// Main thread only (begin and end); the recorder itself takes the messages of any thread.
std::unique_ptr<DebugLogRecorder> gRecorder;
// What the last capture recorded, kept after it ended.
std::vector<DebugLogRecorder::Entry> gEntries;
// Refreshed together with gEntries, so it too outlives the recorder.
std::string gConsoleText;

// Copies the running recorder's state. With no recorder it leaves the copies untouched, which is
// how the last capture stays readable after its end.
void Snapshot()
{
    if (gRecorder == nullptr)
        return;
    gEntries = gRecorder->GetEntries();
    gConsoleText = gRecorder->Console().Text();
}

// Null when the index is out of range.
const DebugLogRecorder::Entry* EntryAt(int index)
{
    Snapshot();
    if (index < 0 || (size_t)index >= gEntries.size())
        return nullptr;
    // Points into gEntries, which the next Snapshot or BeginLogCapture replaces, so use the entry
    // before calling either.
    return &gEntries[(size_t)index];
}

void BeginLogCapture()
{
    // The old recorder is destroyed before the new one is built; the last reset alone would
    // construct the new one first, and both would exist for a moment.
    gRecorder.reset();
    gEntries.clear();
    gConsoleText.clear();
    gRecorder.reset(new DebugLogRecorder());
}

void EndLogCapture()
{
    // Must come before the reset, or messages logged since the last query would be lost. Ending
    // twice is harmless, as the second Snapshot does nothing.
    Snapshot();
    gRecorder.reset();
}

int LogEntryCount()
{
    // During a capture the count can grow between calls, since every query takes a new snapshot.
    Snapshot();
    return (int)gEntries.size();
}

ScriptingString* LogEntryMessage(int index)
{
    const DebugLogRecorder::Entry* entry = EntryAt(index);
    // Null means there is no such entry; an entry with an empty message gives an empty string
    // instead.
    return entry != nullptr ? scripting_string_new(entry->message.c_str()) : nullptr;
}

ScriptingString* LogEntryStackTrace(int index)
{
    const DebugLogRecorder::Entry* entry = EntryAt(index);
    return entry != nullptr ? scripting_string_new(entry->strippedStackTrace.c_str()) : nullptr;
}

int LogEntryType(int index)
{
    const DebugLogRecorder::Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->logType : -1;
}

int LogEntryMode(int index)
{
    const DebugLogRecorder::Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->mode : -1;
}

int LogEntryInstanceID(int index)
{
    const DebugLogRecorder::Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->instanceID : -1;
}

bool LogEntryOnMainThread(int index)
{
    const DebugLogRecorder::Entry* entry = EntryAt(index);
    // False also for an index out of range, so check the index against LogEntryCount before
    // reading it as "another thread".
    return entry != nullptr && entry->mainThread;
}

ScriptingString* LoggedConsoleText()
{
    Snapshot();
    return scripting_string_new(gConsoleText.c_str());
}

void RegisterLogHostCalls()
{
    // The cast to a plain pointer drops the signature, so the compiler can't check that a
    // function's parameters and result match its script declaration; change both together.
    scripting_add_internal_call("DerudTesting.Engine::BeginLogCapture", (const void*)&BeginLogCapture);
    scripting_add_internal_call("DerudTesting.Engine::EndLogCapture", (const void*)&EndLogCapture);
    scripting_add_internal_call("DerudTesting.Engine::LogEntryCount", (const void*)&LogEntryCount);
    scripting_add_internal_call("DerudTesting.Engine::LogEntryMessage", (const void*)&LogEntryMessage);
    scripting_add_internal_call("DerudTesting.Engine::LogEntryStackTrace", (const void*)&LogEntryStackTrace);
    scripting_add_internal_call("DerudTesting.Engine::LogEntryType", (const void*)&LogEntryType);
    scripting_add_internal_call("DerudTesting.Engine::LogEntryMode", (const void*)&LogEntryMode);
    scripting_add_internal_call("DerudTesting.Engine::LogEntryInstanceID", (const void*)&LogEntryInstanceID);
    scripting_add_internal_call("DerudTesting.Engine::LogEntryOnMainThread", (const void*)&LogEntryOnMainThread);
    scripting_add_internal_call("DerudTesting.Engine::LoggedConsoleText", (const void*)&LoggedConsoleText);
}
InternalCallRegistration sLogHostCalls(&RegisterLogHostCalls);
}
