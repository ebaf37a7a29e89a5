#include "Runtime/Misc/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// One block taken and given back: the pool's best case, against the C allocator's.
void BM_PoolAllocateFree(benchmark::State& state)
{
    MemoryPool pool(true, "bench", (int)state.range(0), 32768, kMemPoolAlloc, 16);
    for (auto _ : state)
    {
        void* block = pool.Allocate();
        benchmark::DoNotOptimize(block);
        pool.Deallocate(block);
    }
}
BENCHMARK(BM_PoolAllocateFree)->Arg(16)->Arg(64)->Arg(256);

void BM_MallocFree(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    for (auto _ : state)
    {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(64)->Arg(256);

// A burst of 1000 live objects, freed in allocation order: the pattern of a frame's events.
void BM_PoolBurst(benchmark::State& state)
{
    MemoryPool pool(true, "bench", (int)state.range(0), 32768, kMemPoolAlloc, 16);
    std::vector<void*> blocks(1000);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = pool.Allocate();
        for (void* block : blocks)
            pool.Deallocate(block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)blocks.size());
}
BENCHMARK(BM_PoolBurst)->Arg(16)->Arg(64);

void BM_MallocBurst(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    std::vector<void*> blocks(1000);
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = std::malloc(size);
        for (void* block : blocks)
            std::free(block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)blocks.size());
}
BENCHMARK(BM_MallocBurst)->Arg(16)->Arg(64);
}
