#pragma once

#include <string>
#include <vector>

// The crash report collector (our stand-in for the platform's): handlers for SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT and SIGTRAP run on an alternate stack and write one text report into
// the report folder (under a temporary name, renamed when whole), then let the signal end the
// process as it would have. Reports are read back through DecodeCrashReport.
//
// Report format (version 1, ours; text, one field per line):
//   "Derud Crash Report 1"
//   "Time: <seconds since 1970, with fraction>"
//   "Signal: <number> (<name>)"
//   "Process: <pid>"
//   "" "Backtrace:" then one "<index> 0x<address>" line per frame
//   "" "Binary Images:" then "0x<load address> <path> <<build id>>" for the executable
namespace crashreporter
{
// The executable's GNU build id (linked with --build-id=md5: 16 bytes), as lower-case hex;
// empty when it has none.
std::string GetOwnBuildId();

// Installs the handlers, writing into `folder` (created when missing). Everything the handlers
// need is prepared here; they allocate nothing. False when the folder cannot be made. Calling
// again moves the folder. Main thread, at start-up.
bool InstallCrashHandlers(const std::string& folder);
void UninstallCrashHandlers();

struct CrashReport
{
    double time = 0.0;        // seconds since 1970
    bool hasTime = false;
    int signal = 0;
    std::string text;         // the crash-log text (the file without its version line)
};

// False for data that is not a version 1 report (missing, empty, foreign, no time line).
bool DecodeCrashReport(const std::string& data, CrashReport& out);
}
