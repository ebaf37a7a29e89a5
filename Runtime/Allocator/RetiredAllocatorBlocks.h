#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/OwnershipBitmap.h"
#include "Runtime/Threads/Mutex.h"

// Keeps the ownership records of default allocators that were destroyed while some of their
// blocks were still live (the memory manager destroys its allocators at shut-down, and tests
// restart it). Such a block, freed later, is found here and released as the size-header block
// it is; without this it would count as foreign and be handed to the system free at the wrong
// address.
//
// One process-wide instance, created with the memory manager and never destroyed. Any thread;
// everything under its mutex. Only the slow paths (foreign pointers) search it.
class RetiredAllocatorBlocks : public BaseAllocator
{
public:
    RetiredAllocatorBlocks();
    ~RetiredAllocatorBlocks() override;

    // The process-wide instance, or null before the memory manager exists.
    static RetiredAllocatorBlocks* Get() { return s_Instance; }

    // Takes over bitmap's records (bitmap becomes empty).
    void Adopt(OwnershipBitmap& bitmap);

    void* Allocate(size_t, int) override { return nullptr; }
    void* Reallocate(void*, size_t, int) override { return nullptr; }
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

    // Number of retired blocks still live.
    size_t GetRetiredBlockCount() const;

private:
    struct Record
    {
        Record* next;
        OwnershipBitmap bitmap;
    };

    static RetiredAllocatorBlocks* s_Instance;
    Record* m_Records = nullptr;
    mutable Mutex m_Mutex;
};
