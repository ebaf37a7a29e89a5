/*
 * Exercises the tools' compressors from both ends. The first test packs a buffer with a compressor
 * from CreateToolsCompressor and unpacks it with the engine's own decompressor. The fixture tests
 * hand that factory to ArchiveStorageCreator, write archive files to temporary paths, and check
 * them through the engine's reader or by looking at the raw file bytes. The creator calls keep one
 * order: Initialize, begin a block, AppendData, any node, then Finalize.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveTestSupport.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"
#include "Tools/ArchiveCompressors/ToolsCompressors.h"

namespace
{
class ToolsArchiveTest : public vfstest::FileSystemTest
{
};

TEST(ToolsCompressors, FactoryAndOneShotRoundTrips)
{
    const std::string input = archivetest::CompressibleBytes(50000);
    for (CompressionType type : {kCompressionLz4, kCompressionLz4HC, kCompressionLzma})
    {
        ICompressor* compressor = CreateToolsCompressor(type, kMemFile);
        ASSERT_NE(compressor, nullptr) << type;
        EXPECT_EQ(compressor->GetType(), type);
        std::string packed(compressor->CalculateCompressedBufferSize(input.size()), '\0');
        // In and out value: the room on entry, the bytes written on return. The decoder is later
        // given this count, not the buffer's full size.
        size_t produced = packed.size();
        ASSERT_TRUE(compressor->CompressMemory(input.data(), input.size(), &packed[0], &produced, kCompressionLevelMaximum));
        EXPECT_LT(produced, input.size() / 2);
        // Too little room fails instead of writing past it.
        size_t tiny = 3;
        // This call reuses the buffer holding the good result, which is decoded below, so a
        // refused call must also leave those packed bytes usable.
        EXPECT_FALSE(compressor->CompressMemory(input.data(), input.size(), &packed[0], &tiny, kCompressionLevelNormal));

        IDecompressor* decompressor = CreateDecompressor(type, kMemFile);
        ASSERT_NE(decompressor, nullptr);
        std::string out(input.size(), '\0');
        size_t consumed = produced, made = out.size();
        ASSERT_TRUE(decompressor->DecompressMemory(packed.data(), &consumed, &out[0], &made));
        EXPECT_EQ(made, input.size());
        EXPECT_EQ(out, input);
        DERUD_DELETE(decompressor, kMemFile);
        DERUD_DELETE(compressor, kMemFile);
    }
    EXPECT_EQ(CreateToolsCompressor(kCompressionNone, kMemFile), nullptr);
}

// Every block kind the tools write, with blocks info first and last and the web form: read back
// by the engine's reader, bytes and CRC equal.
TEST_F(ToolsArchiveTest, RoundTripsWithTheToolsFactory)
{
    const std::string text = archivetest::CompressibleBytes(400000, 8);
    const std::string noise = archivetest::NoiseBytes(30000);
    // 530000 bytes in all. With 131072-byte chunks the noise, at 400000 to 430000, falls inside
    // the fourth chunk, and a short fifth chunk of 5712 bytes ends the data.
    const std::string all = text + noise + text.substr(0, 100000);
    const struct
    {
        bool streamed;
        CompressionType type;
    } kinds[] = {{false, kCompressionLz4HC}, {false, kCompressionLzma}, {true, kCompressionLzma}, {false, kCompressionLz4}};
    int index = 0;
    for (const auto& kind : kinds)
    {
        // Layout 0 sets neither Initialize flag, 1 only the first and 2 only the second.
        for (int layout = 0; layout < 3; ++layout)
        {
            const std::string path = Temp("tools" + std::to_string(index++));
            ArchiveStorageCreator creator(&CreateToolsCompressor);
            ASSERT_TRUE(creator.Initialize(path, layout == 1, layout == 2));
            ASSERT_TRUE(kind.streamed ? creator.BeginStreamBlock(kind.type, kCompressionLevelMaximum)
                                      : creator.BeginBlock(kind.type, kCompressionLevelMaximum, 131072));
            for (size_t at = 0; at < all.size(); at += 65536)
                ASSERT_TRUE(creator.AppendData(all.data() + at, std::min<size_t>(65536, all.size() - at)));
            ASSERT_TRUE(creator.AppendRawNode("CAB-tools", 4, 0, all.size()));
            uint32_t crc = 0;
            ASSERT_TRUE(creator.Finalize(&crc));
            // The expected CRC is taken over the uncompressed bytes, so it is the same for all
            // kinds and layouts.
            EXPECT_EQ(crc, uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(all.data()), uInt(all.size()))));

            // Starts at a nonzero value so that the check for 0 passes only if OpenReader stored
            // it.
            int result = 99;
            archivetest::ReaderPtr reader = archivetest::OpenReader(path, &result);
            ASSERT_EQ(result, 0) << index;
            EXPECT_EQ(reader->m_Header.flags & 0x3F, 3u) << "the blocks info is LZ4HC-compressed";
            EXPECT_EQ(reader->HasStreamBlocks(), kind.streamed);
            EXPECT_EQ(archivetest::ReadStream(*reader, 0, all.size()), all) << index;
            // Starts 72 bytes before the first chunk boundary and ends at 431000, so one read
            // crosses three boundaries and covers the noise.
            EXPECT_EQ(archivetest::ReadStream(*reader, 131000, 300000), all.substr(131000, 300000)) << index;
            // Ends exactly at the last byte, after crossing into the short final chunk at 524288.
            EXPECT_EQ(archivetest::ReadStream(*reader, 500000, 30000), all.substr(500000, 30000)) << index;
        }
    }
}

TEST_F(ToolsArchiveTest, LzmaChunksStartWithTheirPropertyBytes)
{
    const std::string data = archivetest::CompressibleBytes(20000);
    const std::string path = Temp("props");
    ArchiveStorageCreator creator(&CreateToolsCompressor);
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLzma, kCompressionLevelNormal, 8192));
    ASSERT_TRUE(creator.AppendData(data.data(), data.size()));
    ASSERT_TRUE(creator.Finalize(nullptr));
    const auto& blocks = creator.GetBlocksInfo().blocks;
    // 20000 bytes in chunks of 8192 give 8192, 8192 and 3616. The assertion also guards the
    // indexing below.
    ASSERT_EQ(blocks.size(), 3u);
    const std::string file = vfstest::ReadLocalFile(path);
    // Counting back from the end of the file works only while nothing follows the block data,
    // which is why this layout is used.
    const uint64_t dataOffset = file.size() - (blocks[0].compressedSize + blocks[1].compressedSize + blocks[2].compressedSize);
    // Properties byte of lc=3, lp=0, pb=2: (2 * 5 + 0) * 9 + 3 = 93.
    EXPECT_EQ(uint8_t(file[dataOffset]), 93);
    EXPECT_EQ(blocks[0].flags, 1);
}
}
