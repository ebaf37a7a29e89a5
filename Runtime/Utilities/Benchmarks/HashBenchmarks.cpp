/*
 * Measures CRC-32, MurmurHash64A and SpookyHash, the last both one-shot and incremental, over the
 * same 4 KiB of pseudo-random bytes. Each benchmark is registered with offsets 0 and 1, so the
 * cost of unaligned reads shows against the aligned figure.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/MurmurHash2.h"
#include "Runtime/Utilities/SpookyV2.h"

namespace
{
// 4 KiB: the size of the blocks the engine hashes most (file pages, chunk headers).
const size_t kBlockSize = 4096;

// Filled on first use from a fixed start value and then shared, so every run hashes the same
// bytes.
const std::vector<uint8_t>& Block()
{
    static const std::vector<uint8_t> block = [] {
        // The extra byte lets a block at offset 1 still hold 4096 bytes; a larger offset would
        // read past the end.
        std::vector<uint8_t> bytes(kBlockSize + 1);
        uint32_t state = 12345;
        for (uint8_t& b : bytes)
        {
            state = state * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of this kind of generator repeat with short
            // periods.
            b = static_cast<uint8_t>(state >> 24);
        }
        return bytes;
    }();
    return block;
}

// Range 0 is the byte offset of the block: 0 aligned, 1 unaligned.
const uint8_t* BlockAt(const benchmark::State& state)
{
    return Block().data() + state.range(0);
}

void BM_CRC32(benchmark::State& state)
{
    const uint8_t* data = BlockAt(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCRC32(data, kBlockSize));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_CRC32)->Arg(0)->Arg(1);

void BM_MurmurHash64A(benchmark::State& state)
{
    const uint8_t* data = BlockAt(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(MurmurHash64A(data, kBlockSize, 0x9747b28c));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_MurmurHash64A)->Arg(0)->Arg(1);

void BM_SpookyHash128(benchmark::State& state)
{
    const uint8_t* data = BlockAt(state);
    for (auto _ : state)
    {
        // Hash128 reads these as seeds and overwrites them with the hash, so they are reset on
        // each pass.
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(data, kBlockSize, &h1, &h2);
        benchmark::DoNotOptimize(h1);
        benchmark::DoNotOptimize(h2);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_SpookyHash128)->Arg(0)->Arg(1);

// The incremental form fed in 256-byte pieces, as streamed data arrives.
void BM_SpookyHashIncremental(benchmark::State& state)
{
    const uint8_t* data = BlockAt(state);
    for (auto _ : state)
    {
        SpookyHash hash;
        hash.Init(0, 0);
        // 16 pieces of 256 bytes cover the block exactly.
        for (size_t at = 0; at < kBlockSize; at += 256)
            hash.Update(data + at, 256);
        uint64_t h1 = 0, h2 = 0;
        hash.Final(&h1, &h2);
        benchmark::DoNotOptimize(h1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockSize);
}
BENCHMARK(BM_SpookyHashIncremental)->Arg(0)->Arg(1);
}
