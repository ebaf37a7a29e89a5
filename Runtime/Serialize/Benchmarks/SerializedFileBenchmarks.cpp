/*
 * Times three operations on the type tree of one wide class: generating it through ProxyTransfer,
 * parsing it from its blob form, and comparing two equal trees. Build produces the tree for all
 * three; it is the measured work in the first benchmark and untimed preparation in the others.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIO.h"

// The type-tree work a serialized file does once per stored type: parsing the blob form and
// comparing it with the class's current tree.
namespace
{
struct Field
{
    static const char* GetTypeString() { return "Field"; }
    int a = 0;
    float b = 0;
    DerudStr name;
    std::vector<int> values;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(a, "m_A");
        transfer.Transfer(b, "m_B");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(values, "m_Values");
    }
};

// Repeats Field 64 times under the distinct names m_Field0 to m_Field63, which gives a large tree
// from little code.
struct WideClass
{
    Field fields[64];
    template<class TF>
    void Transfer(TF& transfer)
    {
        for (int i = 0; i < 64; ++i)
        {
            const std::string name = "m_Field" + std::to_string(i);
            transfer.Transfer(fields[i], name.c_str());
        }
    }
};

// The reset lets one tree be filled again on each iteration. The value is static, so it is
// constructed only once and later calls measure the transfer alone.
void Build(TypeTree& tree)
{
    static WideClass value;
    tree.Reset();
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &value, sizeof(value));
    proxy.BeginTransfer("Base", "WideClass", &value, kNoTransferFlags);
    value.Transfer(proxy);
    proxy.EndTransfer();
}

void BM_ProxyTransferWideClass(benchmark::State& state)
{
    TypeTree tree;
    for (auto _ : state)
    {
        Build(tree);
        benchmark::DoNotOptimize(tree.GetNodeCount());
    }
}
BENCHMARK(BM_ProxyTransferWideClass);

void BM_BlobReadWideClass(benchmark::State& state)
{
    TypeTree tree;
    Build(tree);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriteTypeTree(tree, blob);
    TypeTree read;
    for (auto _ : state)
    {
        // Each iteration needs a new reader that starts at the beginning of the blob; the blob
        // itself is written once, outside the loop.
        SerializedFileMetadataReader reader(blob.data(), blob.data() + blob.size(), false);
        benchmark::DoNotOptimize(BlobReadTypeTree(read, reader));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)blob.size());
}
BENCHMARK(BM_BlobReadWideClass);

void BM_CompareWideClass(benchmark::State& state)
{
    TypeTree a;
    TypeTree b;
    // Both trees come from the same code, so the comparison meets no difference that could end it
    // early.
    Build(a);
    Build(b);
    for (auto _ : state)
        benchmark::DoNotOptimize(IsStreamedBinaryCompatible(a.Root(), b.Root()));
}
BENCHMARK(BM_CompareWideClass);
}
