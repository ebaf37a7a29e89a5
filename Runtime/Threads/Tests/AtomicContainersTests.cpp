#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicList.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
void* Word(uintptr_t v) { return reinterpret_cast<void*>(v); }
uintptr_t Value(void* p) { return reinterpret_cast<uintptr_t>(p); }

// Stress sizes: few nodes and several threads maximise recycling; the iteration counts keep the
// whole file well under a second on two cores (and a few seconds under ThreadSanitizer).
constexpr int kStressThreads = 4;
constexpr int kStackNodes = 4;
constexpr int kStackIterations = 40000;

TEST(AtomicStack, PopOnEmptyReturnsNullAndOrderIsLastInFirstOut)
{
    AtomicStack* stack = CreateAtomicStack();
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->PopAll(), nullptr);

    AtomicNode a, b, c;
    stack->Push(&a);
    stack->Push(&b);
    stack->Push(&c);
    EXPECT_FALSE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), &c);
    EXPECT_EQ(stack->Pop(), &b);
    EXPECT_EQ(stack->Pop(), &a);
    EXPECT_EQ(stack->Pop(), nullptr);
    DestroyAtomicStack(stack);
}

TEST(AtomicStack, PushAllAndPopAllMoveWholeChains)
{
    AtomicStack stack;
    AtomicNode a, b, c, d;
    stack.Push(&d);
    a.Link(&b);
    b.Link(&c);
    stack.PushAll(&a, &c);
    AtomicNode* chain = stack.PopAll();
    ASSERT_EQ(chain, &a);
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(b.Next(), &c);
    EXPECT_EQ(c.Next(), &d);
    EXPECT_EQ(d.Next(), nullptr);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(AtomicStack, EverySuccessfulChangeAdvancesTheTag)
{
    AtomicStack stack;
    AtomicNode a;
    uint64_t start = stack.GetTag();
    stack.Push(&a);
    stack.Pop();
    stack.Pop();      // empty: no change
    stack.PopAll();   // empty: no change
    stack.Push(&a);
    stack.PopAll();
    EXPECT_EQ(stack.GetTag(), start + 4);
}

// The recycled-node case played out step by step on the word itself: a reader that saw
// (A, t) with A.next == B must not succeed after A was popped, B popped and A pushed back.
TEST(AtomicTaggedWord, StaleCompareAndSwapFailsAfterNodeIsRecycled)
{
    AtomicNode a, b, c;
    AtomicTaggedWord word{&a, 7};
    AtomicTaggedWord stale = atomic_tagged_word::Load(&word);
    AtomicNode* staleNext = &b;

    AtomicTaggedWord cur = atomic_tagged_word::Load(&word);
    ASSERT_TRUE(atomic_tagged_word::CompareAndSwap(&word, cur, {&b, cur.tag + 1}));  // pop A
    cur = atomic_tagged_word::Load(&word);
    ASSERT_TRUE(atomic_tagged_word::CompareAndSwap(&word, cur, {&c, cur.tag + 1}));  // pop B
    cur = atomic_tagged_word::Load(&word);
    ASSERT_TRUE(atomic_tagged_word::CompareAndSwap(&word, cur, {&a, cur.tag + 1}));  // push A

    AtomicTaggedWord expected = stale;
    EXPECT_FALSE(atomic_tagged_word::CompareAndSwap(&word, expected, {staleNext, stale.tag + 1}));
    EXPECT_EQ(expected.node, &a);
    EXPECT_EQ(expected.tag, 10u);
    EXPECT_EQ(atomic_tagged_word::Load(&word).node, &a);
}

// The same window inside a real Pop: while the popper sits between reading (A, A.next == B)
// and its compare-and-swap, A and B are popped and A is pushed back on top of C. The stale
// compare-and-swap must fail; the retry then pops A again and leaves C, not the popped B.
TEST(AtomicStack, PopRetriesWhenItsTopWasRecycledInsideTheWindow)
{
    AtomicStack stack;
    AtomicNode a, b, c;
    stack.Push(&c);
    stack.Push(&b);
    stack.Push(&a);
    AtomicNode* poppedA = nullptr;
    AtomicNode* poppedB = nullptr;
    int windows = 0;
    AtomicNode* result = stack.PopInterleaved([&] {
        if (windows++ > 0)
            return;
        poppedA = stack.Pop();
        poppedB = stack.Pop();
        // c stays; a goes back on top of it: same top pointer, different next.
        stack.Push(poppedA);
    });
    ASSERT_EQ(poppedA, &a);
    ASSERT_EQ(poppedB, &b);
    EXPECT_EQ(windows, 2);  // the first compare-and-swap failed
    EXPECT_EQ(result, &a);
    EXPECT_EQ(stack.Pop(), &c);
    EXPECT_EQ(stack.Pop(), nullptr);
}

// The queue's version: while a consumer sits between copying the data of the node after the
// dummy D and its compare-and-swap, the queue drains and D becomes the dummy again with a new
// element behind it. The stale compare-and-swap must fail, so the consumer gets the new
// element rather than a second copy of the old one.
TEST(AtomicQueue, DequeueRetriesWhenItsDummyCameBackInsideTheWindow)
{
    AtomicQueue queue;
    AtomicNode n1, n2;
    n1.SetData(0, Word(1));
    n2.SetData(0, Word(2));
    queue.Enqueue(&n1);
    queue.Enqueue(&n2);

    std::vector<uintptr_t> others;
    AtomicNode* dummy = nullptr;
    int windows = 0;
    AtomicNode* result = queue.DequeueInterleaved([&] {
        if (windows++ > 0)
            return;
        dummy = queue.Dequeue();            // returns D carrying 1; head is now n1
        others.push_back(Value(dummy->GetData(0)));
        dummy->SetData(0, Word(3));
        queue.Enqueue(dummy);               // n1 -> n2 -> D
        AtomicNode* x = queue.Dequeue();    // returns n1 carrying 2; head n2
        others.push_back(Value(x->GetData(0)));
        AtomicNode* y = queue.Dequeue();    // returns n2 carrying 3; head D again
        others.push_back(Value(y->GetData(0)));
        x->SetData(0, Word(4));
        queue.Enqueue(x);                   // D -> n1, carrying 4
    });
    EXPECT_EQ(windows, 2);
    ASSERT_EQ(others.size(), 3u);
    EXPECT_EQ(others[0], 1u);
    EXPECT_EQ(others[1], 2u);
    EXPECT_EQ(others[2], 3u);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Value(result->GetData(0)), 4u);
    EXPECT_EQ(result, dummy);
    EXPECT_TRUE(queue.IsEmpty());
    // The queue's dummy is now n1; hand it the heap node it started with before n1 goes away.
    queue.Enqueue(result);
    queue.Dequeue();
}

// Threads pop a node, claim it, release it and push it back, over a handful of nodes. A
// recycled-node fault shows as a node popped by two threads at once (claim collision), as a
// lost node or as a cycle at the end.
TEST(AtomicStack, ConcurrentPopPushOfRecycledNodesNeverHandsOneNodeToTwoThreads)
{
    AtomicStack stack;
    AtomicNode nodes[kStackNodes];
    for (AtomicNode& n : nodes)
        stack.Push(&n);

    std::atomic<int> collisions{0};
    std::atomic<int> foreign{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kStressThreads; ++t)
        threads.emplace_back([&, t] {
            uintptr_t me = (uintptr_t)t + 1;
            for (int i = 0; i < kStackIterations; ++i)
            {
                AtomicNode* node = stack.Pop();
                if (node == nullptr)
                    continue;
                if (node < nodes || node >= nodes + kStackNodes)
                    foreign.fetch_add(1);
                void* expected = nullptr;
                if (!node->m_Data[0].compare_exchange_strong(expected, Word(me)))
                    collisions.fetch_add(1);
                node->m_Data[0].store(nullptr);
                // Every other round push a chain of two to exercise PushAll as well.
                AtomicNode* second = (i & 1) ? stack.Pop() : nullptr;
                if (second != nullptr)
                {
                    void* e2 = nullptr;
                    if (!second->m_Data[0].compare_exchange_strong(e2, Word(me)))
                        collisions.fetch_add(1);
                    second->m_Data[0].store(nullptr);
                    node->Link(second);
                    stack.PushAll(node, second);
                }
                else
                {
                    stack.Push(node);
                }
            }
        });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(collisions.load(), 0);
    EXPECT_EQ(foreign.load(), 0);
    int count = 0;
    bool seen[kStackNodes] = {};
    for (AtomicNode* n = stack.PopAll(); n != nullptr && count <= kStackNodes; n = n->Next(), ++count)
    {
        ASSERT_TRUE(n >= nodes && n < nodes + kStackNodes);
        EXPECT_FALSE(seen[n - nodes]);
        seen[n - nodes] = true;
    }
    EXPECT_EQ(count, kStackNodes);
}

TEST(AtomicQueue, EmptyQueueDequeuesNullAndSingleElementComesBackWithItsData)
{
    AtomicQueue* queue = CreateAtomicQueue();
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);

    // The queue frees its dummies with the engine's allocator: the node comes from it too.
    AtomicNode* node = DERUD_NEW(AtomicNode, kMemThread)();
    node->SetData(0, Word(11));
    node->SetData(1, Word(22));
    node->SetData(2, Word(33));
    queue->Enqueue(node);
    EXPECT_FALSE(queue->IsEmpty());
    AtomicNode* out = queue->Dequeue();
    ASSERT_NE(out, nullptr);
    // The caller receives the former dummy carrying the data; its own node stays as dummy.
    EXPECT_NE(out, node);
    EXPECT_EQ(Value(out->GetData(0)), 11u);
    EXPECT_EQ(Value(out->GetData(1)), 22u);
    EXPECT_EQ(Value(out->GetData(2)), 33u);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);
    DERUD_DELETE(out, kMemThread);  // the queue's first dummy, made by the engine's allocator
    DestroyAtomicQueue(queue);  // frees the current dummy, which is `node`
}

TEST(AtomicQueue, EnqueueAllKeepsChainOrder)
{
    AtomicQueue queue;
    AtomicNode nodes[5];
    for (int i = 0; i < 5; ++i)
        nodes[i].SetData(0, Word(i + 1));
    queue.Enqueue(&nodes[0]);
    nodes[1].Link(&nodes[2]);
    nodes[2].Link(&nodes[3]);
    queue.EnqueueAll(&nodes[1], &nodes[3]);
    queue.Enqueue(&nodes[4]);
    std::vector<AtomicNode*> returned;
    for (uintptr_t expected = 1; expected <= 5; ++expected)
    {
        AtomicNode* n = queue.Dequeue();
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(Value(n->GetData(0)), expected);
        returned.push_back(n);
    }
    EXPECT_EQ(queue.Dequeue(), nullptr);
    // The first returned node is the queue's original dummy (heap); the rest are ours. The
    // queue keeps nodes[4] as its dummy, which its destructor would free: hand it the heap
    // dummy instead by enqueueing and dequeueing once more.
    AtomicNode* heapDummy = returned[0];
    queue.Enqueue(heapDummy);
    AtomicNode* last = queue.Dequeue();
    EXPECT_EQ(last, &nodes[4]);
}

// Producers enqueue (producer, sequence) pairs through nodes taken from a small shared free
// stack; consumers push every returned node back on it. Each consumer must see every producer's
// sequence rising, and together they must see every item exactly once.
TEST(AtomicQueue, ManyProducersAndConsumersWithRecycledNodesKeepFifoPerProducerAndLoseNothing)
{
    constexpr int kProducers = 2;
    constexpr int kConsumers = 2;
    constexpr int kItems = 30000;
    constexpr int kPoolNodes = 16;

    AtomicQueue queue;
    AtomicStack freeNodes;
    std::vector<AtomicNode> pool(kPoolNodes);
    for (AtomicNode& n : pool)
        freeNodes.Push(&n);

    std::atomic<int> consumed{0};
    std::atomic<int> orderErrors{0};
    std::atomic<uint64_t> sums[kProducers] = {};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 1; i <= kItems; ++i)
            {
                AtomicNode* node;
                while ((node = freeNodes.Pop()) == nullptr)
                    std::this_thread::yield();
                node->SetData(0, Word(p));
                node->SetData(1, Word(i));
                node->SetData(2, Word(~(uintptr_t)i));
                queue.Enqueue(node);
            }
        });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&] {
            uintptr_t lastSeen[kProducers] = {};
            while (consumed.load() < kProducers * kItems)
            {
                AtomicNode* node = queue.Dequeue();
                if (node == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                uintptr_t p = Value(node->GetData(0));
                uintptr_t seq = Value(node->GetData(1));
                uintptr_t check = Value(node->GetData(2));
                freeNodes.Push(node);
                if (p >= (uintptr_t)kProducers || check != ~seq || seq <= lastSeen[p])
                {
                    orderErrors.fetch_add(1);
                    consumed.fetch_add(1);
                    continue;
                }
                lastSeen[p] = seq;
                sums[p].fetch_add(seq);
                consumed.fetch_add(1);
            }
        });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(orderErrors.load(), 0);
    EXPECT_EQ(consumed.load(), kProducers * kItems);
    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(sums[p].load(), (uint64_t)kItems * (kItems + 1) / 2) << "producer " << p;
    EXPECT_TRUE(queue.IsEmpty());
    // Every node is back on the free stack or is the queue's dummy; the queue's original
    // (heap) dummy is one of them.
    int freeCount = 0;
    AtomicNode* heapNode = nullptr;
    for (AtomicNode* n = freeNodes.PopAll(); n != nullptr; n = n->Next())
    {
        ++freeCount;
        if (n < pool.data() || n >= pool.data() + kPoolNodes)
            heapNode = n;
    }
    EXPECT_EQ(freeCount, kPoolNodes);
    // Unless the heap node is the dummy already, give it back to the queue before the pool
    // goes away.
    if (heapNode != nullptr)
    {
        queue.Enqueue(heapNode);
        queue.Dequeue();
    }
}

TEST(AtomicList, AddWithStaleTagFailsAndLeavesListUnchanged)
{
    AtomicList list;
    list.Init();
    AtomicNode a, b;
    list.Reset(&a, 5);
    EXPECT_FALSE(list.Add(&b, &b, 4));
    uint64_t tag = 0;
    EXPECT_EQ(list.Load(tag), &a);
    EXPECT_EQ(tag, 5u);

    EXPECT_TRUE(list.Add(&b, &b, 5));
    EXPECT_EQ(list.Peek(), &b);
    EXPECT_EQ(b.Next(), &a);
    EXPECT_EQ(list.Tag(), 5u);  // adding keeps the tag
}

TEST(AtomicList, ClearNeedsTheExactNodeAndTag)
{
    AtomicList list;
    AtomicNode a, b;
    list.Reset(&a, 8);
    EXPECT_EQ(list.Clear(&b, 8), nullptr);
    EXPECT_EQ(list.Clear(&a, 7), nullptr);
    EXPECT_EQ(list.Peek(), &a);
    EXPECT_EQ(list.Tag(), 8u);
    EXPECT_EQ(list.Clear(&a, 8), &a);
    EXPECT_EQ(list.Peek(), nullptr);
    EXPECT_EQ(list.Tag(), 9u);
}

TEST(AtomicList, TouchSwapsInEmptyListWithNewTag)
{
    AtomicList list;
    AtomicNode a;
    list.Reset(&a, 3);
    EXPECT_EQ(list.Touch(12), &a);
    uint64_t tag = 0;
    EXPECT_EQ(list.Load(tag), nullptr);
    EXPECT_EQ(tag, 12u);
    EXPECT_EQ(list.Touch(13), nullptr);
}

// Adders race a thread that closes the list (Touch with a new tag): every add either lands
// before the close, and is found in the closed chain, or fails.
TEST(AtomicList, ConcurrentAddsEitherLandBeforeTouchOrFail)
{
    constexpr int kAdders = 3;
    constexpr int kPerAdder = 2000;
    AtomicList list;
    list.Reset(nullptr, 1);
    std::vector<AtomicNode> nodes(kAdders * kPerAdder);
    std::atomic<int> added{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kAdders; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerAdder; ++i)
            {
                AtomicNode* n = &nodes[t * kPerAdder + i];
                if (list.Add(n, n, 1))
                    added.fetch_add(1);
            }
        });
    go.store(true);
    std::this_thread::yield();
    AtomicNode* chain = list.Touch(2);
    for (auto& t : threads)
        t.join();
    int inChain = 0;
    for (AtomicNode* n = chain; n != nullptr && inChain <= kAdders * kPerAdder; n = n->Next())
        ++inChain;
    EXPECT_EQ(inChain, added.load());
    EXPECT_EQ(list.Peek(), nullptr);
}
}
