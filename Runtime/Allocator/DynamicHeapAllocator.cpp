/*
 * Hands out memory from TLSF pools, and from separate system blocks when the pools do not serve a
 * request. Allocate rounds the size, tries the pools under the lock and then turns to
 * AllocateLarge without it. Freeing and resizing go by address: a pointer inside a pool's range
 * belongs to that pool, any other is looked up in the list of large blocks. Both paths share the
 * statistics, so what is added on allocation must be subtracted in the same amounts on release.
 * The private helpers on pools and lists expect the caller to hold the lock; AllocateLarge takes
 * it itself.
 */
#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include <cstring>
#include <ctime>
#include <new>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/tlsf.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// x86-64 user space ends at 2^47: a request beyond it can never be met, so waiting for memory
// to come free would only stall the caller.
constexpr size_t kAddressSpaceLimit = size_t(1) << 47;
constexpr int kLargeAllocationAttempts = 5;

// An interrupted nanosleep writes the remaining time back into ts, so the loop sleeps only the
// rest. The argument must not be negative: nanosleep would refuse it on every turn and the loop
// would not end.
void SleepSeconds(double seconds)
{
    timespec ts;
    ts.tv_sec = (time_t)seconds;
    ts.tv_nsec = (long)((seconds - (double)ts.tv_sec) * 1e9);
    while (nanosleep(&ts, &ts) != 0)
    {
    }
}

// Zero-based index of the top bit, so 48 gives 5. The value must not be 0, for which
// __builtin_clzll is undefined.
int HighestSetBit(size_t value) { return 63 - __builtin_clzll(value); }
}

// Scoped lock that holds a null mutex, and so does nothing, when the allocator was built without
// locking.
template<typename LLAlloc>
class DynamicHeapAllocator<LLAlloc>::OptionalLock
{
public:
    explicit OptionalLock(const DynamicHeapAllocator& owner) : m_Mutex(owner.m_UseLocking ? &owner.m_Mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~OptionalLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Mutex* m_Mutex;
};

// Overwrites both links, so the pool must not be in a list at this point.
template<typename LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PoolList::PushFront(PoolElement* pool)
{
    pool->prev = nullptr;
    pool->next = head;
    if (head != nullptr)
        head->prev = pool;
    head = pool;
}

// A pool without a predecessor is taken for the head, so calling this on the wrong list would
// overwrite that list's head.
template<typename LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PoolList::Unlink(PoolElement* pool)
{
    if (pool->prev != nullptr)
        pool->prev->next = pool->next;
    else
        head = pool->next;
    if (pool->next != nullptr)
        pool->next->prev = pool->prev;
    pool->prev = pool->next = nullptr;
}

template<typename LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolIncrementSize, size_t splitLimit, bool useLocking, BaseAllocator* bucketAllocator, const char* name)
    : BaseAllocator(name)
    , m_BucketAllocator(bucketAllocator)
    , m_SplitLimit(splitLimit)
    , m_UseLocking(useLocking)
    , m_PoolIncrementSize(poolIncrementSize)
{
}

template<typename LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    OptionalLock lock(*this);
    // ReleasePool unlinks the pool it frees, so head advances by itself until the list is empty.
    // Blocks still live in a pool go with it.
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        while (list->head != nullptr)
            ReleasePool(list->head);
    while (m_LargeAllocations != nullptr)
    {
        // Read before the record that holds it is freed.
        LargeAllocation* next = m_LargeAllocations->next;
        LLAlloc::Free(m_LargeAllocations->raw, m_LargeAllocations->rawSize);
        LLAlloc::Free(m_LargeAllocations, sizeof(LargeAllocation));
        m_LargeAllocations = next;
    }
}

template<typename LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromPool(PoolElement* pool, size_t size, int align)
{
    void* ptr = tlsf_memalign(pool->tlsf, (size_t)align, size);
    if (ptr == nullptr)
        return nullptr;
    pool->allocationCount++;
    // Counts the real block size, which may be above the request; TryDeallocate subtracts the same
    // measure.
    m_TotalAllocatedBytes.Add(tlsf_block_size(ptr));
    if (m_TotalAllocatedBytes.Get() > m_PeakAllocatedBytes.Get())
        m_PeakAllocatedBytes.Set(m_TotalAllocatedBytes.Get());
    m_NumAllocations.Add(1);
    return ptr;
}

// Returns a pool that is in no list yet, or null. When the system refuses the full increment, the
// size is halved as long as the half exceeds twice the request: with an increment of 1048576 and a
// request of 100000 it tries 524288, then 262144, and stops because 131072 is not above 200000.
template<typename LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::CreatePool(size_t size)
{
    size_t poolSize = m_PoolIncrementSize;
    void* memory = LLAlloc::Malloc(poolSize);
    while (memory == nullptr && poolSize / 2 > 2 * size)
    {
        poolSize /= 2;
        memory = LLAlloc::Malloc(poolSize);
    }
    if (memory == nullptr)
        return nullptr;
    // Halving can end below the least memory that TLSF accepts for a pool.
    if (poolSize < tlsf_min_pool_memory())
    {
        LLAlloc::Free(memory, poolSize);
        return nullptr;
    }
    void* element = LLAlloc::Malloc(sizeof(PoolElement));
    void* tlsf = element != nullptr ? tlsf_create_with_pool(memory, poolSize) : nullptr;
    // Covers both a failed element allocation and a failed pool set-up, so element may be null
    // here.
    if (tlsf == nullptr)
    {
        LLAlloc::Free(element, sizeof(PoolElement));
        LLAlloc::Free(memory, poolSize);
        return nullptr;
    }
    PoolElement* pool = new (element) PoolElement();
    pool->tlsf = tlsf;
    pool->memory = (char*)memory;
    pool->size = poolSize;
    pool->allocationCount = 0;
    m_TotalReservedBytes.Add(poolSize);
    return pool;
}

// The pool does not know its list, so the small list is searched and otherwise the large one is
// assumed; the pool must be in one of them. The pointer is dead afterwards.
template<typename LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolElement* pool)
{
    bool inSmallList = false;
    for (PoolElement* p = m_SmallPools.head; p != nullptr && !inSmallList; p = p->next)
        inSmallList = p == pool;
    (inSmallList ? m_SmallPools : m_LargePools).Unlink(pool);
    m_TotalReservedBytes.Subtract(pool->size);
    LLAlloc::Free(pool->memory, pool->size);
    LLAlloc::Free(pool, sizeof(PoolElement));
}

// The request size decides how hard the pools are tried. With an increment of 1 MiB, a request
// below 256 KiB may search the whole list and add a pool, one from there up to 1 MiB tries only
// the first pool, and a larger one none. Null sends the caller on to a large block.
template<typename LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::TryAllocateInPools(size_t size, size_t alignedSize, int align)
{
    PoolList& list = ListFor(alignedSize);
    if (size < m_PoolIncrementSize && list.head != nullptr)
    {
        if (void* ptr = AllocateFromPool(list.head, alignedSize, align))
            return ptr;
    }
    if (size >= m_PoolIncrementSize / 4)
        return nullptr;
    if (list.head != nullptr)
    {
        for (PoolElement* pool = list.head->next; pool != nullptr; pool = pool->next)
        {
            if (void* ptr = AllocateFromPool(pool, alignedSize, align))
            {
                // Relinking inside the walk is fine only because the function returns at once;
                // going on would follow the changed next pointer.
                list.Unlink(pool);
                list.PushFront(pool);
                return ptr;
            }
        }
    }
    if (2 * size >= m_PoolIncrementSize)
        return nullptr;
    PoolElement* pool = CreatePool(size);
    if (pool == nullptr)
        return nullptr;
    // Listed before its first use, because ReleasePool below has to unlink it if even the empty
    // pool cannot hold the block.
    list.PushFront(pool);
    void* ptr = AllocateFromPool(pool, alignedSize, align);
    if (ptr == nullptr && pool->allocationCount == 0)
        ReleasePool(pool);
    return ptr;
}

template<typename LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, int align)
{
    // A request for 0 bytes still gets a block of its own, which must be freed like any other.
    if (size == 0)
        size = 1;
    // Rounding to the alignment, then (above 32 bytes) to the granularity of the TLSF list the
    // size falls in, so that the block found is exactly the class asked for.
    size_t alignedSize = 0;
    // The mask needs an alignment that is a power of two. The overflow check comes first, as a
    // wrapped sum would look like a small request.
    bool overflow = __builtin_add_overflow(size, (size_t)align - 1, &alignedSize);
    alignedSize &= ~((size_t)align - 1);
    if (!overflow && alignedSize > 32)
    {
        // Splits each power of two into 32 steps. A request of 2120 bytes aligned to 16 becomes
        // 2128; its top bit is 11, so the step is 64 and the final size 2176. Sizes above 32 keep
        // the shift from going negative.
        size_t granularity = size_t(1) << (HighestSetBit(alignedSize) - 5);
        overflow = __builtin_add_overflow(alignedSize, granularity - 1, &alignedSize);
        alignedSize &= ~(granularity - 1);
    }
    if (overflow)
    {
        DebugStringToFile("Size overflow in allocator.", 0, __FILE__, __LINE__, kLogModeError | 0x10);
        return nullptr;
    }
    {
        // The scope ends before AllocateLarge, which may print and sleep and takes the lock
        // itself.
        OptionalLock lock(*this);
        if (void* ptr = TryAllocateInPools(size, alignedSize, align))
            return ptr;
    }
    return AllocateLarge(size, align);
}

template<typename LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(size_t size, int align)
{
    size_t rawSize = SizeHeader::GetRawSize(size, (size_t)align);
    if (rawSize == 0)
        return nullptr;
    void* raw = nullptr;
    for (int attempt = 1; attempt <= kLargeAllocationAttempts; ++attempt)
    {
        raw = LLAlloc::Malloc(rawSize);
        if (raw != nullptr)
            break;
        // The last attempt, or a size the address space cannot hold, gives up without another
        // wait.
        if (attempt == kLargeAllocationAttempts || rawSize >= kAddressSpaceLimit)
        {
            printf_console("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n", (unsigned long long)size);
            return nullptr;
        }
        printf_console("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n", attempt, (unsigned long long)size);
        // The waits grow from 0.05 to 0.2 seconds, so a request that fails five times stalls its
        // caller for about half a second.
        SleepSeconds(attempt * 0.05);
    }
    LargeAllocation* record = (LargeAllocation*)LLAlloc::Malloc(sizeof(LargeAllocation));
    // Without a record the block could not be found again for freeing, so it is given back.
    if (record == nullptr)
    {
        LLAlloc::Free(raw, rawSize);
        return nullptr;
    }
    void* user = SizeHeader::Init(raw, size, (size_t)align);
    record->raw = raw;
    record->user = user;
    record->rawSize = rawSize;
    record->size = size;

    // Header and record are filled in while still private to this thread; only the list and the
    // counters need the lock.
    OptionalLock lock(*this);
    record->next = m_LargeAllocations;
    m_LargeAllocations = record;
    // The requested size counts as reserved and allocated, the header and alignment overhead as
    // bookkeeping. For 1000 bytes in a raw block of 1023, that is 1000 and 23.
    m_TotalReservedBytes.Add(size);
    m_BookKeepingBytes.Add(rawSize - size);
    m_TotalAllocatedBytes.Add(size);
    if (m_TotalAllocatedBytes.Get() > m_PeakAllocatedBytes.Get())
        m_PeakAllocatedBytes.Set(m_TotalAllocatedBytes.Get());
    m_NumAllocations.Add(1);
    return user;
}

// Tests address ranges only, so a pointer into the middle of a block, or to a free one, also finds
// its pool.
template<typename LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPool(const void* ptr) const
{
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->head; pool != nullptr; pool = pool->next)
            if (pool->Contains(ptr))
                return pool;
    return nullptr;
}

// Matches only the exact user pointer; an address inside a large block is not found.
template<typename LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation* DynamicHeapAllocator<LLAlloc>::FindLargeAllocation(const void* ptr) const
{
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
        if (large->user == ptr)
            return large;
    return nullptr;
}

// False means the pointer is not known here. A repeated free inside an existing pool is reported
// but returns true, since the address is ours; once its pool is released, the same pointer counts
// as unknown.
template<typename LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    bool doubleFree = false;
    LargeAllocation* large = nullptr;
    {
        OptionalLock lock(*this);
        if (PoolElement* pool = FindPool(ptr))
        {
            // Taken before the free, after which the block may be merged with its neighbours.
            size_t size = tlsf_block_size(ptr);
            if (!tlsf_free(pool->tlsf, ptr))
                doubleFree = true;
            else
            {
                m_TotalAllocatedBytes.Subtract(size);
                m_NumAllocations.Subtract(1);
                // An emptied pool goes back to the system, the last one of its list too: the
                // reserved size then counts only memory that holds blocks.
                if (--pool->allocationCount == 0)
                    ReleasePool(pool);
                return true;
            }
        }
        else
        {
            // Walks the links rather than the records, so the first record is removed the same way
            // as a later one.
            LargeAllocation** link = &m_LargeAllocations;
            while (*link != nullptr && (*link)->user != ptr)
                link = &(*link)->next;
            if (*link == nullptr)
                return false;
            large = *link;
            *link = large->next;
            m_TotalReservedBytes.Subtract(large->size);
            m_BookKeepingBytes.Subtract(large->rawSize - large->size);
            m_TotalAllocatedBytes.Subtract(large->size);
            m_NumAllocations.Subtract(1);
        }
    }
    // Reported only now, as logging must not happen under the mutex.
    if (doubleFree)
    {
        ErrorString("DynamicHeapAllocator: a block that is already free was freed again; ignored");
        return true;
    }
    // The record is already out of the list, so no other thread can reach it and the system calls
    // need no lock. If the address is handed out again, no stale record matches it.
    LLAlloc::Free(large->raw, large->rawSize);
    LLAlloc::Free(large, sizeof(LargeAllocation));
    return true;
}

// Tries to resize within the same pool and otherwise copies to a new block. Size 0 frees the block
// and returns null; an unknown pointer also returns null and is left alone.
template<typename LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    size_t oldSize = 0;
    {
        OptionalLock lock(*this);
        if (PoolElement* pool = FindPool(ptr))
        {
            oldSize = tlsf_block_size(ptr);
            size_t alignedSize = 0;
            if (!__builtin_add_overflow(size, (size_t)align - 1, &alignedSize))
            {
                alignedSize &= ~((size_t)align - 1);
                if (void* result = tlsf_realloc_align(pool->tlsf, ptr, (size_t)align, alignedSize))
                {
                    // One block replaces another in the same pool, so allocationCount stays as it
                    // is.
                    RegisterResizeStatistics(oldSize, tlsf_block_size(result));
                    return result;
                }
            }
        }
        else if (LargeAllocation* large = FindLargeAllocation(ptr))
            oldSize = large->size;
        else
            return nullptr;  // not ours
    }
    // Large blocks come here even to shrink, and pool blocks when their pool cannot serve the new
    // size. The lock is released by now, because Allocate takes it again.
    return ReallocateByCopy(ptr, oldSize, size, align);
}

template<typename LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* ptr) const
{
    OptionalLock lock(*this);
    return FindPool(ptr) != nullptr || FindLargeAllocation(ptr) != nullptr;
}

template<typename LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    OptionalLock lock(*this);
    // A pointer outside the pools is taken for a large block and its header is read unchecked, so
    // ptr must belong to this allocator.
    if (FindPool(ptr) != nullptr)
        return tlsf_block_size(ptr);
    return SizeHeader::GetRequestedSize(ptr);
}

namespace
{
// Callback for tlsf_walk_pool; user points to the int that CheckIntegrity counts in.
void CountUsedBlocks(void*, size_t, int used, void* user)
{
    if (used)
        ++*(int*)user;
}
}

template<typename LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    OptionalLock lock(*this);
    bool sound = true;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolElement* pool = list->head; pool != nullptr; pool = pool->next)
        {
            int used = 0;
            tlsf_walk_pool(tlsf_get_pool(pool->tlsf), &CountUsedBlocks, &used);
            // Besides TLSF's own checks, the used blocks found by the walk must equal the pool's
            // counter, on which its release depends. A failure does not stop the loop, and large
            // blocks are not examined.
            sound &= tlsf_check(pool->tlsf) == 0 && tlsf_check_pool(tlsf_get_pool(pool->tlsf)) == 0 && used == pool->allocationCount;
        }
    }
    return sound;
}

template<typename LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetPoolCount() const
{
    OptionalLock lock(*this);
    int count = 0;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->head; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}

template<typename LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetLargeBlockCount() const
{
    OptionalLock lock(*this);
    int count = 0;
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
        ++count;
    return count;
}

// The member definitions live in this source file, so another LLAlloc type needs its own
// instantiation here.
template class DynamicHeapAllocator<LowLevelAllocator>;
