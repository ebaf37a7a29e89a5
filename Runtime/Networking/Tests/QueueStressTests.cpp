#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Networking/ZUVEBuffers.h"
#include "Runtime/Networking/ZUVEMessageQueue.h"

// The queues and pools the main thread and the reactor share, under two real threads. This file
// includes nothing beyond headers so that scripts/tsan-networking.sh can build it alone
// with the thread sanitizer.

using namespace ZUVE;

TEST(NetworkingQueueStress, MessageQueueKeepsOrderAcrossThreads)
{
    constexpr int kItems = 200000;
    // The producer keeps at most this many items unconsumed, as the transport's receive limit
    // does: then node reuse does not depend on how the two threads happen to be scheduled (left
    // unbounded, a producer that runs ahead on a loaded machine makes a node per item).
    constexpr int kInFlight = 64;
    std::vector<int> values(kItems);
    for (int i = 0; i < kItems; ++i)
        values[i] = i;
    MessageQueue<int> queue(16);
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i)
        {
            while (queue.Count() >= kInFlight)
                std::this_thread::yield();
            while (!queue.ProducerPushBack(&values[i]))
                std::this_thread::yield();
        }
    });
    int expected = 0;
    while (expected < kItems)
    {
        if (int* value = queue.ConsumerPopFront())
        {
            ASSERT_EQ(expected, *value);
            ++expected;
        }
        else
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(nullptr, queue.ConsumerPopFront());
    EXPECT_EQ(0, queue.Count());
    // Nodes are reused: about as many were made as were ever in flight, far fewer than items passed.
    EXPECT_LT(queue.NodesMade(), kItems / 10);
}

// The owner acquires buffers and events, fills them and hands them over; the other thread
// checks them and gives them back through the return queues, as the reactor and the main thread
// do with received datagrams.
TEST(NetworkingQueueStress, PoolsRecycleThroughTheirReturnQueues)
{
    constexpr int kMessages = 100000;
    BufferBus buffers("buffers", ZuveMemoryBuffer::ElementSizeFor(256), 1024);
    EventBus events("events", sizeof(UserMessageEvent), 1024);
    std::atomic<bool> failed{false};
    std::thread other([&] {
        int seen = 0;
        while (seen < kMessages)
        {
            UserMessageEvent* event = events.MainQueue().ConsumerPopFront();
            if (event == nullptr)
            {
                std::this_thread::yield();
                continue;
            }
            events.AddCount(-1);
            const uint8_t mark = static_cast<uint8_t>(event->connectionId);
            for (uint16_t i = 0; i < event->length; ++i)
                if (event->message[i] != mark)
                    failed = true;
            buffers.ConsumerRelease(event->buffer);
            events.ConsumerRelease(event);
            ++seen;
        }
    });
    for (int i = 0; i < kMessages; ++i)
    {
        // Keep at most a few hundred in flight, as the receive limit does.
        while (events.Count() >= 512)
            std::this_thread::yield();
        ZuveMemoryBuffer* buffer = buffers.ProducerForceAcquire();
        const uint16_t length = static_cast<uint16_t>(1 + i % 200);
        std::memset(buffer->data, static_cast<uint8_t>(i), length);
        buffer->length = length;
        // Two events share one buffer half of the time, as the messages of one datagram do.
        const int shares = i % 2 == 0 ? 2 : 1;
        for (int s = 0; s < shares && i + s < kMessages; ++s)
        {
            BufferBus::AddReference(buffer); // each event holds its own reference
            UserMessageEvent* event = events.ProducerForceAcquire();
            event->buffer = buffer;
            event->message = buffer->data;
            event->length = length;
            event->connectionId = static_cast<uint16_t>(static_cast<uint8_t>(i));
            events.AddCount(1);
            events.MainQueue().ProducerPushBack(event);
        }
        if (shares == 2)
            ++i;
        buffers.ProducerRelease(buffer); // the owner's own reference
    }
    other.join();
    EXPECT_FALSE(failed.load());
    // Steady reuse: the pools never grew past a few chunks.
    EXPECT_LE(buffers.ChunkCount(), 4u);
    EXPECT_LE(events.ChunkCount(), 4u);
}
