/*
 * Runs the tight sprite mesh fuzz entry over the stored corpus, first as loaded and then damaged;
 * a non-null return is the text of the property that broke. The corpus must not be empty, or both
 * tests would pass without checking anything.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Runtime/Graphics/Sprites/Fuzz/TightSpriteMeshFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
const std::string kCorpus = std::string(DERUD_FUZZ_CORPUS_DIR) + "/TightSpriteMeshFuzzer";

TEST(TightSpriteMeshFuzz, CorpusKeepsItsProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(kCorpus);
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = tightspritemeshfuzz::FuzzTightSpriteMesh(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// Damaged copies of the seeds: other sizes, settings and pixels than the corpus holds.
TEST(TightSpriteMeshFuzz, DamagedCorpusInputsKeepTheProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(kCorpus);
    ASSERT_FALSE(inputs.empty());
    // A fixed seed makes each run damage the inputs alike, so a reported round can be replayed.
    std::mt19937 random(20261218);
    for (int round = 0; round < 120; ++round)
    {
        // Rounds cycle through the seeds: with 50 of them, round 70 damages seed 20.
        const fuzzcorpus::Input& input = inputs[static_cast<std::size_t>(round) % inputs.size()];
        const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
        const char* failure = tightspritemeshfuzz::FuzzTightSpriteMesh(bytes.data(), bytes.size());
        ASSERT_EQ(failure, nullptr) << input.name << ", round " << round << ": " << failure;
    }
}
}
