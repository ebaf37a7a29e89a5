/*
 * Hands releases requested on other threads to the main thread through one mutex-guarded vector
 * that ReleaseOnMainThread fills and DrainMainThreadReleases empties.
 */
#include "Runtime/Scripting/MainThreadReleaseQueue.h"

#include <utility>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct QueuedRelease
{
    Scripting::MainThreadRelease release;
    void* object;
};

// Constant-initialised, so usable by finalisers during exit.
Mutex gQueueMutex;

std::vector<QueuedRelease>& Queue()
{
    // Allocated once and deliberately not deleted, so no static destructor can remove it while a
    // finaliser still queues.
    static std::vector<QueuedRelease>* queue = new std::vector<QueuedRelease>();
    return *queue;
}
}

namespace Scripting
{
void ReleaseOnMainThread(MainThreadRelease release, void* object)
{
    if (release == nullptr || object == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        release(object);
        return;
    }
    Mutex::AutoLock lock(gQueueMutex);
    Queue().push_back({release, object});
}

void DrainMainThreadReleases()
{
    for (;;)
    {
        std::vector<QueuedRelease> pending;
        {
            Mutex::AutoLock lock(gQueueMutex);
            if (Queue().empty())
                return;
            // Swapping empties the shared queue under the lock; the callbacks then run unlocked,
            // so they may take their time or queue more, which the next round of the loop picks
            // up.
            pending.swap(Queue());
        }
        for (const QueuedRelease& entry : pending)
            entry.release(entry.object);
    }
}

size_t GetQueuedMainThreadReleaseCount()
{
    Mutex::AutoLock lock(gQueueMutex);
    return Queue().size();
}
}
