#pragma once

#include <cstdint>

class Object;

// Batched deletion: the main thread detaches objects (the first deletion step: events, removal
// from the instance-id map, main-thread clean-up, script wrapper) in batches of at most
// kMaxBatchDeleteCount, and the "BatchDeleteObjects" thread runs their destructors and frees their
// memory (the second step).
//
// Stream between the two threads, one record per batch: a uint32 count n, then n object pointers
// (null slots are skipped); n = 0 is the end record that makes the thread exit. The slots of an
// open batch live inside the stream buffer itself, right after the count word, so filling a batch
// copies nothing.
//
// Threads: every function here is main-thread only. Exactly one batch is open at a time.
// Without InitializeBatchDelete (tools and tests that never start the engine) batches are held in
// an ordinary allocation and both deletion steps run on the main thread at commit.

static const uint32_t kMaxBatchDeleteCount = 256;

struct BatchDelete
{
    uint32_t reservedObjectCount = 0; // capacity of this batch (<= kMaxBatchDeleteCount)
    uint32_t objectCount = 0;         // slots filled so far
    Object** objects = nullptr;       // the slots (inside the stream buffer, or a fallback block)
};

// Starts and stops the deletion thread. Cleanup writes the end record and returns after every
// batch committed before it has been deleted.
void InitializeBatchDelete();
void CleanupBatchDelete();
bool IsBatchDeleteThreadRunning();

// Opens a batch for min(count, kMaxBatchDeleteCount) objects; nothing reaches the thread before
// CommitBatchDelete. A count of 0 opens an empty batch that commits nothing.
void CreateBatchDelete(BatchDelete& batch, unsigned long count);
// Runs the first deletion step on the filled slots under the object-creation lock, nulls the
// unused slots and hands the batch to the deletion thread.
void CommitBatchDelete(BatchDelete& batch);
// Deletes the live objects of the given instance ids (ids that map to nothing leave null slots),
// in batches of kMaxBatchDeleteCount. Used by the unloading of unused assets.
void BatchDeleteObjectInternal(const int* instanceIDs, int count);
// Detaches a persistent object from its file, then stores it in the next slot; a full batch is
// committed first and a new one of kMaxBatchDeleteCount opened.
void AddToBatchDeleteAndMakeUnpersistent(Object& object, BatchDelete& batch);

// Observer of committed batches, for diagnostics and tests: called on the main thread at the end
// of every CommitBatchDelete with the batch's capacity and filled count. Null removes it.
typedef void (*BatchDeleteCommitObserver)(uint32_t capacity, uint32_t count, void* userData);
void SetBatchDeleteCommitObserver(BatchDeleteCommitObserver observer, void* userData);
