// The mixer's effects on one block and the sound layer's sample access, each beside its anchor in
// the same run:
// - every mixer effect on a 1024-frame stereo block at 48 kHz, which is 21.3 ms of sound: a block
//   must take well under 1 % of that (213 us); anchor BM_Anchor_GainLoop, a plain gain over the
//   same block;
// - GetData and SetData of 10 s of 16-bit sound (480000 frames) through a sound handle, beside
//   libsamplerate's src_short_to_float_array and src_float_to_short_array on the same count
//   (the aim: at most 1.5 times the anchor).

#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/Benchmarks/AudioBenchmarkSupport.h"
#include "Runtime/Audio/mixer/AudioMixerDSPs.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

using namespace audio::mixer;

namespace
{
// Times single blocks of the mixer effects by calling their process callbacks directly on
// hand-built state, and whole-clip sample reads and writes through a real sound system. Each
// effect benchmark fills local noise buffers, wraps the effect's data in an effect state and times
// just the loop over the benchmark state. The sound benchmarks first build a TenSecondSound, which
// writes, loads and later tears down its own clip, and make one checked call before timing starts.
// The anchors process the same number of samples with a plain loop or libsamplerate, so the
// figures can be compared within a run.
constexpr unsigned kBlockFrames = 1024;
constexpr int kChannels = 2;
constexpr int kRate = 48000;
// Samples, not frames: interleaved stereo makes 1024 * 2 = 2048 floats per buffer, while the
// process callbacks are given the frame count and the channel counts.
constexpr size_t kBlockSamples = size_t(kBlockFrames) * kChannels;
// 10 * 48000 = 480000. The clip is mono, so this is its frame count and its sample count alike.
constexpr unsigned kTenSeconds = 10 * kRate;

// A deterministic noise block in [-0.5, 0.5).
std::vector<float> Noise(size_t count)
{
    std::vector<float> v(count);
    // The seed is fixed, so every call returns the same sequence and two buffers of equal length
    // hold identical values.
    uint32_t x = 12345;
    for (float& f : v)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        x = x * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. The quotient therefore
        // stays below 1: the largest value, 16777215 / 16777216 - 0.5, is just under 0.5.
        f = float(x >> 8) / float(1 << 24) - 0.5f;
    }
    return v;
}

// Fields not set here stay zero or null. The state keeps bare pointers, so the effect data and
// side chain must outlive it; callers declare them earlier in the same function.
DerudAudioEffectState StateWith(void* effectData, float* sideChain = nullptr)
{
    DerudAudioEffectState state{};
    state.samplerate = kRate;
    state.effectdata = effectData;
    state.sidechainbuffer = sideChain;
    return state;
}

void BM_Anchor_GainLoop(benchmark::State& state)
{
    std::vector<float> in = Noise(kBlockSamples), out(kBlockSamples);
    float gain = 0.5f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kBlockSamples; ++i)
            out[i] = in[i] * gain;
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the stores into out as observed, so it can't drop the loop or
        // merge its passes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_GainLoop)->Unit(benchmark::kMicrosecond);

// Gain ramp (the target moves every block), meter and silence detector: the master's fader.
void BM_MixerFaderBlock(benchmark::State& state)
{
    std::vector<float> in = Noise(kBlockSamples), out(kBlockSamples);
    ChannelGroupData data;
    SetupChannelGroupData(data, kRate);
    data.flags = kChannelGroupApplyGain | kChannelGroupMeter | kChannelGroupDetectSilence;
    // 2^30 = 1073741824, set once before the loop and not renewed between blocks.
    data.suspendCountdown = 1 << 30;
    DerudAudioEffectState effect = StateWith(&data);
    bool high = false;
    for (auto _ : state)
    {
        // The flag flips before it is tested, so the first block aims at 0.75, the second at 0.25,
        // and no two blocks in a row share a target.
        data.gain = (high = !high) ? 0.75f : 0.25f;
        AudioMixerFaderProcessCallback(&effect, in.data(), out.data(), kBlockFrames, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerFaderBlock)->Unit(benchmark::kMicrosecond);

void BM_MixerDuckingBlock(benchmark::State& state)
{
    // Input and side chain hold the same noise, so the signal is ducked by a copy of itself.
    std::vector<float> in = Noise(kBlockSamples), out(kBlockSamples), sideChain = Noise(kBlockSamples);
    EffectRuntime runtime;
    runtime.sideChainBuffer = sideChain.data();
    runtime.sideChainLength = uint32_t(sideChain.size());
    // The side chain is given twice, in the runtime and in the state; both must point at the same
    // buffer.
    DerudAudioEffectState effect = StateWith(&runtime, sideChain.data());
    // Create, the threshold and the closing Destroy stay outside the loop, so their cost isn't in
    // the figure.
    AudioMixerDuckingCreateCallback(&effect);
    AudioMixerDuckingSetParameterCallback(&effect, kDuckThreshold, -30.0f);
    for (auto _ : state)
    {
        AudioMixerDuckingProcessCallback(&effect, in.data(), out.data(), kBlockFrames, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
    }
    AudioMixerDuckingDestroyCallback(&effect);
}
BENCHMARK(BM_MixerDuckingBlock)->Unit(benchmark::kMicrosecond);

void BM_MixerSendBlock(benchmark::State& state)
{
    std::vector<float> in = Noise(kBlockSamples), out(kBlockSamples), sideChain(kBlockSamples);
    EffectRuntime runtime;
    runtime.sideChainBuffer = sideChain.data();
    // Counted in samples: 2048 for the 1024 stereo frames processed.
    runtime.sideChainLength = uint32_t(sideChain.size());
    // No side chain is passed here, so the state's own pointer is null and the buffer can be
    // reached only through the runtime.
    DerudAudioEffectState effect = StateWith(&runtime);
    bool on = false;
    for (auto _ : state)
    {
        // Alternates 1.0 and 0.5, starting at 1.0, so each block finds a level different from the
        // previous one.
        runtime.wetLevel = (on = !on) ? 1.0f : 0.5f;
        AudioMixerSendProcessCallback(&effect, in.data(), out.data(), kBlockFrames, kChannels, kChannels);
        // The side chain is kept alive rather than out, since it is the send's destination.
        benchmark::DoNotOptimize(sideChain.data());
    }
}
BENCHMARK(BM_MixerSendBlock)->Unit(benchmark::kMicrosecond);

void BM_MixerReceiveBlock(benchmark::State& state)
{
    std::vector<float> in = Noise(kBlockSamples), out(kBlockSamples), sideChain = Noise(kBlockSamples);
    EffectRuntime runtime;
    runtime.sideChainBuffer = sideChain.data();
    runtime.sideChainLength = uint32_t(sideChain.size());
    DerudAudioEffectState effect = StateWith(&runtime);
    for (auto _ : state)
    {
        AudioMixerReceiveProcessCallback(&effect, in.data(), out.data(), kBlockFrames, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerReceiveBlock)->Unit(benchmark::kMicrosecond);

// A sound layer on the non-real-time output with a loaded 10 s, 16-bit mono sample.
struct TenSecondSound
{
    // Steps build on each other: object model, file system, sound system, manager, then the clip.
    // Results aren't checked here; a failed load shows in the handle, which the benchmarks test
    // before timing.
    TenSecondSound()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        model = std::make_unique<ScopedObjectModel>(options);
        FileSystem::Start();
        SoundSystem::System_Create(&system);
        // Output and format are chosen before init, which starts the system with them.
        system->setOutput(SoundSystem::OUTPUT_NOSOUND_NRT);
        system->setSoftwareFormat(kRate, SoundSystem::SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
        system->init(32, 0, nullptr);
        manager = std::make_unique<SoundManager>(system);
        std::vector<float> tone(kTenSeconds);
        for (unsigned i = 0; i < kTenSeconds; ++i)
            tone[i] = 0.5f * std::sin(float(i) * 0.05f);
        const std::vector<uint8_t> wav = audio_bench::Pcm16Wav(tone, kRate);
        audio_bench::WriteBytes(audio_bench::BenchPath("bench-ten-seconds.wav"), wav);
        StreamedResource resource;
        resource.m_Source = audio_bench::BenchPath("bench-ten-seconds.wav");
        // The whole file including its header: 44 + 480000 * 2 = 960044 bytes.
        resource.m_Size = wav.size();
        const SoundSystem::Mode mode = SoundSystem::MODE_LOOP_OFF | SoundSystem::MODE_2D | SoundSystem::MODE_SOFTWARE | SoundSystem::MODE_CREATESAMPLE;
        handle = manager->GetHandle(resource, 0, mode, 0, nullptr, false);
    }
    ~TenSecondSound()
    {
        // The order matters: the handle lets go of its sound while the manager exists, the manager
        // goes before the system it was built on, and the file system stops last.
        handle.Release();
        manager.reset();
        system->release();
        model.reset();
        FileSystem::Shutdown();
    }

    std::unique_ptr<ScopedObjectModel> model;
    // A raw pointer owned by this struct, so it needs the explicit release in the destructor.
    SoundSystem::System* system = nullptr;
    std::unique_ptr<SoundManager> manager;
    SoundHandle handle;
};

void BM_SoundGetData10sPCM16(benchmark::State& state)
{
    TenSecondSound sound;
    std::vector<float> out(kTenSeconds);
    // This untimed call proves that the read works, so the loop can ignore the result.
    if (!sound.handle.IsValid() || !sound.handle->GetData(out.data(), kTenSeconds, 0))
    {
        state.SkipWithError("the sound did not load");
        return;
    }
    for (auto _ : state)
    {
        sound.handle->GetData(out.data(), kTenSeconds, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SoundGetData10sPCM16)->Unit(benchmark::kMillisecond);

void BM_Anchor_SrcShortToFloat10s(benchmark::State& state)
{
    std::vector<short> in(kTenSeconds);
    for (unsigned i = 0; i < kTenSeconds; ++i)
        in[i] = short(16000.0f * std::sin(float(i) * 0.05f));
    std::vector<float> out(kTenSeconds);
    for (auto _ : state)
    {
        src_short_to_float_array(in.data(), out.data(), int(kTenSeconds));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Anchor_SrcShortToFloat10s)->Unit(benchmark::kMillisecond);

void BM_SoundSetData10sPCM16(benchmark::State& state)
{
    TenSecondSound sound;
    // The same noise feeds the libsamplerate anchor. It stays within half of full scale, so no
    // sample reaches the 16-bit limits.
    std::vector<float> in = Noise(kTenSeconds);
    if (!sound.handle.IsValid() || !sound.handle->SetData(in.data(), kTenSeconds, 0))
    {
        state.SkipWithError("the sound did not load");
        return;
    }
    for (auto _ : state)
    {
        sound.handle->SetData(in.data(), kTenSeconds, 0);
        // The written samples live inside the sound, with no local buffer to name, so all memory
        // is marked as observed instead.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SoundSetData10sPCM16)->Unit(benchmark::kMillisecond);

void BM_Anchor_SrcFloatToShort10s(benchmark::State& state)
{
    std::vector<float> in = Noise(kTenSeconds);
    std::vector<short> out(kTenSeconds);
    for (auto _ : state)
    {
        src_float_to_short_array(in.data(), out.data(), int(kTenSeconds));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Anchor_SrcFloatToShort10s)->Unit(benchmark::kMillisecond);
}  // namespace
