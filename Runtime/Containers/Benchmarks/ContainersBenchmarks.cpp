/*
 * Times paired container operations: dynamic_array against std::vector, vector_map against
 * std::map, and the two storage paths of ConstantString, plus a UTF-8 to UTF-16 conversion. Setup
 * ahead of a timing loop is not measured, while objects built inside it are timed including their
 * destruction. DoNotOptimize keeps the compiler from discarding results nothing else reads.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Containers/CommonStringTable.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Containers/UnicodeConversion.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Containers/vector_map.h"

static void BM_DynamicArrayPushBack(benchmark::State& state)
{
    for (auto _ : state)
    {
        dynamic_array<int> a;
        for (int i = 0; i < state.range(0); ++i)
            a.push_back(i);
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_DynamicArrayPushBack)->Arg(1000);

static void BM_StdVectorPushBack(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<int> a;
        for (int i = 0; i < state.range(0); ++i)
            a.push_back(i);
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_StdVectorPushBack)->Arg(1000);

static void BM_ConstantStringCommon(benchmark::State& state)
{
    // Without the table this name would not be found and would be copied to the heap.
    InitializeCommonStringTable();
    std::string text = "m_GameObject";
    for (auto _ : state)
    {
        ConstantString s(text.c_str(), kMemString);
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_ConstantStringCommon);

static void BM_ConstantStringHeap(benchmark::State& state)
{
    InitializeCommonStringTable();
    std::string text = "m_SomethingNotCommon";
    for (auto _ : state)
    {
        // No common string matches, so each pass allocates 20 + 5 = 25 bytes and frees them when s
        // dies.
        ConstantString s(text.c_str(), kMemString);
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_ConstantStringHeap);

static void BM_VectorMapFind(benchmark::State& state)
{
    vector_map<int, int> map;
    for (int i = 0; i < state.range(0); ++i)
        map.push_unsorted(i * 7 % 1009, i);
    // Keys wrap at 1009 (i = 145 gives 6), so they arrive unsorted and need sorting before find.
    map.sort_clear_duplicates();
    int key = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(key));
        // Steps through all 1009 residues, so with 64 entries most lookups miss.
        key = (key + 13) % 1009;
    }
}
BENCHMARK(BM_VectorMapFind)->Arg(64)->Arg(1000);

static void BM_StdMapFind(benchmark::State& state)
{
    std::map<int, int> map;
    for (int i = 0; i < state.range(0); ++i)
        map[i * 7 % 1009] = i;
    int key = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(key));
        key = (key + 13) % 1009;
    }
}
BENCHMARK(BM_StdMapFind)->Arg(64)->Arg(1000);

static void BM_ConvertUTF8toUTF16(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += "Stop motion \xC3\xA9t\xC3\xA9 \xE2\x82\xAC ";
    // UTF-16 never needs more units than UTF-8 has bytes: here 22 bytes become 18 units per
    // repeat.
    std::vector<UTF16> out(text.size());
    for (auto _ : state)
    {
        int units = 0;
        ConvertUTF8toUTF16(text.data(), (int)text.size(), out.data(), units);
        benchmark::DoNotOptimize(units);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ConvertUTF8toUTF16);
