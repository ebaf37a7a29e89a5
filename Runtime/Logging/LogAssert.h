#pragma once

#include <cstdarg>

// Mode bits of DebugStringToFile. The mode decides the log type, the console routing, whether
// the source place is printed and whether a script stack trace is wanted.
enum LogMessageMode : int
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeWarning = 0x200,
    kLogModeDontExtractStacktrace = 0x40000,
};

// The one entry point for errors, warnings, assertions and log lines. `identifier` and
// `entryCallback` are accepted and unused.
void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                       int instanceID = 0, int identifier = 0, void* entryCallback = nullptr);

// Formatted text straight to the console (log type 5).
void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace log_detail
{
inline const char* MessageText(const char* s) { return s; }
template<typename S>
inline auto MessageText(const S& s) -> decltype(s.c_str()) { return s.c_str(); }
}

#define DERUD_LOG_AT(message, mode) DebugStringToFile(log_detail::MessageText(message), 0, __FILE__, __LINE__, (mode))
#define ErrorString(message) DERUD_LOG_AT(message, kLogModeError)
#define WarningString(message) DERUD_LOG_AT(message, kLogModeWarning)
#define LogString(message) DERUD_LOG_AT(message, kLogModeLog)
#define ErrorStringObject(message, instanceID) DebugStringToFile(log_detail::MessageText(message), 0, __FILE__, __LINE__, kLogModeError, (instanceID))
#define WarningStringObject(message, instanceID) DebugStringToFile(log_detail::MessageText(message), 0, __FILE__, __LINE__, kLogModeWarning, (instanceID))

// Checks that report and go on (they never stop the process).
#define AssertMsg(condition, message) do { if (!(condition)) DERUD_LOG_AT(message, kLogModeAssert); } while (0)
#define Assert(condition) AssertMsg(condition, "Assertion failed on expression: '" #condition "'")
