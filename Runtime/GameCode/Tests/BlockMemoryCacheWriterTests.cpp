/*
 * Checks a writer that keeps its output in 256-byte memory blocks, reached through a table of
 * pointers that grows on demand. The tests follow its normal use: lock a block by index, write
 * between begin and end, unlock it, and at the end hand the total length to CompleteWriting.
 * Locking creates the blocks up to the index, while completing adjusts their count to the length
 * and leaves the bytes of kept blocks as they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GameCode/BlockMemoryCacheWriter.h"

TEST(BlockMemoryCacheWriter, FreshWriterDescribesItself)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    EXPECT_EQ(256, writer.GetCacheSize());
    EXPECT_EQ(0u, writer.GetFileLength());
    EXPECT_STREQ("MemoryStream", writer.GetPathName());
    EXPECT_EQ(0u, writer.GetBlockCount());
    // The table has room for 256 pointers from the start although no block exists yet; capacity
    // and block count are separate numbers.
    EXPECT_GE(writer.GetBlockTableCapacity(), 256u);
}

TEST(BlockMemoryCacheWriter, LockGrowsToTheBlockAndHandsOut256AlignedBytes)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    writer.LockCacheBlock(3, &begin, &end);
    // Block 3 is the first one asked for, so blocks 0 to 2 are created along with it and the count
    // is 4.
    EXPECT_EQ(4u, writer.GetBlockCount());
    EXPECT_EQ(256, end - begin);
    // The address is checked for 16-byte alignment; 256 is the length of the range.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(begin) % 16);
    EXPECT_EQ(writer.GetBlocks()[3], begin);
    EXPECT_EQ(1, writer.GetLockCount());
    writer.UnlockCacheBlock(3);
    EXPECT_EQ(0, writer.GetLockCount());
}

TEST(BlockMemoryCacheWriter, NegativeBlockIsRefused)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    // Starts from a non-null value, so the null seen below proves that a refused lock writes both
    // outputs.
    uint8_t* begin = reinterpret_cast<uint8_t*>(1);
    uint8_t* end = reinterpret_cast<uint8_t*>(1);
    writer.LockCacheBlock(-1, &begin, &end);
    EXPECT_EQ(nullptr, begin);
    EXPECT_EQ(nullptr, end);
    EXPECT_EQ(0u, writer.GetBlockCount());
    EXPECT_EQ(0, writer.GetLockCount());
}

// CompleteWriting keeps length / 256 + 1 blocks, whatever was locked before.
struct CompleteCase
{
    int lockedBlocks;
    size_t length;
    // Worked through: 255 / 256 + 1 = 1, 256 / 256 + 1 = 2, 2000 / 256 + 1 = 8. A length that
    // exactly fills its blocks therefore keeps one more.
    size_t expectedBlocks;
};

class BlockMemoryCacheWriterComplete : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(BlockMemoryCacheWriterComplete, KeepsExactlyTheBlocksOfTheLength)
{
    const CompleteCase& c = GetParam();
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    for (int i = 0; i < c.lockedBlocks; ++i)
    {
        uint8_t* begin;
        uint8_t* end;
        writer.LockCacheBlock(i, &begin, &end);
        writer.UnlockCacheBlock(i);
    }
    EXPECT_TRUE(writer.CompleteWriting(c.length));
    EXPECT_EQ(c.length, writer.GetFileLength());
    EXPECT_EQ(c.expectedBlocks, writer.GetBlockCount());
}

// The cases go both ways: 10 locked blocks shrink to 2, and 3 grow to 8 without further locks.
// Even length 0 with nothing locked ends with one block.
INSTANTIATE_TEST_SUITE_P(Lengths, BlockMemoryCacheWriterComplete,
    ::testing::Values(CompleteCase{0, 0, 1}, CompleteCase{1, 255, 1}, CompleteCase{1, 256, 2},
                      CompleteCase{2, 300, 2}, CompleteCase{10, 300, 2}, CompleteCase{3, 2000, 8}));

TEST(BlockMemoryCacheWriter, ReuseForAShorterObjectKeepsEarlierBytesOfBlockZero)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* begin;
    uint8_t* end;
    for (int i = 0; i < 5; ++i)
    {
        writer.LockCacheBlock(i, &begin, &end);
        memset(begin, 0x40 + i, 256);
        writer.UnlockCacheBlock(i);
    }
    // 1279 / 256 + 1 is 5, so all the blocks stay; a length of 1280 would ask for a sixth.
    writer.CompleteWriting(5 * 256 - 1);
    EXPECT_EQ(5u, writer.GetBlockCount());

    // The next object starts again at block 0 and is shorter.
    writer.LockCacheBlock(0, &begin, &end);
    memcpy(begin, "abc", 3);
    writer.UnlockCacheBlock(0);
    writer.CompleteWriting(3);
    EXPECT_EQ(1u, writer.GetBlockCount());
    EXPECT_EQ(0, memcmp(writer.GetBlocks()[0], "abc", 3));
    // Byte 3 lies just past "abc" and still holds the 0x40 of the first round, so neither
    // completing nor locking again wipes a block.
    EXPECT_EQ(0x40, writer.GetBlocks()[0][3]);
}

TEST(BlockMemoryCacheWriter, TableGrowsPastTheReservedSlotsAndKeepsBlocks)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* begin;
    uint8_t* end;
    writer.LockCacheBlock(0, &begin, &end);
    begin[0] = 0x5A;
    uint8_t* firstBlock = begin;
    writer.UnlockCacheBlock(0);

    writer.LockCacheBlock(256, &begin, &end);  // one past the reserved 256 slots
    writer.UnlockCacheBlock(256);
    EXPECT_EQ(257u, writer.GetBlockCount());
    EXPECT_GE(writer.GetBlockTableCapacity(), 512u);
    // Blocks never move when the table grows.
    EXPECT_EQ(firstBlock, writer.GetBlocks()[0]);
    EXPECT_EQ(0x5A, writer.GetBlocks()[0][0]);

    // Index 2000 needs 2001 slots. Doubling a table of 512 once gives 1024, so growth must follow
    // the index asked for.
    writer.LockCacheBlock(2000, &begin, &end);  // further than doubling reaches
    writer.UnlockCacheBlock(2000);
    EXPECT_EQ(2001u, writer.GetBlockCount());
}
