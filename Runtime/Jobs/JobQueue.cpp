#include "Runtime/Jobs/JobQueue.h"

#include <chrono>
#include <thread>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr uint32_t kReleaseJob = 1;
constexpr uint32_t kReleaseJobAndReference = JobGroup::kSchedulerReference + 1;
// How long an idle worker keeps looking for work before it sleeps on the semaphore.
constexpr std::chrono::microseconds kIdleSpin(50);

// Pools shared by every queue. The pointers change only under s_PoolLock while no queue runs.
Mutex s_PoolLock;
int s_PoolUsers = 0;
AtomicStack* s_GroupPool = nullptr;  // group nodes (data word 0 = group)
AtomicStack* s_JobPool = nullptr;
// Every record allocated while the pools live, whatever state it is in now.
JobGroup* s_AllGroups = nullptr;
JobInfo* s_AllJobs = nullptr;
int s_AllGroupCount = 0;
int s_AllJobCount = 0;

JobGroup* GroupOf(AtomicNode* node)
{
    return static_cast<JobGroup*>(node->GetData(0));
}

int CountChain(AtomicNode* first)
{
    int count = 0;
    for (AtomicNode* n = first; n != nullptr; n = n->Next())
        ++count;
    return count;
}

void RunJobFunction(JobInfo* job)
{
    if (job->index & JobInfo::kForEachBit)
        reinterpret_cast<JobForEachFunc>(job->function)(job->userData, job->index & ~JobInfo::kForEachBit);
    else
        reinterpret_cast<JobFunc>(job->function)(job->userData);
}
}

void AcquireJobPools()
{
    Mutex::AutoLock lock(s_PoolLock);
    if (s_PoolUsers++ == 0)
    {
        s_GroupPool = CreateAtomicStack();
        s_JobPool = CreateAtomicStack();
    }
}

void ReleaseJobPools()
{
    Mutex::AutoLock lock(s_PoolLock);
    if (s_PoolUsers <= 0 || --s_PoolUsers != 0)
        return;
    // Each group owns exactly one node (pooled or not): queues hand every node they held back
    // to a group before they are destroyed, and keep only their own dummy.
    for (JobGroup* g = s_AllGroups; g != nullptr;)
    {
        JobGroup* next = g->allocatedNext;
        DERUD_DELETE(g->node, kMemThread);
        DERUD_DELETE(g, kMemThread);
        g = next;
    }
    for (JobInfo* j = s_AllJobs; j != nullptr;)
    {
        JobInfo* next = j->allocatedNext;
        DERUD_DELETE(j, kMemThread);
        j = next;
    }
    s_AllGroups = nullptr;
    s_AllJobs = nullptr;
    s_AllGroupCount = 0;
    s_AllJobCount = 0;
    DestroyAtomicStack(s_GroupPool);
    DestroyAtomicStack(s_JobPool);
    s_GroupPool = nullptr;
    s_JobPool = nullptr;
}

int GetJobPoolUserCount()
{
    Mutex::AutoLock lock(s_PoolLock);
    return s_PoolUsers;
}

int GetAllocatedJobGroupCount()
{
    Mutex::AutoLock lock(s_PoolLock);
    return s_AllGroupCount;
}

int GetAllocatedJobInfoCount()
{
    Mutex::AutoLock lock(s_PoolLock);
    return s_AllJobCount;
}

// ---- Construction ----

JobQueue::JobQueue(int workerCount, int processor, const char* name, const char* threadName)
    : m_WorkerCount(workerCount < 0 ? 0 : workerCount)
    , m_Workers(nullptr)
    , m_Semaphore(workerCount < 0 ? 0 : workerCount)
    , m_Name(name)
    , m_ThreadName(threadName)
{
    AcquireJobPools();
    m_ReadyStack = CreateAtomicStack();
    m_WorkQueue = CreateAtomicQueue();
    m_MainThreadQueue = CreateAtomicQueue();
    m_EmptyGroup = CreateGroup(0, JobGroupID());
    // Never scheduled, so it is given a version its tag already reaches: it reads as complete
    // in every queue, and a dependency on it counts as none.
    m_EmptyGroupID = JobGroupID{m_EmptyGroup, m_EmptyGroup->list.Tag()};

    if (m_WorkerCount > 0)
    {
        m_Workers = static_cast<Thread**>(DERUD_MALLOC(kMemThread, sizeof(Thread*) * m_WorkerCount));
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            int workerProcessor = -1;
            if (processor >= 0)
                workerProcessor = processor + i >= 32 ? 0 : (int)(1u << (processor + i));
            m_Workers[i] = DERUD_NEW(Thread, kMemThread)();
            m_Workers[i]->SetName(threadName);
            m_Workers[i]->Run(&JobQueue::WorkLoop, this, 0, workerProcessor);
        }
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kShutdownImmediate);
}

void JobQueue::SetThreadPriority(ThreadPriority priority)
{
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i]->SetPriority(priority);
}

// ---- Records ----

JobInfo* JobQueue::AllocateJob()
{
    AtomicNode* node = s_JobPool->Pop();
    if (node != nullptr)
        return static_cast<JobInfo*>(node);
    // The pool ran dry: a rare path, so the registry may take a lock.
    JobInfo* job = DERUD_NEW(JobInfo, kMemThread)();
    Mutex::AutoLock lock(s_PoolLock);
    job->allocatedNext = s_AllJobs;
    s_AllJobs = job;
    ++s_AllJobCount;
    return job;
}

JobGroup* JobQueue::CreateGroup(int jobCount, JobGroupID dependency)
{
    JobGroup* group;
    AtomicNode* node = s_GroupPool->Pop();
    if (node != nullptr)
    {
        group = GroupOf(node);
    }
    else
    {
        group = DERUD_NEW(JobGroup, kMemThread)();
        node = DERUD_NEW(AtomicNode, kMemThread)();
        node->SetData(0, group);
        Mutex::AutoLock lock(s_PoolLock);
        group->allocatedNext = s_AllGroups;
        s_AllGroups = group;
        ++s_AllGroupCount;
    }
    group->node = node;

    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    for (int i = 0; i < jobCount; ++i)
    {
        JobInfo* job = AllocateJob();
        job->group = group;
        job->SetNext(nullptr);
        if (last != nullptr)
            last->SetNext(job);
        else
            first = job;
        last = job;
    }
    group->remaining.store((uint32_t)jobCount, std::memory_order_relaxed);
    group->last = last;
    group->completion = nullptr;
    group->completionData = nullptr;
    group->dependency = dependency;
    group->mainThreadJobs = nullptr;
    group->priority.store(kJobPriorityNormal, std::memory_order_relaxed);
    uint64_t tag = group->list.Tag();
    group->version = tag + 2;
    group->list.Reset(first, tag);
    return group;
}

JobGroupID JobQueue::GetJobGroupID(JobGroup* group)
{
    return JobGroupID{group, group->list.Tag() + 2};
}

bool JobQueue::IsRealDependency(JobGroupID dependency) const
{
    return dependency.group != nullptr && dependency.group != m_EmptyGroup;
}

// ---- Scheduling ----

JobGroupID JobQueue::ScheduleJob(JobFunc function, void* userData, JobGroupID dependency, int priority)
{
    JobGroup* group = CreateGroup(1, dependency);
    JobInfo* job = static_cast<JobInfo*>(group->list.Peek());
    job->function = reinterpret_cast<void (*)()>(function);
    job->userData = userData;
    job->index = 0;
    return ScheduleGroup(group, priority);
}

JobGroup* JobQueue::CreateJobsForEach(JobForEachFunc function, void* userData, int count,
                                      JobCompletionFunc completion, JobGroupID dependency)
{
    JobGroup* group = CreateGroup(count, dependency);
    uint32_t index = 0;
    for (AtomicNode* n = group->list.Peek(); n != nullptr; n = n->Next(), ++index)
    {
        JobInfo* job = static_cast<JobInfo*>(n);
        job->function = reinterpret_cast<void (*)()>(function);
        job->userData = userData;
        job->index = index | JobInfo::kForEachBit;
    }
    group->completion = completion;
    group->completionData = userData;
    return group;
}

JobGroupID JobQueue::ScheduleJobsForEach(JobForEachFunc function, void* userData, int count,
                                         JobCompletionFunc completion, JobGroupID dependency, int priority)
{
    if (count <= 0)
    {
        // No job will be the last one: the completion still runs once, here.
        if (completion != nullptr)
        {
            WaitForJobGroup(dependency, false);
            completion(userData);
        }
        return JobGroupID();
    }
    return ScheduleGroup(CreateJobsForEach(function, userData, count, completion, dependency), priority);
}

JobGroupID JobQueue::ScheduleDifferentJobs(const JobDesc* jobs, int count, JobGroupID dependency, int priority)
{
    if (count <= 0)
        return JobGroupID();
    JobGroup* group = CreateGroup(count, dependency);
    int i = 0;
    for (AtomicNode* n = group->list.Peek(); n != nullptr; n = n->Next(), ++i)
    {
        JobInfo* job = static_cast<JobInfo*>(n);
        job->function = reinterpret_cast<void (*)()>(jobs[i].function);
        job->userData = jobs[i].userData;
        job->index = 0;
    }
    return ScheduleGroup(group, priority);
}

JobGroup* JobQueue::CreateJobBatch(JobFunc function, void* userData, JobGroupID dependency, JobGroup* previous)
{
    JobGroup* group = CreateGroup(1, dependency);
    JobInfo* job = static_cast<JobInfo*>(group->list.Peek());
    job->function = reinterpret_cast<void (*)()>(function);
    job->userData = userData;
    job->index = 0;
    group->remaining.fetch_or(JobGroup::kSchedulerReference, std::memory_order_relaxed);
    group->node->SetNext(nullptr);
    if (previous != nullptr)
        previous->node->SetNext(group->node);
    return group;
}

JobGroupID JobQueue::ScheduleGroup(JobGroup* group, int priority)
{
    uint32_t jobCount = group->remaining.load(std::memory_order_relaxed) & JobGroup::kJobCountMask;
    if (jobCount == 0)
    {
        RecycleGroup(group);
        return JobGroupID();
    }
    // Taken before publishing: once the jobs are visible the group may finish and be reused.
    JobGroupID id{group, group->version};
    group->priority.store(priority, std::memory_order_relaxed);

    if (priority == kJobPriorityHigh)
    {
        uint64_t tag = group->list.Tag();
        JobInfo* first = static_cast<JobInfo*>(group->list.Peek());
        JobInfo* last = group->last;
        group->list.Reset(nullptr, tag + 1);
        if (IsRealDependency(group->dependency))
            ScheduleDependencies(group, first, last);
        else
            PushReady(first, last, (int)jobCount);
        return id;
    }

    group->remaining.fetch_or(JobGroup::kSchedulerReference, std::memory_order_relaxed);
    if (priority == kJobPriorityMainThread)
    {
        // The jobs leave the list at once (the group reads as running), so that no other
        // thread can ever take them, not even one scheduling work that depends on this group;
        // dependents append to the list and are released when the main thread completes it.
        uint64_t tag = group->list.Tag();
        group->mainThreadJobs = static_cast<JobInfo*>(group->list.Peek());
        group->list.Reset(nullptr, tag + 1);
        group->node->SetData(0, group);
        m_MainThreadQueue->Enqueue(group->node);
        return id;
    }
    group->node->SetData(0, group);
    m_WorkQueue->Enqueue(group->node);
    Wake((int)jobCount);
    return id;
}

void JobQueue::ScheduleGroups(JobGroup* first, JobGroup* last)
{
    if (first == nullptr)
        return;
    int jobs = 0;
    for (AtomicNode* n = first->node; n != nullptr; n = n->Next())
    {
        JobGroup* group = GroupOf(n);
        jobs += (int)(group->remaining.load(std::memory_order_relaxed) & JobGroup::kJobCountMask);
        if (n == last->node)
            break;
    }
    m_WorkQueue->EnqueueAll(first->node, last->node);
    Wake(jobs);
}

void JobQueue::Wake(int count)
{
    if (count > m_WorkerCount)
        count = m_WorkerCount;
    for (int i = 0; i < count; ++i)
        m_Semaphore.Signal();
}

void JobQueue::PushReady(JobInfo* first, JobInfo* last, int count)
{
    if (first == nullptr)
        return;
    m_ReadyStack->PushAll(first, last);
    Wake(count);
}

// Hands the jobs first..last of `group` to the dependency chain: appended to the first group
// of the chain that is still running (released when it completes), after taking the jobs of
// every pending group met on the way, which then wait in turn. Whatever is in hand at the end
// of the walk is ready to run.
void JobQueue::ScheduleDependencies(JobGroup* group, JobInfo* first, JobInfo* last)
{
    JobGroupID dependency = group->dependency;
    while (IsRealDependency(dependency))
    {
        JobGroup* d = dependency.group;
        uint64_t tag;
        AtomicNode* head = d->list.Load(tag);
        if (dependency.version == tag + 1)
        {
            if (d->list.Add(first, last, tag))
                return;
            break;  // it completed meanwhile
        }
        if (dependency.version != tag + 2)
            break;  // complete
        if (head != nullptr && d->list.Clear(head, tag) == head)
        {
            // Its jobs are ours now; ours wait for them, and they go on down the chain.
            if (!d->list.Add(first, last, tag + 1))
                AssertMsg(false, "A job group completed while its jobs were held by the scheduler");
            first = static_cast<JobInfo*>(head);
            last = d->last;
            dependency = d->dependency;
            continue;
        }
        if (d->list.Add(first, last, tag + 1))
            return;
        break;
    }
    // A failed Add may have linked our last job to a foreign head.
    last->SetNext(nullptr);
    PushReady(first, last, CountChain(first));
}

// ---- Running ----

bool JobQueue::Exec(JobInfo* job, uint32_t release)
{
    JobGroup* group = job->group;
    if (IsRealDependency(group->dependency))
        ResolveDependency(group->dependency);

    RunJobFunction(job);

    uint32_t left = group->remaining.fetch_sub(release, std::memory_order_acq_rel) - release;
    bool completed = (left & JobGroup::kJobCountMask) == 0;
    job->group = nullptr;
    s_JobPool->Push(job);
    if (completed)
    {
        CompleteGroup(group);
        if (left == 0)
            RecycleGroup(group);
    }
    return completed;
}

void JobQueue::CompleteGroup(JobGroup* group)
{
    if (group->completion != nullptr)
        group->completion(group->completionData);
    AtomicNode* released = group->list.Touch(group->version);
    if (released == nullptr)
        return;
    AtomicNode* last = released;
    int count = 1;
    while (last->Next() != nullptr)
    {
        last = last->Next();
        ++count;
    }
    PushReady(static_cast<JobInfo*>(released), static_cast<JobInfo*>(last), count);
}

void JobQueue::ResolveDependency(JobGroupID dependency)
{
    JobGroup* d = dependency.group;
    for (;;)
    {
        uint64_t tag = d->list.Tag();
        if (tag >= dependency.version)
            return;
        if (tag + 2 == dependency.version && d->priority.load(std::memory_order_relaxed) != kJobPriorityMainThread)
        {
            if (StealAndRun(d, dependency.version, kReleaseJob))
                continue;
        }
        HelpOnce();
    }
}

// Runs one job from the ready stack, or does what a thread may do when the stack is empty
// while it waits (the queue's only thread, on a queue without workers, takes a group).
void JobQueue::HelpOnce()
{
    if (ExecuteJobFromHighPriorityStack())
        return;
    if (m_WorkerCount == 0 && ExecuteJobFromQueue())
        return;
    AtomicList::Relax();
}

bool JobQueue::StealAndRun(JobGroup* group, uint64_t version, uint32_t release)
{
    uint64_t tag;
    AtomicNode* head = group->list.Load(tag);
    if (head == nullptr || tag + 2 != version || group->list.Clear(head, tag) != head)
        return false;
    JobInfo* first = static_cast<JobInfo*>(head);
    if (IsRealDependency(group->dependency))
    {
        ScheduleDependencies(group, first, group->last);
        if (release & JobGroup::kSchedulerReference)
            DropSchedulerReference(group);
        return true;
    }
    JobInfo* second = static_cast<JobInfo*>(first->Next());
    if (second != nullptr)
        PushReady(second, group->last, CountChain(second));
    first->SetNext(nullptr);
    Exec(first, release);
    return true;
}

void JobQueue::DropSchedulerReference(JobGroup* group)
{
    uint32_t left = group->remaining.fetch_sub(JobGroup::kSchedulerReference, std::memory_order_acq_rel)
                    - JobGroup::kSchedulerReference;
    if (left != 0)
        return;
    // The last job has finished; wait until its thread has marked the group complete (an even
    // tag) before the group goes back to the pool.
    while ((group->list.Tag() & 1) != 0)
        AtomicList::Relax();
    RecycleGroup(group);
}

void JobQueue::RecycleGroup(JobGroup* group)
{
    group->node->SetData(0, group);
    s_GroupPool->Push(group->node);
}

bool JobQueue::ExecuteJobFromHighPriorityStack()
{
    AtomicNode* node = m_ReadyStack->Pop();
    if (node == nullptr)
        return false;
    JobInfo* job = static_cast<JobInfo*>(node);
    job->SetNext(nullptr);
    Exec(job, kReleaseJob);
    return true;
}

bool JobQueue::ExecuteJobFromQueue()
{
    m_ThreadsDequeuing.fetch_add(1, std::memory_order_seq_cst);
    AtomicNode* node = m_WorkQueue->Dequeue();
    if (node == nullptr)
    {
        m_ThreadsDequeuing.fetch_sub(1, std::memory_order_seq_cst);
        return false;
    }
    JobGroup* group = GroupOf(node);
    group->node = node;
    uint64_t version = group->version;
    // StealAndRun releases the scheduler's reference through the first job (or after handing
    // the jobs to their dependencies); the dequeuing count drops once the other jobs are on
    // the ready stack, so idle workers do not go to sleep while they are being pushed.
    uint64_t tag;
    AtomicNode* head = group->list.Load(tag);
    if (head != nullptr && tag + 2 == version && group->list.Clear(head, tag) == head)
    {
        JobInfo* first = static_cast<JobInfo*>(head);
        if (IsRealDependency(group->dependency))
        {
            ScheduleDependencies(group, first, group->last);
            m_ThreadsDequeuing.fetch_sub(1, std::memory_order_seq_cst);
            DropSchedulerReference(group);
            return true;
        }
        JobInfo* second = static_cast<JobInfo*>(first->Next());
        if (second != nullptr)
            PushReady(second, group->last, CountChain(second));
        m_ThreadsDequeuing.fetch_sub(1, std::memory_order_seq_cst);
        first->SetNext(nullptr);
        Exec(first, kReleaseJobAndReference);
        return true;
    }
    m_ThreadsDequeuing.fetch_sub(1, std::memory_order_seq_cst);
    DropSchedulerReference(group);
    return true;
}

bool JobQueue::ExecuteJobFromMainQueue()
{
    AtomicNode* node = m_MainThreadQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = GroupOf(node);
    group->node = node;
    JobInfo* job = group->mainThreadJobs;
    group->mainThreadJobs = nullptr;
    // Every job of the chain runs here; the last one to finish completes (and may recycle) the
    // group, so each link is read before its job runs, and only the first drops the scheduler's
    // reference: the group cannot complete while a later job is still counted.
    uint32_t release = kReleaseJobAndReference;
    while (job != nullptr)
    {
        JobInfo* next = static_cast<JobInfo*>(job->Next());
        job->SetNext(nullptr);
        Exec(job, release);
        release = kReleaseJob;
        job = next;
    }
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    if (ExecuteJobFromHighPriorityStack())
        return true;
    return ExecuteJobFromQueue();
}

bool JobQueue::ExecuteOneJobOnMainThread()
{
    return ExecuteJobFromMainQueue();
}

bool JobQueue::HasJobGroupCompleted(JobGroupID id)
{
    if (id.group == nullptr)
        return true;
    return id.group->list.Tag() >= id.version;
}

void JobQueue::WaitForJobGroup(JobGroupID id, bool helpMainThread)
{
    if (HasJobGroupCompleted(id))
        return;
    JobGroup* group = id.group;
    bool onMainThread = Thread::CurrentThreadIsMainThread();

    if (group->priority.load(std::memory_order_relaxed) == kJobPriorityMainThread)
    {
        while (!HasJobGroupCompleted(id))
        {
            if (onMainThread)
            {
                if (!ExecuteJobFromMainQueue())
                    HelpOnce();
            }
            else
            {
                HelpOnce();
            }
        }
        return;
    }

    if (group->list.Tag() + 2 == id.version)
        StealAndRun(group, id.version, kReleaseJob);

    while (!HasJobGroupCompleted(id))
    {
        if (helpMainThread && onMainThread && ExecuteJobFromMainQueue())
            continue;
        HelpOnce();
    }
}

// ---- Workers ----

void* JobQueue::WorkLoop(void* queue)
{
    static_cast<JobQueue*>(queue)->ProcessJobs();
    return nullptr;
}

void JobQueue::ProcessJobs()
{
    using Clock = std::chrono::steady_clock;
    // Set when the worker last ran or woke, cleared while it runs jobs: it spins for a bounded
    // time before sleeping, so that work scheduled right after (the next camera's cull, the
    // next frame's jobs) finds it awake and its scheduler needs no wake-up call.
    bool idle = false;
    Clock::time_point idleSince;
    int polls = 0;
    while (m_ShutdownMode.load(std::memory_order_acquire) != kShutdownImmediate)
    {
        if (ExecuteJobFromHighPriorityStack())
        {
            idle = false;
            continue;
        }
        // Only a queue that holds a group is worth counting as dequeuing: idle workers polling
        // an empty one would keep each other's count up, and none of them would ever sleep.
        if (!m_WorkQueue->IsEmpty() && ExecuteJobFromQueue())
        {
            idle = false;
            continue;
        }
        if (m_ThreadsDequeuing.load(std::memory_order_seq_cst) != 0)
        {
            AtomicList::Relax();
            continue;
        }
        if (m_ShutdownMode.load(std::memory_order_acquire) == kShutdownWhenIdle)
            break;
        if (!idle)
        {
            idle = true;
            idleSince = Clock::now();
            polls = 0;
        }
        // The clock is read once every few polls: a read costs as much as a poll. Each read also
        // offers the processor to any thread waiting for it: on a busy machine a spinning idle
        // worker would otherwise hold off the thread that schedules or runs the work it waits for.
        if ((++polls & 15) != 0)
        {
            AtomicList::Relax();
            continue;
        }
        if (Clock::now() - idleSince < kIdleSpin)
        {
            std::this_thread::yield();
            continue;
        }
        m_Semaphore.WaitForSignal();
        idle = false;
    }
}

void JobQueue::Shutdown(ShutdownMode mode)
{
    if (m_ShutDown)
        return;
    m_ShutDown = true;
    m_ShutdownMode.store(mode, std::memory_order_release);
    // Sleepers each need a signal; the cap drops the extra ones of workers still awake, and
    // those see the mode on their next round. Signalling until every worker has exited covers
    // a worker that was about to sleep when the first signals went out.
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        while (m_Workers[i]->IsRunning())
        {
            for (int j = 0; j < m_WorkerCount; ++j)
                m_Semaphore.Signal();
            Thread::Sleep(0.0001);
        }
        m_Workers[i]->WaitForExit(true);
        DERUD_DELETE(m_Workers[i], kMemThread);
    }
    if (m_Workers != nullptr)
        DERUD_FREE(kMemThread, m_Workers);
    m_Workers = nullptr;
    m_WorkerCount = 0;

    // Main-thread groups still queued run here (they may pull in work they depend on).
    while (ExecuteJobFromMainQueue())
    {
    }
    // The rest is dropped. Every node still queued goes back to its group, so that each group
    // owns one node when the pools free them.
    while (AtomicNode* node = m_WorkQueue->Dequeue())
        GroupOf(node)->node = node;
    m_ReadyStack->PopAll();

    RecycleGroup(m_EmptyGroup);
    m_EmptyGroup = nullptr;
    DestroyAtomicStack(m_ReadyStack);
    DestroyAtomicQueue(m_WorkQueue);
    DestroyAtomicQueue(m_MainThreadQueue);
    m_ReadyStack = nullptr;
    m_WorkQueue = nullptr;
    m_MainThreadQueue = nullptr;
    ReleaseJobPools();
}
