#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "Runtime/Networking/ZUVEBuffers.h"

using namespace ZUVE;

// A buffer's data is the whole rest of its pool element: packets are written through it well
// past any fixed array (a header of 12 or 16 bytes, then message after message), up to the
// capacity the pool hands out, and never into the next element.
TEST(NetworkingBuffers, TheDataIsTheRestOfThePoolElement)
{
    EXPECT_TRUE(std::is_unbounded_array_v<decltype(ZuveMemoryBuffer::data)>);

    for (size_t dataBytes : {size_t{8}, size_t{16}, size_t{100}, size_t{1400}, size_t{1500}})
    {
        SCOPED_TRACE(dataBytes);
        BufferBus bus("buffers", ZuveMemoryBuffer::ElementSizeFor(dataBytes), 16);
        ZuveMemoryBuffer* first = bus.ProducerForceAcquire();
        ZuveMemoryBuffer* second = bus.ProducerForceAcquire();
        EXPECT_GE(first->capacity, dataBytes);
        EXPECT_EQ(offsetof(ZuveMemoryBuffer, data) + first->capacity, bus.ElementSize());
        EXPECT_EQ(bus.ProducerForceAcquire(static_cast<uint32_t>(dataBytes))->capacity, dataBytes);

        // Each filled to its capacity, one after the other: neither reaches the other's fields.
        first->length = 7;
        second->length = 9;
        for (uint32_t i = 0; i < first->capacity; ++i)
            first->data[i] = 0xAA;
        std::memset(second->data, 0x55, second->capacity);
        for (ZuveMemoryBuffer* buffer : {first, second})
        {
            EXPECT_EQ(buffer->refCount.load(), 1);
            EXPECT_EQ(buffer->capacity, bus.ElementSize() - offsetof(ZuveMemoryBuffer, data));
            EXPECT_EQ(buffer->addressLength, 0u);
        }
        EXPECT_EQ(first->length, 7);
        EXPECT_EQ(second->length, 9);
        for (uint32_t i = 0; i < first->capacity; ++i)
            ASSERT_EQ(first->data[i], 0xAA) << i;
    }
}
