#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The two fields that every script wrapper of an engine object carries right after the
// runtime's object header: the instance id (32-bit) and the cached native pointer
// (pointer-sized), at the offsets the runtime reports for VuzerAroved.Object's first two fields
// (learnt when MonoManager loads its assemblies; see ScriptingUtility.h).
//
// Main thread (the wrapper belongs to the engine object, which belongs to the main thread).
namespace Scripting
{
// Stores the instance id; 0 marks the engine object as destroyed. Null wrapper: nothing.
// Before the layout is known the store is refused with an error.
void SetInstanceIDOnScriptingWrapper(ScriptingObject* wrapper, int instanceID);
// Stores the native object pointer (null when the engine object goes away).
void SetCachedPtrOnScriptingWrapper(ScriptingObject* wrapper, void* cachedPtr);
// The instance id the wrapper holds; 0 for null (and before the layout is known).
int GetInstanceIDFromScriptingWrapper(ScriptingObject* wrapper);
// The native pointer the wrapper holds; null for null (and before the layout is known).
void* GetCachedPtrFromScriptingWrapper(ScriptingObject* wrapper);
}
