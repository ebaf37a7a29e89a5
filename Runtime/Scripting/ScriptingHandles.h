#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Scripting/ScriptingTypes.h"

// The engine's handles of the managed runtime's things. Every one is an opaque pointer into the
// runtime (ScriptingMethod is a value that wraps one); only the access layer (ScriptingApi*.cpp)
// turns them back into the runtime's own types. Native code never dereferences them and never
// frees them: the runtime owns classes, methods, fields, types and images for the process's
// life, and its collector owns every script object.
//
// Script objects move: SGen compacts. A raw ScriptingObject* is valid only while it is on the
// native stack of a thread the runtime knows (the stacks are scanned conservatively and pin what
// they reach). Anything kept longer goes through a GC handle (scripting_gchandle_new, pinned).
//
// ScriptingObject itself comes from ScriptingTypes.h (shared with the object model); the string,
// array and exception handles derive from it so that they pass wherever an object does.
struct ScriptingString : ScriptingObject
{
};
struct ScriptingArray : ScriptingObject
{
};
struct ScriptingException : ScriptingObject
{
};

struct ScriptingClass;
struct ScriptingField;
struct ScriptingType;
struct ScriptingImage;
struct ScriptingDomain;
struct ScriptingThread;
struct ScriptingBackendMethod; // the runtime's method record

// A method, by value. Null (ScriptingMethod::Null) is what a failed lookup yields.
struct ScriptingMethod
{
    ScriptingBackendMethod* method = nullptr;

    static const ScriptingMethod Null;

    bool IsNull() const { return method == nullptr; }
    explicit operator bool() const { return method != nullptr; }
    bool operator==(const ScriptingMethod& other) const { return method == other.method; }
    bool operator!=(const ScriptingMethod& other) const { return method != other.method; }
};

namespace ScriptingMethodFiltering
{
// Options of the method lookups by name; 0 is no filter.
enum MethodSearchFilter : int
{
    kSearchInstanceOnly = 1,  // instance methods only
    kSearchStaticOnly = 2,    // static methods only
    kSearchNoArguments = 4,   // methods without parameters only
    kSearchThisClassOnly = 8, // do not continue into base classes
};
}

// What the log pipeline is given for a script exception (filled by scripting_stack_trace_info_for).
struct StackTraceInfo
{
    std::string message;
    std::string postprocessedStackTrace;
    std::string stackTrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};
