#pragma once
// Fixtures for the sound system's tests: WAV files made in memory, a system on the
// non-real-time output (each update mixes a set number of frames: a deterministic clock).

#include "External/SoundSystem/SoundSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace SoundSystemTests {

using namespace SoundSystem;

// Yields until `done` holds, however slow the machine: the minute is a guard that turns a hang
// into a failure, never a budget the test is expected to fit.
template <class Done>
bool WaitUntil(Done done)
{
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard)
            return false;
        std::this_thread::yield();
    }
    return true;
}

inline void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A WAV file of interleaved float frames, stored with `bits` (8, 16, 24, 32 integer) or float.
inline std::vector<uint8_t> MakeWav(const std::vector<float>& frames, int channels, int rate, int bits = 16, bool isFloat = false, bool extensible = false)
{
    std::vector<uint8_t> data;
    for (float v : frames) {
        double c = std::fmax(-1.0, std::fmin(1.0, double(v)));
        if (isFloat) {
            float f = v;
            uint32_t u;
            std::memcpy(&u, &f, 4);
            Put32(data, u);
        } else if (bits == 8) {
            data.push_back(uint8_t(int(std::lrint(c * 127.0)) + 128));
        } else if (bits == 16) {
            Put16(data, uint16_t(int16_t(std::lrint(c * 32767.0))));
        } else if (bits == 24) {
            int32_t s = int32_t(std::lrint(c * 8388607.0));
            data.push_back(uint8_t(s));
            data.push_back(uint8_t(s >> 8));
            data.push_back(uint8_t(s >> 16));
        } else {
            Put32(data, uint32_t(int32_t(std::llrint(c * 2147483647.0))));
        }
    }
    int bps = isFloat ? 32 : bits;
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
    uint32_t fmtSize = extensible ? 40 : 16;
    Put32(w, uint32_t(4 + 8 + fmtSize + 8 + data.size()));
    for (char c : std::string("WAVEfmt "))
        w.push_back(uint8_t(c));
    Put32(w, fmtSize);
    uint16_t tag = isFloat ? 3 : 1;
    Put16(w, extensible ? 0xFFFE : tag);
    Put16(w, uint16_t(channels));
    Put32(w, uint32_t(rate));
    Put32(w, uint32_t(rate * channels * bps / 8));
    Put16(w, uint16_t(channels * bps / 8));
    Put16(w, uint16_t(bps));
    if (extensible) {
        Put16(w, 22);
        Put16(w, uint16_t(bps));
        Put32(w, 0);
        Put16(w, tag);
        for (int i = 0; i < 14; ++i)
            w.push_back(0);
    }
    for (char c : std::string("data"))
        w.push_back(uint8_t(c));
    Put32(w, uint32_t(data.size()));
    w.insert(w.end(), data.begin(), data.end());
    return w;
}

inline std::vector<float> Tone(double hz, int rate, int frames, int channels, float amp = 1.0f)
{
    std::vector<float> v(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            v[size_t(f) * size_t(channels) + size_t(c)] = amp * float(std::sin(2.0 * M_PI * hz * f / rate));
    return v;
}

inline double Rms(const std::vector<float>& out, int channels, int channel, size_t from, size_t to)
{
    double s = 0;
    for (size_t f = from; f < to; ++f)
        s += double(out[f * size_t(channels) + size_t(channel)]) * out[f * size_t(channels) + size_t(channel)];
    return std::sqrt(s / double(to - from));
}

// A bank ("SSBK", version 1) of whole files, stored one after the other in the order given, each
// listed with its type, offset and size (and a blank 32-byte name).
inline std::vector<uint8_t> MakeBank(const std::vector<std::pair<SoundType, const std::vector<uint8_t>*>>& members)
{
    std::vector<uint8_t> bank = {'S', 'S', 'B', 'K'};
    Put32(bank, 1);
    Put32(bank, uint32_t(members.size()));
    uint32_t offset = 12 + 44 * uint32_t(members.size());
    for (const auto& [type, file] : members) {
        Put32(bank, uint32_t(type));
        Put32(bank, offset);
        Put32(bank, uint32_t(file->size()));
        bank.insert(bank.end(), 32, 0);
        offset += uint32_t(file->size());
    }
    for (const auto& member : members)
        bank.insert(bank.end(), member.second->begin(), member.second->end());
    return bank;
}

// A system on the non-real-time output: 48 kHz stereo, 256-frame blocks; each update mixes
// `framesPerUpdate` frames, and Mix collects what came out.
class NrtSystem : public ::testing::Test {
protected:
    static constexpr int kRate = 48000;
    unsigned framesPerUpdate = 256;
    int softwareChannels = 32;
    int voices = 64;
    System* system = nullptr;

    void SetUp() override { Start(); }
    void TearDown() override
    {
        if (system)
            system->release();
        system = nullptr;
    }
    void Start()
    {
        ASSERT_EQ(OK, System_Create(&system));
        ASSERT_EQ(OK, system->setOutput(OUTPUT_NOSOUND_NRT));
        ASSERT_EQ(OK, system->setSoftwareFormat(kRate, SOUND_FORMAT_PCMFLOAT, 0, 8, 1));
        ASSERT_EQ(OK, system->setDSPBufferSize(256, 4));
        ASSERT_EQ(OK, system->setSoftwareChannels(softwareChannels));
        ASSERT_EQ(OK, system->init(voices, 0, nullptr));
        ASSERT_EQ(OK, system->setNonRealTimeFrames(framesPerUpdate));
        ASSERT_EQ(OK, system->testCaptureOutput(true));
    }
    // Runs `updates` updates and returns the interleaved stereo output they mixed.
    std::vector<float> Mix(int updates)
    {
        std::vector<float> all;
        for (int i = 0; i < updates; ++i)
            EXPECT_EQ(OK, system->update());
        std::vector<float> buf(size_t(framesPerUpdate) * size_t(updates) * 2 + 2);
        unsigned got = 0;
        EXPECT_EQ(OK, system->testTakeOutput(buf.data(), unsigned(buf.size() / 2), &got));
        buf.resize(size_t(got) * 2);
        return buf;
    }
    Sound* SoundFrom(const std::vector<uint8_t>& file, Mode mode = MODE_2D | MODE_SOFTWARE | MODE_CREATESAMPLE, Result expect = OK)
    {
        CreateSoundExInfo ex{};
        ex.cbsize = sizeof ex;
        ex.length = unsigned(file.size());
        Sound* s = nullptr;
        EXPECT_EQ(expect, system->createSound(reinterpret_cast<const char*>(file.data()), mode | MODE_OPENMEMORY, &ex, &s));
        return s;
    }
    Channel Play(Sound* s, bool paused = false)
    {
        Channel c;
        EXPECT_EQ(OK, system->playSound(CHANNEL_FREE, s, true, &c));
        if (!paused) {
            EXPECT_EQ(OK, c.setPaused(false));
        }
        return c;
    }
};

}  // namespace SoundSystemTests
