/*
 * Measures a queue fed by several threads, then a stack and a queue each used by one thread. In
 * the threaded case 256 nodes circulate from the free stack through the queue and back, so
 * producers yield when the consumer falls behind. Dequeue returns the queue's former dummy, not
 * the node just enqueued, so nodes change owner as they circulate.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
// Throughput of the queue with N producer threads and one consumer (the benchmark thread).
// Nodes cycle through a free stack, as the job system recycles them.
void BM_AtomicQueueProducers(benchmark::State& state)
{
    const int producers = (int)state.range(0);
    constexpr int kItemsPerProducer = 20000;
    for (auto _ : state)
    {
        AtomicQueue queue;
        AtomicStack freeNodes;
        std::vector<AtomicNode> nodes(256);
        for (AtomicNode& n : nodes)
            freeNodes.Push(&n);
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([&] {
                for (int i = 0; i < kItemsPerProducer; ++i)
                {
                    AtomicNode* node;
                    while ((node = freeNodes.Pop()) == nullptr)
                        std::this_thread::yield();
                    queue.Enqueue(node);
                }
            });
        int received = 0;
        AtomicNode* spare = nullptr;
        while (received < producers * kItemsPerProducer)
        {
            AtomicNode* node = queue.Dequeue();
            if (node == nullptr)
                continue;
            ++received;
            freeNodes.Push(node);
        }
        for (auto& t : threads)
            t.join();
        // Hand the queue its heap dummy back before the node array goes away.
        for (AtomicNode* n = freeNodes.PopAll(); n != nullptr; n = n->Next())
            if (n < nodes.data() || n >= nodes.data() + nodes.size())
                spare = n;
        // The queue is destroyed after the node array and frees its dummy, which must therefore be
        // the heap node. Enqueueing the spare and dequeueing once makes it the dummy. A null spare
        // means the heap node already holds that place.
        if (spare != nullptr)
        {
            queue.Enqueue(spare);
            queue.Dequeue();
        }
        benchmark::DoNotOptimize(received);
    }
    state.SetItemsProcessed(state.iterations() * producers * kItemsPerProducer);
}
// Wall time is used because the producers' work happens on threads whose CPU time the benchmark
// thread doesn't show.
BENCHMARK(BM_AtomicQueueProducers)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();

void BM_AtomicStackPushPop(benchmark::State& state)
{
    AtomicStack stack;
    AtomicNode node;
    for (auto _ : state)
    {
        stack.Push(&node);
        benchmark::DoNotOptimize(stack.Pop());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AtomicStackPushPop);

void BM_AtomicQueueEnqueueDequeueSingleThread(benchmark::State& state)
{
    AtomicQueue queue;
    AtomicNode* node = new AtomicNode;
    for (auto _ : state)
    {
        queue.Enqueue(node);
        // The returned node is the previous dummy, so the pointer must be replaced each round; two
        // nodes alternate between caller and queue.
        node = queue.Dequeue();
    }
    delete node;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AtomicQueueEnqueueDequeueSingleThread);
}
