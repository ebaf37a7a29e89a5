#pragma once

// Private to the access layer (Runtime/Scripting/Scripting*.cpp and MonoManager.cpp): the only
// header that brings in the runtime's own interface, and the conversions between its types and
// the engine's handles. No other folder may include it.

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/threads.h>
#include <mono/metadata/tokentype.h>

#include "Runtime/Scripting/ScriptingHandles.h"

// The runtime's thread states (its default hybrid suspend), as measured on this runtime:
// - A thread that runs engine code sits in the runtime's "GC safe" state (blocking): the main
//   thread is left there by mono_jit_init_version, and scripting_thread_attach puts an attached
//   thread there. A collection started on another thread never waits for such a thread.
// - Inside the runtime a thread must be "GC unsafe" (running). Most entry points switch on
//   their own; some do not (mono_array_new_full, mono_string_new_utf16,
//   mono_runtime_invoke_array, mono_custom_attrs_*, mono_class_get_methods, ...). Called in the
//   blocking state they touch the heap as if no collection could run, and when they have to
//   wait for one of the runtime's locks while another thread collects, the runtime ends the
//   process ("Cannot transition thread ... from STATE_BLOCKING with DO_BLOCKING").
// - A running thread that stays in native code stalls every collection until it comes back.
// These entry points and leaves are the runtime's own, exported but not in its installed headers.
extern "C" {
void* mono_threads_enter_gc_unsafe_region(void** stackdata);
void mono_threads_exit_gc_unsafe_region(void* cookie, void** stackdata);
void* mono_threads_enter_gc_safe_region_unbalanced(void** stackdata);
void mono_threads_exit_gc_safe_region_unbalanced(void* cookie, void** stackdata);
void mono_thread_info_detach(void);
}

// Scoped: the calling thread is GC unsafe (running) while the object lives and goes back to the
// state it was in when it dies (a no-op on a thread that is already running, as inside an
// internal call). Put one in every function of this layer that calls an entry point of the
// runtime that does not switch on its own and may lock or allocate. On a thread the runtime does
// not know it does nothing (the runtime refuses such a thread; the call itself must not happen).
// Lives on the stack of the thread that made it; the runtime takes the member's address as the
// outermost frame of the region.
class ScriptingRuntimeEntry
{
public:
    ScriptingRuntimeEntry()
        : m_Known(mono_domain_get() != nullptr)
        , m_Cookie(m_Known ? mono_threads_enter_gc_unsafe_region(&m_StackData) : nullptr)
    {
    }
    ~ScriptingRuntimeEntry()
    {
        if (m_Known)
            mono_threads_exit_gc_unsafe_region(m_Cookie, &m_StackData);
    }
    ScriptingRuntimeEntry(const ScriptingRuntimeEntry&) = delete;
    ScriptingRuntimeEntry& operator=(const ScriptingRuntimeEntry&) = delete;

private:
    void* m_StackData = nullptr;
    bool m_Known;
    void* m_Cookie;
};

namespace mono_cast
{
inline MonoObject* M(ScriptingObject* o) { return reinterpret_cast<MonoObject*>(o); }
inline MonoString* M(ScriptingString* s) { return reinterpret_cast<MonoString*>(s); }
inline MonoArray* M(ScriptingArray* a) { return reinterpret_cast<MonoArray*>(a); }
inline MonoException* M(ScriptingException* e) { return reinterpret_cast<MonoException*>(e); }
inline MonoClass* M(ScriptingClass* c) { return reinterpret_cast<MonoClass*>(c); }
inline MonoClassField* M(ScriptingField* f) { return reinterpret_cast<MonoClassField*>(f); }
inline MonoType* M(ScriptingType* t) { return reinterpret_cast<MonoType*>(t); }
inline MonoImage* M(ScriptingImage* i) { return reinterpret_cast<MonoImage*>(i); }
inline MonoDomain* M(ScriptingDomain* d) { return reinterpret_cast<MonoDomain*>(d); }
inline MonoThread* M(ScriptingThread* t) { return reinterpret_cast<MonoThread*>(t); }
inline MonoMethod* M(ScriptingMethod m) { return reinterpret_cast<MonoMethod*>(m.method); }

inline ScriptingObject* S(MonoObject* o) { return reinterpret_cast<ScriptingObject*>(o); }
inline ScriptingString* S(MonoString* s) { return reinterpret_cast<ScriptingString*>(s); }
inline ScriptingArray* S(MonoArray* a) { return reinterpret_cast<ScriptingArray*>(a); }
inline ScriptingException* S(MonoException* e) { return reinterpret_cast<ScriptingException*>(e); }
inline ScriptingClass* S(MonoClass* c) { return reinterpret_cast<ScriptingClass*>(c); }
inline ScriptingField* S(MonoClassField* f) { return reinterpret_cast<ScriptingField*>(f); }
inline ScriptingType* S(MonoType* t) { return reinterpret_cast<ScriptingType*>(t); }
inline ScriptingImage* S(MonoImage* i) { return reinterpret_cast<ScriptingImage*>(i); }
inline ScriptingDomain* S(MonoDomain* d) { return reinterpret_cast<ScriptingDomain*>(d); }
inline ScriptingThread* S(MonoThread* t) { return reinterpret_cast<ScriptingThread*>(t); }
inline ScriptingMethod S(MonoMethod* m)
{
    ScriptingMethod result;
    result.method = reinterpret_cast<ScriptingBackendMethod*>(m);
    return result;
}
}
