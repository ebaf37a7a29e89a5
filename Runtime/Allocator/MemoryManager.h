#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Threads/Mutex.h"

struct LowLevelAllocator;
template<typename LLAlloc> class DynamicHeapAllocator;
template<typename T> class TLSAllocator;
class StackAllocator;
class IphoneNewLabelAllocator;
class RetiredAllocatorBlocks;

// Routes every allocation of the process to the allocator of its label.
//
// Life cycle. The manager is constructed in static storage by the first allocation of the
// process (GetMemoryManager), usually inside some static constructor, and is never destroyed.
// Until StaticInitialize it is inactive: the fallback pool allocator serves every label. The
// main thread's StaticInitialize (run-time start-up; tests call it directly) creates the
// default allocators and activates the routing; StaticDestroy (run-time clean-up, last) destroys
// them and returns to the fallback. Blocks that outlive their allocator are still released
// correctly later (RetiredAllocatorBlocks, and the new/delete allocator is never destroyed), so
// the manager may be started and stopped repeatedly.
//
// Threads. Allocate / Reallocate / Deallocate may be called from any thread, also threads the
// engine never registered and after static destruction. The routing tables change only in
// StaticInitialize and StaticDestroy: call those only while no other thread allocates under a
// label (threads that only use global new/delete may keep running). Engine threads call
// ThreadInitialize(0) before their function and ThreadCleanup() after it, on themselves.
// "The main thread" is the thread that called StaticInitialize.
class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr int kCustomAllocatorSlots = kMemCustomSlotCount;
    static constexpr size_t kFallbackPoolIncrement = 1048576;
    static constexpr size_t kMainThreadTempBlockSize = 1048576;
    static constexpr size_t kThreadTempBlockSize = 65536;
    static constexpr int kTempJobBlockSize = 262144;
    static constexpr int kTempJobMaxBlocks = 64;
    // Requests within this margin of the size_t limit are refused before any allocator sees them.
    static constexpr size_t kOverflowMargin = 65536;
    static constexpr size_t kOutOfMemoryReportCapacity = 30720;

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // options: AllocateOptions (MemoryMacros.h); bit 0 returns null silently on failure.
    void* Allocate(size_t size, int align, MemLabelIdentifier label, int options = 0, const char* file = "", int line = 0);
    void* Reallocate(void* ptr, size_t size, int align, MemLabelIdentifier label, int options = 0, const char* file = "", int line = 0);
    void Deallocate(void* ptr, MemLabelIdentifier label);
    // Finds the owner and frees there.
    void Deallocate(void* ptr);

    // The label's allocator; null for an empty custom slot or a label out of range.
    BaseAllocator* GetAllocator(MemLabelIdentifier label);
    // The allocator owning ptr, or null.
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);

    bool IsActive() const { return m_IsActive.load(std::memory_order_acquire); }

    static void StaticInitialize();
    static void StaticDestroy();
    // size 0: 1 MiB for the main thread's first call, 64 KiB for every other call.
    void ThreadInitialize(size_t size = 0);
    void ThreadCleanup();

    void FrameMaintenance(bool cleanup);
    void ThreadTempAllocFrameMaintenance();
    void SetTempAllocatorSize(size_t size);

    size_t GetTotalAllocatedMemory();
    size_t GetTotalReservedMemory();
    size_t GetTotalUnusedReservedMemory();

    int GetAllocatorCount() const { return m_NumAllocators.load(std::memory_order_acquire); }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index].load(std::memory_order_acquire); }
    BaseAllocator* GetFallbackAllocator() const;
    BaseAllocator* GetNewDeleteAllocator() const;
    RetiredAllocatorBlocks* GetRetiredBlocks() const { return m_RetiredBlocks; }
    TLSAllocator<StackAllocator>* GetTempAllocator() const { return m_TempAllocator.load(std::memory_order_acquire); }
    // The calling thread's stack allocator, or null.
    StackAllocator* GetThreadTempAllocator() const;

    // Custom slots: the label (kMemFirstCustomLabel + slot) now served by allocator, or -1 when
    // every slot is taken or the pointer is not a valid allocator address.
    int AddCustomAllocator(BaseAllocator* allocator);
    bool RemoveCustomAllocator(int label);

    // How many blocks the calling thread has asked the manager for so far, whichever allocator
    // served them: every Allocate, operator new's included (a reallocation counts only when it
    // goes through Allocate). Benchmarks read it around an operation to count its allocations.
    static uint64_t GetThreadAllocationCount();

    // Markers for callers that want a stretch without allocations; they do nothing.
    static void DisallowAllocationsOnThisThread() {}
    static void ReallowAllocationsOnThisThread() {}

    // Prints and logs the out-of-memory report.
    void OutOfMemoryError(size_t size, int align, MemLabelIdentifier label, int line, const char* file);
    // The report text, cut to capacity; returns its length.
    size_t FormatOutOfMemoryReport(char* buffer, size_t capacity, size_t size, int align, MemLabelIdentifier label, int line, const char* file);
    // Appends the short memory overview at buffer[length]; returns the new length.
    size_t PrintShortMemoryStats(char* buffer, size_t capacity, size_t length);

    // ((align - 1) | 15) + 1 for align > 0; 16 for align <= 0.
    static int RaiseAlignment(int align) { return align <= 0 ? 16 : ((align - 1) | 15) + 1; }

private:
    void InitializeMainThreadAllocators();
    void InitializeDefaultAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    void DeactivateAllocators();
    bool IsMainThread() const;
    // Checks alignment and size; the raised alignment, or 0 after logging the error.
    static int CheckRequest(size_t size, int align);
    void* ReallocateForeign(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
    void* ReallocateFailed(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
    void DeallocateWithoutLabel(void* ptr);
    BaseAllocator* GetCustomAllocator(int slot);
    BaseAllocator* MapEntry(MemLabelIdentifier label) const { return m_AllocatorMap[label].load(std::memory_order_acquire); }

    std::atomic<int> m_NumAllocators{0};
    bool m_MainThreadAllocatorsInitialized = false;
    std::atomic<bool> m_IsActive{false};
    std::atomic<TLSAllocator<StackAllocator>*> m_TempAllocator{nullptr};
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    std::atomic<BaseAllocator*> m_Allocators[kMaxAllocators] = {};
    Mutex m_CustomAllocatorMutex;
    // A value of kCustomAllocatorSlots or less is the next free slot, anything else an allocator.
    uintptr_t m_CustomAllocators[kCustomAllocatorSlots];
    int m_NextFreeCustomAllocatorIndex = 0;
    std::atomic<BaseAllocator*> m_AllocatorMap[kMemLabelCount];

    IphoneNewLabelAllocator* m_NewDeleteAllocator;
    RetiredAllocatorBlocks* m_RetiredBlocks;
    pthread_t m_MainThread = {};
    std::atomic<bool> m_HasMainThread{false};
    size_t m_PermanentStorageMark = 0;
};

MemoryManager& GetMemoryManager();

// Bump allocation in the manager's static block; running past its end stops the process. Only
// the manager's construction and its start-up on the main thread use it.
void* GetPreallocatedMemory(size_t size, size_t align);
