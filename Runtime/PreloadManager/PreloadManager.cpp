/*
 * Carries background operations from a pending queue, through a loading thread, to the main
 * thread. AddToQueue signals the thread, which moves the chosen operation to the integration
 * queue, runs Perform and marks it performed; UpdatePreloadingSingleStep then integrates the front
 * one, marks it done and releases it. One mutex guards both queues, and a separate one guards the
 * progress count that the waiting loops sleep on. An operation that forbids parallel execution
 * holds the loading thread until the main thread has integrated it.
 */
#include "Runtime/PreloadManager/PreloadManager.h"

#include <chrono>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/MonotonicClock.h"

namespace
{
// Made on first use by whichever thread comes first: a background job hands its finished bundle
// load over from a worker while the main thread pumps the manager, so two threads may ask for it
// at the same moment, and both must get the one manager (an operation queued on a second one
// would never run).
std::atomic<PreloadManager*> gPreloadManager{nullptr};
Mutex& PreloadManagerCreationMutex()
{
    // The language constructs a local static once even when threads arrive together, so this lock
    // needs no guard of its own.
    static Mutex mutex;
    return mutex;
}
PreloadClock* gPreloadClock = nullptr;
void (*gSceneLoadingLoop)() = nullptr;
}

// --- clock --------------------------------------------------------------------------------------

void SetPreloadClock(PreloadClock* clock)
{
    gPreloadClock = clock;
}

uint64_t GetPreloadClockNanoseconds()
{
    if (gPreloadClock != nullptr)
        return gPreloadClock();
    return TimeToNanoseconds(GetMonotonicTicks());
}

int GetPreloadElapsedMilliseconds(uint64_t start)
{
    const uint64_t now = GetPreloadClockNanoseconds();
    // Whole milliseconds, rounded down: 2,999,999 ns after the start gives 2. A reading at or
    // before the start gives 0 instead of wrapping the unsigned difference.
    return now > start ? (int)((now - start) / 1000000) : 0;
}

void SetPreloadSceneLoadingLoop(void (*loop)())
{
    gSceneLoadingLoop = loop;
}

void (*GetPreloadSceneLoadingLoop())()
{
    return gSceneLoadingLoop;
}

// --- the global manager ----------------------------------------------------------------------------

PreloadManager* GetPreloadManager()
{
    // Pairs with the release store below: a thread that sees the pointer also sees the constructed
    // manager.
    PreloadManager* manager = gPreloadManager.load(std::memory_order_acquire);
    if (manager != nullptr)
        return manager;
    Mutex::AutoLock lock(PreloadManagerCreationMutex());
    // Looked at again under the lock, since another thread may have made the manager after the
    // first look.
    manager = gPreloadManager.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        manager = DERUD_NEW(PreloadManager, kMemManager)();
        gPreloadManager.store(manager, std::memory_order_release);
    }
    return manager;
}

void StopPreloadManager()
{
    if (PreloadManager* manager = gPreloadManager.load(std::memory_order_acquire))
        manager->Stop();
}

void ReleasePreloadManager()
{
    PreloadManager* manager;
    {
        Mutex::AutoLock lock(PreloadManagerCreationMutex());
        // Only the exchange happens under the lock. The destructor runs Stop, which integrates
        // operations and may wait for the loading thread, so the delete comes after it.
        manager = gPreloadManager.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (manager != nullptr)
        DERUD_DELETE(manager, kMemManager);
}

// --- the manager -------------------------------------------------------------------------------------

PreloadManager::PreloadManager()
    : m_PendingQueue(kMemDynamicArray)
    , m_IntegrationQueue(kMemDynamicArray)
{
    m_LoadingThread.SetName("DerudPreload");
    m_LoadingThread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    // The loading thread uses this object's queues and semaphores, so it must have ended before
    // the members go.
    Stop();
}

int PreloadManager::GetBudgetForPriority(int priority)
{
    // Indexed by ThreadPriority: low 2, below normal 4, normal 10, (3) 4, high 50.
    static const int kBudgets[] = {2, 4, 10, 4, 50};
    if (priority < 0 || priority > 4)
        return 4;
    return kBudgets[priority];
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // The queue's own reference, given up after integration or when Stop drops the operation; the
    // caller keeps its own.
    operation->Retain();
    m_PendingQueue.push_back(operation);
    m_WakeSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    Mutex::AutoLock lock(m_QueueMutex);
    // An operation still inside Perform counts too, as it enters the integration queue before
    // Perform starts.
    return !m_PendingQueue.empty() || !m_IntegrationQueue.empty();
}

bool PreloadManager::IsQueued(const PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    for (const PreloadManagerOperation* queued : m_PendingQueue)
        if (queued == operation)
            return true;
    for (const PreloadManagerOperation* queued : m_IntegrationQueue)
        if (queued == operation)
            return true;
    return false;
}

void PreloadManager::SetThreadPriority(ThreadPriority priority)
{
    m_LoadingThread.SetPriority(priority);
}

PreloadManagerOperation* PreloadManager::PeekIntegrateQueue()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue[0];
}

namespace
{
const PreloadProceduralHooks* s_ProceduralHooks = nullptr;
void (*s_UploadStep)() = nullptr;
const PreloadScriptThreadHooks* s_ScriptThreadHooks = nullptr;
}

void SetPreloadScriptThreadHooks(const PreloadScriptThreadHooks* hooks)
{
    s_ScriptThreadHooks = hooks;
}

void SetPreloadUploadStep(void (*step)())
{
    s_UploadStep = step;
}

void SetPreloadProceduralHooks(const PreloadProceduralHooks* hooks)
{
    s_ProceduralHooks = hooks;
}

bool IsPreloadProceduralProcessing()
{
    return s_ProceduralHooks != nullptr && s_ProceduralHooks->isProcessing();
}

void CountPreloadProceduralLoad()
{
    if (s_ProceduralHooks != nullptr)
        s_ProceduralHooks->countLoad();
}

void PreloadManager::LaunchLoadingThreadIfNeeded(bool dontLaunch)
{
    if (m_LoadingThread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_PendingQueue.empty() || dontLaunch)
            return;
        // The new thread takes up one operation per signal: it starts with exactly one per
        // pending operation, whatever an earlier thread left unconsumed or a Stop reset away
        // while a worker was queueing. AddToQueue signals under this lock, so none is lost here.
        m_WakeSemaphore.Reset();
        for (size_t i = 0; i < m_PendingQueue.size(); ++i)
            m_WakeSemaphore.Signal();
    }
    // Left set by an earlier Stop, this would make the new thread quit at its first signal.
    m_Quit.store(false, std::memory_order_seq_cst);
    {
        std::lock_guard<std::mutex> lock(m_ProgressMutex);
        // A true left from the previous thread would make Stop take the new one for finished.
        m_LoadingThreadFinished = false;
    }
    // Reading a script component on the loading thread makes its script instance there.
    m_ThreadDomain = s_ScriptThreadHooks != nullptr ? s_ScriptThreadHooks->currentDomain() : nullptr;
    m_LoadingThread.Run(&PreloadManager::Run, this, kLoadingThreadStackSize, 1);
}

// Returns true only when an operation was completed, which is what lets UpdatePreloading go on to
// the next. Only the front operation is looked at, so one that is not ready holds back those
// behind it.
bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMs)
{
    LaunchLoadingThreadIfNeeded((flags & kStopping) != 0);
    if (s_UploadStep != nullptr)
        s_UploadStep();
    if (s_ProceduralHooks != nullptr && s_ProceduralHooks->isProcessing())
        s_ProceduralHooks->update((flags & kStopping) != 0);

    PreloadManagerOperation* operation = PeekIntegrateQueue();
    if (operation == nullptr)
        return false;
    // Read before the slice: a status of 1 seen here means Perform's writes are visible to it.
    const PreloadManagerOperation::Status status = operation->GetStatus();
    // Called even while Perform is still running, so objects already read are integrated early.
    if (!operation->IntegrateTimeSliced(budgetMs))
        return false;

    // Stopping or waiting for all overrides a disallowed scene activation; otherwise the operation
    // would keep those loops from ending.
    const bool heldBack = (flags & kStopping) == 0 && !operation->GetAllowSceneActivation() && (flags & kWaitForAll) == 0;
    if (status != PreloadManagerOperation::kPerformed || heldBack)
        return false;

    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Taken out before it is integrated, so a step run from within IntegrateMainThread does
        // not pick it up again. The queue's reference still keeps it alive.
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->GetAllowParallelExecution())
        m_IntegratedSemaphore.Signal();
    operation->SetStatus(PreloadManagerOperation::kDone);
    operation->InvokeCoroutine();
    // May delete the operation, so nothing may touch it afterwards.
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_PendingQueue)
            mustComplete |= operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            mustComplete |= operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    const int budget = GetBudgetForPriority(GetThreadPriority());
    const uint64_t start = GetPreloadClockNanoseconds();
    int remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        // The budget covers the whole call, not each operation: at normal priority, 10 ms, a first
        // operation that took 4 leaves 6 for the next.
        remaining = budget - GetPreloadElapsedMilliseconds(start);
        if (remaining <= 0)
            break;
    }
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const ThreadPriority previous = GetThreadPriority();
    SetThreadPriority(kHighPriority);
    while (IsLoadingOrQueued())
    {
        // Read before the step, so progress made during it is not slept through: with 7 read here
        // and 8 noted meanwhile, the wait below returns at once.
        const uint64_t progress = GetLoadingThreadProgress(nullptr);
        UpdatePreloadingSingleStep(kWaitForAll, kUnboundedBudget);
        if (gSceneLoadingLoop != nullptr)
            gSceneLoadingLoop();
        WaitForLoadingThreadProgress(progress, 0.001);
    }
    SetThreadPriority(previous);
}

void PreloadManager::Stop()
{
    m_Quit.store(true, std::memory_order_seq_cst);
    // Wakes a thread that waits without work. It tests m_Quit after each wake, so it begins no
    // further operation.
    m_WakeSemaphore.Signal();
    // Integration must go on here: the thread may be waiting for an operation that forbids
    // parallel execution to be integrated, and joining it at once would never return.
    for (;;)
    {
        bool finished;
        // Read before the integration queue is looked at: a finished thread adds nothing more, so
        // an empty queue seen afterwards stays empty.
        const uint64_t progress = GetLoadingThreadProgress(&finished);
        bool integrating;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            integrating = !m_IntegrationQueue.empty();
        }
        // A thread whose Run has returned is joined below.
        if ((!m_LoadingThread.IsRunning() || finished) && !integrating)
            break;
        UpdatePreloadingSingleStep(kStopping, kUnboundedBudget);
        WaitForLoadingThreadProgress(progress, 0.01);
    }
    if (m_LoadingThread.IsRunning())
        m_LoadingThread.WaitForExit(false);
    {
        // Under the lock: a worker may be queueing (and signalling) right now.
        Mutex::AutoLock lock(m_QueueMutex);
        m_WakeSemaphore.Reset();
    }

    dynamic_array<PreloadManagerOperation*> dropped(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // These were never performed. The queue's references move to this list and are released
        // below.
        dropped.assign(m_PendingQueue.begin(), m_PendingQueue.end());
        m_PendingQueue.clear();
    }
    m_ThreadDomain = nullptr;
    // Released outside the lock: a scene load's destructor reaches into the scene manager.
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
}

// --- loading thread ---------------------------------------------------------------------------------

void* PreloadManager::Run(void* manager)
{
    static_cast<PreloadManager*>(manager)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    GetMemoryManager().SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    // Kept in a local so that attach and detach go through the same table.
    const PreloadScriptThreadHooks* hooks = s_ScriptThreadHooks;
    void* scriptThread = hooks != nullptr && m_ThreadDomain != nullptr ? hooks->attach(m_ThreadDomain) : nullptr;
    m_ThreadDomain = nullptr;
    for (;;)
    {
        m_WakeSemaphore.WaitForSignal();
        GlobalCallbacks::Get().preloadThreadStep.Invoke();
        if (m_Quit.load(std::memory_order_seq_cst))
            break;
        ProcessSingleOperation();
        GetMemoryManager().ThreadTempAllocFrameMaintenance();
    }
    // Detached before the finish is announced, on the thread that attached.
    if (scriptThread != nullptr)
        hooks->detach(scriptThread);
    NoteLoadingThreadProgress(true);
}

uint64_t PreloadManager::GetLoadingThreadProgress(bool* finished)
{
    std::lock_guard<std::mutex> lock(m_ProgressMutex);
    if (finished != nullptr)
        *finished = m_LoadingThreadFinished;
    return m_Progress;
}

void PreloadManager::NoteLoadingThreadProgress(bool finished)
{
    {
        std::lock_guard<std::mutex> lock(m_ProgressMutex);
        ++m_Progress;
        // Sticky: once true it stays so until LaunchLoadingThreadIfNeeded clears it for a new
        // thread.
        m_LoadingThreadFinished |= finished;
    }
    m_ProgressChanged.notify_all();
}

void PreloadManager::WaitForLoadingThreadProgress(uint64_t since, double seconds)
{
    std::unique_lock<std::mutex> lock(m_ProgressMutex);
    // The predicate ignores spurious wakes. A timeout looks the same to callers, which test their
    // own conditions again.
    m_ProgressChanged.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_Progress != since; });
}

PreloadManagerOperation* PreloadManager::PrepareProcessingPreloadOperation()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_PendingQueue.empty())
        return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < m_PendingQueue.size(); ++i)
    {
        // Strictly greater: among equal priorities the earliest added wins.
        if (m_PendingQueue[i]->GetPriority() > m_PendingQueue[best]->GetPriority())
            best = i;
    }
    PreloadManagerOperation* operation = m_PendingQueue[best];
    m_PendingQueue.erase(m_PendingQueue.begin() + best);
    // Both moves share one hold of the lock, so IsQueued and IsLoadingOrQueued never find the
    // operation in neither queue.
    m_IntegrationQueue.push_back(operation);
    return operation;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = PrepareProcessingPreloadOperation();
    if (operation == nullptr)
        return;
    // Runs without the queue lock, so other threads can queue work and the main thread can
    // integrate slices meanwhile.
    operation->Perform();
    // Asked before the status is set: once performed, the operation may be integrated and deleted
    // by the main thread, so it is not touched after SetStatus.
    const bool parallel = operation->GetAllowParallelExecution();
    // Raised before the status: whoever sees the operation performed sees the thread waiting.
    if (!parallel)
        m_WaitingForIntegration.store(true, std::memory_order_release);
    operation->SetStatus(PreloadManagerOperation::kPerformed);
    NoteLoadingThreadProgress(false);
    if (!parallel)
    {
        m_IntegratedSemaphore.WaitForSignal();
        m_WaitingForIntegration.store(false, std::memory_order_release);
    }
}
