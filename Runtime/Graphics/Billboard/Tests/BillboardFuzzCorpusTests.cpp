// The billboard asset readers on damaged input: the kept corpus of the fuzz harness and
// randomised corruptions of its seeds, through the entry the harness calls.
#include <gtest/gtest.h>

#include <random>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Billboard/Fuzz/BillboardFuzzEntries.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
class BillboardFuzzCorpusTest : public ::testing::Test
{
protected:
    // Reads the directory afresh on each call, so no test sees inputs that another one changed.
    static std::vector<fuzzcorpus::Input> Corpus()
    {
        return fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/BillboardAssetFuzzer");
    }
    ScopedObjectModel m_Model;
};

TEST_F(BillboardFuzzCorpusTest, KeptInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = Corpus();
    // Without this an empty or misplaced corpus would pass, as the loop would check nothing.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        // Null means that every property held; otherwise the text says which one failed.
        const char* failure = billboardfuzz::FuzzBillboardAsset(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST_F(BillboardFuzzCorpusTest, TheSeedLoadsItsShape)
{
    for (const fuzzcorpus::Input& input : Corpus())
    {
        // Only the named seed is read. The return after its checks means that the failure at the
        // end is reached only when no input has that name.
        if (input.name != "seed-quad-two-images")
            continue;
        BillboardAsset* asset = CreateObjectFromCode<BillboardAsset>();
        ScopedLogCapture log;
        transferfuzz::ReadStreamed<false>(input.bytes.data(), input.bytes.size(), *asset);
        EXPECT_EQ(4, asset->GetNumVertices());
        EXPECT_EQ(6, asset->GetNumIndices());
        EXPECT_EQ(2, asset->GetNumImages());
        // An undamaged asset must load without any report, not merely with the right counts.
        EXPECT_TRUE(log.Text().empty()) << log.Text();
        DestroySingleObject(asset);
        return;
    }
    FAIL() << "the corpus lost its seed";
}

TEST_F(BillboardFuzzCorpusTest, CorruptedSeedsKeepTheirProperties)
{
    // The fixed seed makes the damage repeatable. One generator runs through all inputs and
    // rounds, so adding or reordering corpus inputs changes the damage done to those after them.
    std::mt19937 random(226);
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        for (int round = 0; round < 100; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
            const char* failure = billboardfuzz::FuzzBillboardAsset(bytes.data(), bytes.size());
            // Stops at the first failure, and the input's name and round identify the case.
            ASSERT_EQ(failure, nullptr) << input.name << " round " << round << ": " << failure;
        }
    }
}
} // namespace
