// A run's one clock for its sound: the shell's display refreshes (60 a second) while the engine
// runs a frame every second refresh, as at its default 30 frames a second. The mix and the WAV
// microphone keep the clock's time, and a recording holds the file from when it starts.

#include "Host/Audio/AudioDevices.h"
#include "Runtime/Audio/PlayerAudioClock.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"

using namespace audio_test;
using namespace SoundSystem;

namespace
{
class PlayerAudioClockTest : public AudioManagerTest
{
protected:
    static constexpr int kMicRate = 8000;

    void SetUp() override
    {
        AudioManagerTest::SetUp();
        m_Input.resize(size_t(kMicRate) * 10);
        for (size_t i = 0; i < m_Input.size(); ++i)
            m_Input[i] = float(int(i % 250) - 125) / 256.0f;   // exact in 16 bits; where it is shows
        m_Path = WriteFile("clock-mic.wav", MakeWav(m_Input, 1, kMicRate, 16));
    }
    void TearDown() override
    {
        m_Clock.End();
        AudioManagerTest::TearDown();
    }
    uint64_t Mixed() const
    {
        unsigned high = 0, low = 0;
        manager->GetFMODSystem()->getDSPClock(&high, &low);
        return (uint64_t(high) << 32) | low;
    }
    // One engine frame of two refreshes.
    void EngineFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Clock.AdvanceTo(++m_Ticks);
            m_Clock.AdvanceTo(++m_Ticks);
            Frame();
        }
    }

    PlayerAudioClock m_Clock;
    long long m_Ticks = 0;
    std::vector<float> m_Input;
    std::string m_Path;
};

TEST_F(PlayerAudioClockTest, MixAndMicrophoneKeepTheRefreshClockAtTwoRefreshesAFrame)
{
    ASSERT_TRUE(m_Clock.Begin(m_Path, 60));
    Start();   // the microphone is there before the engine starts
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    const uint64_t start = Mixed();
    EngineFrames(30);
    EXPECT_EQ(uint64_t(kRate), Mixed() - start) << "one second of refreshes mixes one second";

    // Three seconds of recording from the first second on: three seconds of the file, from
    // where it stands when the recording starts (not from its beginning).
    const int id = manager->StartRecord(0, false, 10, kMicRate);
    ASSERT_NE(0, id);
    EngineFrames(90);
    EXPECT_EQ(3 * kMicRate, manager->GetRecordPosition(0));
    AudioClip* clip = dynamic_pptr_cast<AudioClip>(Object::IDToPointer(id));
    ASSERT_NE(nullptr, clip);
    std::vector<float> recorded(size_t(3 * kMicRate));
    ASSERT_TRUE(clip->GetData(recorded.data(), unsigned(recorded.size()), 0));
    for (size_t i = 0; i < recorded.size(); i += 997)
        ASSERT_NEAR(m_Input[size_t(kMicRate) + i], recorded[i], 1.0f / 16000) << i;
    EXPECT_TRUE(manager->EndRecord(0));
    EXPECT_EQ(uint64_t(4 * kRate), Mixed() - start);

    // An update of the engine's own between frames puts the mix ahead for a moment; the clock's
    // next frames bring it back to the clock's time.
    manager->GetFMODSystem()->update();
    EngineFrames(3);
    EXPECT_EQ(uint64_t(4 * kRate + kRate / 10), Mixed() - start);
}

// The file plays from the run's start whether or not a recording hears it: a recording that opens
// after its end hears silence, which the log says once (the run's data would otherwise record
// nothing without a word). One that opens while the file plays says nothing.
TEST_F(PlayerAudioClockTest, ARecordingThatOpensAfterTheFileHasPlayedIsToldOnce)
{
    ASSERT_TRUE(m_Clock.Begin(m_Path, 60));
    Start();
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    const std::string told = "had played to its end (10.0 s) when a recording opened it";
    {
        ScopedLogCapture log;
        ASSERT_NE(0, manager->StartRecord(0, false, 1, kMicRate));
        EngineFrames(30);
        EXPECT_TRUE(manager->EndRecord(0));
        EngineFrames(1);
        EXPECT_FALSE(log.Contains(told)) << log.Text();
    }
    EngineFrames(300);   // past the file's ten seconds
    ScopedLogCapture log;
    ASSERT_NE(0, manager->StartRecord(0, false, 1, kMicRate));
    EngineFrames(30);
    EXPECT_EQ(0, manager->GetRecordPosition(0));
    EXPECT_EQ(1, log.Count(told)) << log.Text();
    EXPECT_EQ(1, log.Count(m_Path)) << log.Text();
    EXPECT_TRUE(manager->EndRecord(0));
}
}  // namespace
