#pragma once

#include <string>
#include <vector>

// The process's command line and questions about its options. An argument matches an option
// when it equals "-" + the option name, ASCII case ignored; every argument is looked at,
// including the program name.
//
// Options the engine reads: "batchmode", "automated", "runNativeTests", "stackTraceLogType"
// (None / ScriptOnly / Full), "fmoddebuglevel" (a number), "fmodprofiler", "no-extensions",
// "force-clamped", "force-desktop-glcontext".
//
// Threading: SetupArgv runs once on the main thread at start-up, before other threads exist;
// the queries may then be called from any thread.

// Keeps argc and argv by reference (argv must outlive every query; main's argv does), computes
// the batch-mode, automated and native-tests flags, and applies "-stackTraceLogType <value>"
// to the log when the value is exactly "None", "ScriptOnly" or "Full".
void SetupArgv(int argc, const char* const* argv);

bool HasARGV(const std::string& name);
// The arguments after the first match of the option, up to the next argument that starts with
// '-'; empty when the option is absent or has no values.
std::vector<std::string> GetValuesForARGV(const std::string& name);
// The first of those values, or an empty string.
std::string GetFirstValueForARGV(const std::string& name);

bool IsBatchmode();
// Neither batch mode nor automated.
bool IsHumanControllingUs();
bool IsRunningUnitTests();

// The stored command line (argc 0 and null before SetupArgv).
int GetArgc();
const char* const* GetArgv();
