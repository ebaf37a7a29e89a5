#pragma once

#include <cstddef>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"

// A pool of fixed-size blocks for objects that are created and destroyed often. Memory comes in
// "bubbles" (large allocations under the pool's label) cut into blocks; free blocks form a
// singly linked list through their first pointer-sized word, so a block is at least one pointer
// (8 bytes on 64-bit; 4 where pointers are 32-bit).
//
// Freed blocks are handed out again last-in first-out. Bubbles are only given back all at once
// (DeallocateAll, or the destructor).
//
// Not thread-safe: each pool is used by one thread at a time.
class MemoryPool
{
public:
    // Bubble sizes are multiples of this.
    static constexpr size_t kBubbleGranularity = 4096;
    // The free-list link lives in the block itself.
    static constexpr size_t kMinBlockSize = sizeof(void*) > 4 ? sizeof(void*) : 4;

    // `threadCheck` and `name` are accepted for the callers' sake and not stored. The block size
    // is raised to kMinBlockSize; the bubble size is raised to hold at least one block and
    // rounded up to a multiple of 4096.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize,
               MemLabelIdentifier label = kMemPoolAlloc, int alignment = 16);
    ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // One block, or null (a size above the block size is an error; so is an exhausted pool
    // that may not grow or whose bubble could not be allocated).
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }

    // Gives a block of this pool back. Null is ignored.
    void Deallocate(void* block);

    // Frees every bubble. Every block handed out becomes invalid.
    void DeallocateAll();

    void SetAllowGrowth(bool allow) { m_AllowGrowth = allow; }
    bool GetAllowGrowth() const { return m_AllowGrowth; }

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBubbleSize() const { return m_BubbleSize; }
    size_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    void AllocNewBubble();

    size_t m_BlockSize;
    size_t m_BubbleSize;
    size_t m_BlocksPerBubble;
    bool m_AllowGrowth;
    dynamic_array<void*> m_Bubbles;
    void* m_HeadOfFreeList;
    int m_Alignment;
    MemLabelIdentifier m_Label;
};

// Process-wide pools that live until run-time clean-up. The list (under label PoolAlloc) is made
// by a run-time registration (order 0), or on the first RegisterStaticMemoryPool when that comes
// earlier; the clean-up destroys every registered pool and the list.
//
// `pool` must have been made with DERUD_NEW(MemoryPool, kMemPoolAlloc); the list owns it from now
// on. When `ownerSlot` is given, the clean-up also sets *ownerSlot to null so that the owner
// creates a fresh pool on its next use. Main thread only.
void RegisterStaticMemoryPool(MemoryPool* pool, MemoryPool** ownerSlot = nullptr);

// The registration's two functions, callable directly (by tests).
void StaticMemoryPoolsInitialize(void* userData = nullptr);
void StaticMemoryPoolsCleanup(void* userData = nullptr);
int GetStaticMemoryPoolCount();
