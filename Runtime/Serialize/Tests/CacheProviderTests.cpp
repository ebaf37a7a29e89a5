/*
 * Checks the block sources that CachedReader reads from: one memory array, separate memory blocks,
 * a small test source, and a file read through the asynchronous read manager. A source hands out a
 * block by index as a start and end pointer, between LockCacheBlock and UnlockCacheBlock, and the
 * readers join the blocks into one run of bytes. Results are compared with generated bytes at
 * known offsets, and many output buffers start as 0xEE so that a byte nobody wrote stands out. The
 * file tests share a fixture that brings up the memory file system and the read manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

using namespace sertest;

TEST(MemoryCacheReader, BlocksOf256WithAShortLastBlockAndNoneBeyond)
{
    // 600 bytes make two full blocks of 256 and a last one of 600 - 512 = 88.
    dynamic_array<uint8_t> data = ToArray(Pattern(600));
    MemoryCacheReader source(data);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    source.LockCacheBlock(1, &start, &end);
    // The block points into the array itself; no copy is made.
    EXPECT_EQ(data.data() + 256, start);
    EXPECT_EQ(256, end - start);
    source.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(88, end - start);
    // Block 3 would start at 768, past the 600 bytes. It comes back as null, yet it counts as a
    // lock and needs its unlock like the others.
    source.LockCacheBlock(3, &start, &end);
    EXPECT_EQ(nullptr, start);
    EXPECT_EQ(3, source.GetLockCount());
    source.UnlockCacheBlock(1);
    source.UnlockCacheBlock(2);
    source.UnlockCacheBlock(3);
    EXPECT_EQ(0, source.GetLockCount());
    EXPECT_EQ("MemoryStream", source.GetPathName());
    EXPECT_EQ(600u, source.GetFileLength());
    EXPECT_EQ(data.data(), source.GetAddressOfMemory());
}

TEST(MemoryCacherReadBlocks, ReadsAcrossSeparateBlocksAsOneStream)
{
    // Three separate 16-byte blocks holding 40 bytes of a pattern.
    const Bytes bytes = Pattern(40);
    // Three separate allocations, so reading on past the end of one block would not reach the
    // next.
    std::vector<Bytes> storage = {Bytes(bytes.begin(), bytes.begin() + 16), Bytes(bytes.begin() + 16, bytes.begin() + 32),
                                  Bytes(bytes.begin() + 32, bytes.end())};
    // The last block holds 40 - 32 = 8 bytes of data; the other 8 are filled with 0xEE, which must
    // never appear in what is read.
    storage[2].resize(16, 0xEE);
    uint8_t* blocks[3] = {storage[0].data(), storage[1].data(), storage[2].data()};
    MemoryCacherReadBlocks source(blocks, 40, 16);
    EXPECT_EQ("none", source.GetPathName());
    // This is the address of the first block only; the whole stream has no single address.
    EXPECT_EQ(blocks[0], source.GetAddressOfMemory());

    CachedReader reader;
    reader.InitRead(source, 0, 40);
    // Starting at 14, the 20 bytes split into 2 from the first block, all 16 of the second and 2
    // from the third.
    reader.SetPosition(14);
    Bytes middle(20);
    reader.Read(middle.data(), middle.size());   // 14..34: three blocks, one of them direct
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 34), middle);
    // Only 40 - 34 = 6 bytes are left for a read of 7. The whole result becomes zeros, including
    // the 6 that were available, with one report.
    Bytes tail(7, 0xEE);
    {
        LogCapture log;
        reader.Read(tail.data(), 7);   // 34..41 passes the 40 bytes: the 0xEE padding never leaks
        EXPECT_EQ(Bytes(7, 0), tail);
        EXPECT_EQ(1, log.Count("The file 'none' is corrupted!"));
    }
    reader.End();

    // The same bytes once more, through the free function and without a reader.
    Bytes direct(40);
    ReadFileCache(source, direct.data(), 0, 40);
    EXPECT_EQ(bytes, direct);
}

TEST(CacheProviderBase, WholeBlocksOfARangeAreReadDirectlyAndTheRestThroughTheBlocks)
{
    const Bytes bytes = Pattern(100);
    struct Case
    {
        // Traced with blocks of 16: position 5, size 80 covers 5..85, so blocks 16..80 are read
        // directly, 64 bytes. Size 26 from 5 ends at 31, one byte short of completing block
        // 16..32, and gives 0; size 27 ends at 32 and gives 16. From 90 to 100 no block is covered
        // whole.
        size_t position, size, directBytes;
    };
    // Blocks of 16: a head before the first whole block, whole blocks, a tail after them.
    const Case cases[] = {{5, 80, 64}, {16, 64, 64}, {0, 100, 96}, {3, 10, 0}, {5, 26, 0}, {5, 27, 16}, {90, 10, 0}};
    for (const Case& c : cases)
    {
        // A new source for each case, so its counters start afresh.
        SmallBlockSource source(bytes, 16);
        Bytes out(c.size, 0xEE);
        ReadFileCacheDirectWholeBlocks(source, out.data(), c.position, c.size);
        EXPECT_EQ(Bytes(bytes.begin() + (long)c.position, bytes.begin() + (long)(c.position + c.size)), out) << c.position;
        // Neighbouring whole blocks go out as one direct read, however many there are; with none,
        // no direct read is made.
        EXPECT_EQ(c.directBytes > 0 ? 1 : 0, source.directReads) << c.position;
        EXPECT_EQ(c.directBytes, source.directBytes) << c.position;
        // Each block locked for the head or the tail must have been given back.
        EXPECT_EQ(0, source.lockedNow) << c.position;
    }
}

TEST(CacheProviderBase, GetAddressOfMemoryIsReportedWhereUnsupported)
{
    // Implements what is needed to create a sink and leaves GetAddressOfMemory and
    // WriteHeaderAndCloseFile to the base class, whose answers are tested here.
    struct NoMemorySink : CacheWriterBase
    {
        bool CompleteWriting(size_t) override { return true; }
        void LockCacheBlock(int, uint8_t**, uint8_t**) override {}
        void UnlockCacheBlock(int) override {}
        int GetCacheSize() const override { return 4; }
        std::string GetPathName() const override { return ""; }
        size_t GetFileLength() const override { return 0; }
    } sink;
    SmallBlockSource source(Bytes(4), 4);
    LogCapture log;
    EXPECT_EQ(nullptr, source.GetAddressOfMemory());
    EXPECT_EQ(nullptr, sink.GetAddressOfMemory());
    // The base class refuses by returning false.
    EXPECT_FALSE(sink.WriteHeaderAndCloseFile(nullptr, 0, 0));
    // Each base class names itself in its report, so the two calls leave two different messages,
    // once each.
    EXPECT_EQ(1, log.Count("GetAddressOfMemory called on CacheReaderBase which does not support it"));
    EXPECT_EQ(1, log.Count("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

namespace
{
// A memory file read through the asynchronous read manager.
class FileCacherReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A file system that is already running is used as it is; m_StartedFileSystem makes
        // TearDown shut down only one started here.
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        GetFileSystem()->MountMemoryFileSystem();
        // Comes before the tests create a FileCacherRead, which reads through this manager.
        InitializeAsyncReadManager();
        m_Bytes = Pattern(1000);
        ASSERT_TRUE(WriteBytesToFile(m_Bytes.data(), m_Bytes.size(), kPath));
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: the file goes while its file system still runs, and the read
        // manager stops before the file system does.
        DeleteFileOrDirectory(kPath);
        CleanupAsyncReadManager();
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    static constexpr const char* kPath = "mem:/serialize-test/file.bin";
    Bytes m_Bytes;
    bool m_StartedFileSystem = false;
};
}

TEST_F(FileCacherReadTest, BlocksReadAheadAndDirectReadsGiveTheFilesBytes)
{
    // With blocks of 64, the 1000 bytes make 15 full blocks and one of 40, index 15.
    FileCacherRead file(kPath, 64);
    EXPECT_EQ(1000u, file.GetFileLength());
    EXPECT_EQ(kPath, file.GetPathName());

    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    file.LockCacheBlock(3, &start, &end);
    // The length is asserted first, so the comparison of 64 bytes cannot run past a shorter block.
    ASSERT_EQ(64, end - start);
    EXPECT_EQ(0, std::memcmp(start, m_Bytes.data() + 192, 64));
    // The other cache block holds the next block, read ahead.
    EXPECT_TRUE(file.GetCachedBlockIndex(0) == 4 || file.GetCachedBlockIndex(1) == 4);
    file.UnlockCacheBlock(3);

    file.LockCacheBlock(15, &start, &end);   // the last, short block: 1000 - 960
    EXPECT_EQ(40, end - start);
    EXPECT_EQ(0, std::memcmp(start, m_Bytes.data() + 960, 40));
    file.UnlockCacheBlock(15);

    file.LockCacheBlock(16, &start, &end);   // past the end: empty
    EXPECT_EQ(start, end);
    file.UnlockCacheBlock(16);

    CachedReader reader;
    reader.InitRead(file, 10, 990);
    Bytes all(990);
    reader.Read(all.data(), all.size());
    EXPECT_EQ(Bytes(m_Bytes.begin() + 10, m_Bytes.end()), all);
    // End gives the position in the file, not the number of bytes read: 10 + 990 = 1000.
    EXPECT_EQ(1000u, reader.End());
}

TEST_F(FileCacherReadTest, DirectReadPastTheEndIsReportedAndZeroFilled)
{
    FileCacherRead file(kPath, 64);
    LogCapture log;
    Bytes out(20, 0xEE);
    // The range 990..1010 passes the end at 1000. The 10 bytes that exist are delivered and the
    // other 10 are zeroed, unlike an out-of-range CachedReader read, which zeroes its whole
    // result.
    file.DirectRead(out.data(), 990, 20);
    EXPECT_EQ(1, log.Count("m_FileSize - position < size"));
    EXPECT_EQ(Bytes(m_Bytes.begin() + 990, m_Bytes.end()), Bytes(out.begin(), out.begin() + 10));
    EXPECT_EQ(Bytes(10, 0), Bytes(out.begin() + 10, out.end()));
}

// Blocks handed out in any order match the file, whether they come from a grown read-ahead
// window, a fresh window after a jump, or a window reused while the other is still handed out.
TEST_F(FileCacherReadTest, BlocksInAnyOrderOverManyWindowsGiveTheFilesBytes)
{
    const char* path = "mem:/serialize-test/large.bin";
    const int blockSize = 1024;
    // Enough blocks for three read-ahead windows and five more, so the windows have to be
    // refilled.
    const int blockCount = 3 * (int)(FileCacherRead::kReadAheadBytes / blockSize) + 5;
    // The last block is short.
    Bytes bytes(FileCacherRead::kReadAheadBytes * 3 + 5 * blockSize - 509);
    // i * 131 alone repeats every 256 bytes, which would make all full blocks of 1024 equal.
    // Adding i / 251 shifts the values along the file, so a block from the wrong place can be told
    // apart.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (uint8_t)(i * 131 + i / 251);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));

    std::vector<int> forward, backward, jumps;
    for (int b = 0; b < blockCount; ++b)
        forward.push_back(b);
    backward.assign(forward.rbegin(), forward.rend());
    for (int b = 0; b < blockCount; ++b)
        jumps.push_back((b * 37) % blockCount);
    // Puts a forward run over blocks 10 to 199 after the first 50 jumps, so steady reading resumes
    // in the middle of jumping and many blocks are asked for twice.
    jumps.insert(jumps.begin() + 50, forward.begin() + 10, forward.begin() + 200);

    // Each order gets its own FileCacherRead, so nothing cached by one order helps the next.
    for (const std::vector<int>* order : {&forward, &backward, &jumps})
    {
        FileCacherRead file(path, blockSize);
        uint8_t* held = nullptr;
        uint8_t* heldEnd = nullptr;
        // Block 0 stays handed out the whole time: its bytes must not be overwritten by read-ahead.
        file.LockCacheBlock(0, &held, &heldEnd);
        // A copy taken now, to compare with what the held pointer shows after all the reading.
        const Bytes first(held, heldEnd);
        // The orders include block 0 as well, so it is locked a second time while held; that inner
        // unlock must not release the outer lock.
        for (int block : *order)
        {
            uint8_t* start = nullptr;
            uint8_t* end = nullptr;
            file.LockCacheBlock(block, &start, &end);
            const size_t offset = (size_t)block * blockSize;
            const size_t expected = std::min<size_t>(blockSize, bytes.size() - offset);
            ASSERT_EQ(expected, (size_t)(end - start)) << "block " << block;
            ASSERT_EQ(0, std::memcmp(start, bytes.data() + offset, expected)) << "block " << block;
            file.UnlockCacheBlock(block);
        }
        EXPECT_EQ(first, Bytes(held, heldEnd));
        EXPECT_EQ(0, std::memcmp(held, bytes.data(), blockSize));
        file.UnlockCacheBlock(0);
    }
    DeleteFileOrDirectory(path);
}

// Coming back to a block already read and let go reads a small file whole, once: from then on
// every block, in any order, comes from that copy, and a block still handed out from a window
// keeps its bytes. A file over the limit, or one read front to back, never does.
TEST_F(FileCacherReadTest, ASmallFileReadOutOfOrderIsKeptWholeAfterTheFirstReturn)
{
    const int blockSize = 1024;
    struct Case
    {
        const char* path;
        size_t size;
        bool revisit;
        bool kept;
    };
    // The first two files have the same size and differ only in reading order. The third is read
    // out of order like the first but is one byte over the limit, so size alone must keep it from
    // being held whole.
    const Case cases[] = {
        {"mem:/serialize-test/small.bin", 300 * 1024 + 77, true, true},
        {"mem:/serialize-test/front-to-back.bin", 300 * 1024 + 77, false, false},
        {"mem:/serialize-test/over.bin", FileCacherRead::kWholeFileBytes + 1, true, false},
    };
    for (const Case& c : cases)
    {
        Bytes bytes(c.size);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = (uint8_t)(i * 131 + i / 251);
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), c.path));
        // Rounds up so the short last block counts: 300 * 1024 + 77 bytes give 301 blocks, the
        // last with 77 bytes.
        const int blockCount = (int)((c.size + blockSize - 1) / blockSize);
        std::vector<int> order;
        if (c.revisit)
        {
            // Key order over numbered assets: 1, 10, 100, 101, ..., 11, 110, ...
            for (int b = 0; b < blockCount; ++b)
                order.push_back(b);
            // Comparing the numbers as text makes the order jump ahead and fall back, for example
            // from 199 to 2, although it names no block twice.
            std::sort(order.begin(), order.end(), [](int a, int b) { return std::to_string(a) < std::to_string(b); });
        }
        else
        {
            for (int b = 0; b < blockCount; ++b)
                order.push_back(b);
        }

        FileCacherRead file(c.path, blockSize);
        uint8_t* held = nullptr;
        uint8_t* heldEnd = nullptr;
        file.LockCacheBlock(0, &held, &heldEnd);
        for (int block : order)
        {
            uint8_t* start = nullptr;
            uint8_t* end = nullptr;
            file.LockCacheBlock(block, &start, &end);
            const size_t offset = (size_t)block * blockSize;
            const size_t expected = std::min<size_t>(blockSize, bytes.size() - offset);
            ASSERT_EQ(expected, (size_t)(end - start)) << c.path << " block " << block;
            ASSERT_EQ(0, std::memcmp(start, bytes.data() + offset, expected)) << c.path << " block " << block;
            file.UnlockCacheBlock(block);
        }
        // Asked only after all blocks were read, as the switch to the whole copy happens during
        // the reading.
        EXPECT_EQ(c.kept, file.HoldsWholeFile()) << c.path;
        // Block 0 was handed out before any such switch, so its pointer must still show the file's
        // first bytes.
        EXPECT_EQ(0, std::memcmp(held, bytes.data(), blockSize)) << c.path;
        file.UnlockCacheBlock(0);

        uint8_t* start = nullptr;
        uint8_t* end = nullptr;
        // Runs for all three cases, so a file held whole must also give an empty block past its
        // end.
        file.LockCacheBlock(blockCount, &start, &end);   // past the end: empty
        EXPECT_EQ(start, end) << c.path;
        file.UnlockCacheBlock(blockCount);
        DeleteFileOrDirectory(c.path);
    }
}
