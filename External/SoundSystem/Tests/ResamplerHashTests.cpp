// The resampler's output, bit for bit, over a table of source formats, rates, loops and pitches:
// each case's mix is hashed and compared with the hash the mixer gave when the table was made.
// A change to the mixer that moves any sample by one bit shows here.
#include "External/SoundSystem/Tests/SoundTestSupport.h"

#include <cstdio>

namespace SoundSystemTests {
namespace {

class ResamplerHash : public NrtSystem {
protected:
    // FNV-1a over the bits of every output sample.
    static uint64_t Hash(const std::vector<float>& out)
    {
        uint64_t h = 1469598103934665603ull;
        for (float v : out) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            for (int b = 0; b < 4; ++b)
                h = (h ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
        }
        return h;
    }
};

enum class Loop { kNone, kForever, kTwice };

struct Case {
    const char* what;
    int channels;
    int bits;   // 0: float
    int rate;
    Loop loop;
    float pitch;   // the channel's frequency over the sound's rate
    bool stream;
    bool reverb;
    uint64_t hash;
};

// A tone per channel (channels differ) under a sawtooth, 0.11 s long with its loop from 0.01 s to
// 0.09 s, so that loop ends, the sound's end and the stop all fall inside the 60 blocks mixed.
std::vector<float> Source(int channels, int rate)
{
    const int frames = rate * 11 / 100;
    std::vector<float> v(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            v[size_t(f) * size_t(channels) + size_t(c)] =
                0.6f * float(std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * f / rate)) * (0.5f + 0.5f * float(f % 997) / 997.0f);
    return v;
}

TEST_F(ResamplerHash, EveryCaseMixesAsItDidWhenTheTableWasMade)
{
    const Case cases[] = {
        {"float stereo at the output rate", 2, 0, 48000, Loop::kNone, 1.0f, false, false, 0x5a80fd3cca2221b5ull},
        {"float stereo 44.1 kHz, looping", 2, 0, 44100, Loop::kForever, 1.0f, false, true, 0x8d85b738fd5844c4ull},
        {"float stereo 22.05 kHz at pitch 2.9, twice", 2, 0, 22050, Loop::kTwice, 2.9f, false, false, 0xd76dd85779777be0ull},
        {"float stereo 96 kHz at pitch 0.37", 2, 0, 96000, Loop::kForever, 0.37f, false, false, 0xaba10d0b23c9aedbull},
        {"16-bit stereo 44.1 kHz, looping with reverb", 2, 16, 44100, Loop::kForever, 1.0f, false, true, 0x4c9b9abe1531eecfull},
        {"16-bit stereo 32 kHz at pitch 1.73, twice", 2, 16, 32000, Loop::kTwice, 1.73f, false, false, 0xd8155d640ab69a19ull},
        {"16-bit stereo 48 kHz to its end at pitch 1.5", 2, 16, 48000, Loop::kNone, 1.5f, false, false, 0xfe4cf47089b9128full},
        {"float mono 44.1 kHz, looping", 1, 0, 44100, Loop::kForever, 1.0f, false, true, 0xef83d0b84eb4cb94ull},
        {"float mono 11.025 kHz at pitch 3.3, twice", 1, 0, 11025, Loop::kTwice, 3.3f, false, false, 0xbe5c1e9328c1ae65ull},
        {"16-bit mono 22.05 kHz at pitch 0.5", 1, 16, 22050, Loop::kNone, 0.5f, false, false, 0xd4044c0be2dff04full},
        {"16-bit mono 48 kHz at pitch 1.01, looping with reverb", 1, 16, 48000, Loop::kForever, 1.01f, false, true, 0x15275c8a9d21a0a9ull},
        {"8-bit stereo 22.05 kHz, looping", 2, 8, 22050, Loop::kForever, 1.0f, false, false, 0xc80c43b2b027bf50ull},
        {"24-bit mono 44.1 kHz at pitch 1.9", 1, 24, 44100, Loop::kTwice, 1.9f, false, false, 0x61e030c8129841b1ull},
        {"float six channels 48 kHz at pitch 1.25, looping", 6, 0, 48000, Loop::kForever, 1.25f, false, true, 0xfd8e720a65fa72aaull},
        {"16-bit three channels 32 kHz, twice", 3, 16, 32000, Loop::kTwice, 1.0f, false, false, 0x4d81600cf823cd52ull},
        {"16-bit stereo stream 44.1 kHz", 2, 16, 44100, Loop::kNone, 1.0f, true, false, 0xab38315c2f07d59bull},
        {"float mono stream 22.05 kHz at pitch 1.3, looping", 1, 0, 22050, Loop::kForever, 1.3f, true, true, 0x7facde4e8c95cff9ull},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        Start();
        if (k.reverb) {
            ReverbProperties hall{};
            hall.Room = -1000;
            hall.DecayTime = 1.49f;
            hall.DecayHFRatio = 0.83f;
            hall.Diffusion = 100;
            hall.Density = 100;
            hall.ReverbDelay = 0.011f;
            ASSERT_EQ(OK, system->setReverbProperties(&hall));
        }
        const std::vector<uint8_t> wav = MakeWav(Source(k.channels, k.rate), k.channels, k.rate, k.bits == 0 ? 32 : k.bits, k.bits == 0);
        Mode mode = MODE_2D | MODE_SOFTWARE | (k.stream ? MODE_CREATESTREAM : MODE_CREATESAMPLE);
        if (k.loop != Loop::kNone)
            mode |= MODE_LOOP_NORMAL;
        Sound* s = SoundFrom(wav, mode);
        ASSERT_NE(nullptr, s);
        if (k.loop != Loop::kNone && !k.stream)
            ASSERT_EQ(OK, s->setLoopPoints(unsigned(k.rate / 100), TIMEUNIT_PCM, unsigned(k.rate * 9 / 100), TIMEUNIT_PCM));
        Channel c = Play(s, true);
        ASSERT_EQ(OK, c.setFrequency(float(k.rate) * k.pitch));
        if (k.loop == Loop::kTwice)
            ASSERT_EQ(OK, c.setLoopCount(2));
        ASSERT_EQ(OK, c.setPan(-0.3f));
        ASSERT_EQ(OK, c.setPaused(false));
        const std::vector<float> out = Mix(60);
        EXPECT_EQ(60u * framesPerUpdate * 2, out.size());
        const uint64_t hash = Hash(out);
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(k.hash, hash) << "the mix hashes to " << hex;
        s->release();
    }
}

}  // namespace
}  // namespace SoundSystemTests
