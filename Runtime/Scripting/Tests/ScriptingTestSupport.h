#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"


// Every test of this program runs inside one started runtime (the runtime can be started once
// per process): ScriptingTestEnvironment.cpp starts it before the first test, builds the object
// model, makes the MonoManager and loads these assemblies, in this order (the index is the
// assembly index):
//   0 VuzerAroved.dll (from the player's Data/Managed folder)
//   1 ScriptingTestAssembly.dll, 2 ScriptingTestMissingCall.dll,
//   3 ScriptingTestDuplicateA.dll, 4 ScriptingTestDuplicateB.dll (from the test assembly folder)
// A test that changes the manager's assembly list restores it before it ends.
namespace scripting_test
{
MonoManager& Manager();
std::vector<std::string> DefaultAssemblyNames();
std::string TestAssemblyPath(const char* fileName);

// DerudTests.<name> of the test assembly; fails the test when missing.
ScriptingClass* TestClass(const char* name, const char* nameSpace = "DerudTests");
ScriptingMethod TestMethod(const char* className, const char* methodName, int argumentCount = -1);
ScriptingClass* CorlibClass(const char* nameSpace, const char* name);
std::string ToString(ScriptingObject* scriptString);
int UnboxInt(ScriptingObject* boxed);
long long UnboxLong(ScriptingObject* boxed);

// Log entries as the log pipeline hands them to its listeners, while alive.
struct LoggedEntry
{
    std::string message;
    std::string stackTrace;
    int logType;
};
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<LoggedEntry>& Entries() const { return m_Entries; }
    int Count(const std::string& fragment) const;

private:
    static void Record(const DerudStr& message, const DerudStr& stackTrace, int logType, bool mainThread);
    static LogCapture* s_Current;
    std::vector<LoggedEntry> m_Entries;
};
}
