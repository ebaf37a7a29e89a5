#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// The script methods of VuzerAroved.StackTraceUtility that the stack-trace steps call, found by
// name once per set of loaded assemblies. Stands in for the engine's table of core script
// classes until that table exists; its entries carry the same names.
//
// Main thread (filled on first use after MonoManager loads its assemblies, which also empties
// it).
struct StackTraceUtilityMethods
{
    ScriptingMethod extractStackTrace;                  // () -> string
    ScriptingMethod extractStackTraceCharacters;        // (out int) -> char[], the same text
    ScriptingMethod postprocessStacktrace;              // (string, bool) -> string
    ScriptingMethod extractStringFromExceptionInternal; // (object, out string, out string)
    ScriptingMethod setProjectFolder;                   // (string)
};

const StackTraceUtilityMethods& GetStackTraceUtilityMethods();
// Forgets the methods found so far (the assemblies changed).
void ResetStackTraceUtilityMethods();
// Puts the given methods in place of the ones found by name, until the next reset (tests stand
// in their own script side).
void SetStackTraceUtilityMethods(const StackTraceUtilityMethods& methods);
