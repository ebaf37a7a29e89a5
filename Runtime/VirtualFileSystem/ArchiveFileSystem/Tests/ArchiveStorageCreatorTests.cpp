/*
 * Writes archives with an ArchiveStorageCreator into temporary files, then checks its block table,
 * the bytes on disk or what a reader gets back. A successful run goes in one order: Initialize,
 * BeginBlock or BeginStreamBlock, AppendData, AppendRawNode for the directory, and Finalize last.
 * Several tests break that order or pass bad values, and expect false from the call and no
 * leftover file after a failed Finalize. Where the log text matters, a ScopedLogCapture is alive
 * around the call and HasLine searches what it caught.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveTestSupport.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using archivetest::ReaderPtr;
using archivetest::ReadStream;

namespace
{
// Starts from 0, so no bytes at all give 0, the same value EmptyArchive expects from Finalize.
uint32_t ZlibCrc(const std::string& bytes)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Matches a part of a line, so callers can leave out whatever the logger puts around the message.
bool HasLine(const ScopedLogCapture& log, const std::string& text)
{
    for (const std::string& line : log.Lines())
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class ArchiveCreatorTest : public vfstest::FileSystemTest
{
};

// One kind of block run per case: chunked raw, chunked LZ4, streamed raw, and a mix.
struct BlockRun
{
    // Picks BeginStreamBlock over BeginBlock; `chunk` is then not passed on, which is why the
    // streamed runs give 0 for it.
    bool streamed;
    CompressionType type;
    uint32_t chunk;
    std::string data;
};

// Sixteen archives in all: four lists of runs, each written in four layouts. The last list changes
// block kind twice within one archive, so a new Begin call has to close the open run correctly.
// Its final run of 4500 bytes in chunks of 1000 also leaves a short chunk of 500.
TEST_F(ArchiveCreatorTest, RoundTripsEveryBlockKindAndLayout)
{
    const std::string text = archivetest::CompressibleBytes(200000, 2);
    const std::string noise = archivetest::NoiseBytes(70000);
    const std::vector<std::vector<BlockRun>> cases = {
        {{false, kCompressionNone, 65536, text}},
        {{false, kCompressionLz4, 65536, text + noise}},
        {{true, kCompressionNone, 0, text}},
        {{false, kCompressionLz4, 131072, text}, {true, kCompressionNone, 0, noise}, {false, kCompressionNone, 1000, text.substr(0, 4500)}},
    };
    int caseIndex = 0;
    for (const std::vector<BlockRun>& runs : cases)
    {
        // The two low bits of `layout` are independent switches: 0 is neither, 1 blocks info
        // first, 2 web, 3 both.
        for (int layout = 0; layout < 4; ++layout)
        {
            const bool blocksInfoFirst = (layout & 1) != 0;
            const bool web = (layout & 2) != 0;
            const std::string path = Temp("round" + std::to_string(caseIndex) + "-" + std::to_string(layout));
            ArchiveStorageCreator creator;
            ASSERT_TRUE(creator.Initialize(path, blocksInfoFirst, web));
            std::string all;
            for (const BlockRun& run : runs)
            {
                ASSERT_TRUE(run.streamed ? creator.BeginStreamBlock(run.type, kCompressionLevelNormal)
                                         : creator.BeginBlock(run.type, kCompressionLevelNormal, run.chunk));
                // Appended in uneven pieces, so chunks are assembled from several calls.
                for (size_t at = 0; at < run.data.size(); at += 7777)
                    ASSERT_TRUE(creator.AppendData(run.data.data() + at, std::min<size_t>(7777, run.data.size() - at)));
                all += run.data;
            }
            // The two nodes split the uncompressed stream at byte 1000 and leave no gap. The
            // shortest stream here is 200000 bytes, so the subtraction cannot wrap.
            ASSERT_TRUE(creator.AppendRawNode("CAB-first", 4, 0, 1000));
            ASSERT_TRUE(creator.AppendRawNode("CAB-first.resS", 0, 1000, all.size() - 1000));
            uint32_t crc = 0;
            ASSERT_TRUE(creator.Finalize(&crc));
            // The checksum covers the uncompressed bytes in the order they were appended, so it
            // must not depend on block kind, chunk size or layout.
            EXPECT_EQ(crc, ZlibCrc(all));
            EXPECT_FALSE(vfstest::LocalExists(path + ".tmp"));

            const std::string file = vfstest::ReadLocalFile(path);
            // The zero byte after the signature is compared too, hence 9 and 8. The explicit
            // lengths are needed because a std::string built from the bare literal would stop
            // before that zero.
            EXPECT_EQ(file.compare(0, web ? 9 : 8, web ? std::string("DerudWeb\0", 9) : std::string("DerudFS\0", 8)), 0);
            int result = 99;
            ReaderPtr reader = archivetest::OpenReader(path, &result);
            ASSERT_EQ(result, 0) << caseIndex << "/" << layout;
            EXPECT_EQ(reader->m_Header.size, file.size());
            // The mask keeps the nine low bits. 0x40 is expected in both layouts, 0x80 only when
            // the blocks info comes last and 0x100 only for web, so a web archive with the info
            // last gives 0x1C0.
            EXPECT_EQ(reader->m_Header.flags & 0x1FF, (blocksInfoFirst ? 0x40u : 0xC0u) | (web ? 0x100u : 0u));
            ASSERT_EQ(reader->m_DirectoryInfo.nodes.size(), 2u);
            EXPECT_EQ(reader->m_DirectoryInfo.nodes[1].path, "CAB-first.resS");
            EXPECT_EQ(reader->GetDataStreamSize(), all.size());
            // The pairs aim at edges: 65535 and 131071 are the last bytes before chunk boundaries,
            // 999 crosses both the node boundary and a 1000-byte step. In a 200000-byte stream the
            // read of 70000 at 131071 runs over the end and must come back as 68929 bytes, just as
            // substr cuts it.
            const uint64_t offsets[][2] = {{0, all.size()}, {65535, 2}, {131071, 70000}, {all.size() - 1, 1}, {999, 1002}};
            for (const auto& o : offsets)
                EXPECT_EQ(ReadStream(*reader, o[0], o[1]), all.substr(o[0], o[1])) << caseIndex << "/" << layout << " at " << o[0];
        }
        ++caseIndex;
    }
}

// One AppendData call has to be cut into several chunks: 2 * 131072 = 262144, and the remaining
// 37856 bytes become a block only when Finalize flushes them.
TEST_F(ArchiveCreatorTest, ChunksOfThreeHundredThousandBytes)
{
    const std::string data = archivetest::CompressibleBytes(300000);
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(Temp("chunks"), false, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 131072));
    ASSERT_TRUE(creator.AppendData(data.data(), data.size()));
    ASSERT_TRUE(creator.Finalize(nullptr));
    const auto& blocks = creator.GetBlocksInfo().blocks;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].uncompressedSize, 131072u);
    EXPECT_EQ(blocks[1].uncompressedSize, 131072u);
    EXPECT_EQ(blocks[2].uncompressedSize, 37856u);
    for (const auto& block : blocks)
    {
        // 2 is what an LZ4 run leaves in a block's flags when the chunk did shrink; the next test
        // shows the other outcome.
        EXPECT_EQ(block.flags, 2);
        EXPECT_LT(block.compressedSize, block.uncompressedSize);
    }
}

// The fallback is decided for each chunk, not for the whole run: noise gets flags 0 and equal
// sizes, while the text after it in the same run is still LZ4.
TEST_F(ArchiveCreatorTest, ChunkThatDoesNotShrinkIsStoredRaw)
{
    const std::string noise = archivetest::NoiseBytes(10000);
    const std::string text = archivetest::CompressibleBytes(10000);
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(Temp("mixed"), true, false));
    // The chunk size equals the length of both appends, so the boundary falls exactly between
    // noise and text. A larger chunk would mix them and the two outcomes could not be told apart.
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 10000));
    ASSERT_TRUE(creator.AppendData(noise.data(), noise.size()));
    ASSERT_TRUE(creator.AppendData(text.data(), text.size()));
    ASSERT_TRUE(creator.Finalize(nullptr));
    const auto& blocks = creator.GetBlocksInfo().blocks;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].flags, 0);
    EXPECT_EQ(blocks[0].compressedSize, 10000u);
    EXPECT_EQ(blocks[1].flags, 2);
    EXPECT_LT(blocks[1].compressedSize, 10000u);
}

// The refusals come first on a creator with no open block, and a refused Begin must not spoil it:
// the raw stream and LZ4 chunks after them are still accepted.
TEST_F(ArchiveCreatorTest, BlockKindsTheEngineCannotWrite)
{
    ScopedLogCapture quiet;
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(Temp("kinds"), false, false));
    EXPECT_FALSE(creator.BeginBlock(kCompressionLzma, kCompressionLevelNormal, 1024));
    EXPECT_FALSE(creator.BeginBlock(kCompressionLz4HC, kCompressionLevelNormal, 1024));
    EXPECT_FALSE(creator.BeginStreamBlock(kCompressionLz4, kCompressionLevelNormal));
    EXPECT_FALSE(creator.BeginStreamBlock(kCompressionLzma, kCompressionLevelNormal));
    EXPECT_TRUE(creator.BeginStreamBlock(kCompressionNone, kCompressionLevelNormal));
    EXPECT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 1024));
    // A raw chunked block is refused here for its chunk size of 0 alone, as its type is a
    // supported one.
    EXPECT_FALSE(creator.BeginBlock(kCompressionNone, kCompressionLevelNormal, 0));
}

// Each half has its own log capture, so the message expected from Finalize cannot be satisfied by
// the line AppendData logged earlier.
TEST_F(ArchiveCreatorTest, DataBeforeBeginBlockAndFinalizeWithoutBlock)
{
    const std::string path = Temp("early");
    {
        ScopedLogCapture log;
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path, false, false));
        EXPECT_FALSE(creator.AppendData("abc", 3));
        EXPECT_TRUE(HasLine(log, "BeginBlock must be called before adding any data to the archive '" + path + "'!"));
    }
    {
        ScopedLogCapture log;
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path, false, false));
        // Finalize first flushes the open block, so with none begun it hits the same check as
        // AppendData and then logs its own line on top. Even an archive without data needs a Begin
        // call, as EmptyArchive does.
        EXPECT_FALSE(creator.Finalize(nullptr));
        EXPECT_TRUE(HasLine(log, "BeginBlock must be called before adding any data to the archive '" + path + "'!"));
        EXPECT_TRUE(HasLine(log, "Unable to process final block of to archive file: '" + path + "'"));
        EXPECT_FALSE(vfstest::LocalExists(path)) << "the reserved header is not left behind";
    }
}

// The rows share one creator and build on each other, so their order matters. With 'a' at [0, 10),
// 'b' at [9, 11) collides on byte 9 while 'c' at [10, 15) only touches it. Empty nodes may share
// an offset, but not lie inside another node. For 'huge', 5 + UINT64_MAX wraps to 4, and the
// overlap must be found all the same.
TEST_F(ArchiveCreatorTest, DuplicateAndOverlappingNodes)
{
    ScopedLogCapture log;
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(Temp("nodes"), false, false));
    const struct
    {
        const char* path;
        uint64_t offset, size;
        bool accepted;
        const char* message;
    } cases[] = {
        {"a", 0, 10, true, nullptr},
        {"a", 20, 5, false, "Node 'a' already exists in the archive"},
        {"b", 9, 2, false, "Node 'b' overlaps with existing node 'a' in the archive"},
        {"c", 10, 5, true, nullptr},
        {"empty1", 15, 0, true, nullptr},
        {"empty2", 15, 0, true, nullptr},
        {"inside", 3, 0, false, "Node 'inside' overlaps with existing node 'a' in the archive"},
        {"wrapping", UINT64_MAX - 1, 10, true, nullptr},
        {"huge", 5, UINT64_MAX, false, "Node 'huge' overlaps with existing node 'a' in the archive"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(creator.AppendRawNode(c.path, 0, c.offset, c.size), c.accepted) << c.path;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(HasLine(log, c.message)) << c.message;
        }
    }
    // A refused name stays taken.
    EXPECT_FALSE(creator.AppendRawNode("b", 0, 100, 1));
}

// The node [5, 11) reaches past the 10 bytes of data. AppendRawNode accepts it, since more data
// could still follow, and only Finalize knows the final size and refuses it.
TEST_F(ArchiveCreatorTest, FailedFinalizeRemovesTheArchiveAndItsTemporaryFile)
{
    ScopedLogCapture quiet;
    for (bool blocksInfoFirst : {false, true})
    {
        const std::string path = Temp(blocksInfoFirst ? "first" : "last");
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path, blocksInfoFirst, false));
        ASSERT_TRUE(creator.BeginBlock(kCompressionNone, kCompressionLevelNormal, 100));
        ASSERT_TRUE(creator.AppendData("0123456789", 10));
        // Past the data: the archive could never be read.
        ASSERT_TRUE(creator.AppendRawNode("CAB-x", 4, 5, 6));
        EXPECT_FALSE(creator.Finalize(nullptr));
        EXPECT_FALSE(vfstest::LocalExists(path)) << blocksInfoFirst;
        EXPECT_FALSE(vfstest::LocalExists(path + ".tmp")) << blocksInfoFirst;
    }
    // The final path cannot be opened: the ".tmp" goes, the folder in the way stays.
    const std::string blocked = Temp("blocked");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(blocked, true, false));
    // The folder can be made only because Initialize, with the blocks info first, writes to the
    // ".tmp" and leaves the final path free. Made at this point, it blocks the later step in
    // Finalize instead.
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    ASSERT_TRUE(creator.BeginBlock(kCompressionNone, kCompressionLevelNormal, 100));
    ASSERT_TRUE(creator.AppendData("0123456789", 10));
    EXPECT_FALSE(creator.Finalize(nullptr));
    EXPECT_FALSE(vfstest::LocalExists(blocked + ".tmp"));
    EXPECT_TRUE(vfstest::LocalExists(blocked));
}

// With the blocks info first the file opened is the ".tmp", so the message must carry that suffix.
// Parent folders are not created on the way.
TEST_F(ArchiveCreatorTest, OpenFailureNamesThePathOpened)
{
    ScopedLogCapture log;
    ArchiveStorageCreator creator;
    const std::string path = Temp("no/such/folder/archive");
    EXPECT_FALSE(creator.Initialize(path, true, false));
    EXPECT_TRUE(HasLine(log, "Unable to open archive file for writing: '" + path + ".tmp'"));
}

TEST_F(ArchiveCreatorTest, EmptyArchive)
{
    const std::string path = Temp("empty");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 1024));
    // Starts at 1 so that the 0 expected below proves Finalize wrote it.
    uint32_t crc = 1;
    ASSERT_TRUE(creator.Finalize(&crc));
    EXPECT_EQ(crc, 0u);
    int result = 99;
    ReaderPtr reader = archivetest::OpenReader(path, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(reader->GetDataStreamSize(), 0u);
    // Offset 0 is already the end of an empty stream, and a read at the end fails instead of
    // returning no bytes.
    EXPECT_EQ(ReadStream(*reader, 0, 1), "<failed>");
}
}
