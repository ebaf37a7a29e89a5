// The 2D collider and body readers on damaged input: the kept corpus of their fuzz harness and
// randomised corruptions of its seeds, through the entry the harness calls.
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Physics2D/Fuzz/Collider2DFuzzEntries.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

using namespace physics2dtest;

namespace
{
// Takes its world and managers from the shared fixture, since the inputs are read into real
// collider and body objects.
class Collider2DFuzzCorpusTest : public Physics2DWorldTest
{
protected:
    static std::vector<fuzzcorpus::Input> Corpus()
    {
        return fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/Collider2DFuzzer");
    }
};

TEST_F(Collider2DFuzzCorpusTest, KeptInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = Corpus();
    // An empty corpus would let the loop below pass without checking a single input.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = physics2dfuzz::FuzzCollider2D(input.bytes.data(), input.bytes.size());
        // The text after the check is streamed only when it fails, and then failure points to a
        // message.
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST_F(Collider2DFuzzCorpusTest, TheSeedsLoadTheirValues)
{
    // Counts the four seeds recognised by name. Other inputs are skipped, so without this count a
    // renamed or lost seed would go unnoticed.
    int seen = 0;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        if (input.name == "seed-box" || input.name == "seed-box-damaged")
        {
            ++seen;
            BoxCollider2D* box = static_cast<BoxCollider2D*>(Object::Produce(CLASS_BoxCollider2D));
            // The reader returns how many bytes it consumed. Equality with the input's size shows
            // that it neither stopped early nor left a rest behind.
            EXPECT_EQ(input.bytes.size(), transferfuzz::ReadStreamed<false>(input.bytes.data(), input.bytes.size(), *box));
            box->CheckConsistency();
            // Both box seeds share one set of checks: the intact one must give its stored values,
            // the damaged one density 0, no offset, size 1 by 1 and no trigger.
            const bool damaged = input.name == "seed-box-damaged";
            EXPECT_EQ(damaged ? 0.0f : 2.0f, box->GetDensity()) << input.name;
            EXPECT_EQ(damaged ? Vector2f(0, 0) : Vector2f(0.5f, -0.25f), box->GetOffset()) << input.name;
            EXPECT_EQ(damaged ? Vector2f(1, 1) : Vector2f(2, 1), box->GetSize()) << input.name;
            EXPECT_EQ(!damaged, box->GetIsTrigger());
            DestroySingleObject(box);
        }
        else if (input.name == "seed-polygon-frame")
        {
            ++seen;
            PolygonCollider2D* polygon = static_cast<PolygonCollider2D*>(Object::Produce(CLASS_PolygonCollider2D));
            EXPECT_EQ(input.bytes.size(), transferfuzz::ReadStreamed<false>(input.bytes.data(), input.bytes.size(), *polygon));
            EXPECT_EQ(2, polygon->GetPoly().GetPathCount());
            DestroySingleObject(polygon);
        }
        else if (input.name == "seed-body")
        {
            ++seen;
            Rigidbody2D* body = static_cast<Rigidbody2D*>(Object::Produce(CLASS_Rigidbody2D));
            EXPECT_EQ(input.bytes.size(), transferfuzz::ReadStreamed<false>(input.bytes.data(), input.bytes.size(), *body));
            EXPECT_EQ(2.0f, body->GetMass());
            EXPECT_EQ(Rigidbody2D::kFreezeRotation, body->GetConstraints());
            DestroySingleObject(body);
        }
    }
    EXPECT_EQ(4, seen) << "the corpus lost a seed";
}

TEST_F(Collider2DFuzzCorpusTest, CorruptedSeedsKeepTheirProperties)
{
    // The fixed seed makes the same corruptions come up in each run while the corpus is unchanged,
    // so a failing round can be repeated.
    std::mt19937 random(62);
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        for (int round = 0; round < 60; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
            const char* failure = physics2dfuzz::FuzzCollider2D(bytes.data(), bytes.size());
            // Stops at the first failure, unlike the test of the kept inputs, which goes on to
            // report each failing file. The name and round identify the damaged bytes.
            ASSERT_EQ(failure, nullptr) << input.name << " round " << round << ": " << failure;
        }
    }
}
} // namespace
