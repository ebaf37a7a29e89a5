#pragma once
// An audio manager on the engine's non-real-time output (each update mixes 10 ms: a
// deterministic clock), with the object model and the file system up, and the mixed output kept
// for the test to read.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <cmath>

namespace audio_test
{
// A curve through the given (time, value) keys.
inline AnimationCurve Curve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(AnimationCurve::Keyframe(time, value));
    return curve;
}

class AudioManagerTest : public ::testing::Test
{
protected:
    static constexpr int kRate = 48000;
    static constexpr unsigned kFrames = 480;   // frames each update mixes: 10 ms

    void SetUp() override
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        m_Model = std::make_unique<ScopedObjectModel>(options);
        // The component-added messages the sources and listeners handle, as the player sets up.
        Derud::GameObject::InitializeMessageHandlers();
        // The audio engine reads clips through the engine's file system.
        FileSystem::Start();
    }
    void TearDown() override
    {
        if (manager != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
            DestroySingleObject(manager);
        }
        manager = nullptr;
        m_Model.reset();
        FileSystem::Shutdown();
    }
    // A manager on the non-real-time output, its settings changed by `configure` first.
    template<class Configure>
    AudioManager* Start(Configure configure)
    {
        manager = static_cast<AudioManager*>(AudioManager::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(manager);
        manager->Reset();
        manager->m_SampleRate = kRate;
        configure(*manager);
        manager->SetOutputOverride(SoundSystem::OUTPUT_NOSOUND_NRT, kFrames);
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (manager->GetFMODSystem() != nullptr)
            manager->GetFMODSystem()->testCaptureOutput(true);
        return manager;
    }
    AudioManager* Start()
    {
        return Start([](AudioManager&) {});
    }
    void Frame()
    {
        manager->Update();
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
    std::vector<float> TakeOutput()
    {
        std::vector<float> out(size_t(kRate) * 20);
        unsigned got = 0;
        manager->GetFMODSystem()->testTakeOutput(out.data(), unsigned(out.size() / 2), &got);
        out.resize(size_t(got) * 2);
        return out;
    }
    // A clip of a constant mono signal (level 0.5) of `frames` frames.
    AudioClip* ConstantClip(int frames, const std::string& name = "constant.wav")
    {
        std::vector<uint8_t> wav = MakeWav(std::vector<float>(size_t(frames), 0.5f), 1, kRate, 16);
        const std::string path = WriteFile(name, wav);
        AudioClip* clip = CreateObjectFromCode<AudioClip>();
        clip->m_Resource.m_Source = path;
        clip->m_Resource.m_Size = wav.size();
        clip->m_Channels = 1;
        clip->m_Frequency = kRate;
        clip->m_Length = float(frames) / kRate;
        clip->LoadSound();
        return clip;
    }
    AudioSource* MakeSource(AudioClip* clip, Vector3f position = Vector3f(0, 0, 0))
    {
        Derud::GameObject& go = CreateGameObject("Source", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        std::string error;
        auto* source = static_cast<AudioSource*>(AddComponent(go, "AudioSource", &error));
        EXPECT_NE(nullptr, source) << error;
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        return source;
    }
    // The first output frame whose left sample is not silent, or -1.
    static long FirstSound(const std::vector<float>& out)
    {
        for (size_t f = 0; f * 2 < out.size(); ++f)
            if (std::fabs(out[f * 2]) > 1e-6f)
                return long(f);
        return -1;
    }

    AudioManager* manager = nullptr;

private:
    std::unique_ptr<ScopedObjectModel> m_Model;
};
// A fixture with the engine's allocators active from the start, as in the player, so a block's
// label shows in which allocator holds it. Skipped in the system-allocator mode.
template<class Fixture>
class WithEngineAllocators : public Fixture
{
protected:
    void SetUp() override
    {
        SKIP_IN_SYSTEM_ALLOCATOR_MODE();
        ASSERT_FALSE(GetMemoryManager().IsActive()) << "an earlier test left the memory manager active";
        MemoryManager::StaticInitialize();
        m_Started = true;
        Fixture::SetUp();
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        Fixture::TearDown();
        MemoryManager::StaticDestroy();
    }
    // The allocator that holds blocks of the audio label; null when it is that of plain new,
    // which could not tell the two apart.
    static BaseAllocator* AudioAllocator()
    {
        MemoryManager& memory = GetMemoryManager();
        BaseAllocator* audio = memory.GetAllocator(kMemAudio);
        return audio != memory.GetNewDeleteAllocator() ? audio : nullptr;
    }

private:
    bool m_Started = false;
};

// An audio manager started on frames of exactly 0.02 s (the time manager's capture rate fixes
// the frame time), so that velocities come out exact.
class TimedAudioManagerTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        m_Time->SetCaptureFramerate(50);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        Start();
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        AudioManagerTest::TearDown();
    }
    void NextFrame()
    {
        m_Time->Update();
        Frame();
    }

    TimeManager* m_Time = nullptr;
};
}  // namespace audio_test
