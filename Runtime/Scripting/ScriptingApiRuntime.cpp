// Garbage-collector handles, collection and threads.

#include <atomic>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"

using namespace mono_cast;

namespace
{
// Handles taken through this layer and not freed yet, strong and weak alike (both are released
// with scripting_gchandle_free). Any thread.
std::atomic<int> gHeldHandleCount{0};
}

ScriptingGCHandle scripting_gchandle_new(ScriptingObject* object)
{
    if (object == nullptr)
        return 0;
    // Pinned: the engine may keep the object's raw address next to the handle (an engine
    // object's cached wrapper), and the collector would otherwise move it.
    ++gHeldHandleCount;
    return mono_gchandle_new(M(object), true);
}

void scripting_gchandle_free(ScriptingGCHandle handle)
{
    if (handle == 0)
        return;
    --gHeldHandleCount;
    mono_gchandle_free(handle);
}

ScriptingObject* scripting_gchandle_get_target(ScriptingGCHandle handle)
{
    return handle != 0 ? S(mono_gchandle_get_target(handle)) : nullptr;
}

int scripting_gchandle_count()
{
    return gHeldHandleCount;
}

ScriptingGCHandle scripting_gchandle_new_weak(ScriptingObject* object)
{
    if (object == nullptr)
        return 0;
    ++gHeldHandleCount;
    return mono_gchandle_new_weakref(M(object), false);
}

ScriptingGCHandle scripting_gchandle_new_weak_through_finalizer(ScriptingObject* object)
{
    if (object == nullptr)
        return 0;
    ++gHeldHandleCount;
    return mono_gchandle_new_weakref(M(object), true);
}

void scripting_gc_collect(int)
{
    mono_gc_collect(mono_gc_max_generation());
}

int scripting_gc_maxgeneration()
{
    return 0;
}

ScriptingDomain* scripting_domain_get()
{
    return S(mono_domain_get());
}

bool scripting_thread_is_known()
{
    // The runtime's current-thread query registers an unknown thread as a side effect (or fails
    // on it); the domain is thread-local and null on a thread the runtime was never told about.
    return mono_domain_get() != nullptr;
}

ScriptingThread* scripting_thread_current()
{
    if (!scripting_thread_is_known())
        return nullptr;
    return S(mono_thread_current());
}

namespace
{
// The attach made by scripting_thread_attach on this thread: its runtime record, how many
// attaches it answers for, and the cookie of the GC-safe state the thread was put in.
thread_local MonoThread* tAttachedThread = nullptr;
thread_local int tAttachDepth = 0;
thread_local void* tSafeCookie = nullptr;
}

ScriptingThread* scripting_thread_attach(ScriptingDomain* domain)
{
    if (tAttachedThread != nullptr)
    {
        ++tAttachDepth;
        return S(tAttachedThread);
    }
    // A thread the runtime knows already (the main thread, a thread the runtime started, one
    // attached by the runtime's own means) is not ours to attach, nor later to detach.
    if (mono_domain_get() != nullptr)
        return S(mono_thread_current());
    MonoThread* thread = mono_thread_attach(M(domain));
    if (thread == nullptr)
        return nullptr;
    // The runtime leaves a freshly attached thread running; in engine code it must be GC safe
    // like the main thread, or a collection on another thread waits for it until it next calls
    // into the runtime (forever, when it waits for that thread).
    void* stackData = nullptr;
    tSafeCookie = mono_threads_enter_gc_safe_region_unbalanced(&stackData);
    tAttachedThread = thread;
    tAttachDepth = 1;
    return S(thread);
}

void scripting_thread_detach(ScriptingThread* thread)
{
    // Only the thread's own attach is undone, on that thread: never the main thread's record nor
    // another thread's.
    if (thread == nullptr || M(thread) != tAttachedThread || --tAttachDepth > 0)
        return;
    // Back to running (the state the runtime left the attach in) for the detach, then the
    // thread's record and its thread-state record go, so the collector stops counting on a
    // thread that may run on for long without the runtime.
    void* stackData = nullptr;
    mono_threads_exit_gc_safe_region_unbalanced(tSafeCookie, &stackData);
    mono_thread_detach(tAttachedThread);
    mono_thread_info_detach();
    tAttachedThread = nullptr;
    tSafeCookie = nullptr;
}
