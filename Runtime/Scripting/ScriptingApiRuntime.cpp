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

ScriptingThread* scripting_thread_attach(ScriptingDomain* domain)
{
    return S(mono_thread_attach(M(domain)));
}

void scripting_thread_detach(ScriptingThread* thread)
{
    if (thread != nullptr)
        mono_thread_detach(M(thread));
}
