#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A statistics word written by one thread at a time (the owner's lock or the owning thread) and
// read by any thread for statistics. Relaxed atomic loads and stores compile to plain moves, so
// the single-writer fast paths pay nothing, and a reader on another thread sees a recent value
// rather than racing.
template<typename T>
class AllocatorCounter
{
public:
    constexpr AllocatorCounter() : m_Value(0) {}
    T Get() const { return m_Value.load(std::memory_order_relaxed); }
    void Set(T value) { m_Value.store(value, std::memory_order_relaxed); }
    void Add(T delta) { Set(Get() + delta); }
    void Subtract(T delta) { Set(Get() - delta); }

private:
    std::atomic<T> m_Value;
};

// The reallocation of a block that cannot be resized where it lies: a new block from
// allocate(), the bytes both sizes share copied over, then release() of the old one. Null, with
// the old block left as it was, when there is no memory for the new one.
template<class AllocateBlock, class ReleaseOldBlock>
inline void* CopyToNewBlock(void* ptr, size_t oldSize, size_t size, AllocateBlock allocate, ReleaseOldBlock release)
{
    void* fresh = allocate();
    if (fresh == nullptr)
        return nullptr;
    std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
    release();
    return fresh;
}

// The abstract base of every allocator behind the memory labels.
//
// Allocate, Reallocate, Deallocate, Contains and GetPtrSize are the allocator's own. Alignments
// arrive already raised by the memory manager to a power of two of at least 16. An allocator
// never frees or resizes a pointer that it does not own: Deallocate and Reallocate of a foreign
// pointer are refused (TryDeallocate returns false, Reallocate null), so a wrong label cannot
// corrupt a heap.
//
// Thread-safety is each allocator's own (see its header). The statistics getters may be called
// from any thread and return a recent value.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int align) = 0;
    virtual void* Reallocate(void* ptr, size_t size, int align) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Deallocates and returns true when the block is this allocator's; false otherwise.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) const = 0;
    // The size the block was requested with (some allocators report the usable size).
    virtual size_t GetPtrSize(const void* ptr) const = 0;

    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalAllocatedBytes.Get(); }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedBytes.Get(); }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes.Get(); }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingBytes.Get(); }
    virtual int GetNumberOfAllocations() const { return m_NumAllocations.Get(); }

    virtual void GetFreeBlockCount(int* counts, int n) { (void)counts; (void)n; }
    virtual void GetUsedBlockCount(int* counts, int n) { (void)counts; (void)n; }

    // Per-thread set-up and clean-up; only the thread-local selector does anything.
    virtual void ThreadInitialize(BaseAllocator* allocator) { (void)allocator; }
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) { (void)cleanup; }
    virtual bool IsDelayedRelease() const { return false; }

    const char* GetName() const { return m_Name; }
    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Statistics of one block, for allocators that keep the base counters.
    void RegisterAllocationStatistics(size_t size, size_t bookKeeping);
    void RegisterDeallocationStatistics(size_t size, size_t bookKeeping);
    // A block resized where it lies, from oldSize to newSize bytes.
    void RegisterResizeStatistics(size_t oldSize, size_t newSize)
    {
        m_TotalAllocatedBytes.Add(newSize);
        m_TotalAllocatedBytes.Subtract(oldSize);
        if (m_TotalAllocatedBytes.Get() > m_PeakAllocatedBytes.Get())
            m_PeakAllocatedBytes.Set(m_TotalAllocatedBytes.Get());
    }
    // CopyToNewBlock through this allocator's Allocate and TryDeallocate.
    void* ReallocateByCopy(void* ptr, size_t oldSize, size_t size, int align)
    {
        return CopyToNewBlock(ptr, oldSize, size, [&] { return Allocate(size, align); }, [&] { TryDeallocate(ptr); });
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    AllocatorCounter<int> m_NumAllocations;
    AllocatorCounter<size_t> m_TotalAllocatedBytes;
    AllocatorCounter<size_t> m_TotalReservedBytes;
    AllocatorCounter<size_t> m_PeakAllocatedBytes;
    AllocatorCounter<size_t> m_BookKeepingBytes;
};

// Rounds value up to a multiple of align (a power of two). The caller guarantees no overflow.
inline size_t AlignSize(size_t value, size_t align) { return (value + align - 1) & ~(align - 1); }
inline char* AlignPointer(char* ptr, size_t align) { return (char*)AlignSize((uintptr_t)ptr, align); }
inline bool IsPointerAligned(const void* ptr, size_t align) { return ((uintptr_t)ptr & (align - 1)) == 0; }
inline bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }
