/*
 * Damages sound files in memory and checks how the sound system opens them. The first test makes
 * one WAV, derives a damaged variant for each table case, and expects a given error and no sound.
 * The second builds a WAV, an Ogg and a bank holding both, damages a fresh copy in each of 300
 * rounds, and hands it to CheckOpen, which accepts whatever outcome the fuzz harness accepts.
 */
#include "External/SoundSystem/Fuzz/SoundFuzzEntries.h"
#include "External/SoundSystem/Tests/OggFixture.h"
#include "External/SoundSystem/Tests/SoundTestSupport.h"

#include <random>

namespace SoundSystemTests {

using Corruption = NrtSystem;

namespace {
// Takes the file by value, so the caller's stays intact, and overwrites without growing it: at
// plus the patch length must not pass the end.
std::vector<uint8_t> Patched(std::vector<uint8_t> b, size_t at, std::vector<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    return b;
}
// Lowest byte first, as RIFF stores numbers: Le(9, 2) gives 9, 0. n is at most 4, since a shift by
// 32 is undefined.
std::vector<uint8_t> Le(uint32_t v, int n) {
    std::vector<uint8_t> b;
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
    return b;
}
}  // namespace

// Offsets in MakeWav's plain layout: channels at 22, rate at 24, block align at 32, bits at 34,
// data size at 40.
TEST_F(Corruption, DamagedWavHeadersGive25Or19)
{
    auto good = MakeWav(std::vector<float>(100, 0.5f), 1, kRate, 16);
    // ERR_FILE_BAD is expected only where the samples fall short of the declared size: 100 mono
    // 16-bit samples take 200 bytes, and cutting 50 leaves 150.
    struct Case { const char* what; std::vector<uint8_t> file; Result expect; } cases[] = {
        {"no RIFF", Patched(good, 0, {'R', 'I', 'F', 'X'}), ERR_FORMAT},
        {"zero channels", Patched(good, 22, Le(0, 2)), ERR_FORMAT},
        {"nine channels", Patched(good, 22, Le(9, 2)), ERR_FORMAT},
        {"zero rate", Patched(good, 24, Le(0, 4)), ERR_FORMAT},
        {"absurd rate", Patched(good, 24, Le(0xFFFFFFFFu, 4)), ERR_FORMAT},
        {"block align", Patched(good, 32, Le(3, 2)), ERR_FORMAT},
        {"12 bits", Patched(good, 34, Le(12, 2)), ERR_FORMAT},
        {"data past the file", Patched(good, 40, Le(0x7FFFFFF0u, 4)), ERR_FILE_BAD},
        {"fmt past the file", Patched(good, 16, Le(0xFFFFFFF0u, 4)), ERR_FORMAT},
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 30), ERR_FORMAT},
        {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 50), ERR_FILE_BAD},
        {"empty", std::vector<uint8_t>(1, 0), ERR_FORMAT},
    };
    for (const Case& k : cases) {
        Sound* s = SoundFrom(k.file, MODE_CREATESAMPLE, k.expect);
        EXPECT_EQ(nullptr, s) << k.what;
    }
    // MPEG and tracker data have no decoder here: 25.
    std::vector<uint8_t> mp3 = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    SoundFrom(mp3, MODE_CREATESAMPLE, ERR_FORMAT);
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.length = unsigned(good.size());
    // The bytes are the undamaged WAV, so the suggested type alone causes the refusal.
    ex.suggestedsoundtype = SOUND_TYPE_TRACKER_IT;
    Sound* s = nullptr;
    EXPECT_EQ(ERR_FORMAT, system->createSound(reinterpret_cast<const char*>(good.data()), MODE_OPENMEMORY, &ex, &s));
}

// What must hold on any input is the fuzz harness's property (SoundFuzzEntries.h): the open
// answers OK or a file error, and an opened sound has a sane shape and plays to its end without
// reading outside its data.
static void CheckOpen(System* system, const std::vector<uint8_t>& file, Mode mode, SoundType suggested, int seed)
{
    const char* failure = soundfuzz::OpenAndPlay(*system, file.data(), file.size(), mode, suggested);
    ASSERT_EQ(nullptr, failure) << "seed " << seed << ": " << failure;
}

TEST_F(Corruption, RandomDamageToWavOggAndBanksNeverCrashes)
{
    framesPerUpdate = 4096;
    system->setNonRealTimeFrames(4096);
    system->testCaptureOutput(false);
    auto wav = MakeWav(Tone(500, kRate, 3000, 2, 0.5f), 2, kRate, 16);
    auto ogg = EncodeOgg(Tone(500, kRate, 6000, 1, 0.5f), 1, kRate);
    auto bank = MakeBank({{SOUND_TYPE_WAV, &wav}, {SOUND_TYPE_OGGVORBIS, &ogg}});
    struct Input { const std::vector<uint8_t>* file; SoundType type; } inputs[] = {{&wav, SOUND_TYPE_UNKNOWN}, {&ogg, SOUND_TYPE_OGGVORBIS}, {&bank, SOUND_TYPE_BANK}};
    std::mt19937 rng(2024);
    // seed is the round number, not a generator seed: all rounds draw from one rng, so repeating
    // round 57 needs the draws of rounds 0 to 56 first.
    for (int seed = 0; seed < 300; ++seed) {
        const Input& in = inputs[seed % 3];
        std::vector<uint8_t> f = *in.file;
        int kind = int(rng() % 3);
        if (kind == 0) {   // flip bytes, mostly in the headers
            int flips = 1 + int(rng() % 8);
            for (int i = 0; i < flips; ++i) {
                size_t at = rng() % 2 ? rng() % std::min<size_t>(f.size(), 128) : rng() % f.size();
                f[at] = uint8_t(rng());
            }
        } else if (kind == 1) {   // truncate
            // Leaves 1 to size - 1 bytes: never empty, always shorter.
            f.resize(1 + rng() % (f.size() - 1));
        } else {   // a 32-bit field set to an extreme
            // at is at most size - 5, so the four bytes written fit.
            size_t at = rng() % std::min<size_t>(f.size() - 4, 160);
            uint32_t v = rng() % 2 ? 0xFFFFFFFFu : 0;
            for (int i = 0; i < 4; ++i)
                f[at + size_t(i)] = uint8_t(v >> (8 * i));
        }
        // With the input chosen by seed % 3, six rounds in a row cover each input in both modes.
        Mode mode = seed % 2 ? MODE_CREATESTREAM : MODE_CREATESAMPLE;
        CheckOpen(system, f, mode, in.type, seed);
        // A fatal assertion in CheckOpen returns only from CheckOpen, so the loop has to stop
        // itself.
        if (HasFatalFailure())
            return;
    }
}

}  // namespace SoundSystemTests
