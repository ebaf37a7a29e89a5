#pragma once

#include <atomic>
#include <cstddef>
#include <pthread.h>
#include <sys/types.h>

#include "Runtime/Threads/PlatformMutex.h"
#include "Runtime/Threads/ThreadPriority.h"

class Thread;

typedef pthread_t ThreadID;

// The POSIX side of Thread. One PlatformThread belongs to one Thread object; the owner thread
// calls Create and Join, the new thread calls Enter and Exit, and any thread may call
// UpdatePriority.
//
// Priorities on Linux: the time-sharing policy has a single static priority, so
// pthread_setschedparam cannot express the engine's levels there. For the normal policies the
// levels map onto the per-thread nice value and SCHED_IDLE (see ComputeSchedule); for the
// real-time policies the levels map onto the policy's priority range as on other POSIX systems.
// Applying needs the kernel's thread id, which only the new thread can read, so a priority set
// before the thread has entered its body is applied by Enter.
class PlatformThread
{
public:
    // What applying a ThreadPriority amounts to on this system.
    struct Schedule
    {
        int policy;    // SCHED_OTHER, SCHED_IDLE, SCHED_FIFO ...
        int priority;  // static priority for the real-time policies, else 0
        int nice;      // nice value for the normal policies
    };

    // The target schedule of `priority` for a thread whose default schedule (read when it
    // started) is `defaultSchedule`. Pure: exposed so that the mapping can be tested without
    // privileges.
    static Schedule ComputeSchedule(ThreadPriority priority, const Schedule& defaultSchedule);

    PlatformThread() = default;
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Starts the POSIX thread running Thread::RunThreadWrapper(thread). A stack size of 0 uses
    // the system default; the processor is stored only (affinity is not applied). False when
    // the system refused to create the thread (the error is logged).
    bool Create(Thread* thread, size_t stackSize, int processor);

    // First and last steps of the thread body, on the new thread.
    void Enter(const Thread* thread);
    void Exit(const Thread* thread);

    // Joins the thread. Joining from the thread itself logs an error and returns.
    void Join(const Thread* thread);

    // Applies the thread's current ThreadPriority when the thread has entered its body.
    void UpdatePriority(const Thread* thread);

    bool IsCurrentThread() const;
    bool HasStarted() const { return m_Created; }
    int GetProcessor() const { return m_Processor; }
    const Schedule& GetDefaultSchedule() const { return m_DefaultSchedule; }

    static ThreadID GetCurrentThreadID() { return pthread_self(); }

private:
    void ApplyPriorityLocked(ThreadPriority priority);

    pthread_t m_Thread = {};
    bool m_Created = false;  // a thread was created and not yet joined (owner thread only)
    int m_Processor = -1;
    // Guards m_KernelThreadId and every change of the thread's schedule, so that Enter and
    // a concurrent UpdatePriority cannot apply an older priority after a newer one.
    mutable PlatformMutex m_ScheduleLock;
    pid_t m_KernelThreadId = 0;  // 0 until Enter, again 0 after Exit
    Schedule m_DefaultSchedule = {0, 0, 0};
};
