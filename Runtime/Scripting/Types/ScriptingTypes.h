#pragma once

#include <cstdint>

// Handles of the managed runtime as the engine sees them. Only Runtime/Scripting knows what lies
// behind them; every other file passes them around as pointers and never dereferences them.
//
// A ScriptingObject* is the address of an object in the runtime's heap. Nothing native ever
// makes one: the type cannot be constructed, so a stand-in on the native stack (which the
// collector would not know) does not compile. Derived handle types (strings, arrays,
// exceptions) are declared in ScriptingHandles.h.
struct ScriptingObject
{
    ScriptingObject() = delete;
    ScriptingObject(const ScriptingObject&) = delete;
    ScriptingObject& operator=(const ScriptingObject&) = delete;
};

struct ScriptingClass;
struct ScriptingMethod;
struct ScriptingException;

// A garbage-collector handle: keeps its target alive and, being pinned, in place. 0 is no
// handle.
typedef uint32_t ScriptingGCHandle;
