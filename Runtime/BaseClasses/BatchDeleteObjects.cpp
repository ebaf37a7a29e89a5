/*
 * Splits object deletion into a detach step on the calling thread and a destroy-and-free step that
 * runs on a worker when one exists. Opening a batch writes its capacity to the stream and lends
 * out the slots behind it; committing detaches the objects, then submits the record, which the
 * worker loop reads. The global manager pointer selects the path: while it is null, slots come
 * from the heap and both steps run inside the commit.
 */
#include "Runtime/BaseClasses/BatchDeleteObjects.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// 512 KiB holds about 250 full batches of 64-bit pointers before the writer has to wait.
const ThreadedStreamBuffer::size_type kBatchDeleteStreamSize = 0x80000;

// The worker receives this struct's address, so it must outlive the thread.
struct BatchDeleteManager
{
    Thread thread;
    ThreadedStreamBuffer stream;
};

BatchDeleteManager* gBatchDeleteManager = nullptr;
BatchDeleteCommitObserver gCommitObserver = nullptr;
void* gCommitObserverUserData = nullptr;

// Deletion thread: destructors and freeing only. The objects it receives are no longer
// reachable through the instance-id map, so nothing else can touch them.
void* BatchDeleteStep2Threaded(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleteManager*>(userData)->stream;
    for (;;)
    {
        uint32_t count = stream.ReadValueType<uint32_t>();
        if (count == 0)
        {
            stream.ReadReleaseData();
            break;
        }
        // Size and alignment must match the writer's request in CreateBatchDelete, or the two
        // sides would disagree on where the slots begin.
        Object* const* objects = static_cast<Object* const*>(stream.GetReadDataPointer(count * sizeof(Object*), alignof(Object*)));
        if (objects != nullptr)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                if (objects[i] != nullptr)
                    delete_object_internal_step2(objects[i]);
            }
        }
        // Released only after the loop, because the slots are read in place from the buffer.
        stream.ReadReleaseData();
    }
    return nullptr;
}

void DetachBatchObjects(BatchDelete& batch)
{
    LockObjectCreation();
    for (uint32_t i = 0; i < batch.objectCount; ++i)
    {
        if (batch.objects[i] != nullptr)
            delete_object_internal_step1(batch.objects[i]);
    }
    // The count word already holds the capacity, so the reader visits every reserved slot. With
    // 256 reserved and 3 filled, slots 3 to 255 must become null or stale bytes would be deleted
    // as objects.
    for (uint32_t i = batch.objectCount; i < batch.reservedObjectCount; ++i)
        batch.objects[i] = nullptr;
    UnlockObjectCreation();
}
}

void InitializeBatchDelete()
{
    if (gBatchDeleteManager != nullptr)
        return;
    gBatchDeleteManager = DERUD_NEW(BatchDeleteManager, kMemGarbageCollector)();
    // The stream must exist before Run, since the thread starts reading from it at once.
    gBatchDeleteManager->stream.Create(ThreadedStreamBuffer::kModeThreaded, kBatchDeleteStreamSize);
    gBatchDeleteManager->thread.SetName("BatchDeleteObjects");
    gBatchDeleteManager->thread.SetPriority(kBelowNormalPriority);
    gBatchDeleteManager->thread.Run(&BatchDeleteStep2Threaded, gBatchDeleteManager);
}

void CleanupBatchDelete()
{
    if (gBatchDeleteManager == nullptr)
        return;
    // No batch may be open here: its count word would already sit in the stream ahead of this
    // zero.
    gBatchDeleteManager->stream.WriteValueType<uint32_t>(0);
    gBatchDeleteManager->stream.WriteSubmitData();
    // The stream and manager are still in use by the thread until it exits, so both are torn down
    // after this wait.
    gBatchDeleteManager->thread.WaitForExit(false);
    gBatchDeleteManager->stream.Destroy();
    DERUD_DELETE(gBatchDeleteManager, kMemGarbageCollector);
    gBatchDeleteManager = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return gBatchDeleteManager != nullptr;
}

void CreateBatchDelete(BatchDelete& batch, unsigned long count)
{
    uint32_t capacity = (uint32_t)std::min<unsigned long>(count, kMaxBatchDeleteCount);
    batch.reservedObjectCount = capacity;
    batch.objectCount = 0;
    batch.objects = nullptr;
    if (capacity == 0)
        return; // a zero count word would be the end record
    if (gBatchDeleteManager != nullptr)
    {
        ThreadedStreamBuffer& stream = gBatchDeleteManager->stream;
        // Written before any slot is filled, so it records the capacity and not the final object
        // count.
        stream.WriteValueType<uint32_t>(capacity);
        batch.objects = static_cast<Object**>(stream.GetWriteDataPointer(capacity * sizeof(Object*), alignof(Object*)));
    }
    else
    {
        batch.objects = static_cast<Object**>(DERUD_MALLOC(kMemGarbageCollector, capacity * sizeof(Object*)));
    }
}

void CommitBatchDelete(BatchDelete& batch)
{
    if (batch.reservedObjectCount == 0 || batch.objects == nullptr)
    {
        batch = BatchDelete();
        return;
    }
    DetachBatchObjects(batch);
    // The manager is tested again instead of remembering where the slots came from, so the worker
    // must not be started or stopped between opening and committing a batch.
    if (gBatchDeleteManager != nullptr)
    {
        gBatchDeleteManager->stream.WriteSubmitData();
    }
    else
    {
        for (uint32_t i = 0; i < batch.objectCount; ++i)
        {
            if (batch.objects[i] != nullptr)
                delete_object_internal_step2(batch.objects[i]);
        }
        DERUD_FREE(kMemGarbageCollector, batch.objects);
    }
    if (gCommitObserver != nullptr)
        gCommitObserver(batch.reservedObjectCount, batch.objectCount, gCommitObserverUserData);
    // The slots now belong to the reader or are freed; resetting drops the stale pointer and makes
    // a second commit do nothing.
    batch = BatchDelete();
}

void BatchDeleteObjectInternal(const int* instanceIDs, int count)
{
    while (count > 0)
    {
        // Each pass takes at most 256 ids: 600 ids give batches of 256, 256 and 88.
        BatchDelete batch;
        CreateBatchDelete(batch, (unsigned long)count);
        for (uint32_t i = 0; i < batch.reservedObjectCount; ++i)
            batch.objects[i] = Object::IDToPointer(instanceIDs[i]);
        batch.objectCount = batch.reservedObjectCount;
        instanceIDs += batch.reservedObjectCount;
        count -= (int)batch.reservedObjectCount;
        CommitBatchDelete(batch);
    }
}

void AddToBatchDeleteAndMakeUnpersistent(Object& object, BatchDelete& batch)
{
    if (object.IsPersistent())
    {
        // Destroyed for good: the object also leaves its file's records.
        const PersistentObjectCallbacks* persistent = GetPersistentObjectCallbacks();
        if (persistent != nullptr && persistent->makeObjectUnpersistent != nullptr)
            persistent->makeObjectUnpersistent(object.GetInstanceID(), 1);
        object.SetIsPersistent(false);
    }
    // Also true for a batch opened with count 0 (0 >= 0), which is thereby replaced by a
    // full-sized one. The caller still has to commit the last batch.
    if (batch.objectCount >= batch.reservedObjectCount)
    {
        CommitBatchDelete(batch);
        CreateBatchDelete(batch, kMaxBatchDeleteCount);
    }
    batch.objects[batch.objectCount++] = &object;
}

void SetBatchDeleteCommitObserver(BatchDeleteCommitObserver observer, void* userData)
{
    gCommitObserver = observer;
    gCommitObserverUserData = userData;
}
