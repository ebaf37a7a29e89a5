/*
 * Tests a byte buffer that appends values at aligned offsets and returns the offset of each, by
 * which the value is read back later. The constructor takes the starting capacity and the smallest
 * step by which the buffer grows. A write rounds the position up to the alignment, enlarges the
 * block if needed, stores the value and rounds the end up again. Offsets stay valid when the block
 * moves, whereas pointers from GetData do not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Containers/GrowableBuffer.h"

TEST(GrowableBuffer, AlignedWriteGrowsByIncrement)
{
    GrowableBuffer buffer(16, 64);
    buffer.WriteValueType<uint16_t>(1, 1);
    // The first value occupies bytes 0 and 1; these six fill offsets 2 to 12, so the size ends at
    // 14.
    for (int i = 0; i < 6; ++i)
        buffer.WriteValueType<uint16_t>((uint16_t)i, 2);
    ASSERT_EQ(14u, buffer.GetSize());

    // Position 14 rounds up to 16 for an alignment of 4, and the value ends at 20, beyond the 16
    // bytes available.
    size_t offset = buffer.WriteValueType<uint32_t>(0xDEADBEEF, 4);
    EXPECT_EQ(16u, offset);
    EXPECT_EQ(80u, buffer.GetCapacity()); // 16 + max(64, 20 - 16)
    EXPECT_EQ(20u, buffer.GetSize());
    EXPECT_EQ(0xDEADBEEFu, buffer.ReadValueType<uint32_t>(16));
    // The last of the six small values was written before the growth, so reading it proves that
    // the old contents moved along.
    EXPECT_EQ(5u, buffer.ReadValueType<uint16_t>(12));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer.GetData()) % 64);
}

// One byte at alignment 16 ends at 1 and is rounded to 16; four bytes at alignment 8 then end at
// 20 and are rounded to 24.
TEST(GrowableBuffer, EndIsRoundedUpToAlignment)
{
    GrowableBuffer buffer(64, 64);
    buffer.WriteValueType<uint8_t>(7, 16);
    EXPECT_EQ(16u, buffer.GetSize());
    buffer.WriteValueType<uint32_t>(9, 8);
    EXPECT_EQ(24u, buffer.GetSize());
    EXPECT_EQ(64u, buffer.GetCapacity());
}

TEST(GrowableBuffer, LargeValueGrowsByItsOwnSize)
{
    struct Block
    {
        uint8_t bytes[200];
    };
    GrowableBuffer buffer(16, 32);
    Block block = {};
    // Marks the last byte of the value, so a copy cut short at the old capacity or at one
    // increment would be noticed.
    block.bytes[199] = 42;
    buffer.WriteValueType(block, 4);
    EXPECT_EQ(216u, buffer.GetCapacity()); // 16 + max(32, 200)
    EXPECT_EQ(200u, buffer.GetSize());
    EXPECT_EQ(42, buffer.ReadValueType<Block>(0).bytes[199]);
}

// An alignment far beyond the capacity puts the value past what one increment adds: the buffer
// must still grow to hold it, not write past its end.
TEST(GrowableBuffer, FarAlignedValueStillFits)
{
    GrowableBuffer buffer(16, 8);
    buffer.WriteValueType<uint32_t>(1, 4);
    // Position 4 rounds up to 256, the value ends at 260, and rounding the end gives 512.
    size_t offset = buffer.WriteValueType<uint32_t>(0xABCD, 256);
    EXPECT_EQ(256u, offset);
    EXPECT_EQ(512u, buffer.GetSize());
    // Asks for enough room rather than an exact figure, so the growth formula may change for this
    // case.
    EXPECT_GE(buffer.GetCapacity(), 512u);
    EXPECT_EQ(0xABCDu, buffer.ReadValueType<uint32_t>(256));
    EXPECT_EQ(1u, buffer.ReadValueType<uint32_t>(0));
}

TEST(GrowableBuffer, CopyHasOwnMemoryAndSameContents)
{
    GrowableBuffer buffer(32, 32);
    buffer.WriteValueType<uint64_t>(0x1122334455667788ull, 8);
    GrowableBuffer copy(buffer);
    EXPECT_NE(buffer.GetData(), copy.GetData());
    EXPECT_EQ(buffer.GetCapacity(), copy.GetCapacity());
    EXPECT_EQ(8u, copy.GetSize());
    EXPECT_EQ(0x1122334455667788ull, copy.ReadValueType<uint64_t>(0));
    // Rewinding the original must leave the copy's size alone, since the write position is not
    // shared.
    buffer.ResetWritePosition();
    EXPECT_EQ(0u, buffer.GetSize());
    EXPECT_EQ(8u, copy.GetSize());
}

// With no starting memory the first write must allocate; the increment of 16 outweighs the 4 bytes
// needed.
TEST(GrowableBuffer, ZeroCapacityStart)
{
    GrowableBuffer buffer(0, 16);
    buffer.WriteValueType<uint32_t>(5, 4);
    EXPECT_EQ(16u, buffer.GetCapacity());
    EXPECT_EQ(5u, buffer.ReadValueType<uint32_t>(0));
}

// A growth the allocator cannot give (it reports the failure) leaves the buffer as it was: the
// block, its capacity and contents, and a write position the next writes still use.
TEST(GrowableBuffer, AGrowthOutOfMemoryKeepsTheBlockAndRefusesTheWrite)
{
    GrowableBuffer buffer(16, size_t(1) << 62);
    // Four writes of 4 bytes fill the 16 bytes exactly, so the next one has to grow by the huge
    // increment and fails.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(i * 4, buffer.WriteValueType<uint32_t>(0x100 + i, 4));
    const uint8_t* block = buffer.GetData();
    // The failure is reported on standard output, so it is captured here, both to check the
    // message and to keep it out of the test log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GrowableBuffer::kWriteFailed, buffer.WriteValueType<uint32_t>(0xBAD, 4));
    // Calls the growth step directly as well, to show that it reports failure by its result.
    EXPECT_FALSE(buffer.EnlargeBuffer(16, 20));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("out of memory")) << output;
    EXPECT_EQ(block, buffer.GetData());
    EXPECT_EQ(16u, buffer.GetCapacity());
    EXPECT_EQ(16u, buffer.GetSize());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(0x100 + i, buffer.ReadValueType<uint32_t>(i * 4));

    // The capacity's sum cannot wrap round to a small block either.
    GrowableBuffer wide(16, SIZE_MAX - 8);
    wide.WriteValueType<uint64_t>(1, 8);
    // The block is full again with 16 bytes. Adding SIZE_MAX - 8 to 16 would wrap round to 7,
    // which an allocator could easily grant.
    wide.WriteValueType<uint64_t>(2, 8);
    testing::internal::CaptureStdout();
    EXPECT_EQ(GrowableBuffer::kWriteFailed, wide.WriteValueType<uint64_t>(3, 8));
    // Ends the capture and drops the text; gtest allows one stdout capture at a time, so it must
    // not stay open.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(16u, wide.GetCapacity());
    EXPECT_EQ(2u, wide.ReadValueType<uint64_t>(8));

    // After the refused writes the buffer can still be rewound and filled from offset 0 without
    // growing.
    buffer.ResetWritePosition();
    EXPECT_EQ(0u, buffer.WriteValueType<uint32_t>(7, 4));
    EXPECT_EQ(7u, buffer.ReadValueType<uint32_t>(0));
}
