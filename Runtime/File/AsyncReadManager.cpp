#include "Runtime/File/AsyncReadManager.h"

#include <atomic>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"

namespace
{
// Set and cleared on the main thread at start-up and clean-up; read by any thread.
std::atomic<AsyncReadManagerThreaded*> s_AsyncReadManager{nullptr};
}

void InitializeAsyncReadManager()
{
    if (s_AsyncReadManager.load() != nullptr)
        return;
    s_AsyncReadManager.store(DERUD_NEW(AsyncReadManagerThreaded, kMemFile)());
}

void CleanupAsyncReadManager()
{
    // Cleared first: a request that still comes in fails instead of reaching a dying manager.
    AsyncReadManagerThreaded* manager = s_AsyncReadManager.exchange(nullptr);
    if (manager == nullptr)
        return;
    DERUD_DELETE(manager, kMemFile);
}

AsyncReadManagerThreaded* GetAsyncReadManager()
{
    return s_AsyncReadManager.load();
}

void AsyncReadRequest(AsyncReadCommand* command)
{
    if (command == nullptr)
        return;
    AsyncReadManagerThreaded* manager = s_AsyncReadManager.load();
    if (manager == nullptr)
    {
        command->status.store(AsyncReadCommand::kFailed, std::memory_order_release);
        return;
    }
    manager->Request(command);
}

void AsyncReadWaitDone(AsyncReadCommand* command)
{
    if (command == nullptr)
        return;
    if (AsyncReadManagerThreaded* manager = s_AsyncReadManager.load())
        manager->WaitDone(command);
}

void AsyncReadForceCloseFile(const std::string& path)
{
    if (AsyncReadManagerThreaded* manager = s_AsyncReadManager.load())
        manager->ForceCloseFile(path);
}
