#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of DerudTesting.Engine (Runner/Engine.cs). Registered by a static registration
// in ScriptTestHostCalls.cpp, so the runtime gets them before it opens any assembly. Main thread.
namespace script_test_host
{
bool IsMainThread();
ScriptingObject* CreateGameObject(ICallString name);
bool DestroyImmediate(int instanceID);
int LiveObjectCount();
}
