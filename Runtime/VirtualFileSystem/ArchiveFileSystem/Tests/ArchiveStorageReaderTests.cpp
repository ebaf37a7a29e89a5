/*
 * Opens archives with an ArchiveStorageReader and compares its reads with the uncompressed bytes
 * they were built from. Initialize parses the header and tables and returns a code; Read then
 * finds the blocks that cover a range, decoding compressed ones into a cache shared by all threads
 * that use the reader. Several tests watch that cache through its counters, and a fill hook stops
 * a decode halfway to force a certain interleaving of threads. The rest cover damaged input,
 * streamed LZMA blocks, and legacy files whose directory is known only after the data has begun to
 * be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveTestSupport.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using archivetest::Block;
using archivetest::Node;

namespace
{
using archivetest::ReaderPtr;

class ArchiveReaderTest : public vfstest::FileSystemTest
{
protected:
    // Writes the bytes to a file and opens a reader on it; the result code through `result`.
    ReaderPtr Open(const std::string& bytes, int* result, const std::string& name = "archive")
    {
        // Calls that keep the default name share one path, so a second archive replaces the first
        // on disk. A test has to be done reading from one reader before it opens the next this
        // way.
        const std::string path = Temp(name);
        EXPECT_TRUE(vfstest::WriteLocalFile(path, bytes));
        // The reader is returned even when Initialize fails, so a test can look at the state a
        // failure leaves.
        ReaderPtr reader(DERUD_NEW(ArchiveStorageReader, kMemFile)());
        *result = reader->Initialize(path);
        return reader;
    }

    // The same over a memory file (no disk): for the many archives of the corruption tests. The
    // memory entry opens once, so the reader must stay in use.
    static ReaderPtr OpenInMemory(const std::string& bytes, int* result)
    {
        // One byte more than needed, so that an empty prefix does not ask for an allocation of
        // size 0; the entry is still given the real length.
        void* copy = DERUD_MALLOC(kMemFile, bytes.size() + 1);
        memcpy(copy, bytes.data(), bytes.size());
        FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, copy, bytes.size(), true);
        ReaderPtr reader(DERUD_NEW(ArchiveStorageReader, kMemFile)());
        *result = reader->Initialize(entry);
        return reader;
    }

    // Uses EXPECT because gtest's ASSERT macros can return only from void functions. After a
    // failure the test goes on with the reader it got.
    ReaderPtr OpenOk(const std::string& bytes)
    {
        int result = 99;
        ReaderPtr reader = Open(bytes, &result);
        EXPECT_EQ(result, 0);
        return reader;
    }

    // Gives the bytes actually read, which may be fewer than asked for at the end of the stream,
    // or "<failed>" when Read returns false.
    static std::string ReadAll(ArchiveStorageReader& reader, uint64_t offset, uint64_t size)
    {
        return archivetest::ReadStream(reader, offset, size);
    }
};

// Data of three kinds in a row: raw, LZ4, and an LZ4-typed block stored with equal sizes.
struct ThreeKinds
{
    // The uncompressed stream, that is the blocks' contents in order; each expected value is cut
    // from it.
    std::string data;
    std::vector<Block> blocks;
};

ThreeKinds MakeThreeKinds()
{
    ThreeKinds kinds;
    const std::string raw = vfstest::PatternBytes(1000, 3);
    const std::string packed = archivetest::CompressibleBytes(5000, 1);
    const std::string equal = vfstest::PatternBytes(700, 9);
    kinds.data = raw + packed + equal;
    // In stream offsets: raw [0, 1000), LZ4 [1000, 6000), equal sizes [6000, 6700). The last block
    // says LZ4 in its flags but holds its bytes as they are, so the reader must go by the equal
    // sizes and copy it; decoding it as LZ4 would give garbage.
    kinds.blocks = {{raw, 1000, 0}, {archivetest::Lz4Block(packed), 5000, 2}, {equal, 700, 2}};
    return kinds;
}

TEST_F(ArchiveReaderTest, ReadsSpanningBlocksOfEveryKindInEveryLayout)
{
    const ThreeKinds kinds = MakeThreeKinds();
    // The nodes meet at 1500, in the middle of the LZ4 block, so node and block boundaries do not
    // line up.
    const std::vector<Node> nodes = {{0, 1500, 4, "CAB-one"}, {1500, 5200, 0, "CAB-one.resS"}};
    for (int layout = 0; layout < 4; ++layout)
    {
        archivetest::FsOptions options;
        options.blocksInfoAtEnd = (layout & 1) != 0;
        options.compressBlocksInfo = (layout & 2) != 0;
        ReaderPtr reader = OpenOk(archivetest::BuildDerudFS(kinds.blocks, nodes, options));
        ASSERT_TRUE(reader->m_DirectoryRead) << layout;
        ASSERT_EQ(reader->m_DirectoryInfo.nodes.size(), 2u);
        EXPECT_EQ(reader->m_DirectoryInfo.nodes[1].path, "CAB-one.resS");
        EXPECT_EQ(reader->GetDataStreamSize(), 6700u);
        // One entry more than there are blocks: the last one is the end of the stream, so a
        // block's size is always the difference to its neighbour.
        ASSERT_EQ(reader->m_UncompressedBlockOffsets.size(), 4u);
        EXPECT_EQ(reader->m_UncompressedBlockOffsets[3], 6700u);

        const struct
        {
            // {999, 2} steps from raw to LZ4, {5990, 20} from LZ4 to the stored block, and {990,
            // 5020} touches all three. {3000, 4000} asks for 300 bytes past the end and must
            // return 3700.
            uint64_t offset, size;
        } reads[] = {{0, 6700}, {999, 2}, {990, 5020}, {5990, 20}, {6699, 1}, {0, 1}, {6000, 700}, {3000, 4000}};
        for (const auto& r : reads)
        {
            const uint64_t expected = std::min<uint64_t>(r.size, 6700 - r.offset);
            EXPECT_EQ(ReadAll(*reader, r.offset, r.size), kinds.data.substr(r.offset, expected))
                << "layout " << layout << " offset " << r.offset;
        }
        // Starts at 7, so the 0 below shows that a read of no bytes sets the count as well as
        // succeeding.
        uint64_t got = 7;
        char byte;
        EXPECT_TRUE(reader->Read(100, 0, &byte, &got));
        EXPECT_EQ(got, 0u);
        EXPECT_FALSE(reader->Read(6700, 1, &byte, &got)) << "at exactly the end";
        // Offset plus size wraps to 0 here, so a bounds check on the sum alone would let it
        // through.
        EXPECT_FALSE(reader->Read(UINT64_MAX, 1, &byte, &got));
    }
}

// The file begins with "DerudWeb" but is parsed as the current layout, and its data has to start
// at the right byte although the header is laid out slightly differently.
TEST_F(ArchiveReaderTest, WebCompatibleFormReads)
{
    const ThreeKinds kinds = MakeThreeKinds();
    archivetest::FsOptions options;
    options.web = true;
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS(kinds.blocks, {{0, 6700, 4, "CAB-w"}}, options));
    EXPECT_EQ(reader->m_Header.signature, "DerudFS");
    EXPECT_EQ(ReadAll(*reader, 0, 6700), kinds.data);
}

// Three ways to fail, told apart by code and log: a file that cannot be opened and one that is no
// archive both give -1 and exactly one line, while a cut archive gives 1 and logs nothing.
TEST_F(ArchiveReaderTest, OpenAndHeaderFailures)
{
    {
        ScopedLogCapture log;
        ReaderPtr reader(DERUD_NEW(ArchiveStorageReader, kMemFile)());
        EXPECT_EQ(reader->Initialize(Temp("missing")), -1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("Unable to open archive file: " + Temp("missing")), std::string::npos);
    }
    {
        ScopedLogCapture log;
        int result = 0;
        ReaderPtr reader = Open("just some text, not an archive at all", &result);
        EXPECT_EQ(result, -1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("Unable to read header from archive file: " + Temp("archive")), std::string::npos);
        // A reader whose Initialize failed must not keep the file open.
        EXPECT_FALSE(reader->IsStorageOpen());
    }
    {
        ScopedLogCapture log;
        const std::string whole = archivetest::BuildDerudFS(MakeThreeKinds().blocks, {});
        int result = 0;
        // Twenty bytes hold the whole signature but end inside the header, so this is truncation
        // and not an unknown format.
        ReaderPtr reader = Open(whole.substr(0, 20), &result);
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(log.Lines().empty()) << "truncation is not logged";
    }
}

// Each case is a well-formed header with tables that cannot be true, so it is refused at open with
// 1, before any read could trust the sizes.
TEST_F(ArchiveReaderTest, SelfContradictingLayoutsAreRefusedAsReadFailures)
{
    const std::string payload = archivetest::CompressibleBytes(4000);
    const std::string packed = archivetest::Lz4Block(payload);
    struct Case
    {
        const char* what;
        std::vector<Block> blocks;
        std::vector<Node> nodes;
    };
    // An LZ4 byte can expand to at most about 255 bytes, so ten cannot give 2615. A node at offset
    // 5 of a 4-byte stream is outside even with size 0. For the overflowing node, 1 + UINT64_MAX
    // wraps to 0 and would look as if it fitted.
    const Case cases[] = {
        {"LZ4 size no block can reach", {{packed.substr(0, 10), 10 * 255 + 65, 2}}, {}},
        {"node past the stream", {{"abcd", 4, 0}}, {{2, 3, 0, "n"}}},
        {"node offset past the stream", {{"abcd", 4, 0}}, {{5, 0, 0, "n"}}},
        {"node size overflowing", {{"abcd", 4, 0}}, {{1, UINT64_MAX, 0, "n"}}},
        {"raw block with unequal sizes", {{"abcd", 9, 0}}, {}},
    };
    for (const Case& c : cases)
    {
        int result = 0;
        ReaderPtr reader = Open(archivetest::BuildDerudFS(c.blocks, c.nodes), &result);
        EXPECT_EQ(result, 1) << c.what;
    }

    // Blocks that claim more bytes than the file holds.
    std::string cut = archivetest::BuildDerudFS({{packed, 4000, 2}}, {});
    cut.resize(cut.size() - 1);
    int result = 0;
    ReaderPtr reader = Open(cut, &result);
    EXPECT_EQ(result, 1);

    // A node exactly at the end with size 0 is inside.
    ReaderPtr edge = Open(archivetest::BuildDerudFS({{"abcd", 4, 0}}, {{4, 0, 0, "empty"}}), &result);
    // Offset 4 in a 4-byte stream is the highest one allowed, the counterpart of the refused
    // offset 5 above.
    EXPECT_EQ(result, 0);
}

TEST_F(ArchiveReaderTest, HugeBlocksInfoIsRefusedBeforeAllocating)
{
    archivetest::Bytes b;
    // The header itself passes: 10 is not above 0xF0000000 and the flags are below 0x200. Ten LZ4
    // bytes cannot expand to 3.75 GiB, though, so the stated size must be refused before a buffer
    // of that size is made.
    b.Str("DerudFS").U32(6).Str("5.x.x").Str("5.3.4v1").U64(100).U32(10).U32(0xF0000000).U32(0x42);
    b.Zeros(10);
    int result = 0;
    ReaderPtr reader = Open(b.s, &result);
    EXPECT_EQ(result, 1);
}

// The sizes stay as they were, so the archive opens; the damage shows only when the block is
// decoded. The test reads twice because the first failure must not leave the half-decoded block in
// the cache as valid.
TEST_F(ArchiveReaderTest, CorruptLz4BlockFailsTheRead)
{
    const std::string payload = archivetest::CompressibleBytes(4000);
    std::string packed = archivetest::Lz4Block(payload);
    for (size_t i = 0; i < packed.size(); i += 7)
        packed[i] = char(0xFF);
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS({{packed, 4000, 2}}, {}));
    uint64_t got = 0;
    std::string out(4000, '\0');
    EXPECT_FALSE(reader->Read(0, 4000, &out[0], &got));
    // The failed block is not kept as if it were good: a second read fails again.
    EXPECT_FALSE(reader->Read(0, 4000, &out[0], &got));
}

// Initialize leaves the storage in use once. MakeStorageUnused takes that back, which closes the
// file and empties the cache, and MakeStorageUsed opens it again with the tables still in place.
TEST_F(ArchiveReaderTest, UseCountOpensAndClosesTheFile)
{
    const ThreeKinds kinds = MakeThreeKinds();
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS(kinds.blocks, {}));
    EXPECT_TRUE(reader->IsStorageOpen());
    // Offset 1000 is the first byte of the LZ4 block, so these ten bytes put one decoded block in
    // the cache.
    EXPECT_EQ(ReadAll(*reader, 1000, 10), kinds.data.substr(1000, 10));
    EXPECT_EQ(reader->GetCachedBlockCount(), 1);
    reader->MakeStorageUnused();
    EXPECT_FALSE(reader->IsStorageOpen());
    EXPECT_EQ(reader->GetCachedBlockCount(), 0);
    EXPECT_EQ(ReadAll(*reader, 0, 10), "<failed>") << "no reads while unused";
    ASSERT_TRUE(reader->MakeStorageUsed());
    EXPECT_TRUE(reader->IsStorageOpen());
    // Asks for 300 bytes past the end, so both sides come to 5700 bytes: the rest of the stream.
    EXPECT_EQ(ReadAll(*reader, 1000, 6000), kinds.data.substr(1000, 6000));
}

// Runs inside a fill, on the thread doing it. It does not return until another thread wants the
// same block, so it fits only a test that really starts a second reader.
void WaitForSecondUser(void* context, uint32_t blockIndex)
{
    ArchiveStorageReader* reader = static_cast<ArchiveStorageReader*>(context);
    // Holds the fill until the second reader is registered on the same cached block.
    while (reader->GetCachedBlockUsers(blockIndex) < 2)
        std::this_thread::yield();
}

// The hook keeps the first decode open until the second thread has joined it. The second must then
// wait for that result instead of decoding on its own, so the count stays at 1 although both reads
// want the block.
TEST_F(ArchiveReaderTest, TwoThreadsReadingOneLz4BlockDecompressItOnce)
{
    const std::string payload = archivetest::CompressibleBytes(100000);
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS({{archivetest::Lz4Block(payload), 100000, 2}}, {}));
    // Set before any thread starts, so the first fill already meets the hook.
    reader->SetFillHookForTests(&WaitForSecondUser, reader.get());
    std::string first, second;
    std::thread a([&] {
        first = ReadAll(*reader, 0, 100000);
    });
    // The second reader starts once the first is inside the fill (it then holds the block).
    while (reader->GetCachedBlockUsers(0) < 1)
        std::this_thread::yield();
    std::thread b([&] { second = ReadAll(*reader, 50000, 50000); });
    a.join();
    b.join();
    EXPECT_EQ(reader->GetChunkDecompressionCount(), 1);
    EXPECT_EQ(first, payload);
    EXPECT_EQ(second, payload.substr(50000));
}

// One reader at a time never needs more than one decoded block: the free block is refilled
// for whichever block is read next, and reading the same block again uses it as it is.
TEST_F(ArchiveReaderTest, ReadsFromOneThreadRefillTheOneFreeBlock)
{
    std::string data;
    std::vector<Block> blocks;
    for (int i = 0; i < 6; ++i)
    {
        // A different seed for each block, so that a read answered from the wrong block does not
        // pass unnoticed.
        const std::string payload = archivetest::CompressibleBytes(20000, (unsigned)i + 1);
        blocks.push_back({archivetest::Lz4Block(payload), 20000, 2});
        data += payload;
    }
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS(blocks, {}));
    // No block follows itself within a round, so each read in the first round decodes. The round
    // ends on block 0 and the next begins there, which saves one decode: 6 + 9 * 5 = 51.
    for (int round = 0; round < 10; ++round)
        for (uint64_t block : {0u, 1u, 2u, 1u, 3u, 0u})
            ASSERT_EQ(ReadAll(*reader, block * 20000 + 100, 50), data.substr(block * 20000 + 100, 50));
    // Six moves in the first round, five in each later one (it starts on the block just read).
    EXPECT_EQ(reader->GetChunkDecompressionCount(), 6 + 9 * 5);
    EXPECT_EQ(reader->GetCachedBlockCount(), 1);
    // Block 0 was the last one read, so it is still the one held.
    ASSERT_EQ(ReadAll(*reader, 0, 20), data.substr(0, 20));
    EXPECT_EQ(reader->GetChunkDecompressionCount(), 6 + 9 * 5) << "the block held is read again as it is";
}

struct HeldFill
{
    // Atomic because the test's thread sets it while the filling thread polls it.
    std::atomic<bool> release{false};
};

// Holds only block 0. Other blocks pass straight through, which lets the test's own thread decode
// one while the first fill is stuck.
void HoldFillOfBlockZero(void* context, uint32_t blockIndex)
{
    HeldFill* held = static_cast<HeldFill*>(context);
    while (blockIndex == 0 && !held->release.load())
        std::this_thread::yield();
}

// A second block is decoded beside the first only while the first is in use.
TEST_F(ArchiveReaderTest, CacheGrowsOnlyWhileEveryBlockIsInUse)
{
    std::string data;
    std::vector<Block> blocks;
    for (int i = 0; i < 3; ++i)
    {
        const std::string payload = archivetest::CompressibleBytes(20000, (unsigned)i + 7);
        blocks.push_back({archivetest::Lz4Block(payload), 20000, 2});
        data += payload;
    }
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS(blocks, {}));
    HeldFill held;
    // `held` must stay alive until the filling thread is joined, since the hook keeps a pointer to
    // it.
    reader->SetFillHookForTests(&HoldFillOfBlockZero, &held);
    std::string first;
    std::thread filling([&] { first = ReadAll(*reader, 0, 20000); });
    // Without this wait the read below could come first and finish, leaving a free block for the
    // other thread to refill, and the cache would not grow to two.
    while (reader->GetCachedBlockUsers(0) < 1)
        std::this_thread::yield();
    // Block 0 is still being filled on the other thread, so the reader has to add a second cache
    // entry to serve block 1.
    EXPECT_EQ(ReadAll(*reader, 20000, 20000), data.substr(20000, 20000));
    EXPECT_EQ(reader->GetCachedBlockCount(), 2);
    // Must come before the join, or the hook would spin and the join would wait forever.
    held.release = true;
    filling.join();
    EXPECT_EQ(first, data.substr(0, 20000));
    // Both entries are free now, so block 2 refills one of them: three decodes in all, still two
    // entries.
    EXPECT_EQ(ReadAll(*reader, 40000, 20000), data.substr(40000, 20000));
    EXPECT_EQ(reader->GetCachedBlockCount(), 2) << "a free block is refilled, none added";
    EXPECT_EQ(reader->GetChunkDecompressionCount(), 3);
}

// Eight threads share one reader over twelve blocks of 20000 bytes, a mix of compressible text and
// noise. Every thread makes 300 reads and compares each with the source bytes, so a block refilled
// while still in use would show as a mismatch.
TEST_F(ArchiveReaderTest, EightRandomReadersAgree)
{
    std::string data;
    std::vector<Block> blocks;
    for (int i = 0; i < 12; ++i)
    {
        const std::string piece = (i % 3 == 2) ? archivetest::NoiseBytes(20000, i + 1) : archivetest::CompressibleBytes(20000, i);
        data += piece;
        // The chunk size is the length of the piece, so each piece becomes a single block.
        const std::vector<Block> one = archivetest::MakeBlocks(piece, piece.size(), i % 2 == 0 ? 2 : 0);
        blocks.insert(blocks.end(), one.begin(), one.end());
    }
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS(blocks, {}));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            // One generator for each thread, as std::mt19937 must not be shared without a lock.
            // The fixed seeds repeat the same offsets on every run; only the timing differs.
            std::mt19937 random(1234 + t);
            for (int i = 0; i < 300; ++i)
            {
                const uint64_t offset = random() % data.size();
                // Between 1 and 50000 bytes, so a read covers up to four blocks, as one of 50000
                // at offset 19999 does.
                const uint64_t size = 1 + random() % 50000;
                const uint64_t expected = std::min<uint64_t>(size, data.size() - offset);
                if (ReadAll(*reader, offset, size) != data.substr(offset, expected))
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Checked once all threads are joined; until then they only count.
    EXPECT_EQ(mismatches.load(), 0);
}

// The same LZMA data is read twice, once as a chunk that is decoded whole (1) and once as a stream
// (0x41), where 0x40 marks a block that is decoded as it is read.
TEST_F(ArchiveReaderTest, LzmaStreamedAndChunkBlocks)
{
    // Larger than two windows, so the streamed block slides.
    const std::string payload = archivetest::CompressibleBytes(300000, 4) + archivetest::NoiseBytes(5000);
    const std::string lzma = archivetest::LzmaBlock(payload);
    // Stops here if no LZMA data could be made, since the reads below would then say nothing about
    // the reader.
    ASSERT_FALSE(lzma.empty());
    for (uint16_t flags : {uint16_t(1), uint16_t(0x41)})
    {
        ReaderPtr reader = OpenOk(archivetest::BuildDerudFS({{lzma, uint32_t(payload.size()), flags}}, {}));
        EXPECT_EQ(reader->HasStreamBlocks(), flags == 0x41);
        EXPECT_EQ(ReadAll(*reader, 0, payload.size()), payload) << flags;
        // Forward in pieces, then back to the start (a new decode from the beginning).
        for (uint64_t at = 0; at < payload.size(); at += 70001)
            EXPECT_EQ(ReadAll(*reader, at, 1000), payload.substr(at, 1000)) << at;
        // The read before this one ended at 281004. A stream decoder cannot step back, so this has
        // to start the decode again and still give the right bytes.
        EXPECT_EQ(ReadAll(*reader, 10, 10), payload.substr(10, 10));
    }
}

// A streamed LZMA block stating a mebibyte more than its data holds (what a damaged or forged
// file says): its real bytes read whole, and every read past them fails, the same each time,
// where a short read answered before (and each such read decoded the stream again from its
// start: a stream stating gigabytes cost the fuzzer seconds per read).
TEST_F(ArchiveReaderTest, AStreamedBlockStatingMoreThanItHoldsFailsPastItsData)
{
    const std::string payload = archivetest::CompressibleBytes(200000, 5);
    const std::string lzma = archivetest::LzmaBlock(payload);
    ASSERT_FALSE(lzma.empty());
    // 200000 real bytes but 1248576 stated, so the tables are consistent and the archive opens.
    const uint32_t stated = uint32_t(payload.size()) + (1u << 20);
    ReaderPtr reader = OpenOk(archivetest::BuildDerudFS({{lzma, stated, uint16_t(0x41)}}, {}));
    ASSERT_TRUE(reader->HasStreamBlocks());
    EXPECT_EQ(ReadAll(*reader, 0, payload.size()), payload);
    // The first offset comes again at the end, after reads further on, to show that the answer
    // does not depend on what was read before.
    for (uint64_t at : {uint64_t(payload.size()), uint64_t(payload.size()) + 100000, uint64_t(stated) - 10, uint64_t(payload.size())})
    {
        std::string out(4096, '\0');
        uint64_t got = 0;
        // The size is cut so that the read stays within the stated length; at 10 bytes before that
        // end it asks for just 10. The failure must then come from the missing data, not from a
        // check of the offset.
        EXPECT_FALSE(reader->Read(at, std::min<uint64_t>(out.size(), stated - at), &out[0], &got)) << at;
        EXPECT_EQ(0u, got) << at;
    }
    // A read that ends at the data's end still reads; one across it fails.
    EXPECT_EQ(ReadAll(*reader, payload.size() - 5000, 5000), payload.substr(payload.size() - 5000));
    // The first 5000 of these 6000 bytes exist, but the read fails as a whole instead of returning
    // them.
    EXPECT_EQ(ReadAll(*reader, payload.size() - 5000, 6000), "<failed>");
}

// The directory of a legacy "DerudWeb" archive lies at the start of the compressed stream, so it
// cannot be read at open. The reader collects it from the data that passes through its reads and
// fills in the nodes once it has all of it.
TEST_F(ArchiveReaderTest, LegacyWebDirectoryIsFoundFromSeveralReads)
{
    std::vector<Node> nodes = {{0, 0, 0, "CAB-legacy"}, {0, 0, 0, "CAB-legacy.resS"}};
    // Node offsets count from the start of the stream and so include the directory's own length.
    // It is built once with zeros to measure that length, then again with the real offsets; its
    // size does not change, as only the names vary in length.
    const std::string dirBytes = archivetest::LegacyDirectory(nodes);
    const std::string first = archivetest::CompressibleBytes(3000, 5);
    const std::string second = archivetest::NoiseBytes(1500);
    nodes[0].offset = dirBytes.size();
    nodes[0].size = first.size();
    nodes[1].offset = dirBytes.size() + first.size();
    nodes[1].size = second.size();
    const std::string stream = archivetest::LegacyDirectory(nodes) + first + second;
    for (uint32_t version : {2u, 3u})
    {
        const std::string bytes = archivetest::BuildLegacy("DerudWeb", version, archivetest::LzmaAlone(stream), uint32_t(stream.size()));
        ReaderPtr reader = OpenOk(bytes);
        EXPECT_FALSE(reader->m_DirectoryRead);
        EXPECT_TRUE(reader->HasStreamBlocks());
        // The start of the data arrives in small reads; the directory is known once it is whole.
        uint64_t at = 0;
        // The limit of 200 ends the loop if the directory is never found, and the assertion after
        // it then reports that.
        while (!reader->m_DirectoryRead && at < 200)
        {
            EXPECT_EQ(ReadAll(*reader, at, 3), stream.substr(at, 3));
            at += 3;
        }
        ASSERT_TRUE(reader->m_DirectoryRead) << version;
        // The directory must not be taken as known before its last byte has been read.
        EXPECT_GE(at, dirBytes.size());
        ASSERT_EQ(reader->m_DirectoryInfo.nodes.size(), 2u);
        EXPECT_EQ(reader->m_DirectoryInfo.nodes[0].path, "CAB-legacy");
        // The nodes went in with flags 0; the 4 is worked out from the name, which has no
        // extension, and the ".resS" node gets none.
        EXPECT_EQ(reader->m_DirectoryInfo.nodes[0].flags, 4u);
        EXPECT_EQ(reader->m_DirectoryInfo.nodes[1].flags, 0u);
        EXPECT_EQ(reader->m_DirectoryInfo.nodes[1].offset, dirBytes.size() + first.size());
        // Jumps ahead over the first node, and the next read goes back to 0, so the stream is read
        // out of order in both directions.
        EXPECT_EQ(ReadAll(*reader, nodes[1].offset, nodes[1].size), second);
        EXPECT_EQ(ReadAll(*reader, 0, stream.size()), stream);
    }
    // One read of the whole start finds it at once.
    ReaderPtr reader = OpenOk(archivetest::BuildLegacy("DerudWeb", 3, archivetest::LzmaAlone(stream), uint32_t(stream.size())));
    EXPECT_EQ(ReadAll(*reader, 0, 100), stream.substr(0, 100));
    EXPECT_TRUE(reader->m_DirectoryRead);
}

// A legacy directory that names bytes beyond the data stream is damaged: reads fail with a
// clear message instead of serving an archive without members.
TEST_F(ArchiveReaderTest, LegacyWebDirectoryOutsideTheStreamFailsTheReads)
{
    std::vector<Node> nodes = {{0, 0, 0, "CAB-damaged"}};
    const std::string body = archivetest::CompressibleBytes(2000, 3);
    nodes[0].offset = archivetest::LegacyDirectory(nodes).size();
    // One byte too many, so the node ends at stream.size() + 1, the smallest overrun there is.
    nodes[0].size = body.size() + 1;
    const std::string stream = archivetest::LegacyDirectory(nodes) + body;
    ReaderPtr reader = OpenOk(archivetest::BuildLegacy("DerudWeb", 3, archivetest::LzmaAlone(stream), uint32_t(stream.size())));
    // Capture starts after the open, which succeeds because the directory is still packed in the
    // stream. Only lines from the failing reads are searched.
    ScopedLogCapture log;
    EXPECT_EQ(ReadAll(*reader, 0, stream.size()), "<failed>");
    EXPECT_FALSE(reader->m_DirectoryRead);
    bool reported = false;
    for (const std::string& line : log.Lines())
        reported = reported || line.find("Archive directory names data outside the archive") != std::string::npos;
    EXPECT_TRUE(reported);
    // These ten bytes exist and could be decoded; the read fails because the bad directory has
    // condemned the archive, whatever the offset.
    EXPECT_EQ(ReadAll(*reader, 0, 10), "<failed>") << "the archive stays refused";
}

// In the raw form nothing hides the directory, so it is known right after the open, unlike for
// "DerudWeb". The raw reader is finished with before the second archive is opened, as both use the
// default path.
TEST_F(ArchiveReaderTest, LegacyRawAndArchiveFixtures)
{
    std::vector<Node> nodes = {{0, 0, 0, "CAB-raw"}};
    const std::string body = vfstest::PatternBytes(900, 2);
    nodes[0].offset = archivetest::LegacyDirectory(nodes).size();
    nodes[0].size = body.size();
    const std::string stream = archivetest::LegacyDirectory(nodes) + body;
    ReaderPtr raw = OpenOk(archivetest::BuildLegacy("DerudRaw", 3, stream, uint32_t(stream.size())));
    ASSERT_TRUE(raw->m_DirectoryRead);
    ASSERT_EQ(raw->m_DirectoryInfo.nodes.size(), 1u);
    EXPECT_EQ(ReadAll(*raw, nodes[0].offset, nodes[0].size), body);

    const std::string packed = archivetest::CompressibleBytes(6000);
    const std::vector<Block> blocks = {{body, 900, 0}, {archivetest::Lz4Block(packed), 6000, 2}};
    ReaderPtr old = OpenOk(archivetest::BuildDerudArchive(blocks, {{0, 6900, 4, "CAB-old"}}));
    ASSERT_TRUE(old->m_DirectoryRead);
    EXPECT_EQ(ReadAll(*old, 0, 6900), body + packed);
}

// What must hold on any input: the reader answers with a result code and reads stay inside the
// stream; no crash, no read past what it claims.
TEST_F(ArchiveReaderTest, EveryPrefixAndRandomFlipsOfASmallArchive)
{
    // Small, so that every prefix is tried: a raw, an LZ4 and an equal-size block.
    const std::string packed = archivetest::CompressibleBytes(600, 3);
    const std::vector<Block> blocks = {{vfstest::PatternBytes(100), 100, 0}, {archivetest::Lz4Block(packed), 600, 2},
                                       {vfstest::PatternBytes(50, 4), 50, 2}};
    // The nodes cover the 750 bytes exactly, so a flip that raises an offset or a size, or lowers
    // a block's size, can push one past the end.
    const std::vector<Node> nodes = {{0, 150, 4, "CAB-f"}, {150, 600, 0, "CAB-f.resS"}};
    archivetest::FsOptions end;
    end.blocksInfoAtEnd = true;
    archivetest::FsOptions packedInfo;
    packedInfo.compressBlocksInfo = true;
    // Three layouts, because the tables are found and unpacked differently in each: info first,
    // info last, and info compressed.
    const std::string archives[] = {archivetest::BuildDerudFS(blocks, nodes), archivetest::BuildDerudFS(blocks, nodes, end),
                                    archivetest::BuildDerudFS(blocks, nodes, packedInfo)};
    ScopedLogCapture quiet;
    // An ASSERT in here leaves only the lambda, so the loops go on and each bad input is reported
    // with its own label.
    auto exercise = [&](const std::string& bytes, const std::string& what) {
        int result = 99;
        ReaderPtr reader = OpenInMemory(bytes, &result);
        // `result` starts at 99, so this also catches a path through Initialize that gives no
        // proper code.
        ASSERT_TRUE(result == 0 || result == 1 || result == -1) << what;
        if (result != 0)
            return;
        // Taken from the damaged archive itself, so it may differ from 750; the checks below hold
        // the reader to whatever it claims.
        const uint64_t total = reader->GetDataStreamSize();
        std::string out(300, '\0');
        // Steps of 97 with a buffer of 300 make the reads overlap and cross blocks at shifting
        // offsets. With 750 bytes the last one starts at 679 and may return at most 71.
        for (uint64_t at = 0; at < total; at += 97)
        {
            uint64_t got = 0;
            // A failed read is a valid answer here, for instance when a flip hit the LZ4 data.
            // Only a read that claims success is checked.
            if (reader->Read(at, out.size(), &out[0], &got))
            {
                ASSERT_LE(got, total - at) << what;
            }
        }
        // An open that succeeds promises that each node lies within the stream, the rule the
        // refusal cases above test one by one.
        for (const ArchiveStorageHeader::Node& node : reader->m_DirectoryInfo.nodes)
            ASSERT_LE(node.offset + node.size, total) << what;
    };
    for (const std::string& archive : archives)
    {
        // From the empty file up to one byte short of the whole; the undamaged archive is not
        // among them.
        for (size_t n = 0; n < archive.size(); ++n)
            exercise(archive.substr(0, n), "prefix " + std::to_string(n));
        // Seeded again for each archive, so the round number in a failure message is enough to
        // repeat it.
        std::mt19937 random(99);
        for (int i = 0; i < 1000; ++i)
        {
            std::string flipped = archive;
            // One to four single-bit flips. Two may hit the same bit and cancel out, so a round
            // can leave the archive whole, which the checks allow for.
            const int flips = 1 + int(random() % 4);
            for (int f = 0; f < flips; ++f)
                flipped[random() % flipped.size()] ^= char(1 << (random() % 8));
            exercise(flipped, "flip round " + std::to_string(i));
        }
    }
}
}
