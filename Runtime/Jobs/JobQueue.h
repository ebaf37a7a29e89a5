#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Jobs/CappedSemaphore.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/AtomicList.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/ThreadPriority.h"

class AtomicQueue;
class AtomicStack;
class Thread;

// One job record. Its AtomicNode next pointer links the jobs of a group (and the ready stack
// and the pool). Recycled through the process-wide job pool, never freed while a queue lives.
struct JobInfo : AtomicNode
{
    void (*function)() = nullptr;  // JobFunc, or JobForEachFunc when kForEachBit is set in index
    void* userData = nullptr;
    uint32_t index = 0;
    JobGroup* group = nullptr;
    JobInfo* allocatedNext = nullptr;  // every record ever allocated, for the final release

    static constexpr uint32_t kForEachBit = 0x80000000u;
};

// A group of jobs that completes when all of them have run.
//
// Version protocol (the list tag is the version counter; `version` = tag at creation + 2):
//   tag == version - 2: scheduled, jobs not yet taken (pending)
//   tag == version - 1: jobs taken (running); dependents append their jobs to the list
//   tag >= version:     complete
// A recycled group keeps its tag, so every use has a higher version and old IDs stay complete.
struct JobGroup
{
    static constexpr uint32_t kSchedulerReference = 0x80000000u;
    static constexpr uint32_t kJobCountMask = 0x7FFFFFFFu;

    AtomicList list;
    // Bits 0-30: jobs not yet finished; bit 31: the reference of the queue that holds the node.
    std::atomic<uint32_t> remaining{0};
    JobInfo* last = nullptr;
    JobCompletionFunc completion = nullptr;
    void* completionData = nullptr;
    // The node that carries the group through the queues and the pool (data word 0 points back
    // here). Queues hand back a different node than the one enqueued, so this changes.
    AtomicNode* node = nullptr;
    JobGroupID dependency;
    uint64_t version = 0;
    // Read by waiters that may hold a stale ID of a recycled group, hence atomic.
    std::atomic<int> priority{kJobPriorityNormal};
    // Main-thread groups only: their jobs, kept outside the list (see ScheduleGroup).
    JobInfo* mainThreadJobs = nullptr;
    JobGroup* allocatedNext = nullptr;  // every group ever allocated, for the final release
};

// A pool of worker threads with a lock-free ready stack, a work queue of groups and a queue of
// main-thread groups. Any thread may schedule and wait; a waiting thread runs jobs instead of
// sleeping. Workers sleep only on the capped semaphore when no work is visible.
//
// Group and job records come from process-wide pools shared by every JobQueue; the pools live
// as long as any queue (or CreateJobQueue) holds them.
class JobQueue
{
public:
    enum ShutdownMode
    {
        kShutdownRunning = 0,
        kShutdownImmediate = 1,   // workers stop after their current job
        kShutdownWhenIdle = 2,    // workers stop when they find no work
    };

    // processor < 0: workers may run anywhere; else worker i gets bit 1 << (processor + i).
    JobQueue(int workerCount, int processor, const char* name, const char* threadName);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    int GetWorkerCount() const { return m_WorkerCount; }
    const char* GetName() const { return m_Name; }
    const char* GetThreadName() const { return m_ThreadName; }
    Thread* GetWorker(int i) const { return m_Workers[i]; }
    void SetThreadPriority(ThreadPriority priority);

    // The dependency that counts as none (a group without jobs, always complete).
    JobGroupID GetEmptyGroupID() const { return m_EmptyGroupID; }

    // ---- Creating and scheduling groups ----
    JobGroupID ScheduleJob(JobFunc function, void* userData, JobGroupID dependency, int priority);
    JobGroupID ScheduleJobsForEach(JobForEachFunc function, void* userData, int count,
                                   JobCompletionFunc completion, JobGroupID dependency, int priority);
    JobGroupID ScheduleDifferentJobs(const JobDesc* jobs, int count, JobGroupID dependency, int priority);

    JobGroup* CreateJobsForEach(JobForEachFunc function, void* userData, int count,
                                JobCompletionFunc completion, JobGroupID dependency);
    // A one-job group with the scheduler's reference set, its node linked after `previous`'s.
    JobGroup* CreateJobBatch(JobFunc function, void* userData, JobGroupID dependency, JobGroup* previous);
    JobGroupID ScheduleGroup(JobGroup* group, int priority);
    // Enqueues a chain of batch groups (first..last, linked through their nodes) at once.
    void ScheduleGroups(JobGroup* first, JobGroup* last);
    static JobGroupID GetJobGroupID(JobGroup* group);

    // ---- Waiting and helping ----
    void WaitForJobGroup(JobGroupID id, bool helpMainThread);
    static bool HasJobGroupCompleted(JobGroupID id);

    // One job from the ready stack, else one group from the work queue. True when it ran one.
    bool ExecuteOneJob();
    // One group from the main-thread queue (main thread only).
    bool ExecuteOneJobOnMainThread();

    // Stops the workers (only once), then runs what is left on the main-thread queue on the
    // calling thread. Other work nobody ran is dropped: its fences never complete, so nothing
    // may wait on this queue's work after it has shut down. Dropped records are freed with
    // the pools.
    void Shutdown(ShutdownMode mode);

    // Worker count and wake-up accounting (tests and diagnostics).
    int32_t GetSemaphoreCount() const { return m_Semaphore.GetCount(); }

private:
    static void* WorkLoop(void* queue);
    void ProcessJobs();

    JobGroup* CreateGroup(int jobCount, JobGroupID dependency);
    JobInfo* AllocateJob();
    bool IsRealDependency(JobGroupID dependency) const;
    void ScheduleDependencies(JobGroup* group, JobInfo* first, JobInfo* last);
    void PushReady(JobInfo* first, JobInfo* last, int count);
    bool Exec(JobInfo* job, uint32_t release);
    void ResolveDependency(JobGroupID dependency);
    void CompleteGroup(JobGroup* group);
    void DropSchedulerReference(JobGroup* group);
    void RecycleGroup(JobGroup* group);
    bool ExecuteJobFromHighPriorityStack();
    bool ExecuteJobFromQueue();
    bool ExecuteJobFromMainQueue();
    bool StealAndRun(JobGroup* group, uint64_t version, uint32_t release);
    void Wake(int count);
    void HelpOnce();

    AtomicStack* m_ReadyStack;
    AtomicQueue* m_WorkQueue;
    AtomicQueue* m_MainThreadQueue;
    JobGroup* m_EmptyGroup;
    JobGroupID m_EmptyGroupID;
    int m_WorkerCount;
    Thread** m_Workers;
    CappedSemaphore m_Semaphore;
    std::atomic<int> m_ShutdownMode{kShutdownRunning};
    bool m_ShutDown = false;
    std::atomic<int32_t> m_ThreadsDequeuing{0};
    const char* m_Name;
    const char* m_ThreadName;
};

// The process-wide group and job pools. Every JobQueue holds them from construction to
// Shutdown, and CreateJobQueue from creation to DestroyJobQueue; they are created by the first
// holder and freed, with every record ever allocated, when the last one lets go.
void AcquireJobPools();
void ReleaseJobPools();
int GetJobPoolUserCount();
// Records allocated so far and not yet freed (tests and diagnostics).
int GetAllocatedJobGroupCount();
int GetAllocatedJobInfoCount();
