#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Thread.h"

// Records what reaches the native log while alive, for tests and the script test host (not for
// shipping code paths). Each entry holds what the log callbacks see (message, tidy stack trace,
// log type, whether the main thread logged) and, for messages that went through
// DebugStringToFile, what only the preprocessor sees (mode bits, instance id, file, line); entries
// logged past the preprocessor (script exceptions) keep mode -1. The console lines (with the raw
// stack traces) are captured, and kept off the console, by Console().
//
// Construct and destroy on the main thread, after the scripting bridge's preprocessor is
// installed (MonoManager has loaded): the recorder puts its own in front of it and installs the
// bridge's again when it ends. One recorder at a time. Any thread may log meanwhile; read the
// entries through GetEntries() (a copy).
class DebugLogRecorder
{
public:
    struct Entry
    {
        std::string message;
        std::string strippedStackTrace;
        int logType = -1;
        bool mainThread = false;
        int mode = -1;
        int instanceID = 0;
        std::string file;
        int line = 0;
    };

    DebugLogRecorder()
    {
        {
            std::lock_guard<std::mutex> lock(s_Lock);
            s_Current = this;
        }
        RegisterLogPreprocessor(&Preprocess);
        GlobalCallbacks::Get().logCallbacks.Register(&OnLog);
    }

    ~DebugLogRecorder()
    {
        GlobalCallbacks::Get().logCallbacks.Unregister(&OnLog);
        RegisterLogPreprocessor(&ExtractStacktrace);
        std::lock_guard<std::mutex> lock(s_Lock);
        s_Current = nullptr;
    }

    DebugLogRecorder(const DebugLogRecorder&) = delete;
    DebugLogRecorder& operator=(const DebugLogRecorder&) = delete;

    std::vector<Entry> GetEntries() const
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        return m_Entries;
    }

    // The entries whose message holds the fragment.
    std::vector<Entry> Matching(const std::string& fragment) const
    {
        std::vector<Entry> found;
        for (const Entry& entry : GetEntries())
        {
            if (entry.message.find(fragment) != std::string::npos)
                found.push_back(entry);
        }
        return found;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        m_Entries.clear();
        m_Console.Clear();
    }

    ScopedLogCapture& Console() { return m_Console; }

private:
    // What the preprocessor saw of the message this thread is logging now.
    struct Pending
    {
        bool set = false;
        std::string condition;
        int mode = -1;
        int instanceID = 0;
        std::string file;
        int line = 0;
    };

    static void Preprocess(const DerudStr& condition, DerudStr& strippedStackTrace, DerudStr& stackTrace, int errorNumber,
                           DerudStr& file, int& line, int mode, int instanceID)
    {
        ExtractStacktrace(condition, strippedStackTrace, stackTrace, errorNumber, file, line, mode, instanceID);
        Pending& pending = PendingOfThisThread();
        pending.set = true;
        pending.condition = condition.c_str();
        pending.mode = mode;
        pending.instanceID = instanceID;
        pending.file = file.c_str();
        pending.line = line;
    }

    static void OnLog(const DerudStr& message, const DerudStr& strippedStackTrace, int logType, bool mainThread)
    {
        Entry entry;
        entry.message = message.c_str();
        entry.strippedStackTrace = strippedStackTrace.c_str();
        entry.logType = logType;
        entry.mainThread = mainThread;
        Pending& pending = PendingOfThisThread();
        if (pending.set && pending.condition == entry.message)
        {
            entry.mode = pending.mode;
            entry.instanceID = pending.instanceID;
            entry.file = pending.file;
            entry.line = pending.line;
        }
        pending.set = false;
        std::lock_guard<std::mutex> lock(s_Lock);
        if (s_Current != nullptr)
            s_Current->m_Entries.push_back(std::move(entry));
    }

    static Pending& PendingOfThisThread()
    {
        thread_local Pending pending;
        return pending;
    }

    // Guards s_Current and m_Entries.
    static inline std::mutex s_Lock;
    static inline DebugLogRecorder* s_Current = nullptr;

    std::vector<Entry> m_Entries;
    ScopedLogCapture m_Console;
};
