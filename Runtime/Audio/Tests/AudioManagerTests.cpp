// The audio manager over the engine's non-real-time output: settings, set-up and routing,
// scheduling on the DSP clock, the pause, sources and the distance model, and the module.

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <cmath>
#include <cstring>

using namespace audio_test;
using namespace SoundSystem;

namespace
{

// Each row spoils one setting and expects the nearest end of its range after CheckConsistency. The
// checks work on the fields alone, so the manager is started with audio disabled and no engine is
// built.
TEST_F(AudioManagerTest, ConsistencyClampsEverySetting)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    struct Case
    {
        const char* name;
        // Plain function pointers keep the table simple; they accept only lambdas that capture
        // nothing, so a row must reach everything through its argument.
        void (*set)(AudioManager&);
        bool (*check)(const AudioManager&);
    };
    // NaN has its own row because it compares false with both ends of a range, so a clamp made
    // only of comparisons can let it through; here it must become 0. The other rows land on a
    // bound: 200000 Hz becomes 96000, 300 voices become 255, and 0 virtual voices become 1.
    const Case cases[] = {
        {"volume negative", [](AudioManager& m) { m.m_Volume = -1; }, [](const AudioManager& m) { return m.m_Volume == 0.0f; }},
        {"volume NaN", [](AudioManager& m) { m.m_Volume = std::nanf(""); }, [](const AudioManager& m) { return m.m_Volume == 0.0f; }},
        {"rolloff scale 20", [](AudioManager& m) { m.m_RolloffScale = 20; }, [](const AudioManager& m) { return m.m_RolloffScale == 10.0f; }},
        {"speaker mode 9", [](AudioManager& m) { m.m_DefaultSpeakerMode = 9; }, [](const AudioManager& m) { return m.m_DefaultSpeakerMode == 7; }},
        {"sample rate 200000", [](AudioManager& m) { m.m_SampleRate = 200000; }, [](const AudioManager& m) { return m.m_SampleRate == 96000; }},
        {"buffer -5", [](AudioManager& m) { m.m_DSPBufferSize = -5; }, [](const AudioManager& m) { return m.m_DSPBufferSize == 0; }},
        {"300 real voices", [](AudioManager& m) { m.m_RealVoiceCount = 300; }, [](const AudioManager& m) { return m.m_RealVoiceCount == 255; }},
        {"0 virtual voices", [](AudioManager& m) { m.m_VirtualVoiceCount = 0; }, [](const AudioManager& m) { return m.m_VirtualVoiceCount == 1; }},
    };
    for (const Case& c : cases)
    {
        // Without the reset, the value set by an earlier row would still be there and more than
        // one setting could differ from its default.
        manager->Reset();
        c.set(*manager);
        manager->CheckConsistency();
        EXPECT_TRUE(c.check(*manager)) << c.name;
    }
}

TEST_F(AudioManagerTest, DisabledAudioCreatesNothingAndClipsAnswerTheirStoredValues)
{
    // With no engine, Start skips the output capture, and TakeOutput must not be called in this
    // test because it goes straight through GetFMODSystem().
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    EXPECT_EQ(nullptr, manager->GetFMODSystem());
    EXPECT_EQ(nullptr, manager->GetSoundManager());
    EXPECT_EQ(0.0, manager->GetDSPTime());
    AudioConfigurationScripting config = manager->GetConfiguration();
    EXPECT_EQ(0, config.sampleRate);
    // The configuration just read, with its sample rate of 0, is handed back and refused: without
    // an engine there is nothing to reconfigure.
    EXPECT_FALSE(manager->SetConfiguration(config));
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->m_Channels = 2;
    clip->m_Frequency = 44100;
    clip->m_Length = 1.5f;
    // With no sound loaded, the count comes from the stored length and frequency: 1.5 s * 44100 Hz
    // = 66150 frames.
    EXPECT_EQ(66150u, clip->GetSampleCount());
    EXPECT_EQ(2, clip->GetChannelCount());
    EXPECT_EQ(44100u, clip->GetFrequency());
    EXPECT_FALSE(clip->ReadyToPlay());
    manager->Update();   // nothing to update, nothing to fail
}

TEST_F(AudioManagerTest, WithAudioDisabledEveryClipOperationAnswersWithoutTheEngine)
{
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    struct Case
    {
        const char* name;
        bool preloaded;
    };
    // The preload flag must make no difference without an engine, so both kinds of clip go through
    // the same calls with the same expected answers.
    for (const Case& c : {Case{"preloaded", true}, Case{"loaded on demand", false}})
    {
        AudioClip* clip = CreateObjectFromCode<AudioClip>();
        clip->m_PreloadAudioData = c.preloaded;
        clip->m_Resource.m_Source = "sounds.resource";
        clip->m_Resource.m_Size = 4096;
        clip->m_Channels = 1;
        clip->m_Frequency = 22050;
        clip->m_Length = 2.0f;
        // The capture is made anew for each clip, after its fields are set, so the check for an
        // empty log below covers just this clip's operations.
        ScopedLogCapture log;
        // Loading and unloading succeed, again and again, and change nothing.
        EXPECT_TRUE(clip->LoadAudioData()) << c.name;
        EXPECT_TRUE(clip->LoadAudioData()) << c.name;
        EXPECT_TRUE(clip->UnloadAudioData()) << c.name;
        EXPECT_TRUE(clip->UnloadAudioData()) << c.name;
        EXPECT_FALSE(clip->IsDynamicallyLoaded()) << c.name;
        EXPECT_EQ(0, clip->GetLoadState()) << c.name;
        // From here on the calls need a real sound or channel. They report failure by their return
        // value and, as the log check shows, write no message.
        EXPECT_FALSE(clip->AllocateChannel(false, 1000)) << c.name;
        EXPECT_FALSE(clip->LoadSound()) << c.name;
        EXPECT_FALSE(clip->CreateSound().IsValid()) << c.name;
        // The buffer starts at a known non-zero level so that a refused GetData can be seen to
        // leave it untouched, neither cleared nor partly filled.
        float samples[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_FALSE(clip->GetData(samples, 4, 0)) << c.name;
        EXPECT_FALSE(clip->SetData(samples, 4, 0)) << c.name;
        EXPECT_EQ(0.5f, samples[0]) << c.name;
        // Again worked out from the stored fields: 2 s * 22050 Hz = 44100 frames, even after the
        // failed loads.
        EXPECT_EQ(44100u, clip->GetSampleCount()) << c.name;
        EXPECT_EQ(22050u, clip->GetFrequency()) << c.name;
        EXPECT_EQ(2.0f, clip->GetLengthSec()) << c.name;
        EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << log.Text();
        DestroySingleObject(clip);
    }
}

// Checks the shape of the group tree by name and parent, then that the master unit really runs by
// counting what it mixes.
TEST_F(AudioManagerTest, SetUpBuildsTheRoutingTree)
{
    Start();
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    ASSERT_NE(nullptr, manager->GetSoundManager());
    struct Case
    {
        ChannelGroup* group;
        const char* name;
        ChannelGroup* parent;
    };
    // Each UseVolume group hangs below its IgnoreVolume group, not beside it. A group's volume
    // scales what is below it, so the volume can be set on the lower group without touching sounds
    // routed to the upper one.
    const Case cases[] = {
        {manager->GetChannelGroup_FX_IgnoreVolume(), "FX_IgnoreVol", manager->GetMasterGroup()},
        {manager->GetChannelGroup_FX_UseVolume(), "FX_UseVol", manager->GetChannelGroup_FX_IgnoreVolume()},
        {manager->GetChannelGroup_NoFX_IgnoreVolume(), "NoFX_IgnoreVol", manager->GetMasterGroup()},
        {manager->GetChannelGroup_NoFX_UseVolume(), "NoFX_UseVol", manager->GetChannelGroup_NoFX_IgnoreVolume()},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.group) << c.name;
        char name[32] = {};
        c.group->getName(name, sizeof name);
        EXPECT_STREQ(c.name, name);
        // Starting from null makes a getParentGroup call that fills in nothing show up as a
        // mismatch, since no expected parent is null.
        ChannelGroup* parent = nullptr;
        c.group->getParentGroup(&parent);
        EXPECT_EQ(c.parent, parent) << c.name;
    }
    // The master unit counts the frames it mixes.
    uint64_t before = g_AudioMasterDSPInternal.clock.load();
    // The counter is a global and may have moved before this point, so only the difference is
    // checked: 4 updates * 480 frames = 1920.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(before + 4 * kFrames, g_AudioMasterDSPInternal.clock.load());
    EXPECT_EQ(kRate, g_AudioMasterDSPInternal.sampleRate.load());
    // The mask keeps the two lowest flag bits: the lowest must be set and the next one clear.
    // Higher bits are not looked at.
    EXPECT_EQ(1u, g_AudioMasterDSPInternal.flags.load() & 3u);
    EXPECT_EQ(kRate, manager->GetConfiguration().sampleRate);
}

// The sign of Play's argument chooses its meaning: a positive value is an absolute time on the DSP
// clock, zero is now, and a negative value is a delay in seconds from now.
TEST_F(AudioManagerTest, PlayNowDelayedAndScheduledStartOnTheExactFrame)
{
    Start();
    AudioClip* clip = ConstantClip(kRate);
    struct Case
    {
        const char* name;
        double time;
        long expectedFrame;   // after the first update's block
    };
    // The order of the rows matters. Each one advances the clock by at least 80 updates, or 0.8 s,
    // so the absolute time of 0.25 s would already be past if that row were not first. The delay
    // of 0.5 s is 0.5 * 48000 = 24000 frames.
    const Case cases[] = {
        {"absolute 0.25 s", 0.25, -1},   // computed from the clock below; first, while it is ahead
        {"now", 0.0, 0},
        {"delayed 0.5 s", -0.5, 24000},
    };
    for (const Case& c : cases)
    {
        AudioSource* source = MakeSource(clip);
        // Discards what was mixed before Play, so that index 0 of the next output is the first
        // frame mixed after it.
        TakeOutput();
        unsigned long long clockAtPlay = manager->GetRealDSPTime();
        source->Play(c.time);
        // 80 updates mix 38400 frames, enough to pass the latest expected start at 24000, while
        // the clip's 48000 frames are not yet used up.
        for (int i = 0; i < 80; ++i)
            Frame();
        std::vector<float> out = TakeOutput();
        // The first update mixes the frame at clockAtPlay first.
        long expected = c.expectedFrame >= 0 ? c.expectedFrame : long(kRate / 4) - long(clockAtPlay);
        EXPECT_EQ(expected, FirstSound(out)) << c.name;
        source->Stop(true);
        // One more update after the stop, with its output thrown away, keeps the tail of this
        // source out of the next row's measurement.
        Frame();
        TakeOutput();
    }
}

TEST_F(AudioManagerTest, SecondPlayWhileScheduledResumesAndKeepsTheFirstTime)
{
    Start();
    AudioClip* clip = ConstantClip(kRate);
    AudioSource* source = MakeSource(clip);
    source->Play(-0.1);
    // Play(0.0) on its own means start at once. On a source still waiting for its time it must
    // neither start it early nor replace that time.
    source->Play(0.0);
    EXPECT_TRUE(source->m_ScheduledNode.IsInList());
    // The time is kept as it was passed, still negative for a delay, not converted to an absolute
    // time. The source already counts as playing while it waits.
    EXPECT_EQ(-0.1, source->m_ScheduledTime);
    EXPECT_TRUE(source->IsPlaying());
    TakeOutput();
    for (int i = 0; i < 20; ++i)
        Frame();
    // The first call's delay holds: 0.1 s * 48000 = 4800 frames, or 10 of the 20 updates mixed
    // here.
    EXPECT_EQ(4800, FirstSound(TakeOutput()));
}

TEST_F(AudioManagerTest, PauseFreezesTheDSPTimeAndScheduledStartsKeepTheirPlace)
{
    Start();
    for (int i = 0; i < 10; ++i)
        Frame();
    double before = manager->GetDSPTime();
    // Until something has been paused, the DSP time is just the engine's frame count divided by
    // the rate.
    EXPECT_DOUBLE_EQ(double(manager->GetRealDSPTime()) / kRate, before);
    manager->SetApplicationPause(true);
    manager->SetApplicationPause(true);   // the pause starts once
    // The engine goes on mixing during the pause, so the real clock advances by 4800 frames while
    // the reported time stands still.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_DOUBLE_EQ(before, manager->GetDSPTime());
    EXPECT_TRUE(manager->ShouldSourcePause(true));
    // The pause is a state and not a count: one call ends it although it was set twice. Releasing
    // it must not make the time jump over the paused blocks.
    manager->SetApplicationPause(false);
    EXPECT_DOUBLE_EQ(before, manager->GetDSPTime());
    Frame();
    EXPECT_DOUBLE_EQ(before + double(kFrames) / kRate, manager->GetDSPTime());
    EXPECT_EQ(10ull * kFrames, manager->GetTotalPausedSamples());

    // The two pauses differ for a source asked about with true: the application pause above holds
    // it as well, while the listener pause lets it go on and holds only the others.
    manager->SetListenerPause(true);
    EXPECT_FALSE(manager->ShouldSourcePause(true));
    EXPECT_TRUE(manager->ShouldSourcePause(false));
    manager->SetListenerPause(false);
}

// A pause set before the engine exists begins before its clock starts. An application pause
// holds the DSP time at 0 for as long as it lasts, the blocks mixed meanwhile (set-up's included)
// counted as paused, and the time goes on from there without a jump; a listener pause is cleared
// when the engine starts. Either way a later pause starts from the clock then.
TEST_F(AudioManagerTest, APauseFromBeforeTheEngineStartsHoldsTheDSPTimeAtZero)
{
    for (const bool application : {true, false})
    {
        SCOPED_TRACE(application ? "application pause" : "listener pause");
        // The second pass still has the first pass's manager. Start overwrites the pointer, so the
        // old manager is first taken out of the context and destroyed, in the same order as in
        // TearDown.
        if (manager != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
            DestroySingleObject(manager);
        }
        // Start runs this function before AwakeFromLoad, which is what puts the pause ahead of the
        // engine's creation.
        Start([&](AudioManager& m) { application ? m.SetApplicationPause(true) : m.SetListenerPause(true); });
        ASSERT_NE(nullptr, manager->GetFMODSystem());
        // Asked with false, the manager would answer true under either pause, so this shows that
        // the application pause outlived the start and the listener pause did not.
        EXPECT_EQ(application, manager->ShouldSourcePause(false));
        Frame();
        Frame();
        const unsigned long long mixed = manager->GetRealDSPTime();
        // A lower bound only, because set-up may have mixed blocks of its own before the two
        // updates.
        EXPECT_GE(mixed, 2ull * kFrames);
        if (application)
        {
            EXPECT_EQ(0.0, manager->GetDSPTime());
            manager->SetApplicationPause(false);
            EXPECT_EQ(0.0, manager->GetDSPTime());
            // All frames mixed so far fell within the pause, so the paused total equals the clock
            // and their difference, the DSP time, is 0.
            EXPECT_EQ(mixed, manager->GetTotalPausedSamples());
        }
        const double before = manager->GetDSPTime();
        // The same relation serves both passes: DSP time is the mixed frames less the paused ones,
        // over the rate.
        EXPECT_DOUBLE_EQ(double(mixed - manager->GetTotalPausedSamples()) / kRate, before);
        manager->SetApplicationPause(true);
        // One block is mixed under the new pause and one after it; only the second may count,
        // moving the time on by 480 / 48000 = 0.01 s.
        Frame();
        EXPECT_DOUBLE_EQ(before, manager->GetDSPTime());
        manager->SetApplicationPause(false);
        Frame();
        EXPECT_DOUBLE_EQ(before + double(kFrames) / kRate, manager->GetDSPTime());
    }
}

TEST_F(AudioManagerTest, PausedSourceResumesWhereItStopped)
{
    Start();
    AudioClip* clip = ConstantClip(kRate);
    AudioSource* source = MakeSource(clip);
    source->Play(0.0);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(source->IsPlaying());
    source->Pause();
    // Five updates of 480 frames put the position at 2400. Reading it after Pause shows that
    // pausing keeps the channel and its place.
    unsigned at = source->GetSamplePosition();
    EXPECT_EQ(5u * kFrames, at);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(at, source->GetSamplePosition());
    EXPECT_FALSE(source->IsPlaying());
    source->Play(0.0);   // a paused source resumes instead of restarting
    Frame();
    // 2400 + 480 = 2880; a restart from the beginning would give 480 here.
    EXPECT_EQ(at + kFrames, source->GetSamplePosition());
    source->Stop(true);
    EXPECT_FALSE(source->IsPlaying());
    // Unlike Pause, Stop gives up the channel, so there is no position left to resume from.
    EXPECT_FALSE(source->GetChannel().IsValid());
}

TEST_F(AudioManagerTest, OneShotsSurviveStoppingTheMainChannel)
{
    Start();
    AudioClip* clip = ConstantClip(kRate);
    AudioSource* source = MakeSource(clip);
    source->Play(0.0);
    source->PlayOneShot(*clip, 0.5f);
    Frame();
    EXPECT_EQ(1u, source->GetOneShotCount());
    // With false, only the main channel ends. The one-shot keeps the source in the manager's list
    // and makes it count as playing, although its own clip has stopped.
    source->Stop(false);
    EXPECT_EQ(1u, source->GetOneShotCount());
    EXPECT_TRUE(source->m_Node.IsInList());
    EXPECT_TRUE(source->IsPlaying());
    // With true, the one-shots end too, and with nothing left to sound the source leaves the list.
    source->Stop(true);
    EXPECT_EQ(0u, source->GetOneShotCount());
    EXPECT_FALSE(source->m_Node.IsInList());
}

TEST_F(AudioManagerTest, PlayingADisabledSourceWarns)
{
    Start();
    AudioClip* clip = ConstantClip(1000);
    AudioSource* source = MakeSource(clip);
    source->SetEnabled(false);
    ScopedLogCapture log;
    source->Play(0.0);
    EXPECT_TRUE(HasLine(log, "Can not play a disabled audio source"));
    // The refusal happens before a channel is made, so the source holds nothing that would need
    // stopping.
    EXPECT_FALSE(source->GetChannel().IsValid());
}

TEST_F(AudioManagerTest, PitchRefusesNonFiniteAndNegativeOnCompressedClips)
{
    Start();
    AudioClip* clip = ConstantClip(1000);
    AudioSource* source = MakeSource(clip);
    ScopedLogCapture log;
    // Sets a known good pitch first, so the two refused values can be seen to leave it in place.
    source->SetPitch(2.0f);
    source->SetPitch(std::nanf(""));
    source->SetPitch(INFINITY);
    EXPECT_EQ(2.0f, source->GetPitch());
    EXPECT_TRUE(HasLine(log, "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(HasLine(log, "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    source->SetPitch(-1.0f);
    EXPECT_EQ(-1.0f, source->GetPitch());   // PCM decompressed on load accepts it
    // The fields are changed on a clip that is already attached. SetPitch looks at them on each
    // call, so the same source that has just taken -1 now refuses -2 and keeps -1.
    clip->m_CompressionFormat = 1;
    clip->m_LoadType = SampleClip::kStreaming;
    source->SetPitch(-2.0f);
    EXPECT_EQ(-1.0f, source->GetPitch());
    EXPECT_TRUE(HasLine(log, "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!"));
}

TEST_F(AudioManagerTest, GainTableOfTheRolloffModes)
{
    Start();
    // No clip is needed, since the gain depends only on the distance, the source's settings and
    // the manager's rolloff scale.
    AudioSource* source = MakeSource(nullptr);
    source->SetMinDistance(1.0f);
    source->SetMaxDistance(11.0f);
    struct Case
    {
        const char* name;
        int mode;
        float scale;
        float distance;
        float gain;
    };
    // The logarithmic rows follow min / (min + scale * (distance - min)), held at 1 inside the
    // minimum: scale 2 at distance 2 gives 1 / (1 + 2 * 1) = 1/3. The linear row gives (11 - 6) /
    // (11 - 1) = 0.5. The custom row is at half the maximum distance, 5.5 / 11. A mode outside the
    // known ones does not attenuate.
    const Case cases[] = {
        {"logarithmic at min", AudioSource::kRolloffLogarithmic, 1, 1, 1.0f},
        {"logarithmic at 2", AudioSource::kRolloffLogarithmic, 1, 2, 0.5f},
        {"logarithmic inside min", AudioSource::kRolloffLogarithmic, 1, 0.5f, 1.0f},
        {"logarithmic scale 2 at 2", AudioSource::kRolloffLogarithmic, 2, 2, 1.0f / 3.0f},
        {"linear halfway", AudioSource::kRolloffLinear, 1, 6, 0.5f},
        {"linear past max", AudioSource::kRolloffLinear, 1, 20, 0.0f},
        {"custom default curve halfway", AudioSource::kRolloffCustom, 1, 5.5f, 0.5f},
        {"unknown mode", 7, 1, 3, 1.0f},
    };
    for (const Case& c : cases)
    {
        // The scale belongs to the manager and not to the source, so each row has to set it or it
        // would inherit the previous row's.
        manager->m_RolloffScale = c.scale;
        source->SetRolloffMode(c.mode);
        EXPECT_NEAR(c.gain, source->EvaluateAttenuationCurve(c.distance), 1e-5f) << c.name;
    }
}

TEST_F(AudioManagerTest, LogarithmicSourceAtTwiceTheDistanceIsSixDecibelsDown)
{
    Start();
    Derud::GameObject& ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    (void)ears;
    AudioClip* clip = ConstantClip(kRate * 2);
    double rms[2];
    const float distances[2] = {1.0f, 2.0f};
    for (int i = 0; i < 2; ++i)
    {
        AudioSource* source = MakeSource(clip, Vector3f(0, 0, distances[i]));
        // Only the spatial part of a source is attenuated by distance, so it has to be fully 3D
        // for the whole difference to show.
        source->SetSpatialBlendMix(1.0f);
        source->Play(0.0);
        for (int k = 0; k < 3; ++k)
            Frame();
        // Drops the first three blocks, so the measurement covers steady sound and not the start
        // of the source.
        TakeOutput();
        for (int k = 0; k < 10; ++k)
            Frame();
        std::vector<float> out = TakeOutput();
        double sum = 0;
        for (float v : out)
            sum += double(v) * v;
        // The level is taken over both output channels. Only the ratio of the two levels is used,
        // so gains common to both distances cancel out.
        rms[i] = std::sqrt(sum / double(out.size()));
        // The first source must be silent before the second is measured, or both would be summed
        // in its output.
        source->Stop(true);
        Frame();
    }
    ASSERT_GT(rms[0], 0.0);
    // Half the amplitude is 20 * log10(0.5) = -6.0206 dB.
    EXPECT_NEAR(-6.0206, 20.0 * std::log10(rms[1] / rms[0]), 0.01);
}

TEST_F(AudioManagerTest, VolumeSetsTheListenerGroupsOnly)
{
    Start();
    manager->SetVolume(0.25f);
    float volume = 0;
    manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(0.25f, volume);
    manager->GetChannelGroup_FX_IgnoreVolume()->getVolume(&volume);
    EXPECT_EQ(1.0f, volume);
    EXPECT_EQ(0.25f, manager->GetVolume());
    // The running volume is kept apart from the stored setting: SetVolume changes what GetVolume
    // answers and the group's level, but not m_Volume.
    EXPECT_EQ(1.0f, manager->m_Volume);
}

// A device with fewer speakers than the settings ask for plays in its own mode, yet the active
// configuration is the settings': awaking the unchanged settings again rebuilds nothing, so a
// playing source goes on without a gap.
TEST_F(AudioManagerTest, ASpeakerModeTheDeviceLacksDoesNotRebuildOnEveryAwake)
{
    Start([](AudioManager& m) { m.m_DefaultSpeakerMode = SPEAKERMODE_7POINT1; });
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    SpeakerMode engineMode = SPEAKERMODE_RAW;
    ASSERT_EQ(OK, manager->GetFMODSystem()->getSpeakerMode(&engineMode));
    EXPECT_EQ(SPEAKERMODE_STEREO, engineMode) << "the stereo device plays in its own mode";
    // The configuration reports the mode asked for, not the one the device plays in. Comparing the
    // settings with the device's mode instead would find a difference on every awake.
    EXPECT_EQ(int(SPEAKERMODE_7POINT1), manager->GetConfiguration().speakerMode);

    // The constant signal is never zero while it plays, so each silent frame counted below is a
    // real gap and not a zero crossing.
    AudioClip* clip = ConstantClip(kRate);
    AudioSource* source = MakeSource(clip);
    source->SetLoop(true);
    source->Play(0.0);
    for (int i = 0; i < 5; ++i)
        Frame();
    TakeOutput();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(source->IsPlaying());
    const std::vector<float> out = TakeOutput();
    // Five updates of 480 stereo frames are 4800 samples. A smaller count would mean that output
    // was lost around the second awake.
    ASSERT_EQ(size_t(5 * kFrames * 2), out.size());
    long silent = 0;
    for (size_t f = 0; f * 2 < out.size(); ++f)
        if (std::fabs(out[f * 2]) < 1e-6f)
            ++silent;
    EXPECT_EQ(0, silent) << "frames of silence after the second awake";
}

// Needs no manager, so Start is not called; TearDown copes with the null pointer. A length of zero
// or less gives 1, the whole step at once, with no division by it.
TEST_F(AudioManagerTest, TimeConstant)
{
    EXPECT_EQ(1.0f, AudioMeasurement_GetTimeConstant(0.99f, 0.0f));
    EXPECT_EQ(1.0f, AudioMeasurement_GetTimeConstant(0.99f, -3.0f));
    // One sample to 99 %: 1 - 0.01 within the approximations' error.
    EXPECT_NEAR(0.99f, AudioMeasurement_GetTimeConstant(0.99f, 1.0f), 0.002f);
    // The power-of-two approximation is good to 0.2 % of 2^y, which is a few thousandths of
    // the small complement here.
    EXPECT_NEAR(1.0 - std::pow(0.01, 1.0 / 100.0), AudioMeasurement_GetTimeConstant(0.99f, 100.0f), 0.0025);
}

TEST_F(AudioManagerTest, ModuleForwardsToTheManagerAndRunsWithoutASoundManager)
{
    // The module is a global, so this holds only if each test that creates it also removes it
    // again, as the clean-up at the end does.
    EXPECT_EQ(nullptr, GetIAudio());
    InitializeAudioModule();
    ASSERT_NE(nullptr, GetIAudio());
    GetIAudio()->Update();   // no audio manager: nothing happens
    Start([](AudioManager& m) { m.m_DisableAudio = true; });
    GetIAudio()->Update();   // no sound manager: only the manager's update runs
    GetIAudio()->SetApplicationPause(true);
    // The pause is set through the module and read back from the manager, which shows that the
    // call was passed on even with audio disabled.
    EXPECT_TRUE(manager->ShouldSourcePause(false));
    EXPECT_TRUE(GetIAudio()->IsFormatSupportedByPlatform("WAV"));
    EXPECT_FALSE(GetIAudio()->IsFormatSupportedByPlatform("ogg"));
    CleanupAudioModule();
    EXPECT_EQ(nullptr, GetIAudio());
}
}  // namespace
