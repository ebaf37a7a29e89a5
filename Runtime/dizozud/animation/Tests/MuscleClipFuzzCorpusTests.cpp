/*
 * Replays the stored fuzz inputs through the fuzz harness as ordinary tests, first as kept and
 * then with damage applied. The harness returns null when its properties hold and otherwise a text
 * describing the failure. The disabled test at the end writes the seeds, and their file names
 * carry meaning: the load test picks out seeds and their byte order by name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/dizozud/animation/Fuzz/MuscleClipFuzzEntries.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

namespace
{
std::vector<fuzzcorpus::Input> Corpus()
{
    return fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/MuscleClipFuzzer");
}
}

TEST(MuscleClipFuzzCorpusTest, KeptInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = Corpus();
    // An empty corpus would let the loop pass without testing anything.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = musclefuzz::FuzzMuscleClip(input.bytes.data(), input.bytes.size());
        // The message is built only when the check fails, so a null failure is never streamed.
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// The seeds pass the load check, so the harness starts inside the evaluation.
TEST(MuscleClipFuzzCorpusTest, EverySeedPassesTheLoadCheck)
{
    int seeds = 0;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        if (input.name.rfind("seed-", 0) != 0)
            continue;
        ++seeds;
        musclefuzz::Owner owner;
        const sertest::Bytes bytes(input.bytes.begin(), input.bytes.end());
        // The reader takes the byte order as a template argument, so the file name has to tell
        // which one applies.
        if (input.name.find("big-endian") != std::string::npos)
            sertest::ReadFromBytes<true>(bytes, owner);
        else
            sertest::ReadFromBytes<false>(bytes, owner);
        // Stops the test before the clip pointer is followed below.
        ASSERT_TRUE(owner.accepted) << input.name;
        const char* error = nullptr;
        EXPECT_TRUE(dizozud::animation::IsValidClipMuscleConstant(*owner.clip, error)) << input.name << ": " << error;
    }
    EXPECT_EQ(3, seeds);
}

TEST(MuscleClipFuzzCorpusTest, CorruptedSeedsKeepTheirProperties)
{
    // A fixed seed repeats the same random sequence on each run, so the input name and round in a
    // message help to find a failure again.
    std::mt19937 random(3117);
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        for (int round = 0; round < 60; ++round)
        {
            const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(input.bytes, random, round);
            const char* failure = musclefuzz::FuzzMuscleClip(bytes.data(), bytes.size());
            ASSERT_EQ(failure, nullptr) << input.name << " round " << round << ": " << failure;
        }
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// MUSCLE_SEED_DIR=Runtime/dizozud/animation/Fuzz/corpus/MuscleClipFuzzer): the sample clip in
// both byte orders and a default muscle clip.
TEST(MuscleClipFuzzCorpusTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("MUSCLE_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    const auto write = [folder](const char* name, const sertest::Bytes& bytes) {
        std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    };
    musclefuzz::Owner sample;
    // Built in the owner's own allocator, so the owner has to stay alive until both writes are
    // done.
    sample.clip = muscletest::MakeSampleMuscleClip(sample.allocator);
    sample.size = 4096;
    write("seed-sample", sertest::WriteToBytes<false>(sample));
    write("seed-sample-big-endian", sertest::WriteToBytes<true>(sample));
    musclefuzz::Owner empty;
    write("seed-default", sertest::WriteToBytes<false>(empty));
}
