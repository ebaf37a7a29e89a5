#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Host/RunLoop/OperationQueue.h"
#include "Host/RunLoop/Tests/BoundedWait.h"

namespace
{
using host::BlockOperation;
using host::OperationQueue;

// The queue's own wait has no bound: the tests wait for it to drain within the bound first.
[[nodiscard]] bool Drained(const OperationQueue& queue)
{
    if (!hosttest::WaitUntil([&] { return queue.OperationCount() == 0; }))
        return false;
    queue.WaitUntilAllOperationsAreFinished();
    return true;
}

// Each operation runs once, off the thread that added it; waiting for the queue waits for all.
TEST(OperationQueue, EachOperationRunsOnceOnAThreadOfTheQueue)
{
    OperationQueue queue;
    EXPECT_EQ(OperationQueue::kDefaultMaxConcurrentOperationCount, queue.MaxConcurrentOperationCount());
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> onCaller{0};
    std::vector<std::atomic<int>> runs(20);
    std::vector<std::shared_ptr<BlockOperation>> operations;
    for (size_t i = 0; i < runs.size(); ++i)
    {
        operations.push_back(BlockOperation::BlockOperationWithBlock([&, i] {
            runs[i]++;
            if (std::this_thread::get_id() == caller)
                onCaller++;
        }));
        EXPECT_FALSE(operations.back()->IsFinished());
        ASSERT_TRUE(queue.AddOperation(operations.back()));
    }
    ASSERT_TRUE(Drained(queue)) << "the operations did not end";
    EXPECT_EQ(0u, queue.OperationCount());
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(1, runs[i].load()) << "operation " << i;
        EXPECT_TRUE(operations[i]->IsFinished());
        EXPECT_FALSE(operations[i]->IsExecuting());
    }
    EXPECT_EQ(0, onCaller.load());
}

// An operation runs once: added again, to its queue or another, it is refused and nothing runs.
TEST(OperationQueue, AnOperationIsAddedOnlyOnce)
{
    std::atomic<int> runs{0};
    auto operation = BlockOperation::BlockOperationWithBlock([&] { runs++; });
    OperationQueue first, second;
    EXPECT_TRUE(first.AddOperation(operation));
    EXPECT_FALSE(first.AddOperation(operation));
    EXPECT_FALSE(second.AddOperation(operation));
    EXPECT_FALSE(second.AddOperation(nullptr));
    ASSERT_TRUE(hosttest::WaitUntil([&] { return operation->IsFinished(); }));
    operation->WaitUntilFinished();
    ASSERT_TRUE(Drained(first));
    ASSERT_TRUE(Drained(second));
    EXPECT_FALSE(first.AddOperation(operation)) << "finished, it stays refused";
    ASSERT_TRUE(Drained(first));
    EXPECT_EQ(1, runs.load());
}

// Without a limit of one, operations run at the same time: two that each wait for the other
// both end. With a limit of one they run one at a time, in the order added.
TEST(OperationQueue, ConcurrentByDefaultSerialWithALimitOfOne)
{
    {
        OperationQueue queue;
        std::mutex lock;
        std::condition_variable changed;
        int arrived = 0;
        bool bothMet = true;
        auto meet = [&] {
            std::unique_lock<std::mutex> guard(lock);
            ++arrived;
            changed.notify_all();
            if (!hosttest::WaitUntil(changed, guard, [&] { return arrived == 2; }))
                bothMet = false;
        };
        queue.AddOperation(BlockOperation::BlockOperationWithBlock(meet));
        queue.AddOperation(BlockOperation::BlockOperationWithBlock(meet));
        ASSERT_TRUE(Drained(queue));
        EXPECT_TRUE(bothMet) << "the second operation did not start while the first ran";
    }
    {
        OperationQueue queue;
        queue.SetMaxConcurrentOperationCount(1);
        EXPECT_EQ(1, queue.MaxConcurrentOperationCount());
        std::mutex lock;
        std::vector<int> order;
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        for (int i = 0; i < 30; ++i)
        {
            queue.AddOperation(BlockOperation::BlockOperationWithBlock([&, i] {
                const int now = ++running;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now))
                {
                }
                std::this_thread::yield();
                {
                    std::lock_guard<std::mutex> guard(lock);
                    order.push_back(i);
                }
                --running;
            }));
        }
        ASSERT_TRUE(Drained(queue));
        EXPECT_EQ(1, most.load());
        std::vector<int> expected(30);
        for (int i = 0; i < 30; ++i)
            expected[i] = i;
        EXPECT_EQ(expected, order);
    }
    OperationQueue queue;
    queue.SetMaxConcurrentOperationCount(0);
    EXPECT_EQ(1, queue.MaxConcurrentOperationCount()) << "no count below one";
}

// A queue going away runs what is still queued first; in a serial queue each operation starts
// after the one before it has finished.
TEST(OperationQueue, TheQueueFinishesItsOperationsBeforeItGoes)
{
    std::atomic<int> runs{0};
    std::atomic<int> afterTheFirst{0};
    std::shared_ptr<BlockOperation> first;
    {
        OperationQueue queue;
        queue.SetMaxConcurrentOperationCount(1);
        first = BlockOperation::BlockOperationWithBlock([&] { runs++; });
        queue.AddOperation(first);
        for (int i = 0; i < 10; ++i)
            queue.AddOperation(BlockOperation::BlockOperationWithBlock([&] {
                if (first->IsFinished())
                    afterTheFirst++;
                runs++;
            }));
    }
    EXPECT_EQ(11, runs.load());
    EXPECT_EQ(10, afterTheFirst.load());
    EXPECT_TRUE(first->IsFinished());
}
}
