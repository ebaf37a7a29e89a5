#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// What the engine writes into and reads from the script-side wrapper of an engine object.
// Main thread (the wrapper belongs to the object, which belongs to the main thread).
namespace Scripting
{
// Stores the instance id into the wrapper; 0 marks the engine object as destroyed. Null wrapper:
// nothing.
void SetInstanceIDOnScriptingWrapper(ScriptingObject* wrapper, int instanceID);
// Stores the native object pointer into the wrapper (null when the engine object goes away).
void SetCachedPtrOnScriptingWrapper(ScriptingObject* wrapper, void* cachedPtr);
// The instance id the wrapper holds; 0 for null.
int GetInstanceIDFromScriptingWrapper(ScriptingObject* wrapper);
// The native pointer the wrapper holds; null for null.
void* GetCachedPtrFromScriptingWrapper(ScriptingObject* wrapper);
}
