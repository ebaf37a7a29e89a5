// The per-frame messages of script components (Update, LateUpdate, FixedUpdate) called through
// an entry compiled for each method instead of the runtime's general invoke. Main thread only.
//
// The general invoke looks the method's invoke wrapper up in a locked table, builds an error
// record and switches the thread's state on every call: about 140 ns a call against a few tens
// for the compiled entry (Runtime/Scripting/Benchmarks/ScriptingUpdateBenchmarks.cpp), and a
// screen of widgets gets one call a widget every frame. The entry is the runtime's
// native-to-managed wrapper of the method: it puts the thread into the running state and back,
// and catches what the method throws into its last argument, as the general invoke does.

#include <unordered_map>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"
#include "Runtime/Threads/Thread.h"

using namespace mono_cast;

namespace
{
typedef void (*VoidEntry)(MonoObject* self, MonoException** exception);

// Null for a method of another shape (parameters, a result, static, of a value type): the
// entry's signature would not be this one. The runtime keeps one domain for the process, so
// a method's address names it for good.
std::unordered_map<MonoMethod*, VoidEntry> gVoidEntries;

bool HasVoidEntryShape(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr || !mono_signature_is_instance(signature) || mono_signature_get_param_count(signature) != 0)
        return false;
    MonoType* result = mono_signature_get_return_type(signature);
    if (result == nullptr || mono_type_get_type(result) != MONO_TYPE_VOID)
        return false;
    MonoClass* klass = mono_method_get_class(method);
    return klass != nullptr && !mono_class_is_valuetype(klass);
}

VoidEntry VoidEntryFor(MonoMethod* method)
{
    auto found = gVoidEntries.find(method);
    if (found != gVoidEntries.end())
        return found->second;
    VoidEntry entry = nullptr;
    if (HasVoidEntryShape(method))
        entry = reinterpret_cast<VoidEntry>(mono_method_get_unmanaged_thunk(method));
    gVoidEntries.emplace(method, entry);
    return entry;
}
}

bool scripting_invoke_void_entry(ScriptingMethod method, ScriptingObject* target, ScriptingException** exception)
{
    *exception = nullptr;
    if (!method || target == nullptr || !Thread::CurrentThreadIsMainThread())
        return false;
    VoidEntry entry = VoidEntryFor(M(method));
    if (entry == nullptr)
        return false;
    MonoException* thrown = nullptr;
    entry(M(target), &thrown);
    *exception = reinterpret_cast<ScriptingException*>(thrown);
    return true;
}
