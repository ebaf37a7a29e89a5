#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/OwnershipBitmap.h"
#include "Runtime/Threads/Mutex.h"

// The general-purpose allocator over the system heap: every block is a raw system block with a
// size header (AllocationHeader.h), and every user pointer handed out is recorded in an
// ownership bitmap, so Contains is exact and a pointer of any other allocator is refused.
//
// Any thread: statistics and bitmap are guarded by the allocator's mutex; the system allocator
// is thread-safe by itself and is called outside the mutex except where a reallocation must
// stay atomic with its record.
//
// Destroying the allocator while blocks are live hands their records to RetiredAllocatorBlocks,
// so that a block freed after the memory manager was shut down (or restarted) is still released
// correctly instead of being mistaken for a foreign pointer.
template<typename LLAlloc>
class DerudDefaultAllocator : public BaseAllocator
{
public:
    // Charged per block on top of its size: the header word and the worst-case gap of the
    // default 16-byte alignment (16 + sizeof(size_t) - 1).
    static constexpr size_t kBookKeepingPerBlock = 16 + sizeof(size_t) - 1;

    explicit DerudDefaultAllocator(const char* name);
    ~DerudDefaultAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

private:
    bool RegisterAllocation(const void* user, size_t size);
    void UpdateTableBookKeeping(size_t tableBytesBefore);

    OwnershipBitmap m_Bitmap;
    mutable Mutex m_Mutex;
};
