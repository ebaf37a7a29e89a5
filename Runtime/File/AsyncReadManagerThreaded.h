#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/File/AsyncReadManagerOpenFileCache.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

// All asynchronous file reads of the engine, done in order on one thread named
// "AsyncReadManager" so that the disk sees one sequential stream.
//
// Threads: Request, WaitDone and ForceCloseFile may be called from any thread. The read thread
// alone touches the open-file cache and its files. m_Mutex guards the queue and every command's
// status and waiter count; it is held only to move commands between the queue and the thread's
// batch and to change a status, never while reading.
class AsyncReadManagerThreaded
{
public:
    // Starts the read thread.
    AsyncReadManagerThreaded();
    // Ends the read thread (after the batch it is carrying out) and closes every cached file.
    // Commands still queued then fail, so that no thread is left waiting on them.
    ~AsyncReadManagerThreaded();
    AsyncReadManagerThreaded(const AsyncReadManagerThreaded&) = delete;
    AsyncReadManagerThreaded& operator=(const AsyncReadManagerThreaded&) = delete;

    // Queues the command (status kInProgress) and wakes the read thread once. A command that is
    // still in progress is not queued a second time.
    void Request(AsyncReadCommand* command);
    void WaitDone(AsyncReadCommand* command);
    // Queues a close of the path of its own and waits for it.
    void ForceCloseFile(const std::string& path);

    // For tests and diagnostics: the read thread, and the threads blocked in WaitDone on a command.
    const Thread& GetThread() const { return m_Thread; }
    int CountWaiters(const AsyncReadCommand& command);

private:
    static void* ThreadEntry(void* manager);
    void ProcessCommands();
    void Execute(AsyncReadCommand& command);
    void SetStatusInternal(AsyncReadCommand& command, AsyncReadCommand::Status status);

    dynamic_array<AsyncReadCommand*> m_Queue;
    Mutex m_Mutex;
    Thread m_Thread;
    // Counts wake-ups of the read thread: one per request, plus one to quit.
    Semaphore m_WakeUp;
    // Advanced under m_Mutex by every status change that has waiters; the waiters sleep on it.
    // It belongs to the manager, not to a command, so the read thread may wake them after it has
    // let go of the mutex (and of the command, which its poller may already have destroyed).
    std::atomic<uint32_t> m_Completions{0};
    // Guarded by m_Mutex: threads inside WaitDone, which the destructor lets leave before the
    // mutex they are still to take goes away.
    int m_Waiting = 0;
    OpenFileCache m_Cache;
};
