// The 2D settings and material readers on damaged input: the kept corpus of the fuzz harness and
// randomised corruptions of its seeds, through the entry the harness calls.
#include <gtest/gtest.h>

#include <random>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Physics2D/Fuzz/Physics2DFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
class Physics2DFuzzCorpusTest : public ::testing::Test
{
protected:
    static std::vector<fuzzcorpus::Input> Corpus()
    {
        // The directory is fixed at build time through the macro, and each call loads the inputs
        // from it again.
        return fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/Physics2DSettingsFuzzer");
    }
    ScopedObjectModel m_Model;
};

TEST_F(Physics2DFuzzCorpusTest, KeptInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = Corpus();
    // An empty corpus would let the loop below pass without running a single input.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        // The entry returns null when its properties hold and otherwise a text that says which one
        // failed.
        const char* failure = physics2dfuzz::FuzzPhysics2DSettings(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST_F(Physics2DFuzzCorpusTest, TheSeedsLoadTheirValues)
{
    int seen = 0;
    ScopedLogCapture log;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        Physics2DSettings* settings = static_cast<Physics2DSettings*>(Object::Produce(CLASS_Physics2DSettings));
        // The byte order is chosen by the seed's name. The big-endian seed must load the same
        // values as its little-endian twin.
        const bool bigEndian = input.name == "seed-defaults-big-endian";
        const size_t end = bigEndian ? transferfuzz::ReadStreamed<true>(input.bytes.data(), input.bytes.size(), *settings)
                                     : transferfuzz::ReadStreamed<false>(input.bytes.data(), input.bytes.size(), *settings);
        // The read alone leaves stored values as they are; this call does the clamping that the
        // out-of-range seed expects below.
        settings->CheckConsistency();
        if (input.name == "seed-defaults" || bigEndian)
        {
            ++seen;
            // The reader's end position equals the input size, so it consumed the seed exactly.
            EXPECT_EQ(input.bytes.size(), end) << input.name;
            EXPECT_FLOAT_EQ(-9.81f, settings->GetGravity().y) << input.name;
            EXPECT_EQ(3, settings->GetPositionIterations()) << input.name;
            EXPECT_FALSE(settings->GetIgnoreLayerCollision(31, 0)) << input.name;
        }
        else if (input.name == "seed-short-matrix")
        {
            ++seen;
            EXPECT_EQ(input.bytes.size(), end);
            EXPECT_TRUE(settings->GetIgnoreLayerCollision(0, 0));
            EXPECT_TRUE(settings->GetIgnoreLayerCollision(1, 9));
            // Row 31 is not in the short matrix, and a row that was not stored collides with
            // everything.
            EXPECT_FALSE(settings->GetIgnoreLayerCollision(31, 31));
        }
        else if (input.name == "seed-out-of-range")
        {
            ++seen;
            EXPECT_EQ(1, settings->GetVelocityIterations());
            EXPECT_FLOAT_EQ(1.0f, settings->GetMinPenetrationForPenalty());
            EXPECT_FLOAT_EQ(0.0001f, settings->GetVelocityThreshold());
        }
        DestroySingleObject(settings);
    }
    // Two default seeds, the short matrix and the out-of-range one. A renamed seed would otherwise
    // skip its checks silently.
    EXPECT_EQ(4, seen) << "the corpus lost a seed";
    // The clipped word matches both "Error" and "error".
    EXPECT_EQ(0, log.Count("rror")) << log.Text();
}

TEST_F(Physics2DFuzzCorpusTest, CorruptedSeedsKeepTheirProperties)
{
    // The fixed seed repeats the same number sequence on each run. All inputs draw from this one
    // generator, so a single round cannot be replayed without the rounds before it.
    std::mt19937 random(62);
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        for (int round = 0; round < 100; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
            const char* failure = physics2dfuzz::FuzzPhysics2DSettings(bytes.data(), bytes.size());
            ASSERT_EQ(failure, nullptr) << input.name << " round " << round << ": " << failure;
        }
    }
}
} // namespace
