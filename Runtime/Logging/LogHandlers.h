#pragma once

#include <cstdarg>
#include <cstdio>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Logging/LogAssert.h"

// Hooks and settings of the log pipeline. Installed on the main thread during start-up (the shell
// sets the entry handler at process entry, the scripting bridge the preprocessor when its manager
// loads); read by whichever thread logs.

// Takes over console output: called with every console line's log type, format and arguments.
// Returning true lets the line through to the console file as well; false swallows it.
typedef bool (*LogEntryHandler)(LogType logType, const char* format, va_list args);
void SetLogEntryHandler(LogEntryHandler handler);
LogEntryHandler GetLogEntryHandler();

// Attaches script stack traces: fills strippedStackTrace and stackTrace and may replace the file
// and the line. Null removes it.
typedef void (*LogPreprocessor)(const DerudStr& condition, DerudStr& strippedStackTrace, DerudStr& stackTrace,
                                int errorNumber, DerudStr& file, int& line, int mode, int instanceID);
void RegisterLogPreprocessor(LogPreprocessor preprocessor);

enum StackTraceLogType : int
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};
void SetStackTraceLogType(StackTraceLogType type);
StackTraceLogType GetStackTraceLogType();
// The command-line value "None", "ScriptOnly" or "Full" (exact case); false leaves type alone.
bool StackTraceLogTypeFromString(const char* text, StackTraceLogType& type);

// The C stream console lines go to: standard output unless set (chosen on first use). Null after
// SetConsoleFile(nullptr) would mean "standard output" again; tests redirect it to a memory
// stream to read the exact lines.
void SetConsoleFile(FILE* file);
FILE* GetConsoleFile();

// The four console functions the pipeline routes lines to (log types 3, 2, 1 and 0).
void InternalLogConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalWarningConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalAssertConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void InternalErrorConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Run-time clean-up: drops the entry handler and the preprocessor and returns the console to
// standard output.
void ReleaseLogHandlers();
