// Console output: the entry handler, the console stream and line-by-line printing.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"

namespace
{
// Null means standard output, resolved on each use so that a redirect of stdout is honoured.
std::atomic<FILE*> s_ConsoleFile{nullptr};

// 1023 characters plus the terminator fill the kilobyte buffers consoles and system logs take.
constexpr int kDefaultMaxLineLength = 1023;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

void ConsoleFormatted(LogType logType, const char* format, va_list args)
{
    printf_consolev(logType, format, args);
}
}

void SetConsoleFile(FILE* file) { s_ConsoleFile.store(file, std::memory_order_release); }

FILE* GetConsoleFile()
{
    FILE* file = s_ConsoleFile.load(std::memory_order_acquire);
    return file != nullptr ? file : stdout;
}

void printf_consolev(LogType logType, const char* format, va_list args)
{
    LogEntryHandler handler = GetLogEntryHandler();
    if (handler != nullptr)
    {
        va_list handlerArgs;
        va_copy(handlerArgs, args);
        bool passOn = handler(logType, format, handlerArgs);
        va_end(handlerArgs);
        if (!passOn)
            return;
    }
    FILE* file = GetConsoleFile();
    if (file == nullptr)
        return;
    std::vfprintf(file, format, args);
    std::fflush(file);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printf_consolev(LogType_Console, format, args);
    va_end(args);
}

#define DERUD_DEFINE_CONSOLE_FUNCTION(name, logType) \
    void name(const char* format, ...)               \
    {                                                \
        va_list args;                                \
        va_start(args, format);                      \
        ConsoleFormatted(logType, format, args);     \
        va_end(args);                                \
    }

DERUD_DEFINE_CONSOLE_FUNCTION(InternalLogConsole, LogType_Log)
DERUD_DEFINE_CONSOLE_FUNCTION(InternalWarningConsole, LogType_Warning)
DERUD_DEFINE_CONSOLE_FUNCTION(InternalAssertConsole, LogType_Assert)
DERUD_DEFINE_CONSOLE_FUNCTION(InternalErrorConsole, LogType_Error)
#undef DERUD_DEFINE_CONSOLE_FUNCTION

void DebugTextLineByLine(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // -1 asks for the default; other values below 1 could never make progress and get it too.
    size_t maxLength = maxLineLength > 0 ? (size_t)maxLineLength : (size_t)kDefaultMaxLineLength;
    const char* p = text;
    while (IsLineBreak(*p))
        ++p;
    DerudStr chunk;
    while (*p != 0)
    {
        size_t length = 0;
        while (p[length] != 0 && !IsLineBreak(p[length]))
            ++length;
        bool cut = length > maxLength;
        if (cut)
            length = maxLength;
        chunk.assign(p, length);
        printf_console("%s\n", chunk.c_str());
        p += length;
        if (!cut)
        {
            while (IsLineBreak(*p))
                ++p;
        }
    }
}
