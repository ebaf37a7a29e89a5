#include <gtest/gtest.h>

#include "Runtime/Allocator/OwnershipBitmap.h"

TEST(OwnershipBitmap, TracksSingleGranulesAcrossTheWholeAddressSpace)
{
    OwnershipBitmap bitmap;
    const uintptr_t addresses[] = {0x10, 0x5555'5555'0000, 0x7fff'ffff'fff0, 0x7f12'3456'7890, 0x4000'0000'0000};
    for (uintptr_t a : addresses)
        ASSERT_TRUE(bitmap.Set((void*)a)) << std::hex << a;
    for (uintptr_t a : addresses)
    {
        EXPECT_TRUE(bitmap.Test((void*)a)) << std::hex << a;
        EXPECT_FALSE(bitmap.Test((void*)(a + 16))) << std::hex << a;
        EXPECT_FALSE(bitmap.Test((void*)(a - 16))) << std::hex << a;
        EXPECT_FALSE(bitmap.Test((void*)(a + 1))) << std::hex << a;  // inside the granule
    }
    EXPECT_EQ(5u, bitmap.GetSetBitCount());
    for (uintptr_t a : addresses)
        EXPECT_TRUE(bitmap.Reset((void*)a));
    EXPECT_FALSE(bitmap.Reset((void*)addresses[0]));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(0u, bitmap.GetTableBytes());  // every table was freed again, up to the root
}

TEST(OwnershipBitmap, RefusesAddressesAbove48Bits)
{
    OwnershipBitmap bitmap;
    EXPECT_FALSE(bitmap.Set((void*)(uintptr_t(1) << 48)));
    EXPECT_FALSE(bitmap.Test((void*)(uintptr_t(1) << 48)));
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(OwnershipBitmap, SettingTwiceCountsOnceAndTakeOverMovesEverything)
{
    OwnershipBitmap bitmap;
    void* p = (void*)0x1234'5670;
    ASSERT_TRUE(bitmap.Set(p));
    ASSERT_TRUE(bitmap.Set(p));
    EXPECT_EQ(1u, bitmap.GetSetBitCount());
    ASSERT_TRUE(bitmap.EnsureSpareTables());

    OwnershipBitmap other;
    other.TakeOver(bitmap);
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(0u, bitmap.GetTableBytes());
    EXPECT_TRUE(other.Test(p));
    EXPECT_TRUE(other.Reset(p));
    EXPECT_EQ(0u, other.GetTableBytes());
}
