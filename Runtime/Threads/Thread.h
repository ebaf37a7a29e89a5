#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/Threads/PlatformThread.h"
#include "Runtime/Threads/ThreadPriority.h"

// An engine thread: runs one function with a name, a priority and a stack size, and sets up
// the calling thread's memory (the memory manager's per-thread state) before the function runs
// and tears it down after.
//
// Ownership: the thread that calls Run owns the object and must call WaitForExit before it
// destroys it. The running and quit flags are written with full barriers and may be read from
// any thread; the thread function polls IsQuitSignaled to learn that it should stop.
class Thread
{
public:
    typedef void* (*ThreadEntryFunc)(void* userData);

    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. A stack size of 0 uses the system default; the processor is recorded
    // but affinity is not applied on this platform. A priority set before Run is applied when
    // the thread starts.
    void Run(ThreadEntryFunc entry, void* userData, size_t stackSize = 0, int processor = -1);

    // Optionally signals quit, then joins the thread and clears the running flag.
    void WaitForExit(bool signalQuit = true);

    void SignalQuit() { m_QuitSignaled.store(true, std::memory_order_seq_cst); }
    bool IsQuitSignaled() const { return m_QuitSignaled.load(std::memory_order_seq_cst); }
    bool IsRunning() const { return m_Running.load(std::memory_order_seq_cst); }

    // Records the priority; while the thread runs, also applies it. No effect when unchanged.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority.load(std::memory_order_acquire); }

    // The name is not copied: the string must outlive the thread (the engine passes literals).
    // The system shows at most 15 characters of it. Set it before Run.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    int GetProcessor() const { return m_Thread.GetProcessor(); }
    bool IsCurrentThread() const { return m_Thread.IsCurrentThread(); }
    // The schedule the thread had when it started (valid once it has started running).
    const PlatformThread::Schedule& GetDefaultSchedule() const { return m_Thread.GetDefaultSchedule(); }

    // Sleeps for whole seconds plus the fraction in whole microseconds.
    static void Sleep(double seconds);

    static ThreadID GetCurrentThreadID() { return PlatformThread::GetCurrentThreadID(); }
    static bool EqualsCurrentThreadID(ThreadID thread);
    static bool CurrentThreadIsMainThread();

    // The id of the thread that ran the static initialisers; run-time initialisation stores
    // the calling thread here again (`Thread::mainThreadId = Thread::GetCurrentThreadID();`).
    static ThreadID mainThreadId;

    // The body of every engine thread (its argument is the Thread object).
    static void* RunThreadWrapper(void* thread);

private:
    friend class PlatformThread;

    PlatformThread m_Thread;
    ThreadEntryFunc m_EntryPoint = nullptr;
    void* m_UserData = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitSignaled{false};
    std::atomic<ThreadPriority> m_Priority{kNormalPriority};
    const char* m_Name = nullptr;
};
