#pragma once

#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingHandles.h"

// Internal calls: the native bodies of the script side's extern methods, registered by name
// ("VuzerAroved.Transform::INTERNAL_set_position", optionally with the parameter types in
// parentheses) before any assembly opens.
//
// The runtime drops a registration made before it is initialised without a word, so the layer
// keeps its own table: a call before the runtime is up is recorded and handed to the runtime by
// RegisterAllInternalCalls (run by InitializeScriptingRuntimeFromMain right after the JIT starts
// and before any assembly is opened); a call after that is forwarded at once and recorded too.
// The table also lets the start-up self-check tell which extern methods have no body.
//
// Main thread during start-up; the table is not changed afterwards by the engine.

void scripting_add_internal_call(const char* name, const void* function);

// The same for a body that the runtime calls without moving the thread to its GC-safe state and
// back (that switch costs about 60 ns, most of a cheap getter's call). The body then runs in
// the running state, like script code: a collection started on another thread may stop the
// thread anywhere inside it, holding whatever it holds, and a wait inside it can stall the
// collection. So it is only for bodies that return at once and cannot wait on anything: no lock
// (engine memory, loading, logging), no allocation, no log, no call into the runtime or script
// code, no exception raised. Plain reads of engine state (the time manager's fields) qualify.
void scripting_add_raw_internal_call(const char* name, const void* function);

// Inside a raw body: the thread is GC safe while the object lives, as the runtime's switch makes
// it around a regular body, so that the rare slow path of a raw body may lock, load, allocate,
// log and raise like a regular one. On the stack of the calling thread, which the runtime knows.
class ScriptingGCSafeRegion
{
public:
    ScriptingGCSafeRegion();
    ~ScriptingGCSafeRegion();
    ScriptingGCSafeRegion(const ScriptingGCSafeRegion&) = delete;
    ScriptingGCSafeRegion& operator=(const ScriptingGCSafeRegion&) = delete;

private:
    void* m_StackData = nullptr;
    void* m_Cookie;
};

// A module's registration function, run once by RegisterAllInternalCalls. Declare one per
// binding file at namespace scope:
//     static InternalCallRegistration sRegistration(&RegisterTransformBindings);
typedef void (*InternalCallRegistrationFunction)();
class InternalCallRegistration
{
public:
    explicit InternalCallRegistration(InternalCallRegistrationFunction function);
};

// Runs every registration function (once per process) and hands every recorded call to the
// runtime. Needs the runtime to be initialised.
void RegisterAllInternalCalls();
bool AreInternalCallsRegistered();
// Whether a call of that exact name was registered.
bool IsInternalCallRegistered(const char* name);
// The names that were given a second, different body, once each. The later registration
// replaces the earlier, so which body script code reaches would hang on the order the binding
// files' registrations happen to run in.
std::vector<std::string> InternalCallsRegisteredTwice();

// An extern method marked InternalCall that has no registered native body.
struct MissingInternalCall
{
    std::string assemblyName;
    std::string methodName; // "Namespace.Class::Method(ParameterTypes)"
};

// The start-up self-check: walks every class of the images (null entries are skipped) and lists
// the internal-call methods for which no body is registered, neither under the name with the
// signature nor under the bare name (the two forms the runtime accepts).
std::vector<MissingInternalCall> FindInternalCallsWithoutNativeBody(const std::vector<ScriptingImage*>& images);
// The same over the assemblies MonoManager loaded; each miss is logged as an error
// ("Internal call without native body: %s in %s"). Returns the number of misses.
int ReportInternalCallsWithoutNativeBody();
