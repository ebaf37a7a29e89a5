// The audio manager's frame and a clip's load, each beside its anchor in the same run:
// - one AudioManager::Update with 200 playing 3D sources around a listener, beside
//   BM_Anchor_Attenuation200, a plain loop computing the same logarithmic distance gains
//   (the aim: within 2 times the anchor). The engine runs its silent-timer output, so the
//   update measured is the manager's work, not the mix (which runs on the engine's thread) —
//   but the mixer holds the engine's lock while it mixes a block, so a slow mix shows up here
//   as the update's wall time waiting for it. The sources stand still: after their first
//   passes the update leaves them out. Beside it, on the same anchor: the fixed step of that
//   scene, a player frame (fixed step, then update), and the update with every source moved
//   before it (every source's pass runs);
// - loading a 10 s Ogg Vorbis clip decompressed on load, beside BM_Anchor_OvReadTenSeconds,
//   libvorbisfile's ov_read of the same file (the aim: within 1.2 times the anchor).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "External/SoundSystem/Tests/OggFixture.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Benchmarks/AudioBenchmarkSupport.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
constexpr int kSources = 200;
constexpr int kRate = 48000;

// Where source i stands: on a spiral around the listener at the origin, 1 to 50 units away.
Vector3f SourcePosition(int i)
{
    const float distance = 1.0f + 49.0f * float(i) / float(kSources);
    return Vector3f(distance * std::cos(float(i)), 0.5f, distance * std::sin(float(i)));
}

// The object model, the file system and an audio manager on `output`, torn down in reverse.
struct AudioWorld
{
    explicit AudioWorld(SoundSystem::OutputType output)
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        model = std::make_unique<ScopedObjectModel>(options);
        Derud::GameObject::InitializeMessageHandlers();
        FileSystem::Start();
        manager = static_cast<AudioManager*>(AudioManager::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(manager);
        manager->Reset();
        manager->m_SampleRate = kRate;
        manager->m_RealVoiceCount = 255;
        manager->SetOutputOverride(output, 480);
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    ~AudioWorld()
    {
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        DestroySingleObject(manager);
        model.reset();
        FileSystem::Shutdown();
    }
    AudioClip* Clip(const std::string& path, size_t size, int channels, float seconds, int compression)
    {
        AudioClip* clip = CreateObjectFromCode<AudioClip>();
        clip->m_Resource.m_Source = path;
        clip->m_Resource.m_Size = size;
        clip->m_Channels = channels;
        clip->m_Frequency = kRate;
        clip->m_Length = seconds;
        clip->m_CompressionFormat = compression;
        clip->m_LoadType = SampleClip::kDecompressOnLoad;
        return clip;
    }

    std::unique_ptr<ScopedObjectModel> model;
    AudioManager* manager = nullptr;
};

// A listener at the origin and kSources looping 3D sources of a constant clip at SourcePosition,
// playing after one update; their transforms, in source order. Null when audio did not start.
std::vector<Transform*> PlayingScene(AudioWorld& world, benchmark::State& state)
{
    std::vector<Transform*> transforms;
    if (world.manager->GetFMODSystem() == nullptr)
    {
        state.SkipWithError("audio did not start");
        return transforms;
    }
    const std::vector<uint8_t> wav = audio_bench::Pcm16Wav(std::vector<float>(size_t(kRate), 0.25f), kRate);
    audio_bench::WriteBytes(audio_bench::BenchPath("bench-constant.wav"), wav);
    AudioClip* clip = world.Clip(audio_bench::BenchPath("bench-constant.wav"), wav.size(), 1, 1.0f, 0);
    clip->LoadSound();
    std::string error;
    Derud::GameObject& listener = CreateGameObject("Listener", "Transform", nullptr);
    AddComponent(listener, "AudioListener", &error);
    for (int i = 0; i < kSources; ++i)
    {
        Derud::GameObject& go = CreateGameObject("Source", "Transform", nullptr);
        transforms.push_back(go.QueryComponent<Transform>());
        transforms.back()->SetPosition(SourcePosition(i));
        auto* source = static_cast<AudioSource*>(AddComponent(go, "AudioSource", &error));
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        source->SetSpatialBlendMix(1.0f);
        source->SetLoop(true);
        source->Play(0.0);
    }
    world.manager->Update();
    return transforms;
}

void BM_AudioManagerUpdate200Sources3D(benchmark::State& state)
{
    AudioWorld world(SoundSystem::OUTPUT_NOSOUND);
    if (PlayingScene(world, state).empty())
        return;
    for (auto _ : state)
        world.manager->Update();
}
BENCHMARK(BM_AudioManagerUpdate200Sources3D)->Unit(benchmark::kMicrosecond);

// The fixed step of the same scene (the player runs one before most frames): its sources move
// their channels in the frame update, so none has anything to do here.
void BM_AudioManagerFixedUpdate200Sources3D(benchmark::State& state)
{
    AudioWorld world(SoundSystem::OUTPUT_NOSOUND);
    if (PlayingScene(world, state).empty())
        return;
    world.manager->FixedUpdate();
    for (auto _ : state)
        world.manager->FixedUpdate();
}
BENCHMARK(BM_AudioManagerFixedUpdate200Sources3D)->Unit(benchmark::kMicrosecond);

// A player frame of the same scene: the fixed step, then the frame update.
void BM_AudioManagerFixedAndFrameUpdate200Sources3D(benchmark::State& state)
{
    AudioWorld world(SoundSystem::OUTPUT_NOSOUND);
    if (PlayingScene(world, state).empty())
        return;
    for (auto _ : state)
    {
        world.manager->FixedUpdate();
        world.manager->Update();
    }
}
BENCHMARK(BM_AudioManagerFixedAndFrameUpdate200Sources3D)->Unit(benchmark::kMicrosecond);

// The same 200 sources, each moved before every update (the moves are timed too: 200 transform
// position sets and their change messages), so every source's pass runs: what a scene whose
// sources all move costs, beside the same anchor.
void BM_AudioManagerUpdate200MovingSources3D(benchmark::State& state)
{
    AudioWorld world(SoundSystem::OUTPUT_NOSOUND);
    const std::vector<Transform*> transforms = PlayingScene(world, state);
    if (transforms.empty())
        return;
    float step = 0.0f;
    for (auto _ : state)
    {
        // Small steps back and forth: the sources stay where the static benchmark has them.
        step = step > 0.0f ? -0.01f : 0.01f;
        for (int i = 0; i < kSources; ++i)
            transforms[size_t(i)]->SetPosition(SourcePosition(i) + Vector3f(step, 0, 0));
        world.manager->Update();
    }
}
BENCHMARK(BM_AudioManagerUpdate200MovingSources3D)->Unit(benchmark::kMicrosecond);

void BM_Anchor_Attenuation200(benchmark::State& state)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < kSources; ++i)
        positions.push_back(SourcePosition(i));
    const Vector3f listener(0, 0, 0);
    std::vector<float> gains(kSources);
    const float minDistance = 1.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kSources; ++i)
        {
            const Vector3f d = positions[size_t(i)] - listener;
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            gains[size_t(i)] = std::clamp(minDistance / std::max(0.000001f, distance), 0.0f, 1.0f);
        }
        benchmark::DoNotOptimize(gains.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Anchor_Attenuation200)->Unit(benchmark::kMicrosecond);

const std::vector<uint8_t>& TenSecondOgg()
{
    static const std::vector<uint8_t> file = [] {
        std::vector<float> tone(size_t(kRate) * 10 * 2);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * float(std::sin(double(i / 2) * 0.05));
        return SoundSystemTests::EncodeOgg(tone, 2, kRate);
    }();
    return file;
}

void BM_ClipLoadOggTenSecondsDecompressed(benchmark::State& state)
{
    AudioWorld world(SoundSystem::OUTPUT_NOSOUND_NRT);
    if (world.manager->GetFMODSystem() == nullptr)
    {
        state.SkipWithError("audio did not start");
        return;
    }
    audio_bench::WriteBytes(audio_bench::BenchPath("bench-ten-seconds.ogg"), TenSecondOgg());
    for (auto _ : state)
    {
        AudioClip* clip = world.Clip(audio_bench::BenchPath("bench-ten-seconds.ogg"), TenSecondOgg().size(), 2, 10.0f, 1);
        if (!clip->LoadSound())
        {
            state.SkipWithError("the clip did not load");
            break;
        }
        state.PauseTiming();
        DestroySingleObject(clip);
        if (SoundManager* sounds = world.manager->GetSoundManager())
            sounds->Update();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClipLoadOggTenSecondsDecompressed)->Unit(benchmark::kMillisecond);

void BM_Anchor_OvReadTenSeconds(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundSystemTests::ReferenceDecode(TenSecondOgg()).size());
}
BENCHMARK(BM_Anchor_OvReadTenSeconds)->Unit(benchmark::kMillisecond);
}  // namespace
