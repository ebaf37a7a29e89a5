// The mixer against a plain summing loop, and Ogg decoding through the layer against ov_read.
#include "External/SoundSystem/SoundSystem.h"
#include "External/SoundSystem/Tests/OggFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace SoundSystem;

namespace {

// Wraps interleaved float samples in a 44-byte WAV header. Despite its name, frames.size() counts
// samples: one stereo frame is two entries.
std::vector<uint8_t> FloatWav(const std::vector<float>& frames, int channels, int rate)
{
    std::vector<uint8_t> w;
    // Header fields are written low byte first, as RIFF wants, whatever the host's byte order. The
    // samples below are copied as they lie in memory.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { w.push_back(uint8_t(v)); w.push_back(uint8_t(v >> 8)); };
    uint32_t bytes = uint32_t(frames.size() * 4);
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus the data. One second of 44.1
    // kHz stereo is 352800 bytes, so the field holds 352836.
    put32(36 + bytes);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    // Format tag 3 is IEEE float; 1 would make readers take the samples for integers.
    put16(3);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    // Bytes per second, then bytes per frame: 352800 and 8 for 44.1 kHz stereo.
    put32(uint32_t(rate * channels * 4));
    put16(uint16_t(channels * 4));
    put16(32);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32(bytes);
    const auto* p = reinterpret_cast<const uint8_t*>(frames.data());
    w.insert(w.end(), p, p + bytes);
    return w;
}

constexpr unsigned kBlock = 1024;
constexpr int kVoices = 32;

// A system mixing blocks of kBlock float frames at 48 kHz stereo, one block for each update.
System* MixingSystem(int softwareChannels, int maxChannels)
{
    // The caller owns the system and has to release it.
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(OUTPUT_NOSOUND_NRT);
    system->setSoftwareFormat(48000, SOUND_FORMAT_PCMFLOAT, 2, 8, 1);
    system->setDSPBufferSize(kBlock, 4);
    system->setSoftwareChannels(softwareChannels);
    system->init(maxChannels, 0, nullptr);
    system->setNonRealTimeFrames(kBlock);
    return system;
}

// A looping sound opened from a WAV file's bytes (the system keeps its own copy).
Sound* LoopFromMemory(System* system, const std::vector<uint8_t>& wav)
{
    // With MODE_OPENMEMORY the name argument carries the data itself, so its size has to come
    // through length.
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.length = unsigned(wav.size());
    Sound* s = nullptr;
    system->createSound(reinterpret_cast<const char*>(wav.data()), MODE_OPENMEMORY | MODE_LOOP_NORMAL, &ex, &s);
    return s;
}

// 32 stereo voices at 44.1 kHz resampled to 48 kHz, every one feeding the reverb.
void BM_Mix32VoicesWithReverb(benchmark::State& state)
{
    System* system = MixingSystem(kVoices, 64);
    ReverbProperties hall{};
    hall.Room = -1000;
    hall.DecayTime = 1.49f;
    hall.DecayHFRatio = 0.83f;
    hall.Diffusion = 100;
    hall.Density = 100;
    hall.ReverbDelay = 0.011f;
    system->setReverbProperties(&hall);
    // One second of stereo. At an amplitude of 0.01 the 32 voices add up to 0.32 at most before
    // the reverb.
    std::vector<float> tone(44100 * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.01f * float(std::sin(double(i) * 0.03));
    Sound* s = LoopFromMemory(system, FloatWav(tone, 2, 44100));
    // The handles are dropped at once: the voices loop, and releasing the system ends them. There
    // are as many voices as software channels.
    for (int v = 0; v < kVoices; ++v) {
        Channel c;
        system->playSound(CHANNEL_FREE, s, false, &c);
    }
    for (auto _ : state)
        system->update();
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    // kIsRate divides by the measured time. One iteration makes 1024 / 48000 s = 21.3 ms of audio,
    // so a value of 10 means ten times faster than playback.
    state.counters["realtime_factor"] = benchmark::Counter(double(kBlock) / 48000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    system->release();
}
BENCHMARK(BM_Mix32VoicesWithReverb);

// Anchor: the least a mixer does, summing 32 stereo buffers already at the output rate.
void BM_Anchor_Sum32Buffers(benchmark::State& state)
{
    // Each voice has its own buffer, so the loop reads 32 separate blocks of memory as well as
    // adding them.
    std::vector<std::vector<float>> voices(kVoices, std::vector<float>(kBlock * 2));
    for (size_t v = 0; v < voices.size(); ++v)
        for (size_t i = 0; i < voices[v].size(); ++i)
            voices[v][i] = 0.01f * float(std::sin(double(i + v) * 0.03));
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& v : voices)
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += v[i] * 0.5f;
        // These two make the compiler treat the sum as read by someone else; without them it could
        // drop the loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
}
BENCHMARK(BM_Anchor_Sum32Buffers);

// 200 mono voices at the output rate, each in a group of its own beside an empty second group,
// as 200 playing audio sources (their dry and wet groups) leave the graph: the mix of one block.
constexpr int kGroupedVoices = 200;

void BM_Mix200VoicesInTheirOwnGroups(benchmark::State& state)
{
    // 255 software channels leave room for all 200 voices to be mixed.
    System* system = MixingSystem(255, 512);
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.01f * float(std::sin(double(i) * 0.03));
    Sound* s = LoopFromMemory(system, FloatWav(tone, 1, 48000));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    for (int v = 0; v < kGroupedVoices; ++v) {
        ChannelGroup* dry = nullptr;
        ChannelGroup* wet = nullptr;
        system->createChannelGroup("dry", &dry);
        system->createChannelGroup("wet", &wet);
        master->addGroup(dry);
        master->addGroup(wet);
        Channel c;
        // Started paused because playSound puts a new channel in the master group. It moves to its
        // dry group first and only then may sound.
        system->playSound(CHANNEL_FREE, s, true, &c);
        c.setChannelGroup(dry);
        c.setPaused(false);
    }
    for (auto _ : state)
        system->update();
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    system->release();
}
BENCHMARK(BM_Mix200VoicesInTheirOwnGroups)->Unit(benchmark::kMicrosecond);

// Anchor: summing 200 mono buffers into both sides of a stereo block.
void BM_Anchor_Sum200MonoBuffers(benchmark::State& state)
{
    std::vector<std::vector<float>> voices(kGroupedVoices, std::vector<float>(kBlock));
    for (size_t v = 0; v < voices.size(); ++v)
        for (size_t i = 0; i < voices[v].size(); ++i)
            voices[v][i] = 0.01f * float(std::sin(double(i + v) * 0.03));
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& v : voices)
            for (size_t i = 0; i < kBlock; ++i) {
                out[2 * i] += v[i] * 0.5f;
                out[2 * i + 1] += v[i] * 0.5f;
            }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
}
BENCHMARK(BM_Anchor_Sum200MonoBuffers)->Unit(benchmark::kMicrosecond);

// The file is encoded once, on the first call, and kept for the whole run, so pointers into it
// stay valid across iterations.
std::vector<uint8_t>& OggFile()
{
    static std::vector<uint8_t> file = [] {
        std::vector<float> tone(48000 * 2 * 5);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * float(std::sin(double(i / 2) * 0.05));
        return SoundSystemTests::EncodeOgg(tone, 2, 48000);
    }();
    return file;
}

// Each iteration opens the file as a sample and releases it; nothing is played or updated, so no
// mixing is timed. Reading the size before the loop also keeps the encoding out of the
// measurement.
void BM_OggDecodeThroughLayer(benchmark::State& state)
{
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(OUTPUT_NOSOUND_NRT);
    system->init(8, 0, nullptr);
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.length = unsigned(OggFile().size());
    for (auto _ : state) {
        Sound* s = nullptr;
        system->createSound(reinterpret_cast<const char*>(OggFile().data()), MODE_OPENMEMORY | MODE_CREATESAMPLE, &ex, &s);
        s->release();
    }
    system->release();
}
BENCHMARK(BM_OggDecodeThroughLayer)->Unit(benchmark::kMillisecond);

// Passing the decoded size to DoNotOptimize keeps the decode from being removed as unused.
void BM_Anchor_OvRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundSystemTests::ReferenceDecode(OggFile()).size());
}
BENCHMARK(BM_Anchor_OvRead)->Unit(benchmark::kMillisecond);

}  // namespace
