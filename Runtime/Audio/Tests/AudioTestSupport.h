#pragma once
// A sound layer on the audio engine's non-real-time output (each update mixes a set number of
// frames: a deterministic clock), with the object model up so that clips are real objects, and
// resource files written into a temporary folder of the test program's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"
#include "External/SoundSystem/Tests/SoundTestSupport.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace audio_test
{
using SoundSystemTests::MakeWav;
using SoundSystemTests::Tone;

// The test program's own folder for the files its tests write, under the test framework's
// temporary folder; made on first use and removed with everything in it when the program ends.
// Never the working folder: a test binary run by hand from the top folder would write into the
// source tree.
inline const std::string& TestFolder()
{
    struct Folder
    {
        Folder()
        {
            std::string pattern = ::testing::TempDir() + "derud-audio-XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr)
                path = pattern;
            else
                ADD_FAILURE() << "no temporary folder from " << pattern;
        }
        ~Folder()
        {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static Folder folder;
    return folder.path;
}

// Writes `bytes` as `name` in the test folder; returns the file's path.
inline std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = TestFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Our bank: "SSBK", version 1, member count, then per member type, offset, size, 32-byte name.
inline std::vector<uint8_t> MakeBank(const std::vector<std::vector<uint8_t>>& wavMembers)
{
    std::vector<uint8_t> b = {'S', 'S', 'B', 'K'};
    SoundSystemTests::Put32(b, 1);
    SoundSystemTests::Put32(b, uint32_t(wavMembers.size()));
    uint32_t offset = uint32_t(12 + 44 * wavMembers.size());
    for (size_t i = 0; i < wavMembers.size(); ++i)
    {
        SoundSystemTests::Put32(b, uint32_t(SoundSystem::SOUND_TYPE_WAV));
        SoundSystemTests::Put32(b, offset);
        SoundSystemTests::Put32(b, uint32_t(wavMembers[i].size()));
        char name[32]{};
        std::snprintf(name, sizeof name, "member%zu", i);
        b.insert(b.end(), name, name + 32);
        offset += uint32_t(wavMembers[i].size());
    }
    for (const auto& m : wavMembers)
        b.insert(b.end(), m.begin(), m.end());
    return b;
}

class SoundLayerTest : public ::testing::Test
{
protected:
    static constexpr int kRate = 48000;
    static constexpr unsigned kFramesPerUpdate = 256;

    // The engine's non-real-time output: each update mixes kFramesPerUpdate frames.
    virtual SoundSystem::OutputType Output() const { return SoundSystem::OUTPUT_NOSOUND_NRT; }

    void SetUp() override
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        m_Model = std::make_unique<ScopedObjectModel>(options);
        ASSERT_EQ(SoundSystem::OK, SoundSystem::System_Create(&system));
        ASSERT_EQ(SoundSystem::OK, system->setOutput(Output()));
        ASSERT_EQ(SoundSystem::OK, system->setSoftwareFormat(kRate, SoundSystem::SOUND_FORMAT_PCMFLOAT, 0, 8, 1));
        ASSERT_EQ(SoundSystem::OK, system->setDSPBufferSize(kFramesPerUpdate, 4));
        ASSERT_EQ(SoundSystem::OK, system->init(64, 0, nullptr));
        ASSERT_EQ(SoundSystem::OK, system->setNonRealTimeFrames(kFramesPerUpdate));
        manager = std::make_unique<SoundManager>(system);
    }
    void TearDown() override
    {
        manager.reset();
        if (system)
            system->release();
        system = nullptr;
        m_Model.reset();
    }

    // One frame of the audio module: the sound manager, then the engine.
    void Frame()
    {
        manager->Update();
        system->update();
    }
    // Frames until the condition holds (the engine's loader runs on its own thread).
    template<class Condition>
    bool FramesUntil(Condition condition, int maxFrames = 100000)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (condition())
                return true;
            Frame();
            std::this_thread::yield();
        }
        return condition();
    }

    AudioClip* MakeClip(const std::string& path, uint64_t size, int loadType = 0, bool background = false, int channels = 1, float length = 1.0f)
    {
        AudioClip* clip = CreateObjectFromCode<AudioClip>();
        clip->SetName("TestClip");
        clip->m_Resource.m_Source = path;
        clip->m_Resource.m_Offset = 0;
        clip->m_Resource.m_Size = size;
        clip->m_LoadType = loadType;
        clip->m_LoadInBackground = background;
        clip->m_Channels = channels;
        clip->m_Frequency = kRate;
        clip->m_Length = length;
        clip->m_PreloadAudioData = true;
        return clip;
    }

    // A 16-bit mono WAV of `frames` frames whose sample i is i / 32768 (exact in 16 bits).
    static std::vector<uint8_t> RampWav(int frames, int bits = 16)
    {
        std::vector<float> v(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            v[size_t(i)] = float(i % 100) / 128.0f;
        return MakeWav(v, 1, kRate, bits);
    }

    SoundSystem::System* system = nullptr;
    std::unique_ptr<SoundManager> manager;

private:
    std::unique_ptr<ScopedObjectModel> m_Model;
};

inline bool HasLine(const ScopedLogCapture& log, const std::string& text)
{
    for (const std::string& line : log.GetLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
}  // namespace audio_test
