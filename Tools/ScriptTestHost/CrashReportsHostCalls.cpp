// Native bodies of Runner/EngineCrashReports.cs: the caches folder the crash reports live in,
// reports written by a child process that installs the crash collector and traps, and a report's
// time moved back (two crashes within one second carry the same time). Main thread.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "External/CrashReporter/CrashReporter.h"
#include "PlatformDependent/iPhonePlayer/CrashReports.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void UseCachesFolder(ICallString folder)
{
    platformfolders::SetCachesDirectory(folder.AsUTF8());
}

// Bounded: a child that has not ended after a minute is killed and counts as failed.
bool WaitForSignalledExit(pid_t child, int signal)
{
    int status = 0;
    for (int polls = 0; polls < 60000; ++polls)
    {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFSIGNALED(status) && WTERMSIG(status) == signal;
        if (ended < 0)
            return false;
        ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

// The child only installs the handlers and traps, so nothing of the script runtime runs in it.
// Returns the name of the report it left, or null when it left none or did not die by SIGILL.
ScriptingString* CrashChildWritingReport()
{
    const std::vector<std::string> before = GetCrashReports();
    const std::string folder = GetCrashReportsPath();
    const pid_t child = ::fork();
    if (child < 0)
        return nullptr;
    if (child == 0)
    {
        // The runtime's own fault handlers (which would start a debugger for a native trace)
        // must not be the collector's previous handlers: the child dies by the signal. The host
        // installed the collector at its start; it is installed afresh over the defaults.
        crashreporter::UninstallCrashHandlers();
        for (int signal : {SIGILL, SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGTRAP})
            ::signal(signal, SIG_DFL);
        crashreporter::InstallCrashHandlers(folder);
        __builtin_trap();
    }
    if (!WaitForSignalledExit(child, SIGILL))
        return nullptr;
    for (const std::string& name : GetCrashReports())
        if (std::find(before.begin(), before.end(), name) == before.end())
            return scripting_string_new(name.c_str());
    return nullptr;
}

// Rewrites the report's "Time: " line `seconds` earlier; false when the report has none.
bool BackdateCrashReport(ICallString name, double seconds)
{
    const std::string path = GetCrashReportsPath() + "/" + name.AsUTF8();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    std::string line;
    bool moved = false;
    while (std::getline(in, line))
    {
        if (!moved && line.rfind("Time: ", 0) == 0)
        {
            std::ostringstream time;
            time.precision(17);
            time << "Time: " << (std::stod(line.substr(6)) - seconds);
            line = time.str();
            moved = true;
        }
        out << line << "\n";
    }
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out.str();
    return moved;
}

void RegisterCrashReportsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseCachesFolder", (const void*)&UseCachesFolder);
    scripting_add_internal_call("DerudTesting.Engine::CrashChildWritingReport", (const void*)&CrashChildWritingReport);
    scripting_add_internal_call("DerudTesting.Engine::BackdateCrashReport", (const void*)&BackdateCrashReport);
}

InternalCallRegistration sCrashReportsHostCalls(&RegisterCrashReportsHostCalls);
}
