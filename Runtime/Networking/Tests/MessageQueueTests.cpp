#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Networking/ZUVEMessageQueue.h"

using namespace ZUVE;

TEST(NetworkingMessageQueue, OrderAndReuse)
{
    MessageQueue<int> queue(4);
    EXPECT_EQ(nullptr, queue.ConsumerPopFront());
    int values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int round = 0; round < 100; ++round)
    {
        for (int& v : values)
            ASSERT_TRUE(queue.ProducerPushBack(&v));
        EXPECT_EQ(8, queue.Count());
        for (int& v : values)
            EXPECT_EQ(&v, queue.ConsumerPopFront());
        EXPECT_EQ(nullptr, queue.ConsumerPopFront());
        EXPECT_EQ(0, queue.Count());
    }
    // Steady use reuses the nodes it made in the first round.
    EXPECT_LE(queue.NodesMade(), 1 + 4 + 9);
}

// One producer and one consumer thread; every element arrives once and in order. Run under
// the thread sanitizer this also checks the barriers.
TEST(NetworkingMessageQueue, TwoThreadStress)
{
    const int kCount = 200000;
    std::vector<int> values(kCount);
    for (int i = 0; i < kCount; ++i)
        values[i] = i;
    MessageQueue<int> queue(16);
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i)
            while (!queue.ProducerPushBack(&values[i]))
                std::this_thread::yield();
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kCount && inOrder)
    {
        int* value = queue.ConsumerPopFront();
        if (value == nullptr)
        {
            std::this_thread::yield();
            continue;
        }
        inOrder = *value == expected;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder) << "element " << expected - 1 << " out of order";
    EXPECT_EQ(nullptr, queue.ConsumerPopFront());
}
