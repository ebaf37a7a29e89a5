/*
 * Parses and writes archive headers, block tables and directories over small byte strings built by
 * hand, so each field's place and width is pinned down. Parsing runs in steps on one accessor:
 * ReadHeaderSignature first, then ReadHeader or ReadAll, which go on from the position the
 * signature step left. The result codes mean the same throughout: 0 for success, 1 for input that
 * is cut short or contradicts itself, -1 for a format that is not supported. The size and offset
 * helpers are checked against the same layouts.
 */
#include <gtest/gtest.h>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using namespace ArchiveStorageHeader;
using archivetest::Bytes;

namespace
{
// An accessor over a copy of `bytes` in memory.
class MemoryBytes
{
public:
    // The extra byte keeps the allocation above zero for an empty string; it is not counted in the
    // size given to the entry, so a read past the real bytes still meets the end of the file.
    explicit MemoryBytes(const std::string& bytes)
    {
        void* copy = DERUD_MALLOC(kMemFile, bytes.size() + 1);
        memcpy(copy, bytes.data(), bytes.size());
        m_Entry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, copy, bytes.size(), true);
        m_Accessor.Open(m_Entry, kReadPermission);
    }
    // Gives the one accessor itself, so successive parse calls on `*file` share its position.
    FileAccessor& operator*() { return m_Accessor; }

private:
    // Declared before the accessor so that it is destroyed after it: the accessor is opened on
    // this entry.
    FileSystemEntry m_Entry;
    FileAccessor m_Accessor;
};

class ArchiveHeaderTest : public vfstest::FileSystemTest
{
protected:
    // Signature then header, as a reader parses a "DerudFS" file.
    static int ParseHeader(const std::string& bytes, Header& header)
    {
        MemoryBytes file(bytes);
        // Leaves the accessor just past the signature, which is where ReadHeader has to begin. A
        // non-zero code is returned as it is, so a caller sees which of the two kinds of failure
        // the signature gave.
        const int signature = ReadHeaderSignature(*file, header);
        if (signature != 0)
            return signature;
        return ReadHeader(*file, header);
    }
};

// A header is 46 bytes with "DerudFS": 8 for the signature with its zero, 4 for the version, 6 and
// 8 for the strings, 8 for the size, and three times 4. The stated size of 1000 is not checked
// against the real length by these tests.
std::string HeaderBytes(const std::string& signature, uint32_t version, uint32_t compressed, uint32_t uncompressed, uint32_t flags)
{
    Bytes b;
    b.Str(signature).U32(version).Str("5.x.x").Str("5.3.4v1").U64(1000).U32(compressed).U32(uncompressed).U32(flags);
    return b.s;
}

TEST_F(ArchiveHeaderTest, HeaderRefusalTable)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        // 0 accepted, 1 truncated, -1 unsupported.
        int expected;
    };
    const std::string good = HeaderBytes("DerudFS", 6, 30, 40, 0x40);
    // Rows come in pairs around each limit: version 6 and 7, compressed size 40 and 41 against 40,
    // flags 0x1FF and 0x200. The all-ones version would pass as -1 in a signed comparison. A
    // missing zero byte makes the signature unknown (-1), but once the signature is whole, any cut
    // is truncation (1). The cut at 14 falls two characters into the first string.
    const Case cases[] = {
        {"version 6", good, 0},
        {"version 0", HeaderBytes("DerudFS", 0, 30, 40, 0x40), 0},
        {"version 3", HeaderBytes("DerudFS", 3, 30, 40, 0x40), 0},
        {"version 7", HeaderBytes("DerudFS", 7, 30, 40, 0x40), -1},
        {"version all ones", HeaderBytes("DerudFS", 0xFFFFFFFF, 30, 40, 0x40), -1},
        {"compressed larger than uncompressed", HeaderBytes("DerudFS", 6, 41, 40, 0x40), -1},
        {"compressed equal to uncompressed", HeaderBytes("DerudFS", 6, 40, 40, 0x40), 0},
        {"flags 0x1FF", HeaderBytes("DerudFS", 6, 30, 40, 0x1FF), 0},
        {"flags 0x200", HeaderBytes("DerudFS", 6, 30, 40, 0x200), -1},
        {"flags all ones", HeaderBytes("DerudFS", 6, 30, 40, 0xFFFFFFFF), -1},
        {"unknown signature", HeaderBytes("DerudXY", 6, 30, 40, 0x40), -1},
        {"lower-case signature", HeaderBytes("derudfs", 6, 30, 40, 0x40), -1},
        {"empty file", "", -1},
        {"no zero byte", std::string(64, 'D'), -1},
        {"signature only", std::string("DerudFS", 8), 1},
        {"cut inside the flags", good.substr(0, good.size() - 1), 1},
        {"cut inside a string", good.substr(0, 14), 1},
    };
    for (const Case& c : cases)
    {
        Header header;
        EXPECT_EQ(ParseHeader(c.bytes, header), c.expected) << c.what;
    }
}

TEST_F(ArchiveHeaderTest, EveryPrefixOfAHeaderIsTruncatedNotUnsupported)
{
    const std::string good = HeaderBytes("DerudFS", 6, 30, 40, 0x40);
    // Starts at 8, the first length that holds the signature with its zero byte; anything shorter
    // is not recognised as an archive and gives -1 instead.
    for (size_t n = 8; n < good.size(); ++n)
    {
        Header header;
        EXPECT_EQ(ParseHeader(good.substr(0, n), header), 1) << n;
    }
}

TEST_F(ArchiveHeaderTest, ParsedFieldsAreBigEndian)
{
    Bytes b;
    // No byte repeats within a number, so a swapped byte order or two exchanged fields would show.
    // The compressed size is kept below the uncompressed one and the flags below 0x200, or the
    // header would be refused.
    b.Str("DerudFS").U32(6).Str("v").Str("r").U64(0x0102030405060708ull).U32(0x11121314).U32(0x21222324).U32(0xC3);
    Header header;
    ASSERT_EQ(ParseHeader(b.s, header), 0);
    EXPECT_EQ(header.derudVersion, "v");
    EXPECT_EQ(header.derudRevision, "r");
    EXPECT_EQ(header.size, 0x0102030405060708ull);
    EXPECT_EQ(header.compressedBlocksInfoSize, 0x11121314u);
    EXPECT_EQ(header.uncompressedBlocksInfoSize, 0x21222324u);
    EXPECT_EQ(header.flags, 0xC3u);
    // The three string lengths plus 27 fixed bytes: three zero bytes, 4 for the version, 8 for the
    // size and 12 for the last three fields. That is 36 here.
    EXPECT_EQ(GetHeaderSize(header), 7u + 1 + 1 + 27);
}

// "DerudWeb" stands for two layouts, and the version decides between them. With version 6 the
// signature is changed to "DerudFS" while parsing, and only the flag still tells that the file
// began with "DerudWeb".
TEST_F(ArchiveHeaderTest, WebSignatureWithVersionSixIsTheCurrentLayout)
{
    archivetest::FsOptions options;
    options.web = true;
    const std::string bytes = archivetest::BuildDerudFS({}, {}, options);
    Header header;
    ASSERT_EQ(ParseHeader(bytes, header), 0);
    EXPECT_EQ(header.signature, "DerudFS");
    EXPECT_NE(header.flags & kArchiveOldWebPluginCompatibility, 0u);
    // One byte past the written fields: "DerudWeb" (9) + version (4) + strings + 8 + 4 + 4 + 4.
    const uint64_t written = 9 + 4 + 6 + 8 + 8 + 4 + 4 + 4;
    EXPECT_EQ(GetHeaderSize(header), written + 1);
    EXPECT_EQ(GetDataOffset(header), written + 1 + header.compressedBlocksInfoSize);

    // Any other version is the legacy layout.
    for (uint32_t version : {1u, 3u, 5u, 7u})
    {
        Bytes legacy;
        legacy.Str("DerudWeb").U32(version);
        // Thirteen bytes are enough here: the signature step looks at the version to choose the
        // layout and then has to go back to position 9 so that the legacy parser can read it.
        MemoryBytes file(legacy.s);
        Header old;
        ASSERT_EQ(ReadHeaderSignature(*file, old), 0) << version;
        EXPECT_EQ(old.signature, "DerudWeb") << version;
        EXPECT_EQ((*file).Position(), 9u) << "the version is read again by the legacy header";
    }
}

// With the blocks info at the end its offset is counted back from the file size: 500 - 60 = 440. A
// size of 0 means the offset cannot be known, which is reported as UINT64_MAX, and as 0 for the
// bytes required. At the start, the 60 bytes sit between header and data and push the data offset
// on by as much.
TEST_F(ArchiveHeaderTest, OffsetsAndSizes)
{
    Header header;
    header.flags = kArchiveBlocksInfoAtTheEnd;
    header.size = 0;
    EXPECT_EQ(GetBlocksInfoOffset(header), UINT64_MAX);
    EXPECT_EQ(GetSizeRequiredToParseHeaderAndBlocksInfo(header), 0u);
    header.size = 500;
    header.compressedBlocksInfoSize = 60;
    EXPECT_EQ(GetBlocksInfoOffset(header), 440u);
    EXPECT_EQ(GetSizeRequiredToParseHeaderAndBlocksInfo(header), 500u);
    EXPECT_EQ(GetDataOffset(header), GetHeaderSize(header));

    header.flags = 0;
    EXPECT_EQ(GetDataOffset(header), GetHeaderSize(header) + 60);

    BlocksInfo blocks;
    // 16 bytes and a 4-byte count come before the blocks, and each block adds 10 (4 + 4 + 2), so
    // three make 50. A directory is a 4-byte count plus 21 for each node with an empty path (8 + 8
    // + 4 and the zero byte), then one for each character.
    EXPECT_EQ(GetBlocksInfoSize(blocks), 20u);
    blocks.blocks.resize(3);
    EXPECT_EQ(GetBlocksInfoSize(blocks), 50u);
    DirectoryInfo directory;
    EXPECT_EQ(GetDirectoryInfoSize(directory), 4u);
    directory.nodes.resize(1);
    EXPECT_EQ(GetDirectoryInfoSize(directory), 25u);
    directory.nodes[0].path = "abc";
    EXPECT_EQ(GetDirectoryInfoSize(directory), 28u);
}

// The whole signature and its zero byte must match: a longer name, a shorter one and one without
// the zero are all refused.
TEST_F(ArchiveHeaderTest, IsArchiveFile)
{
    const struct
    {
        // A std::string with an explicit length, because the zero byte belongs to the input and a
        // plain character pointer would lose it.
        std::string bytes;
        bool expected;
    } cases[] = {
        {"", false},
        {"DerudFS", false}, // no zero byte
        {std::string("DerudFS\0", 8), true},
        {std::string("DerudWeb\0", 9), true},
        {std::string("DerudRaw\0", 9), true},
        {std::string("DerudArchive\0", 13), true},
        {std::string("DerudArchiveX\0", 14), false},
        {std::string("Derud\0", 6), false},
        {std::string(100000, 'x'), false},
    };
    for (const auto& c : cases)
    {
        MemoryBytes file(c.bytes);
        EXPECT_EQ(IsArchiveFile(*file), c.expected) << c.bytes.substr(0, 20);
    }
}

TEST_F(ArchiveHeaderTest, CountsLargerThanTheBytesLeftAreTruncation)
{
    Header header;
    {
        Bytes b;
        // Ten bytes follow the count, enough for a single block. The count has to be held against
        // the bytes left before the vector is resized, or this input would ask for four billion
        // entries.
        b.Zeros(16).U32(0xFFFFFFFF).U32(1).U32(1).U16(0);
        MemoryBytes file(b.s);
        BlocksInfo blocks;
        EXPECT_EQ(ReadBlocksInfo(*file, header, blocks), 1);
        EXPECT_TRUE(blocks.blocks.empty()) << "nothing sized from the count";
    }
    {
        // Two blocks fit exactly: accepted; a third announced is not.
        Bytes b;
        b.Zeros(16).U32(2).U32(5).U32(4).U16(2).U32(7).U32(7).U16(0);
        MemoryBytes file(b.s);
        BlocksInfo blocks;
        ASSERT_EQ(ReadBlocksInfo(*file, header, blocks), 0);
        ASSERT_EQ(blocks.blocks.size(), 2u);
        EXPECT_EQ(blocks.blocks[0].uncompressedSize, 5u);
        EXPECT_EQ(blocks.blocks[0].compressedSize, 4u);
        EXPECT_EQ(blocks.blocks[0].flags, 2);
        Bytes c;
        // The same 20 bytes of blocks as above, but three blocks would need 30.
        c.Zeros(16).U32(3).U32(5).U32(4).U16(2).U32(7).U32(7).U16(0);
        MemoryBytes shortFile(c.s);
        EXPECT_EQ(ReadBlocksInfo(*shortFile, header, blocks), 1);
    }
    {
        Bytes b;
        // Only one node follows a count of 0x7FFFFFFF, so the directory has the same rule as the
        // block table.
        b.U32(0x7FFFFFFF).U64(0).U64(0).U32(0).Str("a");
        MemoryBytes file(b.s);
        DirectoryInfo directory;
        EXPECT_EQ(ReadDirectoryInfo(*file, header, directory), 1);
    }
    {
        // A path that runs to the end of the region.
        Bytes b;
        b.U32(1).U64(0).U64(0).U32(0).Raw("no terminator here");
        MemoryBytes file(b.s);
        DirectoryInfo directory;
        EXPECT_EQ(ReadDirectoryInfo(*file, header, directory), 1);
    }
}

// The distinct small numbers show which member lands in which field: a block is written as
// uncompressed size, compressed size, flags, and a node as offset, size, flags, path. Signature,
// version and the two strings are not set by the test, so the ones in the file come from the
// defaults.
TEST_F(ArchiveHeaderTest, WritersProduceTheTableLayout)
{
    vfstest::TempFolder folder;
    const std::string path = folder / "written";
    Header header;
    header.size = 0x1122;
    header.compressedBlocksInfoSize = 3;
    header.uncompressedBlocksInfoSize = 4;
    header.flags = 0x40;
    BlocksInfo blocks;
    blocks.blocks.push_back(ArchiveStorageHeader::StorageBlock{9, 8, 2});
    DirectoryInfo directory;
    directory.nodes.push_back(ArchiveStorageHeader::Node{1, 2, 4, "n"});
    {
        FileAccessor out;
        ASSERT_TRUE(out.Open(path.c_str(), kWritePermission));
        ASSERT_TRUE(WriteHeader(out, header));
        ASSERT_TRUE(WriteBlocksInfo(out, blocks));
        ASSERT_TRUE(WriteDirectoryInfo(out, directory));
        // Closed before the file is read back, so that everything written has reached it.
        ASSERT_TRUE(out.Close());
    }
    Bytes expected;
    expected.Str("DerudFS").U32(6).Str("5.x.x").Str("5.3.4v1").U64(0x1122).U32(3).U32(4).U32(0x40);
    expected.Zeros(16).U32(1).U32(9).U32(8).U16(2);
    expected.U32(1).U64(1).U64(2).U32(4).Str("n");
    EXPECT_EQ(vfstest::ReadLocalFile(path), expected.s);
    EXPECT_EQ(GetHeaderSize(header), 7u + 5 + 7 + 27);
}

// A legacy archive has no block table of its own; the parser makes up one block with flags 0x40
// that covers the directory and the data together, here directory.size() + 6 bytes. Node offsets
// therefore count from the start of the directory's stream as stored in the file.
TEST_F(ArchiveHeaderTest, LegacyHeaders)
{
    const std::string directory = archivetest::LegacyDirectory({{0, 4, 0, "CAB-x"}, {4, 2, 0, "a.resS"}});
    for (uint32_t version : {1u, 2u, 3u, 4u, 5u})
    {
        const std::string bytes = archivetest::BuildLegacy("DerudRaw", version, directory + "abcdef", uint32_t(directory.size() + 6));
        MemoryBytes file(bytes);
        Header header;
        BlocksInfo blocks;
        DirectoryInfo nodes;
        ASSERT_EQ(ReadHeaderSignature(*file, header), 0) << version;
        ASSERT_TRUE(CanReadAll(header));
        ASSERT_EQ(ReadAll(*file, header, blocks, nodes), 0) << version;
        EXPECT_EQ(header.version, version);
        ASSERT_EQ(blocks.blocks.size(), 1u);
        EXPECT_EQ(blocks.blocks[0].flags, 0x40);
        EXPECT_EQ(blocks.blocks[0].uncompressedSize, directory.size() + 6);
        // Version 1 does not carry the file size, so it stays 0; from version 2 on it is the
        // length of the whole file.
        EXPECT_EQ(header.size, version >= 2 ? bytes.size() : 0u);
        EXPECT_EQ(GetDataOffset(header), bytes.size() - directory.size() - 6);
        ASSERT_EQ(nodes.nodes.size(), 2u);
        EXPECT_EQ(nodes.nodes[0].path, "CAB-x");
        // Both nodes were given flags 0, so this flag is worked out from the name: "CAB-x" has no
        // extension and counts as a serialized file, "a.resS" does not.
        EXPECT_EQ(nodes.nodes[0].flags, uint32_t(kNodeSerializedFile));
        EXPECT_EQ(nodes.nodes[1].flags, 0u);
        EXPECT_EQ(nodes.nodes[1].offset, 4u);
    }
    // A first count above the second is a read failure, not unsupported content.
    const std::string bad = archivetest::BuildLegacy("DerudWeb", 3, "xyz", 3, 2, 1);
    MemoryBytes file(bad);
    Header header;
    BlocksInfo blocks;
    ASSERT_EQ(ReadHeaderSignature(*file, header), 0);
    EXPECT_EQ(ReadHeaderAndBlocksInfo(*file, header, blocks), 1);
}

// Block flags such as 0x42 must come through unchanged, although this layout stores its tables
// differently from "DerudFS".
TEST_F(ArchiveHeaderTest, DerudArchiveLayout)
{
    const std::vector<archivetest::Block> blocks = {{"hello", 5, 0}, {"wor", 3, 0x42}};
    const std::vector<archivetest::Node> nodes = {{0, 8, 4, "CAB-0"}};
    const std::string bytes = archivetest::BuildDerudArchive(blocks, nodes);
    MemoryBytes file(bytes);
    Header header;
    BlocksInfo info;
    DirectoryInfo directory;
    ASSERT_EQ(ReadHeaderSignature(*file, header), 0);
    ASSERT_EQ(ReadAll(*file, header, info, directory), 0);
    EXPECT_EQ(header.flags, 0x40u);
    EXPECT_EQ(GetDataOffset(header), 21u);
    ASSERT_EQ(info.blocks.size(), 2u);
    EXPECT_EQ(info.blocks[1].uncompressedSize, 3u);
    EXPECT_EQ(info.blocks[1].compressedSize, 3u);
    EXPECT_EQ(info.blocks[1].flags, 0x42);
    ASSERT_EQ(directory.nodes.size(), 1u);
    EXPECT_EQ(directory.nodes[0].path, "CAB-0");

    // The signature step still succeeds, so the refusal has to come from ReadAll, and as
    // unsupported (-1), not as truncated.
    MemoryBytes other(archivetest::BuildDerudArchive(blocks, nodes, 4));
    Header refused;
    ASSERT_EQ(ReadHeaderSignature(*other, refused), 0);
    EXPECT_EQ(ReadAll(*other, refused, info, directory), -1);
}

// The extension decides, with case respected: none, ".assets" and ".sharedAssets" count. A dot in
// a folder name is no extension, so "dir.v2/file" is accepted, and a trailing dot or an empty path
// counts as having none.
TEST(ArchiveHeaderPaths, SerializedFileAssetPaths)
{
    const struct
    {
        const char* path;
        bool expected;
    } cases[] = {
        {"CAB-0123", true}, {"level.assets", true}, {"a/b.sharedAssets", true}, {"x.resS", false},
        {"x.ASSETS", false}, {"dir.v2/file", true}, {"file.", true}, {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSerializedFileAssetFilePath(c.path), c.expected) << c.path;
}
}
