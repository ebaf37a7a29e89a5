// Small allocate/free pairs through each path of the memory manager, against the system malloc.
// The manager is started once for the whole run (main thread, before main).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// A namespace-scope object, so its constructor runs ahead of the benchmarks; without it the label
// and operator new runs would measure the fallback pools.
struct StartManager
{
    StartManager() { MemoryManager::StaticInitialize(); }
} s_StartManager;

// Indexed by the benchmark argument, so the DenseRange calls below must stay within 0 to 3.
constexpr size_t kSizes[] = {16, 48, 128, 400};

void SystemMalloc(benchmark::State& state)
{
    size_t size = kSizes[state.range(0)];
    for (auto _ : state)
    {
        void* p = std::malloc(size);
        // Makes the pointer observable; otherwise the compiler may drop the unused malloc and free
        // pair.
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}

void LabelPair(benchmark::State& state, MemLabelIdentifier label)
{
    // The benchmark library runs thread 0 on the calling thread, where StaticInitialize ran. The
    // extra threads set themselves up and clean up here, outside the timed loop.
    if (label == kMemTempAlloc && state.thread_index() != 0)
        GetMemoryManager().ThreadInitialize(0);
    size_t size = kSizes[state.range(0)];
    for (auto _ : state)
    {
        void* p = malloc_internal(size, 16, label, 0, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        free_alloc_internal(p, label);
    }
    if (label == kMemTempAlloc && state.thread_index() != 0)
        GetMemoryManager().ThreadCleanup();
}

void DefaultLabel(benchmark::State& state) { LabelPair(state, kMemDefault); }
void TempAllocLabel(benchmark::State& state) { LabelPair(state, kMemTempAlloc); }
void TempJobAllocLabel(benchmark::State& state) { LabelPair(state, kMemTempJobAlloc); }

void GlobalNew(benchmark::State& state)
{
    size_t size = kSizes[state.range(0)];
    for (auto _ : state)
    {
        void* p = operator new(size);
        benchmark::DoNotOptimize(p);
        operator delete(p);
    }
}

// The allocator that serves everything before start-up (and every test executable that never
// starts the manager).
void FallbackPoolAllocator(benchmark::State& state)
{
    // Shared by all threads of a run, hence the locking, and never deleted. A split limit of 0
    // sends every size to the large-pool list. With one thread each free empties the only pool, so
    // every iteration also pays for creating and releasing a pool.
    static DynamicHeapAllocator<LowLevelAllocator>* allocator = new DynamicHeapAllocator<LowLevelAllocator>(1048576, 0, true, nullptr, "bench");
    size_t size = kSizes[state.range(0)];
    for (auto _ : state)
    {
        void* p = allocator->Allocate(size, 16);
        benchmark::DoNotOptimize(p);
        allocator->Deallocate(p);
    }
}
}

// Four sizes times 1, 2, 4 and 8 threads gives 16 runs per function.
BENCHMARK(SystemMalloc)->DenseRange(0, 3)->ThreadRange(1, 8);
BENCHMARK(DefaultLabel)->DenseRange(0, 3)->ThreadRange(1, 8);
BENCHMARK(GlobalNew)->DenseRange(0, 3)->ThreadRange(1, 8);
BENCHMARK(TempAllocLabel)->DenseRange(0, 3)->ThreadRange(1, 8);
BENCHMARK(TempJobAllocLabel)->DenseRange(0, 3)->ThreadRange(1, 8);
BENCHMARK(FallbackPoolAllocator)->DenseRange(0, 3)->ThreadRange(1, 8);
