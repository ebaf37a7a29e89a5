#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the test assembly's internal calls (registered in ScriptingTestEnvironment).
namespace scripting_test
{
int NativeAdd(int a, int b);
void NativeEmpty();
// Raises exception kind 0..8 with the message (see the .cpp); 9 and above raise nothing.
void NativeRaise(int kind, ICallString message);
ScriptingString* NativeEchoUtf8(ICallString text);
int NativeNested();
// Logs the message with the mode from "Native.cpp" line 77.
void NativeLog(ICallString message, int mode);
// How often NativeRaise's local guard object was destroyed.
extern int gRaiseGuardDestructions;
}
