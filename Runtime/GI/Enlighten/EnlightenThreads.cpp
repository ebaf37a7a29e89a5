/*
 * Runs the solver's tasks on a pool of worker threads and builds the update manager that uses it.
 * Init creates one Thread and one TaskProcessorWrapper per worker. Run then puts a task in each
 * wrapper, signals its start semaphore and waits on its done semaphore. Teardown goes through
 * ClearData, which joins the threads before it destroys anything they use. The pool's memory comes
 * from the kMemGI label, while the manager and its systems come from the solver's aligned
 * allocator.
 */
#include "Runtime/GI/Enlighten/EnlightenThreads.h"

#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

HLRTThreadGroup* HLRTThreadGroup::Create(int threadCount)
{
    void* memory = DERUD_MALLOC_ALIGNED(kMemGI, sizeof(HLRTThreadGroup), alignof(HLRTThreadGroup));
    if (memory == nullptr)
        return nullptr;
    HLRTThreadGroup* group = new (memory) HLRTThreadGroup();
    // A count below 1 becomes 1, so GetNumThreads never answers zero.
    group->m_NumThreads = threadCount < 1 ? 1 : threadCount;
    return group;
}

void HLRTThreadGroup::Release()
{
    // Placement new built the object, so the destructor is called by hand before the memory goes
    // back. The pointer is dead afterwards.
    this->~HLRTThreadGroup();
    DERUD_FREE(kMemGI, this);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    ClearData();
}

void HLRTThreadGroup::Init()
{
    // A second Init first stops and frees the earlier pool.
    ClearData();
    m_Threads.resize_initialized(static_cast<size_t>(GetNumThreads()), nullptr);
    m_Wrappers.resize_initialized(static_cast<size_t>(GetNumThreads()), nullptr);
    AllocData();
    StartupThreads();
}

void HLRTThreadGroup::Shutdown()
{
    ClearData();
}

void HLRTThreadGroup::AllocData()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        m_Threads[i] = new (DERUD_MALLOC_ALIGNED(kMemGI, sizeof(Thread), alignof(Thread))) Thread();
        m_Wrappers[i] = new (DERUD_MALLOC_ALIGNED(kMemGI, sizeof(TaskProcessorWrapper), alignof(TaskProcessorWrapper))) TaskProcessorWrapper();
    }
}

void HLRTThreadGroup::StartupThreads()
{
    printf_console("Setting up %d worker threads for Enlighten.\n", static_cast<int>(m_Threads.size()));
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        TaskProcessorWrapper* wrapper = m_Wrappers[i];
        // The wrapper must be filled before Run starts the thread, because the worker reads
        // wrapper->thread at once.
        wrapper->task = nullptr;
        wrapper->thread = m_Threads[i];
        wrapper->start.Reset();
        m_Threads[i]->SetName("EnlightenWorker");
        m_Threads[i]->Run(&TUpdateFunction, wrapper, 0, -1);
    }
}

void* HLRTThreadGroup::TUpdateFunction(void* argument)
{
    TaskProcessorWrapper* wrapper = static_cast<TaskProcessorWrapper*>(argument);
    Thread* thread = wrapper->thread;
    thread->SetPriority(kBelowNormalPriority);
    printf_console("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(Thread::GetCurrentThreadID()),
                   static_cast<int>(thread->GetPriority()));
    while (!thread->IsQuitSignaled())
    {
        wrapper->start.WaitForSignal();
        // ExitThreads also signals start, so a wake-up may mean quit instead of a new task.
        if (thread->IsQuitSignaled())
            break;
        if (wrapper->task != nullptr)
            (*wrapper->task)();
        // Cleared before done is signalled: after the signal the caller may already store the next
        // task, and a later clear would wipe it.
        wrapper->task = nullptr;
        wrapper->done.Signal();
    }
    return nullptr;
}

void HLRTThreadGroup::Run(Enlighten::TaskProcessor* tasks, const wchar_t*)
{
    // Only threads that exist take part: before Init (or after Shutdown) nothing runs here, and
    // the solver runs its tasks itself.
    const int count = static_cast<int>(m_Wrappers.size()) < GetNumThreads() ? static_cast<int>(m_Wrappers.size()) : GetNumThreads();
    for (int i = 0; i < count; ++i)
    {
        // The task is stored before the signal that lets the worker read it.
        m_Wrappers[i]->task = &tasks[i];
        m_Wrappers[i]->start.Signal();
    }
    // Waiting for all workers keeps the tasks array in use only for the length of this call.
    for (int i = 0; i < count; ++i)
        m_Wrappers[i]->done.WaitForSignal();
    if (count == 0)
    {
        // Without workers the calling thread runs the tasks in index order, so the array must hold
        // GetNumThreads() entries.
        for (int i = 0; i < GetNumThreads(); ++i)
            tasks[i]();
    }
}

void HLRTThreadGroup::ExitThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr)
            continue;
        // Quit is set before start is signalled. The other way round, a worker could wake, see no
        // quit, and wait on start again forever, which would hang the join below.
        m_Threads[i]->SignalQuit();
        if (m_Wrappers[i] != nullptr)
            m_Wrappers[i]->start.Signal();
        m_Threads[i]->WaitForExit(true);
    }
}

void HLRTThreadGroup::ClearData()
{
    // The join comes first because workers still touch their wrapper's semaphores. With empty
    // arrays all of this does nothing, so Shutdown followed by the destructor works.
    ExitThreads();
    for (Thread*& thread : m_Threads)
    {
        if (thread == nullptr)
            continue;
        thread->~Thread();
        DERUD_FREE(kMemGI, thread);
        thread = nullptr;
    }
    for (TaskProcessorWrapper*& wrapper : m_Wrappers)
    {
        if (wrapper == nullptr)
            continue;
        wrapper->~TaskProcessorWrapper();
        DERUD_FREE(kMemGI, wrapper);
        wrapper = nullptr;
    }
    m_Threads.clear();
    m_Wrappers.clear();
}

int HLRTThreadGroup::GetRunningThreadCount() const
{
    int running = 0;
    for (Thread* thread : m_Threads)
        running += thread != nullptr && thread->IsRunning() ? 1 : 0;
    return running;
}

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties)
{
    void* memory = Geo::AlignedMalloc(sizeof(HLRTManager), alignof(HLRTManager) < 4 ? 4 : alignof(HLRTManager), __FILE__, __LINE__, "HLRTManager");
    return memory != nullptr ? new (memory) HLRTManager(properties) : nullptr;
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::AlignedFree(this);
}

void HLRTManager::Update()
{
    Enlighten::CpuUpdateManager::Update();
}

Enlighten::CpuSystem* HLRTManager::AllocateSystemInternal()
{
    void* memory = Geo::AlignedMalloc(sizeof(AtlasedSystem), alignof(AtlasedSystem) < 4 ? 4 : alignof(AtlasedSystem), __FILE__, __LINE__, "AtlasedSystem");
    return memory != nullptr ? new (memory) AtlasedSystem() : nullptr;
}

int ComputeThreadCount(int processorCount, int runtimeCPUUsagePercent)
{
    // The product is taken in 64 bits to avoid overflow, and the division rounds down: 8
    // processors at 30 percent give 240 / 100 = 2, and 2 at 25 percent give 0, raised to 1.
    const int count = static_cast<int>(static_cast<long long>(processorCount) * runtimeCPUUsagePercent / 100);
    return count < 1 ? 1 : count;
}

Enlighten::UpdateManagerProperties MakeUpdateManagerProperties(Enlighten::IGpuTextureAllocator* allocator, Enlighten::IThreadGroup* group)
{
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = allocator;
    properties.m_Reserved0 = 0;
    properties.m_MaxQueuedSolves = 6;
    properties.m_MaxQueuedCommands = 6;
    properties.m_BouncesPerSolve = 1;
    properties.m_ProbeUpdatesPerSolve = 1;
    properties.m_ProbeCoefficients = 4;
    properties.m_ThreadGroup = group;
    properties.m_CommandThreadProcessor = -1;
    properties.m_CommandThreadPriority = -1;
    properties.m_Synchronous = false;
    return properties;
}
