#include "Runtime/File/AsyncReadManagerThreaded.h"

#include <thread>

#include "Runtime/Logging/LogAssert.h"

namespace
{
// A typical burst: the serializer's read-ahead and a few texture uploads.
constexpr size_t kInitialQueueCapacity = 16;
}

AsyncReadManagerThreaded::AsyncReadManagerThreaded() : m_Queue(kMemDynamicArray)
{
    m_Queue.reserve(kInitialQueueCapacity);
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&AsyncReadManagerThreaded::ThreadEntry, this, 0);
}

AsyncReadManagerThreaded::~AsyncReadManagerThreaded()
{
    m_Thread.SignalQuit();
    m_WakeUp.Signal();
    m_Thread.WaitForExit(true);

    // Requests that came after the thread's last drain: nobody will read them any more.
    {
        Mutex::AutoLock lock(m_Mutex);
        for (AsyncReadCommand* command : m_Queue)
            SetStatusInternal(*command, AsyncReadCommand::kFailed);
        m_Queue.clear_keep_memory();
    }
    // Their waiters, and those of the last commands read, are woken but still have to take the
    // mutex once on their way out.
    m_Mutex.Lock();
    while (m_Waiting != 0)
    {
        m_Mutex.Unlock();
        std::this_thread::yield();
        m_Mutex.Lock();
    }
    m_Mutex.Unlock();
}

void AsyncReadManagerThreaded::Request(AsyncReadCommand* command)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (command->status.load(std::memory_order_relaxed) == AsyncReadCommand::kInProgress)
        {
            AssertMsg(false, "An asynchronous read command was requested again while still in progress");
            return;
        }
        command->status.store(AsyncReadCommand::kInProgress, std::memory_order_release);
        m_Queue.push_back(command);
    }
    m_WakeUp.Signal();
}

void AsyncReadManagerThreaded::WaitDone(AsyncReadCommand* command)
{
    if (command->GetStatus() != AsyncReadCommand::kInProgress)
        return;
    m_Mutex.Lock();
    if (command->status.load(std::memory_order_relaxed) != AsyncReadCommand::kInProgress)
    {
        m_Mutex.Unlock();
        return;
    }
    ++command->m_Waiters;
    ++m_Waiting;
    for (;;)
    {
        // Taken under the mutex while the command is still in progress: its completion, which
        // advances the count under the same mutex, ends the wait below even if it comes first.
        const uint32_t seen = m_Completions.load(std::memory_order_relaxed);
        m_Mutex.Unlock();
        m_Completions.wait(seen, std::memory_order_acquire);
        m_Mutex.Lock();
        if (command->status.load(std::memory_order_relaxed) != AsyncReadCommand::kInProgress)
            break;  // else another command completed: wait on
    }
    // The read thread changed the status under this mutex and no longer touches the command:
    // once it is released the caller may destroy it.
    --command->m_Waiters;
    --m_Waiting;
    m_Mutex.Unlock();
}

int AsyncReadManagerThreaded::CountWaiters(const AsyncReadCommand& command)
{
    Mutex::AutoLock lock(m_Mutex);
    return command.m_Waiters;
}

void AsyncReadManagerThreaded::ForceCloseFile(const std::string& path)
{
    AsyncReadCommand command;
    command.fileName = path;
    command.operation = AsyncReadCommand::kCloseFile;
    Request(&command);
    WaitDone(&command);
}

void* AsyncReadManagerThreaded::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManagerThreaded*>(manager)->ProcessCommands();
    return nullptr;
}

void AsyncReadManagerThreaded::ProcessCommands()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(kInitialQueueCapacity);
    while (!m_Thread.IsQuitSignaled())
    {
        m_WakeUp.WaitForSignal();
        {
            Mutex::AutoLock lock(m_Mutex);
            batch.assign(m_Queue.begin(), m_Queue.end());
            m_Queue.clear_keep_memory();
        }
        // One wake-up drains everything queued so far; later wake-ups may find nothing.
        for (AsyncReadCommand* command : batch)
            Execute(*command);
        batch.clear_keep_memory();
    }
}

void AsyncReadManagerThreaded::Execute(AsyncReadCommand& command)
{
    switch (command.operation)
    {
        case AsyncReadCommand::kCloseAllFiles:
            m_Cache.ForceCloseAll();
            SetStatusInternal(command, AsyncReadCommand::kCompleted);
            return;
        case AsyncReadCommand::kCloseFile:
            m_Cache.ForceClose(command.fileName);
            SetStatusInternal(command, AsyncReadCommand::kCompleted);
            return;
        case AsyncReadCommand::kRead:
        {
            File* file = m_Cache.OpenCached(command.fileName);
            if (file == nullptr)
            {
                SetStatusInternal(command, AsyncReadCommand::kFailed);
                return;
            }
            const uint64_t read = file->Read(command.offset, command.buffer, command.size);
            SetStatusInternal(command, read == command.size ? AsyncReadCommand::kCompleted : AsyncReadCommand::kFailed);
            return;
        }
        default:
            SetStatusInternal(command, AsyncReadCommand::kFailed);
            return;
    }
}

void AsyncReadManagerThreaded::SetStatusInternal(AsyncReadCommand& command, AsyncReadCommand::Status status)
{
    bool waited;
    {
        Mutex::AutoLock lock(m_Mutex);
        // The waiters are counted before the status is published: a poller that sees the new
        // status may destroy the command at once, so it is not touched after the store.
        waited = command.m_Waiters != 0;
        command.status.store(status, std::memory_order_release);
        if (waited)
            m_Completions.fetch_add(1, std::memory_order_release);
    }
    // Woken after the mutex is released, so that a waiter does not wake only to block on it
    // while this thread still holds it (each hand-off then cost two wake-ups).
    if (waited)
        m_Completions.notify_all();
}
