// The sound file readers on the kept corpus of their fuzz harness, through the entry the harness
// calls, on a system of the non-real-time output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "External/SoundSystem/Fuzz/SoundFuzzEntries.h"
#include "External/SoundSystem/Tests/OggFixture.h"
#include "External/SoundSystem/Tests/SoundTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
using namespace SoundSystemTests;

class SoundFileFuzzCorpusTest : public NrtSystem
{
protected:
    // The harness's system: 4096 frames an update, nothing captured.
    void SetUp() override
    {
        framesPerUpdate = 4096;
        NrtSystem::SetUp();
        system->testCaptureOutput(false);
    }
    static std::vector<fuzzcorpus::Input> Corpus() { return fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/SoundFileFuzzer"); }
};

TEST_F(SoundFileFuzzCorpusTest, KeptInputsKeepTheirProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = Corpus();
    ASSERT_FALSE(inputs.empty());
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = soundfuzz::FuzzSoundFile(*system, input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// The seeds are sound files, so the harness starts inside every decoder, not at its refusals.
TEST_F(SoundFileFuzzCorpusTest, EverySeedOpens)
{
    int seeds = 0;
    for (const fuzzcorpus::Input& input : Corpus())
    {
        if (input.name.rfind("seed-", 0) != 0)
            continue;
        ++seeds;
        Sound* sound = SoundFrom(input.bytes, MODE_CREATESAMPLE);
        ASSERT_NE(nullptr, sound) << input.name;
        unsigned length = 0;
        EXPECT_EQ(OK, sound->getLength(&length, TIMEUNIT_PCM)) << input.name;
        sound->release();
    }
    EXPECT_EQ(3, seeds);
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// SOUND_SEED_DIR=Runtime/Audio/Fuzz/corpus/SoundFileFuzzer): a short 16-bit stereo WAV, a short
// mono Ogg Vorbis and a bank of the two.
TEST_F(SoundFileFuzzCorpusTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("SOUND_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    const std::vector<uint8_t> wav = MakeWav(Tone(500, kRate, 200, 2, 0.5f), 2, kRate, 16);
    const std::vector<uint8_t> ogg = EncodeOgg(Tone(500, kRate, 1200, 1, 0.5f), 1, kRate);
    const std::vector<uint8_t> bank = MakeBank({{SOUND_TYPE_WAV, &wav}, {SOUND_TYPE_OGGVORBIS, &ogg}});
    const std::pair<const char*, const std::vector<uint8_t>*> seeds[] = {{"seed-wav-stereo16", &wav}, {"seed-ogg-mono", &ogg}, {"seed-bank", &bank}};
    for (const auto& [name, bytes] : seeds)
    {
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
}
} // namespace
