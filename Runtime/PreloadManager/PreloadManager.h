#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadPriority.h"

// Runs every background operation: performs it on the "DerudPreload" thread (one operation per
// wake-up, highest priority first, equal priorities in the order added) and integrates it on the
// main thread within a per-frame budget, strictly in the order the thread took them up.
//
// Ownership: the manager holds one reference of every operation from AddToQueue until it is
// integrated (or dropped by Stop before it was taken up).
// Threads: everything but Run / ProcessSingleOperation is main-thread only. m_QueueMutex guards
// both queues and is never held while an operation is performed or integrated.
class PreloadManager
{
public:
    enum UpdatePreloadingFlags : int
    {
        kStopping = 1,        // do not launch the thread; integrate even a held-back operation
        kWaitForAll = 2,      // integrate even a held-back operation
    };
    static constexpr int kUnboundedBudget = 2147483647;
    static constexpr size_t kLoadingThreadStackSize = 128 * 1024;
    // The loading thread's own temporary allocator (its frame maintenance runs after every
    // operation it performs).
    static constexpr size_t kLoadingThreadTempAllocatorSize = 256 * 1024;

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    void AddToQueue(PreloadManagerOperation* operation);
    // Once per frame from the player loop.
    void UpdatePreloading();
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Whether the operation waits in either queue (not yet integrated, not dropped by Stop).
    // Any thread.
    bool IsQueued(const PreloadManagerOperation* operation);
    void SetThreadPriority(ThreadPriority priority);
    ThreadPriority GetThreadPriority() const { return m_LoadingThread.GetPriority(); }
    // The integration budget of a priority, in milliseconds.
    static int GetBudgetForPriority(int priority);

    PreloadManagerOperation* PeekIntegrateQueue();
    bool UpdatePreloadingSingleStep(int flags, int budgetMs);
    void LaunchLoadingThreadIfNeeded(bool dontLaunch);
    // Completes what was taken up, drops what was not (releasing it once, without resuming its
    // waiter) and joins the thread. A later AddToQueue starts it again.
    void Stop();

    bool IsLoadingThreadRunning() const { return m_LoadingThread.IsRunning(); }
    // True from the moment the loading thread has performed an operation that does not allow
    // parallel execution until the main thread integrated it: the thread takes nothing else up
    // meanwhile. Any thread may ask.
    bool IsLoadingThreadWaitingForIntegration() const { return m_WaitingForIntegration.load(std::memory_order_acquire); }

    // Loading thread side.
    static void* Run(void* manager);
    PreloadManagerOperation* PrepareProcessingPreloadOperation();
    void ProcessSingleOperation();

private:
    void Run();
    // What the loading thread has done (each operation performed, its end) is counted, so that
    // the main thread's waits between steps end as soon as there is something new to integrate
    // or the thread is gone, instead of always sleeping their whole period.
    uint64_t GetLoadingThreadProgress(bool* finished);
    void NoteLoadingThreadProgress(bool finished);
    void WaitForLoadingThreadProgress(uint64_t since, double seconds);

    Thread m_LoadingThread;
    Semaphore m_WakeSemaphore;
    Semaphore m_IntegratedSemaphore;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_PendingQueue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_WaitingForIntegration{false};
    // The script domain the next loading thread attaches to: written before the thread starts,
    // taken by it at its start.
    void* m_ThreadDomain = nullptr;
    std::mutex m_ProgressMutex;
    std::condition_variable m_ProgressChanged;
    uint64_t m_Progress = 0;                   // under m_ProgressMutex
    bool m_LoadingThreadFinished = false;      // under m_ProgressMutex: Run has returned
};

// The one manager, made on first use; any thread may ask. Stop and Release are main-thread only.
PreloadManager* GetPreloadManager();
void StopPreloadManager();
void ReleasePreloadManager();

// The monotonic clock of the integration budgets, in nanoseconds. Tests install their own to
// drive budgets deterministically; null restores the system clock. Main thread.
typedef uint64_t PreloadClock();
void SetPreloadClock(PreloadClock* clock);
uint64_t GetPreloadClockNanoseconds();
// Whole milliseconds since `start` (a value of GetPreloadClockNanoseconds), truncated.
int GetPreloadElapsedMilliseconds(uint64_t start);

// Procedural materials (a module above this one) plug in here: whether their processing system
// has queued or running work, its main-thread step (true: no animation step), and its load
// counter, which every file and scene load raises as it starts performing (loading thread, a
// plain increment). Each call answers false or does nothing while no system exists. Null (the
// default) leaves loading without procedural materials.
struct PreloadProceduralHooks
{
    bool (*isProcessing)();
    void (*update)(bool noAnimation);
    void (*countLoad)();
};
void SetPreloadProceduralHooks(const PreloadProceduralHooks* hooks);
bool IsPreloadProceduralProcessing();
void CountPreloadProceduralLoad();

// The texture upload manager (a module above this one) plugs its per-frame pass in here: every
// integration step runs it first, so streamed textures reach the device within the frame's time
// slice and an object waiting for its upload is integrated once it has landed. The upload
// manager installs it when it is made and takes it away when it goes; null: no uploads to drive.
void SetPreloadUploadStep(void (*step)());

// The script runtime (a module above this one) plugs in here, since reading a script component on
// the loading thread makes its script instance there: the domain current on the main thread
// (null without a runtime), and the attaching of the calling thread to a domain and its detaching
// (the attach answers the attached thread, null when it failed). Launching the loading thread
// takes the current domain; the thread attaches itself to it as its run starts and detaches as
// the run ends. Null (the default): the loading thread stays outside any runtime.
struct PreloadScriptThreadHooks
{
    void* (*currentDomain)();
    void* (*attach)(void* domain);
    void (*detach)(void* thread);
};
void SetPreloadScriptThreadHooks(const PreloadScriptThreadHooks* hooks);

// The player's hook while WaitForAllAsyncOperationsToComplete waits (the player's start-up
// installs its scene-loading loop); null: nothing but the 1 ms sleep.
void SetPreloadSceneLoadingLoop(void (*loop)());
void (*GetPreloadSceneLoadingLoop())();
