// The vertex data readers on damaged input: the kept corpus of the fuzz harness, and
// randomised corruptions of its seeds, all through the entry the harness calls (streamed in
// both byte orders and tolerant under the stored type tree).
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Graphics/Mesh/VertexData/Fuzz/VertexDataFuzzEntries.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
std::vector<fuzzcorpus::Input> Corpus()
{
    return fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/VertexDataFuzzer");
}

TEST(VertexDataFuzzCorpus, KeptInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = Corpus();
    // With no inputs loaded the loop below would pass without checking anything.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = vertexdatafuzz::FuzzVertexData(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// Checks the seeds themselves: one that stopped loading would still satisfy the other two tests,
// because CheckLayout accepts a load that was refused and left empty.
TEST(VertexDataFuzzCorpus, TheSeedsLoadInTheirOwnByteOrder)
{
    for (const fuzzcorpus::Input& input : Corpus())
    {
        // With position 0, rfind can match only at the start of the name, so this is a prefix
        // test. Other kept inputs need not load.
        if (input.name.rfind("seed-", 0) != 0)
            continue;
        // The file name alone tells the byte order; the wrong reader would see the seed's counts
        // with their bytes reversed.
        const bool big = input.name.find("big-endian") != std::string::npos;
        VertexData read;
        ScopedLogCapture log;
        if (big)
            transferfuzz::ReadStreamed<true>(input.bytes.data(), input.bytes.size(), read);
        else
            transferfuzz::ReadStreamed<false>(input.bytes.data(), input.bytes.size(), read);
        EXPECT_EQ(nullptr, read.GetLoadError()) << input.name;
        EXPECT_NE(nullptr, read.GetDataPtr()) << input.name;
        EXPECT_TRUE(log.Text().empty()) << input.name << ": " << log.Text();
    }
}

TEST(VertexDataFuzzCorpus, CorruptedSeedsKeepTheirProperties)
{
    // A constant seed yields the same numbers on each run. The generator is shared by all rounds,
    // so the damage in one round depends on how many numbers were drawn before it.
    std::mt19937 random(77);
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        for (int round = 0; round < 150; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
            const char* failure = vertexdatafuzz::FuzzVertexData(bytes.data(), bytes.size());
            ASSERT_EQ(failure, nullptr) << input.name << " round " << round << ": " << failure;
        }
    }
}
} // namespace
