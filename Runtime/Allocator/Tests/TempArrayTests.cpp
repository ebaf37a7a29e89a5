#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Allocator/TempArray.h"

// A work buffer lies inside the array object while it fits its stack room, in temporary memory
// beyond; 16-byte aligned either way. A caller may bound the stack room lower.
TEST(TempArray, StaysOnTheStackWithinItsRoomAndIsAlignedEitherWay)
{
    const struct
    {
        const char* name;
        size_t count;
        bool onStack;
    } defaultRoom[] = {{"none", 0, true}, {"496 words", 496, true}, {"497 words", 497, false}};
    for (const auto& c : defaultRoom)
    {
        SCOPED_TRACE(c.name);
        TempArray<uint32_t> array(c.count);
        EXPECT_EQ(c.onStack, !array.heap);
        EXPECT_EQ(c.onStack, static_cast<void*>(array.data) == static_cast<void*>(array.stack));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data) % 16);
    }
    const struct
    {
        const char* name;
        size_t count;
        bool onStack;
    } boundedRoom[] = {{"124 words", 124, true}, {"125 words", 125, false}};
    for (const auto& c : boundedRoom)
    {
        SCOPED_TRACE(c.name);
        TempArray<uint32_t, 512> array(c.count);
        EXPECT_EQ(c.onStack, !array.heap);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data) % 16);
        for (size_t i = 0; i < c.count; ++i)
            array.data[i] = static_cast<uint32_t>(i);
        EXPECT_EQ(c.count - 1, array.data[c.count - 1]);
    }
    EXPECT_EQ(512u - 16u, sizeof(TempArray<uint32_t, 512>::stack));
}
