/*
 * Compares two ways of reading the same 10,000 records from memory: the streamed reader, which
 * takes fields purely in order, and the tolerant reader, which is guided by the stored type tree.
 * StoredData writes one Store into bytes and a matching tree, and Data() shares that result among
 * all benchmarks. Load reads it back, with or without an extra field. Only the tolerant reader is
 * run with the extra field, because a plain stream carries no layout from which a difference could
 * be noticed.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// A record as stored and as read after a field was added in the middle: the tolerant reader then
// searches past one stored field per record.
template<bool kAdded>
struct Record
{
    int id = 0;
    float weight = 0;
    int added = 0;
    DerudStr name;
    double time = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(weight, "weight");
        // The member exists in both variants, so they have the same size in memory and differ only
        // in what they transfer. The stored bytes come from the variant without it.
        if constexpr (kAdded)
            transfer.Transfer(added, "added");
        transfer.Transfer(name, "name");
        transfer.Transfer(time, "time");
    }
};

// The written root. Its field name "records" must stay equal to the one in Load, since the
// tolerant read matches fields against the stored tree.
struct Store
{
    std::vector<Record<false>> records;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(records, "records");
    }
};

template<bool kAdded>
struct Load
{
    std::vector<Record<kAdded>> records;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(records, "records");
    }
};

const int kRecordCount = 10000;

struct StoredData
{
    TypeTree tree{kMemTempAlloc};
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);

    // Runs the same store through two transfers: the proxy pass records the layout as a tree, the
    // write pass produces the bytes. Both use the same instruction flags, so tree and bytes
    // describe the same layout.
    StoredData()
    {
        Store store;
        store.records.resize(kRecordCount);
        for (int i = 0; i < kRecordCount; ++i)
        {
            store.records[i].id = i;
            store.records[i].name = "record";
        }
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &store, sizeof(store));
        proxy.BeginTransfer("Base", "Store", &store, kNoTransferFlags);
        store.Transfer(proxy);
        proxy.EndTransfer();
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        store.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// The data is built on the first call and then reused. Benchmarks call this before their timed
// loop, so building is never measured.
const StoredData& Data()
{
    static StoredData data;
    return data;
}

void BM_StreamedRead(benchmark::State& state)
{
    const StoredData& data = Data();
    for (auto _ : state)
    {
        // A new target per iteration means that allocating the records is part of the measured
        // time, here and in the tolerant read.
        Load<false> load;
        MemoryCacheReader source(data.bytes);
        StreamedBinaryRead<false> reader;
        reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.bytes.size());
        load.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(load.records.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecordCount);
}

template<bool kAdded>
void BM_TolerantRead(benchmark::State& state)
{
    const StoredData& data = Data();
    for (auto _ : state)
    {
        Load<kAdded> load;
        MemoryCacheReader source(data.bytes);
        SafeBinaryRead reader;
        reader.Init(data.tree.Root(), 0, data.bytes.size(), kNoTransferInstructionFlags).InitRead(source, 0, data.bytes.size());
        // Opens the root under the names the tree was built with, "Base" and "Store", although the
        // object being filled is a Load.
        reader.BeginTransfer("Base", "Store", nullptr, true);
        load.Transfer(reader);
        reader.EndTransfer();
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(load.records.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecordCount);
}
}

BENCHMARK(BM_StreamedRead);
BENCHMARK_TEMPLATE(BM_TolerantRead, false)->Name("BM_TolerantRead/SameLayout");
BENCHMARK_TEMPLATE(BM_TolerantRead, true)->Name("BM_TolerantRead/AddedField");
