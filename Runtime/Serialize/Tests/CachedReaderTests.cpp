#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// 64 pattern bytes in 8-byte blocks.
class CachedReaderTest : public ::testing::Test
{
protected:
    CachedReaderTest() : m_Bytes(Pattern(64)), m_Source(m_Bytes, 8) {}

    Bytes Read(size_t size)
    {
        Bytes out(size, 0xEE);
        m_Reader.Read(out.data(), size);
        return out;
    }
    Bytes Expected(size_t position, size_t size) const
    {
        return Bytes(m_Bytes.begin() + (long)position, m_Bytes.begin() + (long)(position + size));
    }

    Bytes m_Bytes;
    SmallBlockSource m_Source;
    CachedReader m_Reader;
    LogCapture m_Log;
};
}

TEST_F(CachedReaderTest, ValuesStraddlingBlocksAreReadWhole)
{
    m_Reader.InitRead(m_Source, 0, 64);
    for (size_t start : {5u, 6u, 7u})
    {
        m_Reader.SetPosition(start);
        uint32_t value = 0;
        m_Reader.Read(value);
        uint32_t expected;
        std::memcpy(&expected, m_Bytes.data() + start, 4);
        EXPECT_EQ(expected, value) << "from " << start;
        EXPECT_EQ(start + 4, m_Reader.GetPosition());
    }
    // A double at 13 crosses into block 2.
    m_Reader.SetPosition(13);
    EXPECT_EQ(Expected(13, 8), Read(8));
    EXPECT_EQ(0, m_Log.CorruptionReports());
    EXPECT_LE(m_Source.maxLockedAtOnce, 1);
}

TEST_F(CachedReaderTest, LargeReadsCopyWholeBlocksDirectlyAndTheRestThroughTheCache)
{
    m_Reader.InitRead(m_Source, 0, 64);
    m_Reader.SetPosition(3);
    EXPECT_EQ(Expected(3, 30), Read(30));   // 5 cached, 24 direct (3 blocks), 1 cached
    EXPECT_EQ(1, m_Source.directReads);
    EXPECT_EQ(24u, m_Source.directBytes);
    EXPECT_EQ(33u, m_Reader.GetPosition());
    EXPECT_EQ(Expected(33, 2), Read(2));
}

TEST_F(CachedReaderTest, ReadEndingExactlyAtTheRangeEndSucceedsOneByteMoreIsZeros)
{
    m_Reader.InitRead(m_Source, 2, 5);   // [2, 7) inside block 0
    EXPECT_EQ(Expected(2, 5), Read(5));
    EXPECT_EQ(0, m_Log.CorruptionReports());

    CachedReader other;
    other.InitRead(m_Source, 2, 5);
    Bytes out(6, 0xEE);
    other.Read(out.data(), 6);
    EXPECT_EQ(Bytes(6, 0), out);
    EXPECT_EQ(1, m_Log.CorruptionReports());
    EXPECT_EQ(1, m_Log.Count("The file 'test-source' is corrupted!"));
    other.End();
}

TEST_F(CachedReaderTest, ReadCrossingTheRangeEndIsRejectedWholeNotTruncated)
{
    m_Reader.InitRead(m_Source, 0, 20);
    m_Reader.SetPosition(17);
    EXPECT_EQ(Bytes(4, 0), Read(4));   // 17..21 passes 20
    EXPECT_TRUE(m_Reader.HasReadOutOfBounds());
}

TEST_F(CachedReaderTest, AfterOneOutOfBoundsReadEveryLaterReadIsZerosAndReportedOnce)
{
    m_Reader.InitRead(m_Source, 0, 10);
    m_Reader.SetPosition(8);
    EXPECT_EQ(Bytes(4, 0), Read(4));
    m_Reader.SetPosition(0);   // ignored now
    EXPECT_EQ(Bytes(2, 0), Read(2));
    uint16_t value = 0xFFFF;
    m_Reader.Read(value);
    EXPECT_EQ(0, value);
    m_Reader.Skip(1);
    m_Reader.Align4Read();
    m_Reader.End();
    EXPECT_EQ(1, m_Log.CorruptionReports());
}

TEST_F(CachedReaderTest, InitReadClampsTheFirstBlockSoTheFastPathCannotPassTheRangeEnd)
{
    m_Reader.InitRead(m_Source, 1, 3);   // [1, 4) of block 0, whose bytes go on to 8
    uint16_t first = 0;
    m_Reader.Read(first);
    EXPECT_EQ(0x0201, first);
    uint16_t second = 0xFFFF;
    m_Reader.Read(second);   // 3..5: would fit in the block, not in the range
    EXPECT_EQ(0, second);
    EXPECT_EQ(1, m_Log.CorruptionReports());
}

// The range end used to be enforced only in the first block and at block crossings: a read
// wholly inside a later block went past it unchecked.
TEST_F(CachedReaderTest, RangeEndIsEnforcedInEveryBlockNotOnlyTheFirst)
{
    m_Reader.InitRead(m_Source, 2, 19);   // [2, 21): ends inside block 2
    m_Reader.SetPosition(16);             // block 2, by a move
    EXPECT_EQ(Expected(16, 5), Read(5));
    EXPECT_EQ(0, m_Log.CorruptionReports());
    EXPECT_EQ(Bytes(2, 0), Read(2));      // 21..23: inside block 2, outside the range
    EXPECT_EQ(1, m_Log.CorruptionReports());

    // The same when the block was reached by reading across a boundary.
    CachedReader crossing;
    crossing.InitRead(m_Source, 0, 21);
    crossing.SetPosition(14);
    Bytes across(4);
    crossing.Read(across.data(), 4);       // 14..18 crosses into block 2
    EXPECT_EQ(Expected(14, 4), across);
    uint32_t past = 0xFFFFFFFF;
    crossing.Read(past);                   // 18..22 stays in block 2, passes 21
    EXPECT_EQ(0u, past);
    EXPECT_EQ(2, m_Log.CorruptionReports());
    crossing.End();
}

TEST_F(CachedReaderTest, MovesOutsideTheRangeAreReported)
{
    struct Case
    {
        const char* what;
        size_t target;
        bool bad;
    };
    const Case cases[] = {
        {"range start", 8, false},
        {"range end", 24, false},
        {"before the range", 7, true},
        {"past the range", 25, true},
        {"past the source", 65, true},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        CachedReader reader;
        reader.InitRead(m_Source, 8, 16);
        reader.SetPosition(c.target);
        EXPECT_EQ(c.bad, reader.HasReadOutOfBounds()) << c.what;
        EXPECT_EQ(c.bad ? 1 : 0, m_Log.CorruptionReports()) << c.what;
        if (!c.bad)
        {
            EXPECT_EQ(c.target, reader.GetPosition()) << c.what;
        }
        reader.End();
    }
}

TEST_F(CachedReaderTest, SkipOfACorruptHugeSizeIsReportedNotWrapped)
{
    m_Reader.InitRead(m_Source, 0, 64);
    m_Reader.SetPosition(10);
    m_Reader.Skip(SIZE_MAX - 5);   // 10 + size wraps to 4
    EXPECT_TRUE(m_Reader.HasReadOutOfBounds());
    EXPECT_EQ(10u, m_Reader.GetPosition());
    EXPECT_EQ(1, m_Log.CorruptionReports());
}

TEST_F(CachedReaderTest, SkipAlignAndPositionedReads)
{
    m_Reader.InitRead(m_Source, 0, 64);
    m_Reader.Skip(5);
    m_Reader.Align4Read();
    EXPECT_EQ(8u, m_Reader.GetPosition());
    m_Reader.Align4Read();
    EXPECT_EQ(8u, m_Reader.GetPosition());
    m_Reader.Skip(13);   // crosses a block
    EXPECT_EQ(21u, m_Reader.GetPosition());
    uint8_t byte = 0;
    m_Reader.Read(byte, 40);
    EXPECT_EQ(40, byte);
    m_Reader.Read(byte, 3);   // backwards too
    EXPECT_EQ(3, byte);
    EXPECT_EQ(4u, m_Reader.End());
    EXPECT_EQ(0, m_Source.lockedNow);
    EXPECT_EQ(-1, m_Reader.GetLockedBlock());
}

TEST_F(CachedReaderTest, AlignPastTheRangeEndIsReportedOnce)
{
    m_Reader.InitRead(m_Source, 0, 6);
    m_Reader.Skip(5);
    m_Reader.Align4Read();   // to 8, past 6
    EXPECT_TRUE(m_Reader.HasReadOutOfBounds());
    m_Reader.End();
    EXPECT_EQ(1, m_Log.CorruptionReports());
}

TEST_F(CachedReaderTest, BytesLeftCountsToTheNearerOfRangeEndAndSourceEnd)
{
    m_Reader.InitRead(m_Source, 4, 100);   // range passes the 64-byte source
    EXPECT_EQ(60u, m_Reader.GetBytesLeft());
    m_Reader.Skip(20);
    EXPECT_EQ(40u, m_Reader.GetBytesLeft());
    CachedReader inner;
    inner.InitRead(m_Source, 4, 10);
    EXPECT_EQ(10u, inner.GetBytesLeft());
    inner.End();
}

TEST(CachedReaderMemory, ReadsStraddlingTheMemoryReadersBlocks)
{
    const Bytes bytes = Pattern(600);
    dynamic_array<uint8_t> data = ToArray(bytes);
    MemoryCacheReader source(data);
    CachedReader reader;
    reader.InitRead(source, 0, data.size());
    reader.SetPosition(254);
    uint32_t value = 0;
    reader.Read(value);
    uint32_t expected;
    std::memcpy(&expected, bytes.data() + 254, 4);
    EXPECT_EQ(expected, value);
    Bytes rest(600 - 258);
    reader.Read(rest.data(), rest.size());
    EXPECT_EQ(Bytes(bytes.begin() + 258, bytes.end()), rest);
    EXPECT_EQ(600u, reader.End());
    EXPECT_EQ(0, source.GetLockCount());
}

// Runs of fields of every size from every starting offset: crossings into the next block (by a
// byte or by nearly a whole block), reads ending on a boundary and reads of whole blocks all
// give the source's bytes and leave the position right after them, one block locked at a time.
TEST(CachedReaderMemory, FieldRunsOfEverySizeAcrossBlocksGiveTheSourcesBytes)
{
    const Bytes bytes = Pattern(2000);
    dynamic_array<uint8_t> data = ToArray(bytes);
    for (size_t step : {1u, 2u, 3u, 4u, 7u, 8u, 13u, 28u, 255u, 256u, 257u, 600u})
    {
        for (size_t start = 0; start < 300; start += 37)
        {
            MemoryCacheReader source(data);
            CachedReader reader;
            reader.InitRead(source, start, data.size() - start);
            size_t position = start;
            while (position + step <= data.size())
            {
                Bytes out(step, 0xEE);
                reader.Read(out.data(), step);
                ASSERT_EQ(Bytes(bytes.begin() + (long)position, bytes.begin() + (long)(position + step)), out)
                    << "step " << step << " at " << position;
                position += step;
                ASSERT_EQ(position, reader.GetPosition()) << "step " << step;
            }
            EXPECT_EQ(position, reader.End());
            EXPECT_EQ(0, source.GetLockCount());
            EXPECT_FALSE(reader.HasReadOutOfBounds());
        }
    }
}
