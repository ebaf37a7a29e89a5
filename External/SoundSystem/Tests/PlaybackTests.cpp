/*
 * Checks what a channel puts into the mix, frame by frame, by playing WAV data built in memory.
 * Most tests start a channel paused, set its volume, pan, frequency or delays, resume it and then
 * pull blocks with Mix, which returns interleaved stereo in blocks of 256 frames. Time moves only
 * with those calls, so durations, positions and clock values can be compared exactly. A handle
 * dies when its channel ends or is stopped, and later calls on it are refused. Two tests at the
 * start need no system: they check the error texts and the record sizes.
 */
#include "External/SoundSystem/Tests/SoundTestSupport.h"

namespace SoundSystemTests {

// The table covers 0 to 95, so 96 and -1 are the nearest values outside it on either side.
TEST(SoundSystemResults, TextsCoverTheTableThenUnknown)
{
    EXPECT_STREQ("No errors.", ErrorString(OK));
    EXPECT_STREQ("Unknown error.", ErrorString(96));
    EXPECT_STREQ("Unknown error.", ErrorString(-1));
    // The length check below would accept the fallback text as well, so these codes are also
    // compared against it.
    for (Result r : {ERR_CHANNEL_ALLOC, ERR_FILE_BAD, ERR_FILE_COULDNOTSEEK, ERR_FILE_EOF, ERR_FILE_NOTFOUND, ERR_FORMAT, ERR_INTERNAL,
                     ERR_INVALID_HANDLE, ERR_INVALID_PARAM, ERR_MEMORY, ERR_NOTREADY, ERR_OUTPUT_INIT, ERR_UNINITIALIZED, ERR_UNSUPPORTED})
        EXPECT_STRNE("Unknown error.", ErrorString(r)) << r;
    for (int r = 0; r <= 95; ++r)
        EXPECT_GT(std::strlen(ErrorString(r)), 5u) << r;
}

// The first record has one size on every machine, while the second grows with its pointer: 12 + 4
// = 16 bytes with 4-byte pointers, 12 + 8 + 4 of padding = 24 with 8-byte ones.
TEST(SoundSystemRecords, PointerHoldingRecordsFollowTheMachine)
{
    EXPECT_EQ(80u, sizeof(ReverbProperties));
    EXPECT_EQ(3 * sizeof(int) + sizeof(void*) + (sizeof(void*) == 8 ? 4u : 0u), sizeof(ReverbChannelProperties));
}

using Playback = NrtSystem;

// A full-scale sine has an RMS of sqrt(0.5), about 0.707, so volume 0.5 should give 0.354. The
// file is stereo, so the centre-pan gain of a mono sound does not enter.
TEST_F(Playback, ToneRmsFollowsChannelVolume)
{
    auto wav = MakeWav(Tone(1000, kRate, kRate, 2), 2, kRate, 0, true);
    Sound* s = SoundFrom(wav);
    ASSERT_NE(nullptr, s);
    for (float volume : {1.0f, 0.5f, 0.25f, 0.0f}) {
        Channel c = Play(s, true);
        ASSERT_EQ(OK, c.setVolume(volume));
        ASSERT_EQ(OK, c.setPaused(false));
        auto out = Mix(20);   // 5120 frames: a whole number of 1 kHz periods is 48 per ms
        ASSERT_EQ(5120u * 2, out.size());
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(volume * std::sqrt(0.5), Rms(out, 2, ch, 0, 4800), 1e-4) << volume;
        // Stopped before the next round, or its tone would add to the next channel's.
        ASSERT_EQ(OK, c.stop());
    }
}

// The gains are the cosine and sine of (pan + 1) * pi / 4, so their squares add up to 1 at every
// position. Pan 0.5 gives 0.375 pi: 0.383 on the left and 0.924 on the right.
TEST_F(Playback, MonoPanIsConstantPower)
{
    Sound* s = SoundFrom(MakeWav(Tone(1000, kRate, kRate, 1), 1, kRate, 0, true));
    struct Case { float pan, left, right; } cases[] = {{-1, 1, 0}, {0, std::sqrt(0.5f), std::sqrt(0.5f)}, {1, 0, 1}, {0.5f, std::cos(0.375f * float(M_PI)), std::sin(0.375f * float(M_PI))}};
    for (const Case& k : cases) {
        Channel c = Play(s, true);
        ASSERT_EQ(OK, c.setPan(k.pan));
        ASSERT_EQ(OK, c.setPaused(false));
        auto out = Mix(20);
        EXPECT_NEAR(k.left * std::sqrt(0.5), Rms(out, 2, 0, 0, 4800), 1e-4) << k.pan;
        EXPECT_NEAR(k.right * std::sqrt(0.5), Rms(out, 2, 1, 0, 4800), 1e-4) << k.pan;
        c.stop();
    }
}

// A constant signal: every frame it plays is non-zero, so the count of non-zero frames is its duration.
static size_t Sounding(const std::vector<float>& out)
{
    size_t n = 0;
    // Only the left sample of each frame is looked at, so the signal must not be panned fully
    // right.
    for (size_t f = 0; f < out.size() / 2; ++f)
        n += out[f * 2] != 0.0f;
    return n;
}

// Plays the same 4800 frames at the normal and at twice the rate. Mix(30) covers 7680 frames, so
// both runs end inside it and the count is the whole duration.
TEST_F(Playback, DoubleFrequencyHalvesTheDuration)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(4800, 0.5f), 1, kRate, 0, true));
    Channel c = Play(s);
    EXPECT_EQ(4800u, Sounding(Mix(30)));
    bool playing = true;
    EXPECT_EQ(ERR_INVALID_HANDLE, c.isPlaying(&playing));   // ended, and update freed its slot

    c = Play(s, true);
    float f = 0;
    ASSERT_EQ(OK, c.getFrequency(&f));
    EXPECT_EQ(float(kRate), f);
    // Set on the channel and not on the sound, while still paused, so every frame is played at the
    // new rate.
    ASSERT_EQ(OK, c.setFrequency(2 * f));
    ASSERT_EQ(OK, c.setPaused(false));
    EXPECT_EQ(2400u, Sounding(Mix(30)));
}

// The ramp gives each frame of the loop its own value, so a frame skipped or repeated at the wrap
// shows up at once.
TEST_F(Playback, LoopRepeatsTheDataAndPositionWraps)
{
    std::vector<float> ramp(1000);
    for (int i = 0; i < 1000; ++i)
        ramp[size_t(i)] = float(i + 1) / 1024.0f;   // exact in 16 bits? no: float storage keeps it exact
    Sound* s = SoundFrom(MakeWav(ramp, 1, kRate, 0, true), MODE_2D | MODE_LOOP_NORMAL | MODE_CREATESAMPLE);
    Channel c = Play(s, true);
    // Fully left gives the left side a gain of 1, so the output can be compared with the ramp
    // directly.
    ASSERT_EQ(OK, c.setPan(-1));
    ASSERT_EQ(OK, c.setPaused(false));
    auto out = Mix(10);   // 2560 frames: two whole loops and a part
    ASSERT_EQ(2560u * 2, out.size());
    for (size_t f = 0; f < 2560; ++f)
        ASSERT_FLOAT_EQ(ramp[f % 1000], out[f * 2]) << f;
    unsigned pos = 0;
    ASSERT_EQ(OK, c.getPosition(&pos, TIMEUNIT_PCM));
    EXPECT_EQ(2560u % 1000u, pos);
    // Switched off in the middle of the third pass, at frame 560. The remaining 440 frames play
    // out and the channel then ends within the next 2560.
    ASSERT_EQ(OK, c.setMode(MODE_LOOP_OFF));
    Mix(10);
    bool playing = true;
    EXPECT_EQ(ERR_INVALID_HANDLE, c.isPlaying(&playing));
}

// Start and end are absolute clock values in output frames. The end is exclusive: with 1500 and
// 3001, the frames heard are 1500 to 3000.
TEST_F(Playback, DelaysLandOnTheRequestedClock)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.5f), 1, kRate, 0, true));
    Channel c = Play(s, true);
    unsigned hi = 0, lo = 0;
    ASSERT_EQ(OK, system->getDSPClock(&hi, &lo));
    // Nothing has been mixed yet, so clock values and indices into the output below are the same
    // numbers.
    EXPECT_EQ(0u, lo);
    ASSERT_EQ(OK, c.setDelay(DELAYTYPE_DSPCLOCK_START, 0, 1500));
    ASSERT_EQ(OK, c.setDelay(DELAYTYPE_DSPCLOCK_END, 0, 3001));
    ASSERT_EQ(OK, c.setPaused(false));
    auto out = Mix(16);
    size_t first = 0, last = 0;
    for (size_t f = 0; f < out.size() / 2; ++f)
        if (out[f * 2] != 0.0f) {
            // Zero stands for not found yet, which works because frame 0 is expected to be silent.
            if (!first)
                first = f;
            last = f;
        }
    EXPECT_EQ(1500u, first);
    EXPECT_EQ(3000u, last);
    ASSERT_EQ(OK, system->getDSPClock(&hi, &lo));
    EXPECT_EQ(16u * 256u, lo);
}

// The clock runs on while a channel is paused, but its position does not. After the first 4 blocks
// the clock is at 1024, so a pause set for 1024 + 700 lets exactly 700 frames through.
TEST_F(Playback, PauseDelayStopsAdvanceUntilResumed)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(48000, 0.5f), 1, kRate, 0, true));
    Channel c = Play(s, true);
    Mix(4);
    unsigned pos = 99;
    ASSERT_EQ(OK, c.getPosition(&pos, TIMEUNIT_PCM));
    EXPECT_EQ(0u, pos);   // paused from the start: nothing advances
    ASSERT_EQ(OK, c.setDelay(DELAYTYPE_DSPCLOCK_PAUSE, 0, 1024 + 700));
    ASSERT_EQ(OK, c.setPaused(false));
    auto out = Mix(8);
    EXPECT_EQ(700u, Sounding(out));
    bool paused = false;
    ASSERT_EQ(OK, c.getPaused(&paused));
    EXPECT_TRUE(paused);
    ASSERT_EQ(OK, c.getPosition(&pos, TIMEUNIT_PCM));
    EXPECT_EQ(700u, pos);
    // The pause time has passed and does not apply again: all 4 blocks sound after resuming.
    ASSERT_EQ(OK, c.setPaused(false));
    EXPECT_EQ(256u * 4, Sounding(Mix(4)));
}

// Writes one tone in five sample formats and expects the same signal back. The tolerances follow
// the step size: 1/128 for 8 bits is within 0.01, 1/32768 for 16 bits within 1e-4.
TEST_F(Playback, SampleFormatsDecodeToTheSameTone)
{
    auto tone = Tone(1000, kRate, 4800, 1, 0.5f);
    struct Case { int bits; bool isFloat, extensible; SoundFormat format; double tolerance; } cases[] = {
        {8, false, false, SOUND_FORMAT_PCM8, 1.0 / 100}, {16, false, false, SOUND_FORMAT_PCM16, 1e-4}, {24, false, true, SOUND_FORMAT_PCM24, 1e-6},
        {32, false, false, SOUND_FORMAT_PCM32, 1e-6}, {32, true, true, SOUND_FORMAT_PCMFLOAT, 0}};
    for (const Case& k : cases) {
        Sound* s = SoundFrom(MakeWav(tone, 1, kRate, k.bits, k.isFloat, k.extensible));
        ASSERT_NE(nullptr, s);
        SoundType type;
        SoundFormat format;
        int channels = 0, bits = 0;
        ASSERT_EQ(OK, s->getFormat(&type, &format, &channels, &bits));
        EXPECT_EQ(SOUND_TYPE_WAV, type);
        EXPECT_EQ(k.format, format);
        EXPECT_EQ(1, channels);
        unsigned len = 0;
        ASSERT_EQ(OK, s->getLength(&len, TIMEUNIT_PCM));
        EXPECT_EQ(4800u, len);
        ASSERT_EQ(OK, s->getLength(&len, TIMEUNIT_MS));
        // 4800 frames at 48000 per second are 100 ms.
        EXPECT_EQ(100u, len);
        Channel c = Play(s, true);
        c.setPan(-1);
        c.setPaused(false);
        auto out = Mix(10);
        // Fewer than the 2560 frames mixed and the 4800 in the file, so the sound is still playing
        // throughout.
        for (size_t f = 0; f < 2000; ++f)
            ASSERT_NEAR(tone[f], out[f * 2], k.tolerance + 1e-7) << k.bits << " frame " << f;
        c.stop();
        s->release();
    }
}

// Covers both ways a channel ends, by running out and by being stopped, and counts the end
// callbacks of each.
TEST_F(Playback, CallsOnAnEndedChannelAnswerInvalidHandle)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(100, 0.5f), 1, kRate, 0, true));
    Channel c = Play(s);
    // Static, so the lambdas can reach it without a capture and still convert to plain function
    // pointers. It is reset on its own line because the initialiser runs only once per process.
    static int ends = 0;
    ends = 0;
    ASSERT_EQ(OK, c.setCallback([](Channel ch, ChannelCallbackType type, void*, void*) -> Result {
        void* ud = nullptr;
        EXPECT_EQ(OK, ch.getUserData(&ud));   // the end callback may still read its channel
        ends += type == CHANNEL_CALLBACKTYPE_END;
        return OK;
    }));
    // The sound's 100 frames end within this one block of 256.
    Mix(1);
    EXPECT_EQ(1, ends);
    float v;
    EXPECT_EQ(ERR_INVALID_HANDLE, c.getVolume(&v));
    EXPECT_EQ(ERR_INVALID_HANDLE, c->stop());
    // A handle that was not given a channel is refused like one whose channel has ended.
    Channel none;
    EXPECT_EQ(ERR_INVALID_HANDLE, none.stop());
    // A stop runs the end callback at once.
    Channel d = Play(s, true);
    d.setCallback([](Channel, ChannelCallbackType, void*, void*) -> Result { ++ends; return OK; });
    // The channel was paused and has not played a frame, yet its end is still reported.
    EXPECT_EQ(OK, d.stop());
    EXPECT_EQ(2, ends);
}

// Each call breaks one rule and names its own error.
TEST_F(Playback, ArgumentsOutOfRangeAreRefused)
{
    Sound* s = SoundFrom(MakeWav(std::vector<float>(100, 0.5f), 1, kRate, 0, true));
    Channel c = Play(s, true);
    EXPECT_EQ(ERR_INVALID_PARAM, c.setVolume(NAN));
    // The last of the 100 frames is 99, so position 100 is the first one outside.
    EXPECT_EQ(ERR_INVALID_PARAM, c.setPosition(100, TIMEUNIT_PCM));
    EXPECT_EQ(ERR_INVALID_PARAM, c.setDelay(DelayType(7), 0, 1));
    EXPECT_EQ(ERR_INVALID_PARAM, system->playSound(CHANNEL_FREE, nullptr, true, &c));
    // The fixture's system is already initialised, and the number of software channels can no
    // longer be changed.
    EXPECT_EQ(ERR_INITIALIZED, system->setSoftwareChannels(4));
    Sound* out = nullptr;
    EXPECT_EQ(ERR_FILE_NOTFOUND, system->createSound("/nonexistent/file.wav", MODE_DEFAULT, nullptr, &out));
    // A failed create leaves the caller's pointer null.
    EXPECT_EQ(nullptr, out);
}

}  // namespace SoundSystemTests
