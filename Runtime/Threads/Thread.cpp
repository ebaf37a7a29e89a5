#include "Runtime/Threads/Thread.h"

#include <cerrno>
#include <cmath>
#include <ctime>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadHelper.h"

#if __has_include("Runtime/Allocator/MemoryManager.h")
#include "Runtime/Allocator/MemoryManager.h"
#define DERUD_THREAD_HAS_MEMORY_MANAGER 1
#else
#define DERUD_THREAD_HAS_MEMORY_MANAGER 0
#endif

ThreadID Thread::mainThreadId = Thread::GetCurrentThreadID();

namespace
{
// Per-thread memory set-up around the thread function. Size 0 asks the memory manager for its
// default per-thread temporary allocator.
void InitializeThreadMemory()
{
#if DERUD_THREAD_HAS_MEMORY_MANAGER
    GetMemoryManager().ThreadInitialize(0);
#endif
}

void CleanupThreadMemory()
{
#if DERUD_THREAD_HAS_MEMORY_MANAGER
    GetMemoryManager().ThreadCleanup();
#endif
}
}

Thread::~Thread()
{
    AssertMsg(!IsRunning(), "A Thread object was destroyed while its thread was still running");
    if (m_Thread.HasStarted() && !m_Thread.IsCurrentThread())
        m_Thread.Join(this);
}

void Thread::Run(ThreadEntryFunc entry, void* userData, size_t stackSize, int processor)
{
    AssertMsg(!IsRunning(), "Thread::Run called on a thread that is already running");
    // A thread that ended by itself but was never joined is joined first, so that its
    // resources are not leaked.
    if (m_Thread.HasStarted())
        m_Thread.Join(this);
    m_QuitSignaled.store(false, std::memory_order_seq_cst);
    m_EntryPoint = entry;
    m_UserData = userData;
    m_Running.store(true, std::memory_order_seq_cst);
    if (!m_Thread.Create(this, stackSize, processor))
        m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    if (m_Thread.IsCurrentThread())
    {
        m_Thread.Join(this);  // logs the self-join and returns
        return;
    }
    m_Thread.Join(this);
    m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (m_Priority.load(std::memory_order_acquire) == priority)
        return;
    m_Priority.store(priority, std::memory_order_release);
    if (IsRunning())
        m_Thread.UpdatePriority(this);
}

void Thread::Sleep(double seconds)
{
    if (!(seconds > 0.0))
        return;
    timespec request = ThreadHelper::SleepDuration(seconds);
    timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

bool Thread::EqualsCurrentThreadID(ThreadID thread)
{
    return pthread_equal(thread, GetCurrentThreadID()) != 0;
}

bool Thread::CurrentThreadIsMainThread()
{
    return EqualsCurrentThreadID(mainThreadId);
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    InitializeThreadMemory();
    thread->m_Thread.Enter(thread);
    ThreadHelper::SetThreadName(thread);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    thread->m_Running.store(false, std::memory_order_seq_cst);
    thread->m_Thread.Exit(thread);
    CleanupThreadMemory();
    return result;
}
