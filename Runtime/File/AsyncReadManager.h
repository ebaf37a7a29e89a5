#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class AsyncReadManagerThreaded;

// One read (or close) for the "AsyncReadManager" thread.
//
// Ownership: the caller owns the command and must keep it alive, unmoved, until its status has
// left kInProgress. It may then be requested again (a reader may reuse one command for block
// after block), but never while it is in progress. The manager does not touch userData.
//
// Completion is the status itself: a poller sees kCompleted or kFailed (and then the bytes in
// the buffer); a thread blocked in AsyncReadWaitDone is woken by the manager once the status
// has changed. No callback is called.
struct AsyncReadCommand
{
    enum Status
    {
        kCompleted = 0,
        kInProgress = 1,
        kFailed = 2,
        kNotRequested = 3,
    };

    enum Operation
    {
        kRead = 0,
        // Closes the file named by fileName in the read thread's cache.
        kCloseFile = 1,
        // Closes every file of the cache.
        kCloseAllFiles = 2,
    };

    AsyncReadCommand() = default;
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    Status GetStatus() const { return status.load(std::memory_order_acquire); }

    // Resolved through the virtual file system, so a local file, an archive member or a memory
    // file.
    std::string fileName;
    // At least `size` bytes. After a read that came up short it holds the bytes that existed.
    void* buffer = nullptr;
    uint32_t size = 0;
    // 64-bit so that offsets of large files (a streamed resource stores 64-bit offsets) are
    // never cut.
    uint64_t offset = 0;
    // Written by the manager under its mutex; readable from any thread.
    std::atomic<Status> status{kNotRequested};
    int operation = kRead;
    void* userData = nullptr;

private:
    friend class AsyncReadManagerThreaded;

    // Guarded by the manager's mutex: the threads blocked in WaitDone on this command (one as a
    // rule; counted so that the read thread wakes anybody only when somebody waits).
    int m_Waiters = 0;
};

// Engine start (before graphics): creates the manager, whose constructor starts its thread.
// Main thread. A second call does nothing.
void InitializeAsyncReadManager();
// With the persistent manager's clean-up: ends the thread and destroys the manager. Main thread.
void CleanupAsyncReadManager();
// Null before InitializeAsyncReadManager and after CleanupAsyncReadManager.
AsyncReadManagerThreaded* GetAsyncReadManager();

// Any thread. Without a manager the command fails at once (kFailed) instead of waiting forever;
// a null command is ignored.
void AsyncReadRequest(AsyncReadCommand* command);
// Any thread: returns once the command is no longer in progress (at once when it is not).
void AsyncReadWaitDone(AsyncReadCommand* command);
// Any thread: on return the read thread no longer holds the file open (before a file is closed
// or deleted elsewhere).
void AsyncReadForceCloseFile(const std::string& path);
