#pragma once

#include <cstdarg>

// Log types, numbered as the script API numbers them. Plain console output (printf_console) uses
// LogType_Console.
enum LogType : int
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_Console = 5,
};

// Mode bits of DebugStringToFile. The mode decides the log type, the console routing, whether
// the source place is printed and whether a script stack trace is wanted (see the masks below
// and LogTypeFromMode / ConsoleLogTypeFromMode / ShouldPrintFileAndLine).
enum LogMessageMode : int
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeAssetImportError = 0x40,
    kLogModeAssetImportWarning = 0x80,
    kLogModeScriptingError = 0x100,  // also prints the source place
    kLogModeWarning = 0x200,         // also prints the source place
    kLogModeScriptingLog = 0x400,
    kLogModeScriptCompileError = 0x800,
    kLogModeScriptCompileWarning = 0x1000,
    kLogModeStickyError = 0x2000,
    kLogModeReportBug = 0x8000,      // with kLogModeFatal | kLogModeError: out of memory
    kLogModeScriptingException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
    kLogModeGraphicsCompileError = 0x100000,
    kLogModeScriptingAssertion = 0x200000,

    // Classification masks (first match wins, in this order for the log type).
    kLogModeErrorMask = kLogModeError | kLogModeFatal | kLogModeAssetImportError | kLogModeScriptingError |
                        kLogModeScriptCompileError | kLogModeStickyError | kLogModeGraphicsCompileError, // 0x102951
    kLogModeAssertMask = kLogModeAssert | kLogModeScriptingAssertion,                                    // 0x200002
    kLogModeWarningMask = kLogModeAssetImportWarning | kLogModeWarning | kLogModeScriptCompileWarning,   // 0x1280
    // Console routing, in this order.
    kLogModeLogConsoleMask = kLogModeLog | kLogModeScriptingLog,                 // 0x404
    kLogModeWarningConsoleMask = kLogModeAssetImportWarning | kLogModeWarning,   // 0x280
    // Modes that always print the source place.
    kLogModeFileAndLineMask = kLogModeScriptingError | kLogModeWarning,          // 0x300
};

// The one entry point for errors, warnings, assertions and log lines; any thread. `identifier`
// and `entryCallback` are accepted and unused. Null message or file count as empty.
void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                       int instanceID = 0, int identifier = 0, void* entryCallback = nullptr);

// The second half of the pipeline, with the stack traces already extracted (the scripting bridge
// calls it directly for script exceptions). A null stack trace means none was given: the printed
// text then is the bare condition.
void DebugStringToFilePostprocessedStacktrace(const char* condition, const char* strippedStackTrace,
                                              const char* stackTrace, int errorNumber, const char* file,
                                              int line, int mode, int instanceID = 0, int identifier = 0,
                                              void* entryCallback = nullptr);

// Formatted text straight to the console (log type LogType_Console).
void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats to the console with the given log type, through the log entry handler when one is set.
void printf_consolev(LogType logType, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// Prints text to the console one line at a time, lines longer than maxLineLength (-1: 1023)
// cut; carriage returns and line feeds separate lines and are not printed.
void DebugTextLineByLine(const char* text, int maxLineLength = -1);

// Logs (message, mode, instanceID) through DebugStringToFile only the first time the triple is
// seen (every time before run-time initialisation). Any thread.
void LogRepeatingStringWithFlags(const char* message, int mode, int instanceID = 0);
// Forgets the messages seen so far (after each scene load).
void ClearRepeatingLogMessageState();

// Not supported on this platform: logs that as an error.
void DeveloperConsole_OpenConsoleFile();

// Mode classification.
LogType LogTypeFromMode(int mode);
LogType ConsoleLogTypeFromMode(int mode); // which console function prints the line
bool ShouldPrintFileAndLine(int mode);    // with the current stack trace log type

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
