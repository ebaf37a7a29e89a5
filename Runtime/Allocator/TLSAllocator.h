#pragma once

#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"

// Selects the calling thread's own allocator (a StackAllocator for label 1, "TempAlloc").
// Every operation forwards to the current thread's allocator; a thread without one gets null /
// false, and the memory manager then serves the request under "TempOverflow".
//
// The current allocator is a thread-local value; ThreadInitialize and ThreadCleanup run on the
// thread they concern. A table of up to 128 registered allocators, guarded by one static mutex,
// serves the statistics. Only one instance may be alive at a time (the thread-local value is
// process-wide); a thread's value from an earlier instance is ignored, so a thread that
// outlives one memory manager start-up never uses a stale allocator in the next.
template<typename T>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreadAllocators = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    bool IsAssigned() const override { return GetCurrentAllocator() != nullptr; }
    bool CheckIntegrity() override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;

    // Makes allocator (a T) the calling thread's current one; the selector takes ownership.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Destroys the calling thread's allocator and frees its object under label "Manager".
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    T* GetCurrentAllocator() const;

private:
    template<typename Getter>
    size_t SumOverThreads(Getter getter) const;

    uint32_t m_Generation;
    T* m_ThreadAllocators[kMaxThreadAllocators] = {};
};
