// The log pipeline: classification, stack traces, log callbacks and the console line.
#include "Runtime/Logging/LogAssert.h"

#include <atomic>
#include <cstring>

#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Threads/Thread.h"

namespace
{
std::atomic<LogEntryHandler> s_LogEntryHandler{nullptr};
std::atomic<LogPreprocessor> s_LogPreprocessor{nullptr};
std::atomic<StackTraceLogType> s_StackTraceLogType{kStackTraceLogScriptOnly};

// Set while this thread is inside the pipeline: a log call made from a callback, the preprocessor
// or the entry handler is dropped instead of recursing.
thread_local bool t_InsideLog = false;

class RecursionGuard
{
public:
    RecursionGuard() { t_InsideLog = true; }
    ~RecursionGuard() { t_InsideLog = false; }
    RecursionGuard(const RecursionGuard&) = delete;
    RecursionGuard& operator=(const RecursionGuard&) = delete;
};

const char* OrEmpty(const char* s) { return s != nullptr ? s : ""; }

// condition + '\n' + stackTrace, in a stack buffer when it fits (logging from allocator error
// paths should not need to allocate), else in an engine string.
class FullText
{
public:
    FullText(const char* condition, const char* stackTrace)
    {
        if (stackTrace == nullptr)
        {
            m_Text = condition;
            return;
        }
        size_t conditionLength = std::strlen(condition);
        size_t stackLength = std::strlen(stackTrace);
        size_t total = conditionLength + 1 + stackLength;
        char* out = m_Buffer;
        if (total >= sizeof(m_Buffer))
        {
            m_Heap.resize(total);
            out = m_Heap.data();
        }
        std::memcpy(out, condition, conditionLength);
        out[conditionLength] = '\n';
        std::memcpy(out + conditionLength + 1, stackTrace, stackLength);
        out[total] = 0;
        m_Text = out;
    }

    const char* c_str() const { return m_Text; }
    bool HasLineBreak() const { return std::strchr(m_Text, '\n') != nullptr; }

private:
    char m_Buffer[512];
    DerudStr m_Heap;
    const char* m_Text;
};

typedef void (*ConsoleFunction)(const char* format, ...);

ConsoleFunction ConsoleFunctionFor(LogType consoleType)
{
    switch (consoleType)
    {
        case LogType_Log: return &InternalLogConsole;
        case LogType_Warning: return &InternalWarningConsole;
        case LogType_Assert: return &InternalAssertConsole;
        default: return &InternalErrorConsole;
    }
}

void PrintConsoleLine(const char* condition, const FullText& fullText, int errorNumber, const char* file, int line, int mode)
{
    ConsoleFunction print = ConsoleFunctionFor(ConsoleLogTypeFromMode(mode));
    if (errorNumber != 0)
    {
        if (fullText.HasLineBreak())
            print("%s \n(Error: %i Filename: %s Line: %i)\n\n", fullText.c_str(), errorNumber, file, line);
        else
            print("%s (Error: %i Filename: %s Line: %i)\n", fullText.c_str(), errorNumber, file, line);
    }
    else if (ShouldPrintFileAndLine(mode))
    {
        if (fullText.HasLineBreak())
            print("%s \n(Filename: %s Line: %i)\n\n", fullText.c_str(), file, line);
        else
            print("%s (Filename: %s Line: %i)\n", fullText.c_str(), file, line);
    }
    else
    {
        print("%s\n", condition);
    }
}

void CallLogCallbacks(const char* condition, const char* strippedStackTrace, LogType logType)
{
    const GlobalCallbacks::LogCallbackArray& callbacks = GlobalCallbacks::Get().logCallbacks;
    if (callbacks.GetNumRegistered() == 0)
        return;
    DerudStr conditionString(condition);
    DerudStr stackString(OrEmpty(strippedStackTrace));
    callbacks.Invoke(conditionString, stackString, (int)logType, Thread::CurrentThreadIsMainThread());
}
}

// --- classification

LogType LogTypeFromMode(int mode)
{
    if (mode & kLogModeScriptingException)
        return LogType_Exception;
    if (mode & kLogModeErrorMask)
        return LogType_Error;
    if (mode & kLogModeAssertMask)
        return LogType_Assert;
    if (mode & kLogModeWarningMask)
        return LogType_Warning;
    return LogType_Log;
}

LogType ConsoleLogTypeFromMode(int mode)
{
    if (mode & kLogModeLogConsoleMask)
        return LogType_Log;
    if (mode & kLogModeWarningConsoleMask)
        return LogType_Warning;
    if (mode & kLogModeAssertMask)
        return LogType_Assert;
    return LogType_Error;
}

bool ShouldPrintFileAndLine(int mode)
{
    return (mode & kLogModeFileAndLineMask) != 0 || GetStackTraceLogType() != kStackTraceLogNone;
}

// --- settings

void SetLogEntryHandler(LogEntryHandler handler) { s_LogEntryHandler.store(handler, std::memory_order_release); }
LogEntryHandler GetLogEntryHandler() { return s_LogEntryHandler.load(std::memory_order_acquire); }
void RegisterLogPreprocessor(LogPreprocessor preprocessor) { s_LogPreprocessor.store(preprocessor, std::memory_order_release); }
void SetStackTraceLogType(StackTraceLogType type) { s_StackTraceLogType.store(type, std::memory_order_relaxed); }
StackTraceLogType GetStackTraceLogType() { return s_StackTraceLogType.load(std::memory_order_relaxed); }

bool StackTraceLogTypeFromString(const char* text, StackTraceLogType& type)
{
    if (text == nullptr)
        return false;
    if (std::strcmp(text, "None") == 0)
        type = kStackTraceLogNone;
    else if (std::strcmp(text, "ScriptOnly") == 0)
        type = kStackTraceLogScriptOnly;
    else if (std::strcmp(text, "Full") == 0)
        type = kStackTraceLogFull;
    else
        return false;
    return true;
}

void ReleaseLogHandlers()
{
    SetLogEntryHandler(nullptr);
    RegisterLogPreprocessor(nullptr);
    SetConsoleFile(nullptr);
}

// --- pipeline

void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                       int instanceID, int identifier, void* entryCallback)
{
    // Checked here too: the preprocessor runs before the second half sets the guard, and a
    // preprocessor that logged would otherwise recurse without end.
    if (t_InsideLog)
        return;
    message = OrEmpty(message);
    file = OrEmpty(file);

    LogPreprocessor preprocessor = s_LogPreprocessor.load(std::memory_order_acquire);
    if (preprocessor == nullptr)
    {
        // No stack traces without a preprocessor; still "given" (empty), as on every path here.
        DebugStringToFilePostprocessedStacktrace(message, "", "", errorNumber, file, line, mode, instanceID, identifier, entryCallback);
        return;
    }

    DerudStr condition(message);
    DerudStr fileString(file);
    DerudStr strippedStackTrace;
    DerudStr stackTrace;
    {
        RecursionGuard guard;
        preprocessor(condition, strippedStackTrace, stackTrace, errorNumber, fileString, line, mode, instanceID);
    }
    if (GetStackTraceLogType() == kStackTraceLogNone)
    {
        strippedStackTrace.clear();
        stackTrace.clear();
    }
    DebugStringToFilePostprocessedStacktrace(message, strippedStackTrace.c_str(), stackTrace.c_str(), errorNumber,
                                             fileString.c_str(), line, mode, instanceID, identifier, entryCallback);
}

void DebugStringToFilePostprocessedStacktrace(const char* condition, const char* strippedStackTrace,
                                              const char* stackTrace, int errorNumber, const char* file,
                                              int line, int mode, int /*instanceID*/, int /*identifier*/,
                                              void* /*entryCallback*/)
{
    LogType logType = LogTypeFromMode(mode);
    if (t_InsideLog)
        return;
    RecursionGuard guard;

    condition = OrEmpty(condition);
    file = OrEmpty(file);
    CallLogCallbacks(condition, strippedStackTrace, logType);

    FullText fullText(condition, stackTrace);
    PrintConsoleLine(condition, fullText, errorNumber, file, line, mode);
}

void DeveloperConsole_OpenConsoleFile()
{
    DebugStringToFile("Opening Console File is not supported on this platform.", 0, __FILE__, __LINE__, kLogModeError);
}
