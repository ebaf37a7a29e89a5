#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// A sink of 8-byte blocks that records which blocks were locked.
class SmallBlockSink : public CacheWriterBase
{
public:
    bool CompleteWriting(size_t length) override
    {
        completedLength = length;
        bytes.resize(length);
        return true;
    }
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override
    {
        lockedBlocks.push_back(block);
        ++lockedNow;
        if (bytes.size() < (size_t)(block + 1) * 8)
            bytes.resize((size_t)(block + 1) * 8, 0xEE);
        *startPos = bytes.data() + (size_t)block * 8;
        *endPos = *startPos + 8;
    }
    void UnlockCacheBlock(int) override { --lockedNow; }
    int GetCacheSize() const override { return 8; }
    std::string GetPathName() const override { return "sink"; }
    size_t GetFileLength() const override { return bytes.size(); }

    // Reserved up front so that locked block pointers stay valid as the sink grows.
    SmallBlockSink() { bytes.reserve(1024); }

    Bytes bytes;
    std::vector<int> lockedBlocks;
    int lockedNow = 0;
    size_t completedLength = 0;
};
}

TEST(CachedWriter, WritesStraddlingBlocksAndLongerThanABlockLandInOrder)
{
    SmallBlockSink sink;
    CachedWriter writer;
    writer.InitWrite(sink);
    const Bytes first = Pattern(5);
    writer.Write(first.data(), 5);
    const uint32_t straddling = 0xA1B2C3D4;   // 5..9 crosses into block 1
    writer.Write(straddling);
    const Bytes longer(20, 0x5A);             // 9..29: more than two blocks, in block-sized pieces
    writer.Write(longer.data(), longer.size());
    EXPECT_EQ(29u, writer.GetPosition());
    EXPECT_TRUE(writer.CompleteWriting());

    ByteBuilder expected;
    expected.Raw({0, 1, 2, 3, 4}).LE(0xA1B2C3D4, 4).Text(std::string(20, 0x5A));
    EXPECT_EQ(expected.Get(), sink.bytes);
    EXPECT_EQ(29u, sink.completedLength);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), sink.lockedBlocks);
    EXPECT_EQ(0, sink.lockedNow);
}

TEST(CachedWriter, ValueEndingExactlyAtTheBlockEndMovesToTheNextBlock)
{
    SmallBlockSink sink;
    CachedWriter writer;
    writer.InitWrite(sink);
    const uint64_t value = 0x0102030405060708ull;
    writer.Write(value);
    EXPECT_EQ(8u, writer.GetPosition());
    EXPECT_EQ((std::vector<int>{0, 1}), sink.lockedBlocks);
    writer.CompleteWriting();
    EXPECT_EQ(ByteBuilder().LE(value, 8).Get(), sink.bytes);
}

TEST(CachedWriter, AlignWritesZerosToTheNextMultipleOfFour)
{
    SmallBlockSink sink;
    CachedWriter writer;
    writer.InitWrite(sink);
    const uint8_t one = 1;
    writer.Write(one);
    writer.Align4Write();
    writer.Align4Write();
    writer.Write(one);
    writer.Write(one);
    writer.Write(one);
    writer.Write(one);
    writer.Write(one);
    writer.Align4Write();   // 9 -> 12, in block 1
    writer.CompleteWriting();
    EXPECT_EQ((Bytes{1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}), sink.bytes);
}

TEST(CachedWriter, SetPositionMovesWithinTheBlockOrIntoTheNextOnly)
{
    LogCapture log;
    SmallBlockSink sink;
    CachedWriter writer;
    writer.InitWrite(sink);
    EXPECT_TRUE(writer.SetPosition(6));
    EXPECT_EQ(6u, writer.GetPosition());
    EXPECT_TRUE(writer.SetPosition(12));   // next block
    EXPECT_EQ(12u, writer.GetPosition());
    EXPECT_FALSE(writer.SetPosition(40));  // two blocks on: refused
    EXPECT_FALSE(writer.SetPosition(3));   // an earlier block: refused
    EXPECT_EQ(12u, writer.GetPosition());
    writer.CompleteWriting();
}

TEST(MemoryCacheWriter, EndsWithAnArrayExactlyAsLongAsTheBytesWritten)
{
    for (size_t length : {0u, 1u, 255u, 256u, 257u, 1000u})
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        CachedWriter writer;
        writer.InitWrite(sink);
        const Bytes bytes = Pattern(length);
        writer.Write(bytes.data(), bytes.size());
        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(bytes, ToBytes(data)) << length;
        EXPECT_EQ(length, data.capacity()) << length;
        EXPECT_EQ(0, sink.GetLockCount());
    }
}
