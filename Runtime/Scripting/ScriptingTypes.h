#pragma once

#include <cstdint>

// Handles of the managed runtime as the engine sees them. Only Runtime/Scripting may know what
// lies behind them; every other file passes them around as pointers.
//
// Until the managed runtime is embedded, `ScriptingObject` is a plain native record holding the
// two fields that every engine-object wrapper carries (the wrapped instance id and the cached
// native pointer). Nothing in the engine creates one yet, so every path that tests for a cached
// wrapper does nothing; tests make one on the stack to check what an engine object writes into
// its wrapper. The embedding replaces this record with the runtime's object type.
struct ScriptingObject
{
    int32_t m_InstanceID = 0;
    void* m_CachedPtr = nullptr;
};

struct ScriptingClass;
struct ScriptingMethod;
struct ScriptingException;

// A garbage-collector handle: keeps its target alive (and, once the collector moves objects,
// findable). 0 is no handle.
typedef uint32_t ScriptingGCHandle;
