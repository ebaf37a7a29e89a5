/*
 * Routes labelled allocations, reallocations and frees to one of several heaps, and builds and
 * tears down those heaps. The manager and its allocators are placed in one static block, so the
 * objects themselves take no heap memory. Before start-up on the main thread sets the active flag,
 * and again after shut-down, new blocks come from the fallback allocator; in between, a table
 * indexed by label picks the allocator. A free takes the label as a first guess and then searches
 * the owners. With system-allocator mode compiled in, requests bypass the table and go to malloc.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemAllocatorMode.h"

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <malloc.h>
#include <new>

#include "Runtime/Allocator/DerudDefaultAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/RetiredAllocatorBlocks.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
typedef DerudDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
typedef TLSAllocator<StackAllocator> TempAllocator;

// The extra alignof(T) covers the worst padding in front of an object: a type of 100 bytes aligned
// to 64 may need 63 bytes of padding, and 164 are set aside.
template<typename T>
constexpr size_t StorageFor(size_t count = 1) { return count * (sizeof(T) + alignof(T)); }

// Exactly the objects the manager places here: itself and the three allocators that live as
// long as the process, then the six created by each start-up (the block is rewound to the
// permanent part at shut-down).
constexpr size_t kPermanentStorage = StorageFor<MemoryManager>() + StorageFor<FallbackAllocator>() +
                                     StorageFor<IphoneNewLabelAllocator>() + StorageFor<RetiredAllocatorBlocks>();
// The four default allocators are the general, game object, graphics and profiler heaps built in
// InitializeDefaultAllocators. Another object placed at start-up must be counted here, or
// GetPreallocatedMemory aborts once the slack is used up.
constexpr size_t kPreallocatedStorage = kPermanentStorage + StorageFor<DefaultAllocator>(4) +
                                        StorageFor<ThreadsafeLinearAllocator>() + StorageFor<TempAllocator>();

// Plain thread-local storage, usable from the first allocation of a thread to its last.
constinit thread_local uint64_t t_AllocationCount __attribute__((tls_model("initial-exec"))) = 0;

alignas(64) unsigned char s_PreallocatedBlock[kPreallocatedStorage];
// Offset of the first free byte in the block. It is a plain variable without a lock: the manager's
// constructor moves it under the static-initialisation guard, and after that start-up and
// shut-down move it on the main thread.
constinit size_t s_PreallocatedUsed = 0;

// Objects built here are never deleted, since their memory belongs to the static block;
// DeactivateAllocators calls the destructors of the start-up ones by hand.
template<typename T, typename... Args>
T* ConstructPreallocated(Args&&... args)
{
    return new (GetPreallocatedMemory(sizeof(T), alignof(T))) T(static_cast<Args&&>(args)...);
}

// System-allocator mode: each block is the system's own, and the totals count their sizes.
std::atomic<size_t> s_SystemBytes{0};

// Counts the usable size instead of the requested one, because SystemFree can ask the system for
// the same number again without a header. If a request for 20 bytes yields 24 usable ones, 24 are
// added here and 24 subtracted later.
void* SystemAllocate(size_t size, int align)
{
    void* ptr = nullptr;
    if (align <= 16)
        ptr = std::malloc(size);
    else if (posix_memalign(&ptr, (size_t)align, size) != 0)
        ptr = nullptr;
    if (ptr != nullptr)
        s_SystemBytes.fetch_add(malloc_usable_size(ptr), std::memory_order_relaxed);
    return ptr;
}

void SystemFree(void* ptr)
{
    if (ptr == nullptr)
        return;
    s_SystemBytes.fetch_sub(malloc_usable_size(ptr), std::memory_order_relaxed);
    std::free(ptr);
}

// realloc keeps only the system's 16-byte alignment; larger ones move by hand.
void* SystemReallocate(void* ptr, size_t size, int align)
{
    // Read before realloc, since the old pointer may not be used once the block has moved.
    const size_t oldSize = malloc_usable_size(ptr);
    if (align <= 16)
    {
        void* moved = std::realloc(ptr, size);
        // A failed realloc leaves the old block valid, so the total stays as it was and the caller
        // still owns ptr.
        if (moved != nullptr)
        {
            s_SystemBytes.fetch_sub(oldSize, std::memory_order_relaxed);
            s_SystemBytes.fetch_add(malloc_usable_size(moved), std::memory_order_relaxed);
        }
        return moved;
    }
    return CopyToNewBlock(ptr, oldSize, size, [&] { return SystemAllocate(size, align); }, [&] { SystemFree(ptr); });
}

// Labels that share the graphics heap; the list below does the same for the profiler heap.
// InitializeDefaultAllocators writes both into the label table.
const MemLabelIdentifier kGfxLabels[] = {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture};
const MemLabelIdentifier kProfilerLabels[] = {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString};
}

// Bump allocation from the static block, with no way to give back a single piece; shut-down
// rewinds the whole start-up part at once.
void* GetPreallocatedMemory(size_t size, size_t align)
{
    // The address is aligned, not the offset, so alignments above the block's own 64 bytes hold
    // too. With 100 bytes used and an alignment of 16, start becomes 112, and a 40-byte object
    // moves the mark to 152.
    size_t start = AlignSize((size_t)(uintptr_t)(s_PreallocatedBlock + s_PreallocatedUsed), align) - (size_t)(uintptr_t)s_PreallocatedBlock;
    if (start + size > sizeof(s_PreallocatedBlock))
    {
        // This can run while the manager is still being constructed, when a call to
        // GetMemoryManager would re-enter its own static initialisation; the message therefore
        // goes straight to stderr.
        std::fputs("MemoryManager: the static block for the memory manager and its allocators is exhausted\n", stderr);
        std::abort();
    }
    s_PreallocatedUsed = start + size;
    return s_PreallocatedBlock + start;
}

MemoryManager& GetMemoryManager()
{
    // Thread-safe one-time construction; the guard itself never allocates.
    static MemoryManager* const s_Manager = ConstructPreallocated<MemoryManager>();
    // The static is a pointer, so no destructor is registered for the manager, and code that frees
    // memory late during process exit still finds it.
    return *s_Manager;
}

MemoryManager::MemoryManager()
{
    m_FallbackAllocator = ConstructPreallocated<FallbackAllocator>(kFallbackPoolIncrement, 0, true, nullptr, "ALLOC_FALLBACK");
    m_NewDeleteAllocator = ConstructPreallocated<IphoneNewLabelAllocator>();
    m_RetiredBlocks = ConstructPreallocated<RetiredAllocatorBlocks>();
    // The manager's own storage was claimed before this constructor ran, so the mark lies behind
    // it and the three permanent allocators. Shut-down rewinds to this point; anything permanent
    // has to be placed above this line.
    m_PermanentStorageMark = s_PreallocatedUsed;
    // Free slots form a linked list inside the array: slot 0 holds 1, slot 1 holds 2, and the last
    // one holds kCustomAllocatorSlots, which means the end.
    for (int i = 0; i < kCustomAllocatorSlots; ++i)
        m_CustomAllocators[i] = (uintptr_t)(i + 1);
    for (auto& entry : m_AllocatorMap)
        entry.store(m_FallbackAllocator, std::memory_order_relaxed);
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const { return m_FallbackAllocator; }
BaseAllocator* MemoryManager::GetNewDeleteAllocator() const { return m_NewDeleteAllocator; }

StackAllocator* MemoryManager::GetThreadTempAllocator() const
{
    TempAllocator* temp = GetTempAllocator();
    return temp != nullptr ? temp->GetCurrentAllocator() : nullptr;
}

// Returns the alignment to use, or 0 when the request is refused. A refusal is logged here, and
// callers return null without an out-of-memory report.
int MemoryManager::CheckRequest(size_t size, int align)
{
    int raised = RaiseAlignment(align);
    if (!IsPowerOfTwo((size_t)raised))
    {
        ErrorString("Invalid alignment in memory allocator: the alignment must be a power of two");
        return 0;
    }
    // The subtraction stands on the right so that the test itself cannot wrap. With a raised
    // alignment of 16 the largest accepted size is SIZE_MAX - 16 - kOverflowMargin, which leaves
    // room to add both to the size.
    if (size > SIZE_MAX - (size_t)raised - kOverflowMargin)
    {
        ErrorString("Overflow in memory allocator");
        return 0;
    }
    return raised;
}

// ----------------------------------------------------------------------------------------------
// Routing

BaseAllocator* MemoryManager::GetCustomAllocator(int slot)
{
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    uintptr_t value = m_CustomAllocators[slot];
    // Values up to kCustomAllocatorSlots are links of the free list, not pointers, so such a slot
    // has no allocator.
    return value <= (uintptr_t)kCustomAllocatorSlots ? nullptr : (BaseAllocator*)value;
}

// Maps a label to its allocator: built-in labels through the table, custom ones through their slot
// under the mutex. Any other label gives null, which callers must handle.
BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier label)
{
    if (label >= 0 && label < kMemLabelCount)
        return MapEntry(label);
    int slot = (int)label - kMemFirstCustomLabel;
    if (slot >= 0 && slot < kCustomAllocatorSlots)
        return GetCustomAllocator(slot);
    return nullptr;
}

void* MemoryManager::Allocate(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    ++t_AllocationCount;
    // A request for nothing still gets a block of its own, which leaves null to mean failure.
    if (size == 0)
        size = 1;
    int raised = CheckRequest(size, align);
    if (raised == 0)
        return nullptr;
    if constexpr (::kSystemAllocatorMode)
    {
        if (void* ptr = SystemAllocate(size, raised))
            return ptr;
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            OutOfMemoryError(size, raised, label, line, file);
        return nullptr;
    }
    if (!IsActive())
        return m_FallbackAllocator->Allocate(size, raised);

    if (label == kMemTempAlloc)
    {
        // Dereferenced without a null test: start-up stores the temporary allocator before it sets
        // the active flag that was checked above.
        if (void* ptr = GetTempAllocator()->Allocate(size, raised))
            return ptr;
        // The temporary allocator could not serve the request, so it goes on as an overflow block.
        // A later free with kMemTempAlloc takes the same detour, and an out-of-memory report names
        // the overflow label.
        label = kMemTempOverflow;
    }
    BaseAllocator* allocator = GetAllocator(label);
    if (void* ptr = allocator != nullptr ? allocator->Allocate(size, raised) : nullptr)
        return ptr;
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        OutOfMemoryError(size, raised, label, line, file);
    return nullptr;
}

// The label only decides who is asked first. TryDeallocate returns false for a block that is not
// the allocator's own, and the search by owner then takes over, so a block freed under another
// label still reaches the heap it came from.
void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    if constexpr (::kSystemAllocatorMode)
    {
        SystemFree(ptr);
        return;
    }
    if (!IsActive())
    {
        // Blocks may come from before start-up or from before a shut-down, so the label says
        // nothing about the owner here.
        DeallocateWithoutLabel(ptr);
        return;
    }
    if (label == kMemNewDelete)
    {
        // operator delete: the common owners first, without touching the allocator tables that
        // a start-up or shut-down on the main thread may be rewriting.
        if (m_NewDeleteAllocator->TryDeallocate(ptr) || m_FallbackAllocator->TryDeallocate(ptr))
            return;
    }
    else if (label == kMemTempAlloc || label == kMemTempJobAlloc || label == kMemTempOverflow || label == kMemTempLabels)
    {
        if (label == kMemTempAlloc)
        {
            if (GetTempAllocator()->TryDeallocate(ptr))
                return;
            label = kMemTempOverflow;
        }
        // The label must be right here; a wrong one still never reaches a foreign heap.
        if (MapEntry(label)->TryDeallocate(ptr))
            return;
        // Temporary memory is never a library's malloc block: one that no allocator owns was
        // freed already (its overflow block's header went with it), and the system's free
        // would end the process on it.
        if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
            owner->Deallocate(ptr);
        else
            ErrorString("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!");
        return;
    }
    else if (BaseAllocator* allocator = GetAllocator(label))
    {
        if (allocator->TryDeallocate(ptr))
            return;
    }
    // Reached when the labelled allocator did not own the block, when the label has no allocator,
    // or when neither quick check for operator delete succeeded.
    DeallocateWithoutLabel(ptr);
}

void MemoryManager::Deallocate(void* ptr)
{
    if constexpr (::kSystemAllocatorMode)
        SystemFree(ptr);
    else if (ptr != nullptr)
        DeallocateWithoutLabel(ptr);
}

void MemoryManager::DeallocateWithoutLabel(void* ptr)
{
    // With no allocator registered the fallback is the first owner the search below asks, so
    // its TryDeallocate (which finds the block and frees it in one pass under its lock) gives
    // the same result as asking Contains and then Deallocate, each under the lock again.
    if (GetAllocatorCount() == 0 && m_FallbackAllocator->TryDeallocate(ptr))
        return;
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    // Owned by no allocator: a system block (from a library's malloc) while active; nothing
    // can be known about it while inactive.
    if (IsActive())
        std::free(ptr);
}

// Finds the owner by asking one allocator after another, or returns null. The new/delete allocator
// is registered during start-up and is then asked in the loop; the separate question further down
// is for a count of 0, when nothing is registered.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    int count = GetAllocatorCount();
    for (int i = 0; i < count; ++i)
    {
        BaseAllocator* allocator = GetAllocatorAt(i);
        if (allocator != nullptr && allocator->IsAssigned() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    {
        // Custom allocators are asked with the mutex held, so RemoveCustomAllocator cannot take
        // one out of its slot during the question. Their Contains should not call back into
        // functions that take this mutex.
        Mutex::AutoLock lock(m_CustomAllocatorMutex);
        for (uintptr_t value : m_CustomAllocators)
            if (value > (uintptr_t)kCustomAllocatorSlots && ((BaseAllocator*)value)->Contains(ptr))
                return (BaseAllocator*)value;
    }
    if (TempAllocator* temp = GetTempAllocator())
        if (temp->Contains(ptr))
            return temp;
    // Blocks that outlived a shut-down: operator new blocks (that allocator is never destroyed)
    // and blocks of destroyed default allocators.
    if (count == 0 && m_NewDeleteAllocator->Contains(ptr))
        return m_NewDeleteAllocator;
    if (m_RetiredBlocks->Contains(ptr))
        return m_RetiredBlocks;
    return nullptr;
}

uint64_t MemoryManager::GetThreadAllocationCount()
{
    return t_AllocationCount;
}

// The block being reallocated is not touched, so after the null result the caller still owns it.
void* MemoryManager::ReallocateFailed(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        OutOfMemoryError(size, align, label, line, file);
    return nullptr;
}

// Moves a block whose label does not match its owner: the owner supplies the old size and takes
// the old block back, while the new one is allocated under the given label. The block thus ends up
// where its label says.
void* MemoryManager::ReallocateForeign(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    // Without an owner there is nobody to ask for the old size, so the copy cannot be made.
    // Deallocate differs here: while active it hands such a block to the system's free.
    if (owner == nullptr)
    {
        ErrorString("Reallocation of a pointer that no allocator owns; the block is left as it is");
        return nullptr;
    }
    return CopyToNewBlock(ptr, owner->GetPtrSize(ptr), size, [&] { return Allocate(size, align, label, options, file, line); },
                          [&] { owner->Deallocate(ptr); });
}

void* MemoryManager::Reallocate(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    // Zero means free here, unlike in Allocate, where it becomes a one-byte block. The null result
    // is not a failure in this case.
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    int raised = CheckRequest(size, align);
    if (raised == 0)
        return nullptr;
    if constexpr (::kSystemAllocatorMode)
    {
        if (void* moved = SystemReallocate(ptr, size, raised))
            return moved;
        return ReallocateFailed(size, raised, label, options, file, line);
    }

    if (!IsActive())
    {
        if (m_FallbackAllocator->Contains(ptr))
            return m_FallbackAllocator->Reallocate(ptr, size, raised);
        return ReallocateForeign(ptr, size, raised, label, options, file, line);
    }

    // The range test relies on the temporary labels being consecutive, with kMemTempLabels first
    // and kMemTempOverflow last.
    if (label >= kMemTempLabels && label <= kMemTempOverflow)
    {
        BaseAllocator* allocator = label == kMemTempAlloc ? GetTempAllocator() : MapEntry(label);
        if (!allocator->Contains(ptr))
        {
            // The block may have overflowed when it was allocated, so the overflow allocator is
            // tried next. The recursion ends there, since the overflow label never calls
            // Reallocate again.
            if (label == kMemTempAlloc)
                return Reallocate(ptr, size, raised, kMemTempOverflow, options, file, line);
            return ReallocateForeign(ptr, size, raised, label, options, file, line);
        }
        if (void* result = allocator->Reallocate(ptr, size, raised))
            return result;
        // The allocator is full but the block is still intact. For a kMemTempJobAlloc block the
        // second pass finds that the overflow label's allocator does not contain it, and
        // ReallocateForeign then copies it over and frees it at its real owner.
        if (label != kMemTempOverflow)
            return Reallocate(ptr, size, raised, kMemTempOverflow, options, file, line);
        return ReallocateFailed(size, raised, label, options, file, line);
    }

    BaseAllocator* allocator = GetAllocator(label);
    // Ownership is checked first, so an allocator is never asked to resize a block from another
    // heap.
    if (allocator == nullptr || !allocator->Contains(ptr))
        return ReallocateForeign(ptr, size, raised, label, options, file, line);
    if (void* result = allocator->Reallocate(ptr, size, raised))
        return result;
    return ReallocateFailed(size, raised, label, options, file, line);
}

// ----------------------------------------------------------------------------------------------
// Start and end

bool MemoryManager::IsMainThread() const
{
    // The acquire pairs with the release in StaticInitialize: m_MainThread is read only after the
    // flag shows that it has been written.
    return m_HasMainThread.load(std::memory_order_acquire) && pthread_equal(m_MainThread, pthread_self());
}

void MemoryManager::StaticInitialize()
{
    MemoryManager& manager = GetMemoryManager();
    // The calling thread becomes the main thread, but only while inactive. A restart after
    // shut-down may therefore come from a different thread, while a repeated call in a running
    // process changes nothing about it.
    if (!manager.IsActive())
    {
        manager.m_MainThread = pthread_self();
        manager.m_HasMainThread.store(true, std::memory_order_release);
    }
    manager.ThreadInitialize(0);
}

// Shuts the allocators down only when called on the main thread; on another thread it merely
// cleans up that thread's state.
void MemoryManager::StaticDestroy()
{
    GetMemoryManager().ThreadCleanup();
}

void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    int count = m_NumAllocators.load(std::memory_order_relaxed);
    if (count >= kMaxAllocators)
    {
        std::fputs("MemoryManager: too many allocators registered\n", stderr);
        std::abort();
    }
    // The slot is filled before the count is raised, so a reader that sees the new count finds the
    // pointer in place. The count is loaded and stored in two steps, which allows one registering
    // thread at a time.
    m_Allocators[count].store(allocator, std::memory_order_release);
    m_NumAllocators.store(count + 1, std::memory_order_release);
}

// The order of registration is also the order in which GetAllocatorContainingPtr searches, and
// shut-down destroys in reverse.
void MemoryManager::InitializeDefaultAllocators()
{
    BaseAllocator* defaultAllocator = ConstructPreallocated<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    BaseAllocator* tempJob = ConstructPreallocated<ThreadsafeLinearAllocator>(kTempJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_JOB");
    RegisterAllocator(tempJob);
    RegisterAllocator(m_NewDeleteAllocator);
    BaseAllocator* gameObject = ConstructPreallocated<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    BaseAllocator* gfx = ConstructPreallocated<DefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfx);
    BaseAllocator* profiler = ConstructPreallocated<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profiler);

    // The default goes into every entry first and the exceptions follow; the other way round would
    // erase them. kMemTempOverflow is no exception, so overflowing temporary blocks land in the
    // default allocator.
    for (auto& entry : m_AllocatorMap)
        entry.store(defaultAllocator, std::memory_order_release);
    m_AllocatorMap[kMemTempJobAlloc].store(tempJob, std::memory_order_release);
    m_AllocatorMap[kMemNewDelete].store(m_NewDeleteAllocator, std::memory_order_release);
    m_AllocatorMap[kMemBaseObject].store(gameObject, std::memory_order_release);
    for (MemLabelIdentifier label : kGfxLabels)
        m_AllocatorMap[label].store(gfx, std::memory_order_release);
    for (MemLabelIdentifier label : kProfilerLabels)
        m_AllocatorMap[label].store(profiler, std::memory_order_release);
}

void MemoryManager::InitializeMainThreadAllocators()
{
    InitializeDefaultAllocators();
    TempAllocator* temp = ConstructPreallocated<TempAllocator>("ALLOC_TEMP_THREAD");
    m_TempAllocator.store(temp, std::memory_order_release);
    m_AllocatorMap[kMemTempAlloc].store(temp, std::memory_order_release);
    // Registered last and therefore destroyed first, while the default allocator is still there.
    RegisterAllocator(temp);
    m_MainThreadAllocatorsInitialized = true;
    // Must stay the last step: once other threads see the flag, they use the label table and the
    // temporary allocator without further checks.
    m_IsActive.store(true, std::memory_order_release);
}

// Gives the calling thread its temporary stack, and on the first main-thread call starts all
// allocators before that. A second call on the same thread finds the stack and returns. Before
// start-up there is no temporary allocator, so other threads have to call this after the main
// thread has.
void MemoryManager::ThreadInitialize(size_t size)
{
    bool isMainThread = IsMainThread();
    bool firstMainThreadCall = false;
    if (isMainThread && !m_MainThreadAllocatorsInitialized)
    {
        InitializeMainThreadAllocators();
        firstMainThreadCall = true;
    }
    TempAllocator* temp = GetTempAllocator();
    if (temp == nullptr || temp->GetCurrentAllocator() != nullptr)
        return;
    size_t blockSize = size != 0 ? size : (firstMainThreadCall ? kMainThreadTempBlockSize : kThreadTempBlockSize);
    MemLabelIdentifier overflowLabel = isMainThread ? kMemTempJobAlloc : kMemTempOverflow;
    // The stack object comes from the manager itself, which works because start-up has already
    // activated it. If this fails, the thread is left without a stack.
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    temp->ThreadInitialize(new (memory) StackAllocator(blockSize, overflowLabel, "ALLOC_TEMP_THREAD"));
}

void MemoryManager::ThreadCleanup()
{
    int count = GetAllocatorCount();
    // The per-thread state has to go first, because the shut-down below unregisters and destroys
    // the allocators that hold it.
    for (int i = 0; i < count; ++i)
        GetAllocatorAt(i)->ThreadCleanup();
    if (IsMainThread() && IsActive())
        DeactivateAllocators();
}

// Takes the allocators out of use before destroying them: first the temporary pointer, flag, label
// table and count are reset, so new requests go to the fallback, and only then do the destructors
// run.
void MemoryManager::DeactivateAllocators()
{
    m_TempAllocator.store(nullptr, std::memory_order_release);
    m_IsActive.store(false, std::memory_order_release);
    for (auto& entry : m_AllocatorMap)
        entry.store(m_FallbackAllocator, std::memory_order_release);
    int count = GetAllocatorCount();
    m_NumAllocators.store(0, std::memory_order_release);
    for (int i = count - 1; i >= 0; --i)
    {
        BaseAllocator* allocator = m_Allocators[i].exchange(nullptr);
        // The new/delete allocator lives in the permanent part and stays usable, since operator
        // new blocks can outlive the shut-down.
        if (allocator != m_NewDeleteAllocator)
            allocator->~BaseAllocator();
    }
    m_MainThreadAllocatorsInitialized = false;
    // Only correct after the destructors, because the next start-up builds its allocators over the
    // same bytes.
    s_PreallocatedUsed = m_PermanentStorageMark;
}

// ----------------------------------------------------------------------------------------------
// Maintenance and statistics

void MemoryManager::FrameMaintenance(bool cleanup)
{
    int count = GetAllocatorCount();
    for (int i = 0; i < count; ++i)
        GetAllocatorAt(i)->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempAllocFrameMaintenance()
{
    if (TempAllocator* temp = GetTempAllocator())
        temp->FrameMaintenance(false);
}

void MemoryManager::SetTempAllocatorSize(size_t size)
{
    // Affects the calling thread's stack only, and does nothing when it has none.
    if (StackAllocator* stack = GetThreadTempAllocator())
        stack->SetBlockSize(size);
}

// Sums the registered and the custom allocators. Start-up does not register the fallback
// allocator, so its blocks are not part of this total or of the reserved one.
size_t MemoryManager::GetTotalAllocatedMemory()
{
    if constexpr (::kSystemAllocatorMode)
        return s_SystemBytes.load(std::memory_order_relaxed);
    size_t total = 0;
    int count = GetAllocatorCount();
    for (int i = 0; i < count; ++i)
        total += GetAllocatorAt(i)->GetAllocatedMemorySize();
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    for (uintptr_t value : m_CustomAllocators)
        if (value > (uintptr_t)kCustomAllocatorSlots)
            total += ((BaseAllocator*)value)->GetAllocatedMemorySize();
    return total;
}

size_t MemoryManager::GetTotalReservedMemory()
{
    if constexpr (::kSystemAllocatorMode)
        return s_SystemBytes.load(std::memory_order_relaxed);
    size_t total = 0;
    int count = GetAllocatorCount();
    for (int i = 0; i < count; ++i)
        total += GetAllocatorAt(i)->GetReservedMemorySize();
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    for (uintptr_t value : m_CustomAllocators)
        if (value > (uintptr_t)kCustomAllocatorSlots)
            total += ((BaseAllocator*)value)->GetReservedMemorySize();
    return total;
}

size_t MemoryManager::GetTotalUnusedReservedMemory()
{
    // In system-allocator mode both totals read the same counter, so the result is 0 as long as no
    // other thread allocates in between.
    return GetTotalReservedMemory() - GetTotalAllocatedMemory();
}

// Returns the label to allocate with, or -1 when the slots are used up or the pointer is null or
// so small that it would look like a free-list link.
int MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    if ((uintptr_t)allocator <= (uintptr_t)kCustomAllocatorSlots)
        return -1;
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    int slot = m_NextFreeCustomAllocatorIndex;
    if (slot >= kCustomAllocatorSlots)
        return -1;
    // Takes the head off the free list. If the head is 3 and slot 3 holds 5, the head becomes 5,
    // slot 3 receives the pointer, and the caller gets kMemFirstCustomLabel + 3.
    m_NextFreeCustomAllocatorIndex = (int)m_CustomAllocators[slot];
    m_CustomAllocators[slot] = (uintptr_t)allocator;
    return kMemFirstCustomLabel + slot;
}

bool MemoryManager::RemoveCustomAllocator(int label)
{
    int slot = label - kMemFirstCustomLabel;
    if (slot < 0 || slot >= kCustomAllocatorSlots)
        return false;
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    // The slot holds a link, so it is already free. Adding it to the list twice would hand the
    // same slot to two allocators.
    if (m_CustomAllocators[slot] <= (uintptr_t)kCustomAllocatorSlots)
        return false;
    // The slot becomes the new head, so the next allocator added gets this same label. The removed
    // allocator is not destroyed; it stays the caller's.
    m_CustomAllocators[slot] = (uintptr_t)m_NextFreeCustomAllocatorIndex;
    m_NextFreeCustomAllocatorIndex = slot;
    return true;
}

// ----------------------------------------------------------------------------------------------
// Out of memory

namespace
{
size_t AppendFormat(char* buffer, size_t capacity, size_t length, const char* format, ...) __attribute__((format(printf, 4, 5)));

// Appends at length and returns the new length, with the text always cut to fit. With capacity 10
// and length 6, an 8-character text has 4 bytes left: three characters and the terminator are
// written, and since 14 is past the end, 9 is returned.
size_t AppendFormat(char* buffer, size_t capacity, size_t length, const char* format, ...)
{
    // Only the terminator still fits, so further calls leave a full buffer as it is.
    if (length + 1 >= capacity)
        return length;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer + length, capacity - length, format, args);
    va_end(args);
    if (written < 0)
        return length;
    return length + (size_t)written < capacity ? length + (size_t)written : capacity - 1;
}
}

size_t MemoryManager::PrintShortMemoryStats(char* buffer, size_t capacity, size_t length)
{
    length = AppendFormat(buffer, capacity, length, "Memory overview\n\n");
    int count = GetAllocatorCount();
    for (int i = 0; i < count; ++i)
    {
        BaseAllocator* allocator = GetAllocatorAt(i);
        length = AppendFormat(buffer, capacity, length, "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                              allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
    }
    return length;
}

size_t MemoryManager::FormatOutOfMemoryReport(char* buffer, size_t capacity, size_t size, int align, MemLabelIdentifier label, int line, const char* file)
{
    if (capacity == 0)
        return 0;
    // Keeps the buffer a valid string even with a capacity of 1, where the appends write nothing.
    buffer[0] = 0;
    size_t length = AppendFormat(buffer, capacity, 0, "Could not allocate memory: System out of memory!\n");
    length = AppendFormat(buffer, capacity, length, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, align, GetMemLabelName(label));
    length = AppendFormat(buffer, capacity, length, "Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    return PrintShortMemoryStats(buffer, capacity, length);
}

void MemoryManager::OutOfMemoryError(size_t size, int align, MemLabelIdentifier label, int line, const char* file)
{
    // The report is built in system memory, not through the manager that just failed; a small
    // stack buffer serves when even that is refused.
    char small[2048];
    char* buffer = (char*)LowLevelAllocate(kOutOfMemoryReportCapacity);
    // With the stack buffer a long report is cut off at 2047 characters but stays terminated.
    size_t capacity = buffer != nullptr ? kOutOfMemoryReportCapacity : sizeof(small);
    if (buffer == nullptr)
        buffer = small;
    FormatOutOfMemoryReport(buffer, capacity, size, align, label, line, file);
    printf_console("%s", buffer);
    DebugStringToFile(buffer, 0, "", 0, kLogModeError | 0x10 | 0x8000);
    if (buffer != small)
        LowLevelFree(buffer, kOutOfMemoryReportCapacity);
}

// ----------------------------------------------------------------------------------------------
// The engine's entry points

void* malloc_internal(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}

void* realloc_internal(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}

void free_alloc_internal(void* ptr, MemLabelIdentifier label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

void* operator new(size_t size, MemLabelIdentifier label, int align, const char* file, int line) noexcept
{
    return GetMemoryManager().Allocate(size, align, label, 0, file, line);
}

// The language calls this form when a constructor throws inside DERUD_NEW, and the block then goes
// back under its label. DERUD_DELETE frees through delete_internal instead.
void operator delete(void* ptr, MemLabelIdentifier label, int, const char*, int) noexcept
{
    GetMemoryManager().Deallocate(ptr, label);
}
