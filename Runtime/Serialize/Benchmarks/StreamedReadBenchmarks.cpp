/*
 * Measures the streamed transfer of 100,000 small records in both directions and sets it beside a
 * memcpy of the same bytes. RecordStream encodes the records once per byte order and keeps the
 * result, and ReadRecords decodes such a stream into a vector. The writer and reader of a stream
 * must use the same kSwap, which is why the template argument is passed through all helpers. The
 * read benchmark also keeps its own clock, because it reports a ratio next to the library's
 * timing.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// A small record of mixed fields, 28 bytes in the stream (a byte field aligned, as classes do).
struct SmallRecord
{
    int id = 0;
    float weight = 0;
    uint8_t enabled = 0;
    int16_t layer = 0;
    double time = 0;
    int32_t tail = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stream offsets within a record are: id 0, weight 4, enabled 8 (padded to 12), layer
        // 12 (padded to 16), time 16, tail 24, end 28.
        transfer.Transfer(id, "id");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(enabled, "enabled", kAlignBytesFlag);
        transfer.Transfer(layer, "layer");
        transfer.Align();
        transfer.Transfer(time, "time");
        transfer.Transfer(tail, "tail");
    }
};

const int kRecordCount = 100000;

template<bool kSwap>
const dynamic_array<uint8_t>& RecordStream()
{
    // Each instantiation has its own static array, so the swapped and unswapped streams exist side
    // by side. The first call fills it and later calls find it non-empty.
    static dynamic_array<uint8_t> data(kMemTempAlloc);
    if (data.empty())
    {
        std::vector<SmallRecord> records(kRecordCount);
        for (int i = 0; i < kRecordCount; ++i)
        {
            // The values vary by index: record 33 gets weight 16.5, enabled 1, layer 1, time 8.25
            // and tail -33.
            records[i].id = i;
            records[i].weight = (float)i * 0.5f;
            records[i].enabled = (uint8_t)(i & 1);
            records[i].layer = (int16_t)(i % 32);
            records[i].time = i * 0.25;
            records[i].tail = -i;
        }
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        writer.Transfer(records, "records");
        writer.GetCachedWriter().CompleteWriting();
    }
    return data;
}

// Decodes the whole stream into a vector supplied by the caller, so repeated reads can reuse its
// storage.
template<bool kSwap>
void ReadRecords(const dynamic_array<uint8_t>& data, std::vector<SmallRecord>& records)
{
    MemoryCacheReader source(data);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.size());
    reader.Transfer(records, "records");
    reader.GetCachedReader().End();
}

// Returns the average time of one copy over 50 rounds. The target vector is zero-filled before the
// clock starts, so its memory has already been touched when the first copy runs.
double SecondsPerMemcpy(const dynamic_array<uint8_t>& data)
{
    std::vector<uint8_t> copy(data.size());
    const int rounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
    {
        std::memcpy(copy.data(), data.data(), data.size());
        // Together with ClobberMemory this keeps the compiler from dropping copies whose result is
        // never read.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Streamed read of 100,000 small records. "memcpy_ratio" is how many times longer the read
// takes than a plain memcpy of the same bytes.
template<bool kSwap>
void BM_StreamedReadSmallRecords(benchmark::State& state)
{
    const dynamic_array<uint8_t>& data = RecordStream<kSwap>();
    std::vector<SmallRecord> records;
    // Reserved up front so that the vector need not grow during a timed read.
    records.reserve(kRecordCount);
    // Measured before the loop, so it does not count towards the benchmark's own time.
    const double memcpySeconds = SecondsPerMemcpy(data);
    double readSeconds = 0;
    int64_t reads = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ReadRecords<kSwap>(data, records);
        benchmark::DoNotOptimize(records.data());
        readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++reads;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)data.size());
    // Average read time divided by the time of one memcpy: reads of 2 ms against a copy of 0.5 ms
    // give 4. Reports 0 when nothing was read or the copy measured as zero, which avoids a
    // division by zero.
    state.counters["memcpy_ratio"] = reads > 0 && memcpySeconds > 0 ? (readSeconds / reads) / memcpySeconds : 0;
    state.counters["stream_bytes"] = (double)data.size();
}
BENCHMARK_TEMPLATE(BM_StreamedReadSmallRecords, false)->Unit(benchmark::kMicrosecond);
// The same records in swapped byte order, which adds the cost of reversing the multi-byte fields.
BENCHMARK_TEMPLATE(BM_StreamedReadSmallRecords, true)->Unit(benchmark::kMicrosecond);

// The baseline: memcpy of the same stream.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const dynamic_array<uint8_t>& data = RecordStream<false>();
    std::vector<uint8_t> copy(data.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

// Streamed write of the same records, for comparison.
void BM_StreamedWriteSmallRecords(benchmark::State& state)
{
    // Default values are enough here, since every record takes the same number of bytes whatever
    // its fields hold.
    std::vector<SmallRecord> records(kRecordCount);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    for (auto _ : state)
    {
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        writer.Transfer(records, "records");
        writer.GetCachedWriter().CompleteWriting();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_StreamedWriteSmallRecords)->Unit(benchmark::kMicrosecond);
}
