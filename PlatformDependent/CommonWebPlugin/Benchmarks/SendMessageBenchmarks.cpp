#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

// DerudSendMessage from four threads (what plug-in callbacks pay) beside its anchor: a vector of
// three std::strings appended under a std::mutex, the plainest locked queue of the same data.
// The queue should reach at least 0.7x the anchor's throughput. Neither queue is drained while
// timed (delivery needs a scene); both hold 200,000 messages at most.

namespace
{
constexpr int kBatch = 1000;

void BM_DerudSendMessageFourThreads(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            DerudSendMessage("NativeInteractionManager", "ImagePickerCompleted", "success");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DerudSendMessageFourThreads)->Threads(4)->UseRealTime()->Iterations(50);

struct Triple
{
    std::string object, method, message;
};
std::mutex s_AnchorLock;
std::vector<Triple> s_AnchorQueue;

void BM_Anchor_MutexVectorOfThreeStringsFourThreads(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            Triple t{"NativeInteractionManager", "ImagePickerCompleted", "success"};
            std::lock_guard<std::mutex> lock(s_AnchorLock);
            s_AnchorQueue.push_back(std::move(t));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    if (state.thread_index() == 0)
    {
        std::lock_guard<std::mutex> lock(s_AnchorLock);
        s_AnchorQueue.clear();
    }
}
BENCHMARK(BM_Anchor_MutexVectorOfThreeStringsFourThreads)->Threads(4)->UseRealTime()->Iterations(50);
}
