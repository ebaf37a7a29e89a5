#pragma once

class MonoManager;

// The runtime starts once per process, so every benchmark of ScriptingBenchmarks shares one:
// started on first use with VuzerAroved.dll and kept until the process ends. Each call makes
// sure the named test assembly (a file name in the test assembly folder, "ScriptComponentTests.dll")
// is in the manager's list and the class tables are built over it. Main thread.
MonoManager* ScriptingBenchmarkManagerWith(const char* testAssemblyFileName);
