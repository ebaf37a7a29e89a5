/*
 * Runs the archive fuzz entry point over known inputs as ordinary tests: the stored corpus,
 * freshly built seeds and damaged copies of those seeds. Seeds is the common source for the damage
 * test and for the disabled test that writes the corpus files. Both routes into FuzzArchive use
 * one contract: null means the properties held, and anything else is text describing the failure.
 * The damage test draws from a generator with a fixed seed, so repeated runs get the same random
 * numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Fuzz/ArchiveFuzzEntries.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/Tests/ArchiveFixtures.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

using archivetest::Block;
using archivetest::Node;

namespace
{
class ArchiveFuzzCorpusTest : public vfstest::FileSystemTest
{
};

// Small archives of every layout the reader and the converter take, each member a few hundred
// bytes: what the fuzzer starts from.
std::vector<std::pair<std::string, std::string>> Seeds()
{
    const std::string raw = vfstest::PatternBytes(120, 3);
    const std::string packed = archivetest::CompressibleBytes(600, 1);
    const std::vector<Block> blocks = {{raw, 120, 0}, {archivetest::Lz4Block(packed), 600, 2}};
    // Nodes address the unpacked stream, not the stored bytes: the second member starts at 120,
    // after the raw block, and ends at 720 whatever LZ4 made of its 600 bytes.
    const std::vector<Node> nodes = {{0, 120, 4, "CAB-seed"}, {120, 600, 0, "CAB-seed.resS"}};
    archivetest::FsOptions atEnd;
    atEnd.blocksInfoAtEnd = true;
    archivetest::FsOptions packedInfo;
    packedInfo.compressBlocksInfo = true;
    archivetest::FsOptions web;
    web.web = true;

    const std::string lzmaPayload = archivetest::CompressibleBytes(700, 2);
    // 0x41 combines type 1, LZMA, with the 0x40 bit that marks a streamed block.
    const std::vector<Block> streamed = {{archivetest::LzmaBlock(lzmaPayload), 700, 0x41}};

    std::vector<Node> legacyNodes = {{0, 0, 0, "CAB-legacy"}, {0, 0, 0, "CAB-legacy.resS"}};
    // Offsets and sizes are fixed-width fields, so the directory already has its final length
    // while they are zero: 4 + 19 + 24 = 47 bytes. The members then start at 47 and 347 in a
    // stream of 447 bytes.
    const size_t directory = archivetest::LegacyDirectory(legacyNodes).size();
    legacyNodes[0].offset = directory;
    legacyNodes[0].size = 300;
    legacyNodes[1].offset = directory + 300;
    legacyNodes[1].size = 100;
    const std::string legacyStream = archivetest::LegacyDirectory(legacyNodes) + archivetest::CompressibleBytes(300, 5) +
                                     archivetest::NoiseBytes(100);
    return {
        {"seed-fs-raw-and-lz4", archivetest::BuildDerudFS(blocks, nodes)},
        {"seed-fs-blocks-info-at-end", archivetest::BuildDerudFS(blocks, nodes, atEnd)},
        {"seed-fs-lz4-blocks-info", archivetest::BuildDerudFS(blocks, nodes, packedInfo)},
        {"seed-fs-web-compatible", archivetest::BuildDerudFS(blocks, nodes, web)},
        {"seed-fs-lzma-streamed", archivetest::BuildDerudFS(streamed, {{0, 700, 4, "dir/CAB-streamed"}})},
        {"seed-legacy-web-lzma", archivetest::BuildLegacy("DerudWeb", 3, archivetest::LzmaAlone(legacyStream), uint32_t(legacyStream.size()))},
        {"seed-legacy-raw", archivetest::BuildLegacy("DerudRaw", 3, legacyStream, uint32_t(legacyStream.size()))},
        {"seed-archive", archivetest::BuildDerudArchive(blocks, {{0, 720, 4, "CAB-old"}})},
    };
}

const char* Fuzz(const std::string& bytes)
{
    return archivefuzz::FuzzArchive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(ArchiveFuzzCorpusTest, CorpusKeepsItsProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/ArchiveFuzzer");
    // With an empty corpus the loop below would pass without testing anything.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = archivefuzz::FuzzArchive(input.bytes.data(), input.bytes.size());
        // gtest evaluates the streamed message only on failure, when the pointer is not null.
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// The seeds as built now open whole (so the corpus keeps reaching past the header), and
// damaged copies of them keep the properties.
TEST_F(ArchiveFuzzCorpusTest, SeedsOpenAndDamagedSeedsKeepTheProperties)
{
    ScopedLogCapture quiet;
    std::mt19937 random(4242);
    for (const auto& [name, bytes] : Seeds())
    {
        // Starts at a value other than 0, so an open that leaves it unset cannot pass.
        int result = 99;
        ArchiveStorageReader* reader =
            archivefuzz::OpenInMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &result);
        archivefuzz::ReaderRelease release{reader};
        EXPECT_EQ(result, 0) << name;
        EXPECT_EQ(Fuzz(bytes), nullptr) << name;
        const std::vector<uint8_t> good(bytes.begin(), bytes.end());
        for (int round = 0; round < 60; ++round)
        {
            const std::vector<uint8_t> damaged = fuzzcorpus::Damaged(good, random, round);
            const char* failure = archivefuzz::FuzzArchive(damaged.data(), damaged.size());
            // Ends the test at the first damaged copy that fails; the seed name and round say
            // which copy it was.
            ASSERT_EQ(failure, nullptr) << name << " round " << round << ": " << failure;
        }
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// ARCHIVE_SEED_DIR=<module>/Fuzz/corpus/ArchiveFuzzer).
TEST_F(ArchiveFuzzCorpusTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("ARCHIVE_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    // The seed names become the file names, so a second run addresses the same eight files.
    for (const auto& [name, bytes] : Seeds())
        ASSERT_TRUE(vfstest::WriteLocalFile(std::string(folder) + "/" + name, bytes)) << name;
}
}
