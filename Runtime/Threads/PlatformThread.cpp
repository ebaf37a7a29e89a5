/*
 * Runs a thread's life on POSIX and maps engine priorities to Linux scheduling. Create starts the
 * thread, which calls Enter to publish its kernel id and record its default schedule; Exit
 * withdraws the id. Between the two, UpdatePriority can reschedule it from another thread, under
 * the same lock. Targets are computed from the recorded default, not the current schedule, so
 * repeated changes don't accumulate.
 */
#include "Runtime/Threads/PlatformThread.h"

#include <cerrno>
#include <cstdio>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadHelper.h"

namespace
{
// The nice range of Linux: 19 is the scheduler's lowest, -20 its highest.
constexpr int kLowestNice = 19;
constexpr int kHighestNice = -20;

bool IsRealTimePolicy(int policy)
{
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

class ScheduleLock
{
public:
    explicit ScheduleLock(PlatformMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~ScheduleLock() { m_Mutex.Unlock(); }

private:
    PlatformMutex& m_Mutex;
};

// Each query that fails leaves its field at the ordinary schedule: SCHED_OTHER, priority 0, nice
// 0.
PlatformThread::Schedule ReadCurrentSchedule(pid_t tid)
{
    PlatformThread::Schedule schedule = {SCHED_OTHER, 0, 0};
    int policy = sched_getscheduler(tid);
    // The kernel may report the reset-on-fork flag within the policy; left in, it would defeat the
    // comparisons with plain policy values.
    if (policy >= 0)
        schedule.policy = policy & ~SCHED_RESET_ON_FORK;
    sched_param param = {};
    if (sched_getparam(tid, &param) == 0)
        schedule.priority = param.sched_priority;
    // -1 is a valid nice value, so only errno, cleared beforehand, tells a failure from a result.
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, (id_t)tid);
    if (errno == 0)
        schedule.nice = nice;
    return schedule;
}
}

PlatformThread::Schedule PlatformThread::ComputeSchedule(ThreadPriority priority, const Schedule& defaultSchedule)
{
    Schedule target = defaultSchedule;
    if (IsRealTimePolicy(defaultSchedule.policy))
    {
        int minimum = sched_get_priority_min(defaultSchedule.policy);
        int maximum = sched_get_priority_max(defaultSchedule.policy);
        switch (priority)
        {
            case kNormalPriority: target.priority = defaultSchedule.priority; break;
            // Half-way between the minimum and the default: with a range of 1 to 99 and a default
            // of 51, this gives 1 + 50 / 2 = 26.
            case kBelowNormalPriority: target.priority = minimum + (defaultSchedule.priority - minimum) / 2; break;
            case kHighPriority: target.priority = maximum; break;
            default: target.priority = minimum; break;
        }
        return target;
    }

    // Normal policies: the idle policy is the scheduler's lowest level; below normal sits
    // half-way between the default nice value and the lowest one (rounded toward the default).
    switch (priority)
    {
        // Keeps the default policy and nice value, which is how a thread returns from another
        // level.
        case kNormalPriority:
            break;
        case kBelowNormalPriority:
            target.policy = SCHED_OTHER;
            // A default of 0 gives 0 + 19 / 2 = 9; a default of -20 gives -20 + 39 / 2 = -1.
            target.nice = defaultSchedule.nice + (kLowestNice - defaultSchedule.nice) / 2;
            break;
        case kHighPriority:
            target.policy = SCHED_OTHER;
            target.nice = kHighestNice;
            break;
        default:
            target.policy = SCHED_IDLE;
            break;
    }
    if (target.policy != SCHED_OTHER && target.policy != SCHED_BATCH && target.policy != SCHED_IDLE)
        target.policy = SCHED_OTHER;
    // The kernel rejects a nonzero static priority for these policies.
    target.priority = 0;
    return target;
}

bool PlatformThread::Create(Thread* thread, size_t stackSize, int processor)
{
    m_Processor = processor;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attr, stackSize);
    // Set before the thread exists, so that the thread itself may read it (self-join).
    m_Created = true;
    int error = pthread_create(&m_Thread, &attr, &Thread::RunThreadWrapper, thread);
    pthread_attr_destroy(&attr);
    // pthread_create returns its error code directly instead of setting errno.
    if (error != 0)
    {
        m_Created = false;
        char message[96];
        std::snprintf(message, sizeof(message), "Error creating thread: %d", error);
        ErrorString(message);
        return false;
    }
    return true;
}

void PlatformThread::Enter(const Thread* thread)
{
    ThreadHelper::SetThreadProcessor(thread, m_Processor);
    ScheduleLock lock(m_ScheduleLock);
    m_KernelThreadId = gettid();
    // Must be read before any priority is applied, or the altered schedule would be taken for the
    // default.
    m_DefaultSchedule = ReadCurrentSchedule(m_KernelThreadId);
    ThreadPriority priority = thread->GetPriority();
    if (priority != kNormalPriority)
        ApplyPriorityLocked(priority);
}

void PlatformThread::Exit(const Thread*)
{
    ScheduleLock lock(m_ScheduleLock);
    // The kernel may reuse the id once the thread ends, so a later UpdatePriority must not find
    // it.
    m_KernelThreadId = 0;
}

void PlatformThread::Join(const Thread* thread)
{
    if (!m_Created)
        return;
    // Returns with m_Created still set, so the owner can still join the thread later.
    if (IsCurrentThread())
    {
        char message[160];
        std::snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***",
                      thread->GetName() != nullptr ? thread->GetName() : "");
        ErrorString(message);
        return;
    }
    int error = pthread_join(m_Thread, nullptr);
    if (error != 0)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error joining threads: %d", error);
        ErrorString(message);
    }
    m_Created = false;
}

void PlatformThread::UpdatePriority(const Thread* thread)
{
    ScheduleLock lock(m_ScheduleLock);
    // With no id there is nothing to reschedule: before Enter, the priority is picked up there;
    // after Exit, the thread is finishing.
    if (m_KernelThreadId != 0)
        ApplyPriorityLocked(thread->GetPriority());
}

// The caller holds m_ScheduleLock and has checked that the id is nonzero, since 0 would make these
// system calls act on the calling thread. Comparing with the current schedule avoids needless
// calls.
void PlatformThread::ApplyPriorityLocked(ThreadPriority priority)
{
    Schedule current = ReadCurrentSchedule(m_KernelThreadId);
    Schedule target = ComputeSchedule(priority, m_DefaultSchedule);
    // A priority is a hint: when the system refuses (raising priority needs privileges) the
    // thread keeps running as it is.
    if (current.policy != target.policy || current.priority != target.priority)
    {
        sched_param param = {};
        param.sched_priority = target.priority;
        sched_setscheduler(m_KernelThreadId, target.policy, &param);
    }
    // Nice is left alone under SCHED_IDLE, so going from high to idle keeps -20 until a later
    // change to another normal level corrects it.
    if (!IsRealTimePolicy(target.policy) && target.policy != SCHED_IDLE && current.nice != target.nice)
        setpriority(PRIO_PROCESS, (id_t)m_KernelThreadId, target.nice);
}

bool PlatformThread::IsCurrentThread() const
{
    // Compared by kernel id, which the thread itself published in Enter: the pthread handle
    // is written by pthread_create, possibly after the new thread has started.
    ScheduleLock lock(m_ScheduleLock);
    return m_KernelThreadId != 0 && m_KernelThreadId == gettid();
}
