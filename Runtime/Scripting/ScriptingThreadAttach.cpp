// The table of native threads attached to the runtime.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
struct AttachedThread
{
    ThreadID thread;          // 0: free
    ScriptingThread* record;  // the runtime's record of the attached thread
    int count;
};

// Constant-initialised, so usable from static constructors and until exit.
Mutex mutex;
AttachedThread m_AttachedThreads[kMaxAttachedScriptingThreads] = {};

bool IsCurrent(const AttachedThread& entry)
{
    return entry.thread != ThreadID() && pthread_equal(entry.thread, PlatformThread::GetCurrentThreadID());
}
}

ThreadID AttachScriptingThread(ScriptingDomain* domain)
{
    Mutex::AutoLock lock(mutex);
    // The calling thread's own entry first: a free entry before it must not give the thread a
    // second record (and a second runtime attach).
    for (AttachedThread& entry : m_AttachedThreads)
    {
        if (IsCurrent(entry))
        {
            ++entry.count;
            return entry.thread;
        }
    }
    for (AttachedThread& entry : m_AttachedThreads)
    {
        if (entry.thread == ThreadID())
        {
            entry.thread = PlatformThread::GetCurrentThreadID();
            entry.record = scripting_thread_attach(domain);
            entry.count = 1;
            return entry.thread;
        }
    }
    return ThreadID();
}

bool DetachScriptingThread(ThreadID)
{
    Mutex::AutoLock lock(mutex);
    for (AttachedThread& entry : m_AttachedThreads)
    {
        if (!IsCurrent(entry))
            continue;
        if (--entry.count <= 0)
        {
            scripting_thread_detach(entry.record);
            entry = AttachedThread();
        }
        return true;
    }
    return false;
}

int GetAttachedScriptingThreadCount()
{
    Mutex::AutoLock lock(mutex);
    int count = 0;
    for (const AttachedThread& entry : m_AttachedThreads)
        count += entry.thread != ThreadID() ? 1 : 0;
    return count;
}
