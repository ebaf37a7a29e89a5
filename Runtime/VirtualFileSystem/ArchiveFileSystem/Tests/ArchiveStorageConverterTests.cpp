/*
 * Drives the archive converter as a download would: Feed hands a built archive to ProcessData in
 * pieces, the listener creates the target once the blocks info is parsed, and
 * FinalizeTargetArchive completes it and reports a CRC. The tests then compare the target with the
 * source data, mostly by reopening it or by checking that CRC. ProcessData answers 1 while more
 * input is wanted, 0 when the archive is complete and -1 on failure. With the converter's thread
 * enabled, callbacks can run there, so listener results are read after finalising unless they are
 * atomic.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <random>
#include <thread>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveTestSupport.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using archivetest::Node;

namespace
{
uint32_t ZlibCrc(const std::string& bytes)
{
    // Calls zlib directly, so the expected value does not come from the converter's own CRC code.
    // The length must fit uInt; the largest input here is 64 MiB.
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Opens the target as soon as the blocks info is known, as the stream-loading operation does.
class TargetListener : public IArchiveStorageConverterListener
{
public:
    TargetListener(std::string path, CompressionType type, uint32_t chunk) : m_Path(std::move(path)), m_Type(type), m_Chunk(chunk) {}

    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override
    {
        ++blocksInfoCalls;
        // Asked before the target exists, so the answer depends on the source's blocks and the
        // wanted type alone.
        requiredConversion = converter->ArchiveRequiresConversion(m_Type);
        EXPECT_NE(reader, nullptr);
        // An empty path means that no target is wanted, and the callback still reports success.
        // Otherwise a failure to create the target is passed back to the converter as false.
        return m_Path.empty() || converter->InitializeTargetArchive(m_Path, m_Type, m_Chunk);
    }
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader* reader) override
    {
        ++directoryCalls;
        nodes = reader->m_DirectoryInfo.nodes.size();
        return true;
    }

    // Plain fields, not atomics: in threaded runs read them only after FinalizeTargetArchive has
    // returned or the converter is gone.
    int blocksInfoCalls = 0;
    int directoryCalls = 0;
    size_t nodes = 0;
    bool requiredConversion = false;

private:
    std::string m_Path;
    CompressionType m_Type;
    uint32_t m_Chunk;
};

// Feeds the bytes in pieces of `piece` bytes; the last result that was not an error.
int Feed(ArchiveStorageConverter& converter, const std::string& bytes, size_t piece)
{
    // Empty input never enters the loop and so returns 1, the same answer as a stream whose header
    // is still incomplete.
    int result = 1;
    // The piece size must not be zero, or the position would never advance. The last piece is cut
    // to what remains.
    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        result = converter.ProcessData(bytes.data() + at, std::min(piece, bytes.size() - at));
        // An error ends the feed at once and is returned, so no bytes are sent after a failure.
        if (result < 0)
            return result;
    }
    return result;
}

class ArchiveConverterTest : public vfstest::FileSystemTest
{
protected:
    // A legacy "DerudWeb" stream: a directory of two members, then their bytes, one LZMA stream.
    static std::string LegacyWebStream(std::string& data, std::vector<Node>& nodes)
    {
        const std::string first = archivetest::CompressibleBytes(200000, 6);
        const std::string second = archivetest::NoiseBytes(40000);
        nodes = {{0, 0, 0, "CAB-web"}, {0, 0, 0, "CAB-web.resS"}};
        // Measured with zero offsets, which is valid because the numbers have fixed width: 4 + 16
        // + 21 = 41 bytes. The members start at 41 and 200041, and the whole stream is 240041
        // bytes long. Changing a path changes all of these.
        const size_t directory = archivetest::LegacyDirectory(nodes).size();
        nodes[0].offset = directory;
        nodes[0].size = first.size();
        nodes[1].offset = directory + first.size();
        nodes[1].size = second.size();
        data = archivetest::LegacyDirectory(nodes) + first + second;
        return archivetest::BuildLegacy("DerudWeb", 3, archivetest::LzmaAlone(data), uint32_t(data.size()));
    }
};

TEST_F(ArchiveConverterTest, LegacyWebStreamBecomesLz4InAnyPiecesThreadedOrNot)
{
    std::string data;
    std::vector<Node> nodes;
    const std::string stream = LegacyWebStream(data, nodes);
    int index = 0;
    // One-byte pieces split every multi-byte field of the header and directory, 7 splits them at
    // shifting positions, and the larger sizes deliver several fields in one call.
    for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(65536)})
    {
        for (bool threaded : {false, true})
        {
            // One byte at a time is slow with the thread woken for each: the plain run covers it.
            if (piece == 1 && threaded)
                continue;
            const std::string target = Temp("converted" + std::to_string(index++));
            TargetListener listener(target, kCompressionLz4, 0x20000);
            uint32_t crc = 0;
            {
                // The inner scope destroys the converter before the target is reopened and the
                // listener's counters are read. The listener is declared outside because the
                // converter holds a pointer to it.
                ArchiveStorageConverter converter(&listener, threaded);
                ASSERT_GE(Feed(converter, stream, piece), 0) << piece;
                ASSERT_TRUE(converter.FinalizeTargetArchive(&crc)) << piece << " " << threaded;
                EXPECT_FLOAT_EQ(converter.GetProgress(), 1.0f);
                ASSERT_NE(converter.GetDirectoryInfo(), nullptr);
            }
            EXPECT_EQ(listener.blocksInfoCalls, 1);
            EXPECT_EQ(listener.directoryCalls, 1);
            EXPECT_EQ(listener.nodes, 2u);
            EXPECT_TRUE(listener.requiredConversion);
            // The CRC covers the unpacked stream, including the legacy directory at its front, not
            // the bytes of the target file.
            EXPECT_EQ(crc, ZlibCrc(data));

            int result = 99;
            archivetest::ReaderPtr reader = archivetest::OpenReader(target, &result);
            ASSERT_EQ(result, 0);
            EXPECT_FALSE(reader->HasStreamBlocks());
            ASSERT_EQ(reader->m_DirectoryInfo.nodes.size(), 2u);
            for (size_t i = 0; i < 2; ++i)
            {
                EXPECT_EQ(reader->m_DirectoryInfo.nodes[i].path, nodes[i].path);
                // Offsets survive unchanged because the old directory stays in the data as its
                // first 41 bytes; the full read below confirms that.
                EXPECT_EQ(reader->m_DirectoryInfo.nodes[i].offset, nodes[i].offset);
                EXPECT_EQ(reader->m_DirectoryInfo.nodes[i].size, nodes[i].size);
                // The legacy directory has no flags field, so these values are set during
                // conversion: 4 for the first member and 0 for the .resS one.
                EXPECT_EQ(reader->m_DirectoryInfo.nodes[i].flags, i == 0 ? 4u : 0u);
            }
            for (const auto& block : reader->m_BlocksInfo.blocks)
                EXPECT_TRUE(block.flags == 2 || (block.flags == 0 && block.compressedSize == block.uncompressedSize));
            // 0x20000 is 131072, so the 240041 bytes fill the first block and leave 108969 for
            // what follows.
            EXPECT_EQ(reader->m_BlocksInfo.blocks[0].uncompressedSize, 0x20000u);
            EXPECT_EQ(archivetest::ReadStream(*reader, 0, data.size()), data);
        }
    }
}

TEST_F(ArchiveConverterTest, Lz4ArchiveIsCopiedByteForByte)
{
    const std::string data = archivetest::CompressibleBytes(300000, 1);
    archivetest::FsOptions options;
    // The source is cut at 65536 while the listener asks for 0x20000. An identical result
    // therefore also shows that the requested chunk size is not applied when LZ4 blocks are
    // copied.
    const std::string source = archivetest::BuildDerudFS(archivetest::MakeBlocks(data, 65536, 2), {{0, data.size(), 4, "CAB-copy"}}, options);
    for (bool threaded : {false, true})
    {
        const std::string target = Temp(threaded ? "copy-threaded" : "copy");
        TargetListener listener(target, kCompressionLz4, 0x20000);
        // Starts at 1 because a plain copy reports a CRC of 0; starting at 0 would hide a finalise
        // that never wrote the value.
        uint32_t crc = 1;
        {
            ArchiveStorageConverter converter(&listener, threaded);
            ASSERT_GE(Feed(converter, source, 4096), 0);
            // With the thread the parse may still be under way: finalising waits for it.
            ASSERT_TRUE(converter.FinalizeTargetArchive(&crc));
            EXPECT_FALSE(listener.requiredConversion);
            EXPECT_EQ(converter.GetOriginalArchiveSize(), source.size());
        }
        EXPECT_EQ(crc, 0u);
        EXPECT_EQ(vfstest::ReadLocalFile(target), source);
    }
}

TEST_F(ArchiveConverterTest, RawTargetIsOneStreamedBlock)
{
    const std::string data = archivetest::CompressibleBytes(150000, 2);
    const std::string source = archivetest::BuildDerudFS(archivetest::MakeBlocks(data, 65536, 2), {{0, data.size(), 4, "CAB-raw"}});
    const std::string target = Temp("raw");
    TargetListener listener(target, kCompressionNone, 0x10000);
    uint32_t crc = 0;
    {
        ArchiveStorageConverter converter(&listener, false);
        ASSERT_GE(Feed(converter, source, 65536), 0);
        // May be read before finalising because this converter has no thread, so the callback ran
        // inside Feed.
        EXPECT_TRUE(listener.requiredConversion);
        ASSERT_TRUE(converter.FinalizeTargetArchive(&crc));
    }
    EXPECT_EQ(crc, ZlibCrc(data));
    int result = 99;
    archivetest::ReaderPtr reader = archivetest::OpenReader(target, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(reader->m_BlocksInfo.blocks.size(), 1u);
    // 0x40 is the streamed bit with type 0, raw. The 0x10000 chunk size does not divide the
    // output: all 150000 bytes form one block.
    EXPECT_EQ(reader->m_BlocksInfo.blocks[0].flags, 0x40);
    EXPECT_EQ(reader->m_BlocksInfo.blocks[0].uncompressedSize, data.size());
    EXPECT_EQ(archivetest::ReadStream(*reader, 0, data.size()), data);
}

TEST_F(ArchiveConverterTest, ShortAndForeignStreams)
{
    ScopedLogCapture quiet;
    {
        TargetListener listener("", kCompressionLz4, 0x20000);
        ArchiveStorageConverter converter(&listener, false);
        // The explicit length is needed because the literal contains zeros: 7 letters, the
        // terminator and the big-endian version 6 make 12 bytes.
        EXPECT_EQ(converter.ProcessData("DerudFS\0\0\0\0\6", 12), 1) << "12 bytes never parse";
        EXPECT_EQ(listener.blocksInfoCalls, 0);
        EXPECT_FALSE(converter.InitializeTargetArchive(Temp("early"), kCompressionLz4, 0x20000)) << "before the header";
        EXPECT_EQ(converter.GetProgress(), 0.0f);
        EXPECT_EQ(converter.GetUncompressedArchiveSize(), 0u);
    }
    {
        ArchiveStorageConverter converter(nullptr, false);
        // Passes just the first 12 characters, too few for a verdict. The next byte makes 13, and
        // the signature is then rejected.
        EXPECT_EQ(converter.ProcessData("this is not an archive", 12), 1);
        EXPECT_EQ(converter.ProcessData("!", 1), -1) << "past 12 bytes a foreign stream fails";
    }
    {
        // A second target fails.
        const std::string data = archivetest::CompressibleBytes(1000);
        const std::string source = archivetest::BuildDerudFS(archivetest::MakeBlocks(data, 65536, 2), {{0, data.size(), 4, "CAB"}});
        TargetListener listener(Temp("once"), kCompressionLz4, 0x20000);
        ArchiveStorageConverter converter(&listener, false);
        ASSERT_EQ(Feed(converter, source, source.size()), 0);
        EXPECT_FALSE(converter.InitializeTargetArchive(Temp("twice"), kCompressionLz4, 0x20000));
        // The refused second target leaves the first one usable, and a caller that does not want
        // the CRC may pass null.
        EXPECT_TRUE(converter.FinalizeTargetArchive(nullptr));
    }
}

// Sizes summed in 64 bits: three blocks of almost 4 GiB each (only the header and blocks info
// arrive, and the header states the size).
TEST_F(ArchiveConverterTest, UncompressedSizeOverFourGigabytes)
{
    const uint32_t blockSize = 0xFFFFFFFFu;
    // LZ4 expands data at most about 255 times, so 4294967295 / 255 + 1 = 16843010 is a believable
    // stored size for such a block.
    const uint32_t stored = blockSize / 255 + 1;
    archivetest::Bytes region;
    region.Zeros(16).U32(3);
    for (int i = 0; i < 3; ++i)
        region.U32(blockSize).U32(stored).U16(2);
    region.U32(1).U64(0).U64(uint64_t(blockSize) * 3).U32(4).Str("CAB-big");
    // Signature and two version strings without terminators, then 27 bytes for three terminators,
    // the 4-byte version, the 8-byte size and three 4-byte fields: 46 in total.
    const uint64_t headerSize = 7 + 5 + 7 + 27;
    archivetest::Bytes header;
    // The region size is written twice, as stored and as unpacked size, because the blocks info is
    // not compressed here.
    header.Str("DerudFS").U32(6).Str("5.x.x").Str("5.3.4v1").U64(headerSize + region.s.size() + uint64_t(stored) * 3)
        .U32(uint32_t(region.s.size())).U32(uint32_t(region.s.size())).U32(0x40);
    ArchiveStorageConverter converter(nullptr, false);
    EXPECT_EQ(converter.ProcessData(header.s.data(), header.s.size()), 1);
    EXPECT_EQ(converter.ProcessData(region.s.data(), region.s.size()), 1) << "parsed; no target yet";
    // The size counts header and blocks info as well as data. The region is 50 bytes up to the
    // block table's end (16 + 4 + 3 * 10) plus 32 for the directory, giving 12884901885 + 46 + 82
    // = 12884902013, far beyond 32 bits.
    EXPECT_EQ(converter.GetUncompressedArchiveSize(),
              uint64_t(blockSize) * 3 + headerSize + 50 + 32);
}

// With the thread, the feeder waits while it is seven blocks ahead: a 64 MiB stream never has
// more than eight 64 KiB blocks in the ring.
TEST_F(ArchiveConverterTest, LargeStreamKeepsTheRingSmall)
{
    const std::string data = archivetest::CompressibleBytes(64u << 20, 3);
    archivetest::FsOptions options;
    const std::string source = archivetest::BuildDerudFS(archivetest::MakeBlocks(data, 0x20000, 2), {{0, data.size(), 4, "CAB-large"}}, options);
    // Must come before the listener opens its mem: path; it keeps the 64 MiB target off the disk.
    GetFileSystem()->MountMemoryFileSystem();
    TargetListener listener("mem:/large", kCompressionNone, 0x20000);
    uint32_t crc = 0;
    {
        ArchiveStorageConverter converter(&listener, true);
        ASSERT_GE(Feed(converter, source, 65536), 0);
        ASSERT_TRUE(converter.FinalizeTargetArchive(&crc));
        EXPECT_LE(converter.GetMaxRingHeldBlockCount(), 8u);
        // The lower bound makes sure the counter was really maintained, since a constant 0 would
        // satisfy the upper one.
        EXPECT_GE(converter.GetMaxRingHeldBlockCount(), 1u);
    }
    EXPECT_EQ(crc, ZlibCrc(data));
}

// A directory the listener refuses on the conversion thread fails the conversion, also when the
// whole stream had already been fed and passed on before: finalising must not succeed over it.
TEST_F(ArchiveConverterTest, ADirectoryRefusedOnTheThreadFailsTheFinalisation)
{
    struct RefusingListener : TargetListener
    {
        using TargetListener::TargetListener;
        bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader*) override
        {
            // Set before returning, so the test thread may reach FinalizeTargetArchive before the
            // converter has acted on the refusal. Atomic because the two threads share it without
            // a lock.
            refused.store(true);
            return false;
        }
        std::atomic<bool> refused{false};
    };
    const std::string data = archivetest::CompressibleBytes(4096, 3);
    archivetest::FsOptions options;
    const std::string source = archivetest::BuildDerudFS(archivetest::MakeBlocks(data, 0x20000, 2), {{0, data.size(), 4, "CAB-refused"}}, options);
    GetFileSystem()->MountMemoryFileSystem();
    // The source is LZ4, so the first type goes through conversion and the second through the
    // plain copy; both must honour the refusal.
    for (CompressionType type : {kCompressionNone, kCompressionLz4})
    {
        RefusingListener listener("mem:/refused", type, 0x20000);
        ArchiveStorageConverter converter(&listener, true);
        // The complete stream goes in with one call that must return 0, which leaves finalising as
        // the place where the refusal has to show.
        ASSERT_EQ(0, converter.ProcessData(source.data(), source.size()));
        // Waits until the callback has certainly run, so that finalising is tested against an
        // actual refusal.
        while (!listener.refused.load())
            std::this_thread::yield();
        uint32_t crc = 0;
        EXPECT_FALSE(converter.FinalizeTargetArchive(&crc)) << int(type);
    }
}

// A downloaded legacy archive whose directory names bytes beyond its data is refused: the
// conversion fails instead of finishing an archive without members.
TEST_F(ArchiveConverterTest, LegacyWebStreamWithADirectoryOutsideItsDataFails)
{
    std::vector<Node> nodes = {{0, 0, 0, "CAB-damaged"}};
    const std::string body = archivetest::CompressibleBytes(3000, 9);
    nodes[0].offset = archivetest::LegacyDirectory(nodes).size();
    // The directory takes 24 bytes and the body 3000, so the data ends at 3024 while the member
    // claims to reach 3124.
    nodes[0].size = body.size() + 100;
    const std::string data = archivetest::LegacyDirectory(nodes) + body;
    const std::string stream = archivetest::BuildLegacy("DerudWeb", 3, archivetest::LzmaAlone(data), uint32_t(data.size()));
    ScopedLogCapture log;
    TargetListener listener(Temp("damaged-target"), kCompressionLz4, 0x20000);
    ArchiveStorageConverter converter(&listener, false);
    const int fed = Feed(converter, stream, 4096);
    // The failure may show while feeding or at the end. FinalizeTargetArchive is called only when
    // the feed reported no error.
    EXPECT_TRUE(fed < 0 || !converter.FinalizeTargetArchive(nullptr));
    EXPECT_EQ(listener.directoryCalls, 0);
    EXPECT_EQ(converter.GetDirectoryInfo(), nullptr);
    bool reported = false;
    // Matches the wording of the log message, so a change to that text must be made here too.
    for (const std::string& line : log.Lines())
        reported = reported || line.find("Archive directory names data outside the archive") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Whatever arrives, the converter answers with a result and never crashes.
TEST_F(ArchiveConverterTest, EveryPrefixAndRandomFlipsOfASmallArchive)
{
    const std::string packed = archivetest::CompressibleBytes(600, 3);
    const std::vector<archivetest::Block> blocks = {{vfstest::PatternBytes(100), 100, 0}, {archivetest::Lz4Block(packed), 600, 2}};
    std::string legacyData;
    std::vector<Node> legacyNodes = {{0, 0, 0, "CAB-l"}};
    legacyNodes[0].offset = archivetest::LegacyDirectory(legacyNodes).size();
    legacyNodes[0].size = 300;
    legacyData = archivetest::LegacyDirectory(legacyNodes) + archivetest::CompressibleBytes(300);
    const std::string archives[] = {archivetest::BuildDerudFS(blocks, {{0, 700, 4, "CAB-f"}}),
                                    archivetest::BuildLegacy("DerudWeb", 3, archivetest::LzmaAlone(legacyData), uint32_t(legacyData.size()))};
    GetFileSystem()->MountMemoryFileSystem();
    ScopedLogCapture quiet;
    auto exercise = [](const std::string& bytes) {
        TargetListener listener("mem:/fuzz", kCompressionLz4, 0x1000);
        ArchiveStorageConverter converter(&listener, false);
        // Pieces of 97 bytes make header, blocks info and data straddle calls, so the parser has
        // to resume in the middle of them.
        const int result = Feed(converter, bytes, 97);
        EXPECT_TRUE(result == 0 || result == 1 || result == -1);
        // The return value is ignored on purpose: a cut or altered archive may finalise or not,
        // and what matters is that the call returns.
        if (result >= 0)
            converter.FinalizeTargetArchive(nullptr);
        // All runs share one path, so the target is removed before the next one begins.
        FileSystemEntry("mem:/fuzz").Delete(false);
    };
    for (const std::string& archive : archives)
    {
        // Lengths go up in steps of three from the empty prefix; the full archive is included when
        // its size is a multiple of three.
        for (size_t n = 0; n <= archive.size(); n += 3)
            exercise(archive.substr(0, n));
        // Seeded afresh for each archive, so the flips in the second do not depend on how many
        // were drawn for the first.
        std::mt19937 random(7);
        for (int i = 0; i < 300; ++i)
        {
            std::string flipped = archive;
            // Changes exactly one bit: a draw of 3 gives the mask 8. Each round starts from an
            // intact copy, so flips do not add up.
            flipped[random() % flipped.size()] ^= char(1 << (random() % 8));
            exercise(flipped);
        }
    }
}
}
