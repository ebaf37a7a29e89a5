#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

// A pool allocator over two-level segregated fit pools (tlsf.h), with large requests served as
// separate system blocks. The memory manager's fallback is the one instance: it serves every
// label before the manager is started and after it is shut down, i.e. the whole process of
// every test executable that never starts the manager.
//
// Pools of `poolIncrementSize` bytes are created on demand and released when their last block
// is freed, the last pool of a list too. Requests below the split limit use the small-pool list, the others the large-pool
// list. Requests below a quarter of the pool increment are tried in every pool of their list
// (the pool that serves one moves to the front); larger ones only in the first pool, then as a
// large block.
//
// With locking on (the fallback), any thread: every operation takes the allocator's mutex;
// nothing is logged or printed while the mutex is held. With locking off, one thread at a time.
template<typename LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // `bucketAllocator` is accepted for interface compatibility and never used.
    DynamicHeapAllocator(size_t poolIncrementSize, size_t splitLimit, bool useLocking, BaseAllocator* bucketAllocator, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    bool CheckIntegrity() override;

    // Number of pools in the small and large lists, and of large blocks (for tests and reports).
    int GetPoolCount() const;
    int GetLargeBlockCount() const;

private:
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        void* tlsf;
        char* memory;
        size_t size;
        int allocationCount;

        bool Contains(const void* ptr) const { return (const char*)ptr >= memory && (const char*)ptr < memory + size; }
    };

    struct PoolList
    {
        PoolElement* head = nullptr;
        void PushFront(PoolElement* pool);
        void Unlink(PoolElement* pool);
    };

    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* user;
        size_t rawSize;
        size_t size;
    };

    class OptionalLock;

    PoolList& ListFor(size_t alignedSize) { return alignedSize < m_SplitLimit ? m_SmallPools : m_LargePools; }
    void* AllocateFromPool(PoolElement* pool, size_t size, int align);
    void* TryAllocateInPools(size_t size, size_t alignedSize, int align);
    PoolElement* CreatePool(size_t size);
    void ReleasePool(PoolElement* pool);
    PoolElement* FindPool(const void* ptr) const;
    LargeAllocation* FindLargeAllocation(const void* ptr) const;
    void* AllocateLarge(size_t size, int align);
    void FreeLarge(LargeAllocation** link);

    BaseAllocator* m_BucketAllocator;
    size_t m_SplitLimit;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolIncrementSize;
    LargeAllocation* m_LargeAllocations = nullptr;
};
