#pragma once

#include <string>

// Start and stop of the managed runtime: once per process (the runtime cannot be started again
// after it was stopped). Main thread; the thread that starts it is the runtime's main thread.

// In this order: the runtime's configuration and debug information (so script stack traces have
// file and line), the JIT with the fixed root domain name, the command-line arguments, then
// every internal call (RegisterAllInternalCalls: the runtime ignores registrations made before
// the JIT starts, and they must precede any assembly). The base class library comes from the
// installed runtime; `dataFolder` (the player's "Data/Managed") is where the engine's assemblies
// are opened from and is added to the runtime's assembly search path. `configFolder` is
// accepted for the platform layer's call and not used by the installed runtime.
// False when the runtime was already started (or stopped) in this process or failed to start.
bool InitializeScriptingRuntimeFromMain(const char* configFolder, const char* dataFolder, int argc, const char** argv);
// Removes the log preprocessor, then shuts the runtime down.
void CleanupScriptingRuntime();

bool IsScriptingRuntimeInitialized();
const std::string& GetScriptingRuntimeDataFolder();
// The name of the runtime's root application domain.
extern const char* const kScriptingRootDomainName;
