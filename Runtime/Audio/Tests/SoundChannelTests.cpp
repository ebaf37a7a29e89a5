// Playback objects: the direct calls' clamps, buffered values applied as given, the composed
// volume, pitch and pause, and unbinding from the owner.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace audio_test;
using namespace SoundSystem;

namespace
{
class SoundChannelTest : public SoundLayerTest
{
protected:
    void SetUp() override
    {
        SoundLayerTest::SetUp();
        std::vector<uint8_t> wav = RampWav(48000);
        m_Path = WriteFile("channel.wav", wav);
        m_Size = wav.size();
    }
    SoundHandle Loaded()
    {
        StreamedResource resource;
        resource.m_Source = m_Path;
        resource.m_Size = m_Size;
        return manager->GetHandle(resource, 0, MODE_3D | MODE_SOFTWARE | MODE_CREATESAMPLE, 0, nullptr, false);
    }
    SoundHandle Loading()
    {
        EXPECT_EQ(OK, system->testHoldOpening(2));
        StreamedResource resource;
        resource.m_Source = m_Path;
        resource.m_Size = m_Size;
        return manager->GetHandle(resource, 0, MODE_3D | MODE_SOFTWARE | MODE_CREATESAMPLE | MODE_NONBLOCKING, 0, nullptr, false);
    }
    std::string m_Path;
    size_t m_Size = 0;
};

struct Owner : SoundChannelOwner
{
    void UnbindFromChannelInstance(const WeakPtrSharedData* channel) override { unbound.push_back(channel); }
    std::vector<const WeakPtrSharedData*> unbound;
};

TEST_F(SoundChannelTest, DirectCallsClampWhatTheEngineWouldRefuse)
{
    SoundHandle sound = Loaded();
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid() && channel->HasFMODChannel());
    Channel fmod = channel->GetFMODChannel();
    struct Case
    {
        const char* name;
        std::function<Result()> set;
        std::function<float()> read;
        float expected;
    };
    const Case cases[] = {
        {"min 5 max 2 sends 5 and 5 (max)", [&] { return channel->set3DMinMaxDistance(5, 2); }, [&] { float a, b; fmod.get3DMinMaxDistance(&a, &b); return b; }, 5.0f},
        {"min 5 max 2 sends 5 and 5 (min)", [&] { return channel->set3DMinMaxDistance(5, 2); }, [&] { float a, b; fmod.get3DMinMaxDistance(&a, &b); return a; }, 5.0f},
        {"pan level 1.5 sends 1", [&] { return channel->set3DPanLevel(1.5f); }, [&] { float v; fmod.get3DPanLevel(&v); return v; }, 1.0f},
        {"pan level -1 sends 0", [&] { return channel->set3DPanLevel(-1.0f); }, [&] { float v; fmod.get3DPanLevel(&v); return v; }, 0.0f},
        {"spread -10 sends 0", [&] { return channel->set3DSpread(-10.0f); }, [&] { float v; fmod.get3DSpread(&v); return v; }, 0.0f},
        {"spread 400 sends 360", [&] { return channel->set3DSpread(400.0f); }, [&] { float v; fmod.get3DSpread(&v); return v; }, 360.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OK, c.set()) << c.name;
        EXPECT_EQ(c.expected, c.read()) << c.name;
    }
    EXPECT_FALSE(channel->GetParameterBuffer().IsDirty(~0u));
}

TEST_F(SoundChannelTest, BufferedValuesAreStoredAndAppliedAsGiven)
{
    SoundHandle sound = Loading();
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(OK, channel->set3DMinMaxDistance(5, 2));
    EXPECT_EQ(OK, channel->set3DPanLevel(0.25f));
    EXPECT_EQ(OK, channel->setPriority(7));
    const auto& buffer = channel->GetParameterBuffer();
    EXPECT_EQ(5.0f, buffer.minDistance);
    EXPECT_EQ(2.0f, buffer.maxDistance);
    EXPECT_TRUE(buffer.IsDirty(SoundChannelInstance::ParameterBuffer::kAnyBuffered));
    ScopedLogCapture log;
    ASSERT_TRUE(FramesUntil([&] { return channel->HasFMODChannel(); }));
    // The engine refuses a maximum below the minimum; the buffered pair reached it unchanged.
    EXPECT_TRUE(HasLine(log, "Error executing channel->set3DMinMaxDistance(minDist, maxDist)"));
    float level = 0;
    int priority = 0;
    channel->GetFMODChannel().get3DPanLevel(&level);
    channel->GetFMODChannel().getPriority(&priority);
    EXPECT_EQ(0.25f, level);
    EXPECT_EQ(7, priority);
    EXPECT_FALSE(buffer.IsDirty(~0u));
}

TEST_F(SoundChannelTest, VolumeIsComposedWithTheOneShotScale)
{
    SoundHandle sound = Loaded();
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_TRUE(channel->HasFMODChannel());
    struct Case
    {
        bool oneShot;
        float expected;
    };
    for (Case c : {Case{true, 0.4f}, Case{false, 0.8f}})
    {
        channel->m_Volume = 0.8f;
        channel->m_OneShotVolume = 0.5f;
        channel->m_IsOneShot = c.oneShot;
        channel->UpdateVolume();
        float volume = 0;
        channel->GetFMODChannel().getVolume(&volume);
        EXPECT_FLOAT_EQ(c.expected, volume);
    }
    channel->m_Pitch = 0.5f;
    channel->UpdatePitch();
    float frequency = 0;
    channel->GetFMODChannel().getFrequency(&frequency);
    EXPECT_EQ(0.5f * kRate, frequency);
    channel->m_Paused = false;
    channel->UpdatePauseState();
    bool paused = true;
    channel->GetFMODChannel().getPaused(&paused);
    EXPECT_FALSE(paused);
}

// A setter leaves the channel alone only for a value the channel is known to hold: one it
// refused is sent (and reported) again, one set off the main thread never reached it.
TEST_F(SoundChannelTest, ValuesTheChannelDoesNotHoldAreSentAgain)
{
    SoundHandle sound = Loaded();
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_TRUE(channel->HasFMODChannel());
    Channel fmod = channel->GetFMODChannel();
    auto pan = [&] {
        float value = -2;
        fmod.getPan(&value);
        return value;
    };
    {
        ScopedLogCapture log;
        const float nan = std::nanf("");
        EXPECT_EQ(ERR_INVALID_PARAM, channel->setPan(nan));
        EXPECT_EQ(ERR_INVALID_PARAM, channel->setPan(nan));
        EXPECT_EQ(2, log.Count("Error executing m_FMODChannel->setPan(pan)"));
    }
    EXPECT_EQ(OK, channel->setPan(0.25f));
    EXPECT_EQ(0.25f, pan());
    {
        ScopedLogCapture log;
        SoundChannelInstance* instance = channel.GetInstance();
        std::thread other([instance] { instance->setPan(0.75f); });
        other.join();
        EXPECT_TRUE(log.Contains("may only be called from main thread"));
    }
    EXPECT_EQ(0.25f, pan());
    EXPECT_EQ(OK, channel->setPan(0.75f));
    EXPECT_EQ(0.75f, pan());

    // The reverb record read back is the channel's, not one it refused.
    ReverbChannelProperties props{};
    props.Room = -500;
    EXPECT_EQ(OK, channel->setReverbProperties(&props));
    props.Room = 5000;
    {
        ScopedLogCapture log;
        EXPECT_EQ(ERR_INVALID_PARAM, channel->setReverbProperties(&props));
    }
    ReverbChannelProperties read{};
    EXPECT_EQ(OK, channel->getReverbProperties(&read));
    EXPECT_EQ(-500, read.Room);

    // A volume the engine refused is not taken for held either.
    channel->m_Volume = std::numeric_limits<float>::infinity();
    {
        ScopedLogCapture log;
        channel->UpdateVolume();
        channel->UpdateVolume();
        EXPECT_EQ(2, log.Count("Error executing m_FMODChannel->setVolume(mixVolume)"));
    }
}

TEST_F(SoundChannelTest, StoppingAPendingChannelUnbindsItFromItsOwnerAtOnce)
{
    SoundHandle sound = Loading();
    SoundChannel channel = sound.CreateChannel(false);
    Owner owner;
    channel->m_AudioSource = &owner;
    WeakPtrSharedData* record = channel->GetWeakRecord();
    channel->Stop();
    ASSERT_EQ(1u, owner.unbound.size());
    EXPECT_EQ(record, owner.unbound[0]);
    EXPECT_EQ(nullptr, channel->m_AudioSource);
    ASSERT_TRUE(FramesUntil([&] { return !sound.IsValid() || sound.GetLoadState() == SoundHandleShared::kLoaded; }));
    Frame();
    if (channel.IsValid())
    {
        EXPECT_FALSE(channel->HasFMODChannel());   // it never sounds
    }
}

TEST_F(SoundChannelTest, TheEndOfAPlaybackUnbindsItsOwnerAndEmptiesHandles)
{
    SoundHandle sound = Loaded();
    SoundChannel channel = sound.CreateChannel(false);
    Owner owner;
    channel->m_AudioSource = &owner;
    SoundChannel copy = channel;
    channel->Stop();
    EXPECT_EQ(1u, owner.unbound.size());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(manager->m_ChannelInstances.empty());
}

TEST_F(SoundChannelTest, EndCallbacksOfForeignUserDataChangeNothing)
{
    SoundHandle sound = Loaded();
    SoundChannel channel = sound.CreateChannel(true);
    Channel fmod = channel->GetFMODChannel();
    SoundUserDataGeneric other;
    other.Set(sound.GetInstance());   // a sound's record, not a channel's
    fmod.setUserData(&other);
    EXPECT_EQ(OK, SoundChannelInstance::FMODChannelCallback(fmod, CHANNEL_CALLBACKTYPE_END, nullptr, nullptr));
    EXPECT_TRUE(channel.IsValid());
    fmod.setUserData(nullptr);
    EXPECT_EQ(OK, SoundChannelInstance::FMODChannelCallback(fmod, CHANNEL_CALLBACKTYPE_END, nullptr, nullptr));
    EXPECT_TRUE(channel.IsValid());
    EXPECT_NE(SoundUserDataGeneric::GetUserDataType<SoundChannelInstance>(), SoundUserDataGeneric::GetUserDataType<SoundHandle::Instance>());
}

TEST_F(SoundChannelTest, DestroyingASoundFreesChannelsWhoseEndNeverComes)
{
    SoundHandle sound = Loaded();
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_TRUE(channel->HasFMODChannel());
    // Take the engine's callback away: its end will not reach the playback object.
    channel->GetFMODChannel().setCallback(nullptr);
    manager->DynamicUnload(sound.GetInstance());
    Frame();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_TRUE(manager->m_ChannelInstances.empty());
}

// On the silent timer the engine mixes on its own thread: a playback that ends there is gone
// from the engine before the next update tells its owner. Asking it then answers "invalid
// handle", as the frame pass and IsPlaying expect, without an error in the log.
class RealTimeSoundChannelTest : public SoundLayerTest
{
protected:
    OutputType Output() const override { return OUTPUT_NOSOUND; }

    // A playback of a short sound, once the engine's mixer thread has ended it (its end not yet
    // delivered: no engine update runs meanwhile).
    SoundChannel EndedOnTheMixerThread()
    {
        std::vector<uint8_t> wav = RampWav(64);
        StreamedResource resource;
        resource.m_Source = WriteFile("short-channel.wav", wav);
        resource.m_Size = wav.size();
        m_Sound = manager->GetHandle(resource, 0, MODE_3D | MODE_SOFTWARE | MODE_CREATESAMPLE, 0, nullptr, false);
        SoundChannel channel = m_Sound.CreateChannel(false);
        EXPECT_TRUE(channel.IsValid() && channel->HasFMODChannel());
        if (!channel.IsValid() || !channel->HasFMODChannel())
            return channel;
        const Channel fmod = channel->GetFMODChannel();
        bool engineSaysPlaying = true;
        while (fmod.isPlaying(&engineSaysPlaying) == OK)
            std::this_thread::yield();
        return channel;
    }
    SoundHandle m_Sound;
};

TEST_F(RealTimeSoundChannelTest, APlaybackThatEndedOnTheMixerThreadIsNotPlayingWithoutAnError)
{
    SoundChannel channel = EndedOnTheMixerThread();
    ASSERT_TRUE(channel.IsValid() && channel->HasFMODChannel());
    Owner owner;
    channel->m_AudioSource = &owner;
    {
        ScopedLogCapture log;
        bool playing = true;
        EXPECT_EQ(ERR_INVALID_HANDLE, channel->isPlaying(&playing));
        EXPECT_FALSE(playing);
        EXPECT_TRUE(log.GetLines().empty()) << log.GetLines().front();
    }
    EXPECT_TRUE(owner.unbound.empty());
    ASSERT_EQ(OK, system->update());
    EXPECT_EQ(1u, owner.unbound.size());
}

// The owner's calls in the same window (its frame pass, a script setting a property) find the
// channel gone: nothing is left to change and nobody did anything wrong, so each is a quiet no-op
// that answers OK. The end still arrives with the next update.
TEST_F(RealTimeSoundChannelTest, CallsOnAPlaybackThatEndedOnTheMixerThreadAreQuietNoOps)
{
    SoundChannel channel = EndedOnTheMixerThread();
    ASSERT_TRUE(channel.IsValid() && channel->HasFMODChannel());
    Owner owner;
    channel->m_AudioSource = &owner;
    Vector position{1, 2, 3}, velocity{0, 0, 1}, orientation{0, 0, 1};
    ReverbChannelProperties reverb{};
    reverb.Room = -1000;
    uint32_t frames = 0;
    const std::pair<const char*, std::function<Result(SoundChannelInstance&)>> calls[] = {
        {"set3DAttributes", [&](SoundChannelInstance& c) { return c.set3DAttributes(&position, &velocity); }},
        {"Update3DAttributes", [&](SoundChannelInstance& c) { return c.Update3DAttributes(velocity, position); }},
        {"set3DConeOrientation", [&](SoundChannelInstance& c) { return c.set3DConeOrientation(&orientation); }},
        {"get3DConeOrientation", [&](SoundChannelInstance& c) { return c.get3DConeOrientation(&orientation); }},
        {"set3DDopplerLevel", [](SoundChannelInstance& c) { return c.set3DDopplerLevel(0.5f); }},
        {"set3DMinMaxDistance", [](SoundChannelInstance& c) { return c.set3DMinMaxDistance(2.0f, 20.0f); }},
        {"set3DPanLevel", [](SoundChannelInstance& c) { return c.set3DPanLevel(0.25f); }},
        {"set3DSpread", [](SoundChannelInstance& c) { return c.set3DSpread(90.0f); }},
        {"setPan", [](SoundChannelInstance& c) { return c.setPan(-0.5f); }},
        {"setMute", [](SoundChannelInstance& c) { return c.setMute(true); }},
        {"setPriority", [](SoundChannelInstance& c) { return c.setPriority(3); }},
        {"SetLoop", [](SoundChannelInstance& c) { return c.SetLoop(true); }},
        {"setDelay", [](SoundChannelInstance& c) { return c.setDelay(DELAYTYPE_DSPCLOCK_END, 0, 4096); }},
        {"setReverbProperties", [&](SoundChannelInstance& c) { return c.setReverbProperties(&reverb); }},
        {"getReverbProperties", [&](SoundChannelInstance& c) { return c.getReverbProperties(&reverb); }},
        {"SetPositionPCM", [](SoundChannelInstance& c) { return c.SetPositionPCM(10); }},
        {"GetPositionPCM", [&](SoundChannelInstance& c) { return c.GetPositionPCM(&frames); }},
        {"UpdateVolume", [](SoundChannelInstance& c) { c.m_Volume = 0.5f; c.UpdateVolume(); return OK; }},
        {"UpdatePitch", [](SoundChannelInstance& c) { c.m_Pitch = 2.0f; c.UpdatePitch(); return OK; }},
        {"UpdatePauseState", [](SoundChannelInstance& c) { c.m_Paused = true; c.UpdatePauseState(); return OK; }},
        {"Update", [](SoundChannelInstance& c) { c.Update(); return OK; }},
    };
    size_t errors = 0;
    for (const auto& [name, call] : calls)
    {
        ScopedLogCapture log;
        EXPECT_EQ(OK, call(*channel.GetInstance())) << name;
        errors += log.GetLines().size();
        EXPECT_TRUE(log.GetLines().empty()) << name << ": " << log.GetLines().front();
    }
    EXPECT_EQ(0u, errors);
    EXPECT_TRUE(owner.unbound.empty());
    ASSERT_EQ(OK, system->update());
    EXPECT_EQ(1u, owner.unbound.size());
    EXPECT_FALSE(channel.IsValid());
}
// A getter that answers OK has filled its output, also on a playback the mixer thread ended: the
// channel answers nothing then, so the buffered value stands.
TEST_F(RealTimeSoundChannelTest, GettersOnAPlaybackThatEndedOnTheMixerThreadFillWhatTheyAnswer)
{
    SoundChannel channel = EndedOnTheMixerThread();
    ASSERT_TRUE(channel.IsValid() && channel->HasFMODChannel());
    Owner owner;
    channel->m_AudioSource = &owner;
    SoundChannelInstance& instance = *channel.GetInstance();
    Vector wanted{0, 1, 0};
    ASSERT_EQ(OK, instance.set3DConeOrientation(&wanted));
    ASSERT_EQ(OK, instance.SetPositionPCM(10));
    Vector orientation{7, 7, 7};
    uint32_t frames = 0xDEADBEEFu;
    ReverbChannelProperties reverb{};
    reverb.Room = 12345;
    EXPECT_EQ(OK, instance.get3DConeOrientation(&orientation));
    EXPECT_EQ(1.0f, orientation.y);
    EXPECT_EQ(0.0f, orientation.x);
    EXPECT_EQ(OK, instance.GetPositionPCM(&frames));
    EXPECT_EQ(10u, frames);
    EXPECT_EQ(OK, instance.getReverbProperties(&reverb));
    EXPECT_NE(12345, reverb.Room);
    ASSERT_EQ(OK, system->update());
    EXPECT_EQ(1u, owner.unbound.size());
}

// Stop in the same window is as quiet, and the owner lets go at once: it may be destroyed before
// the next update delivers the end (a source stopped and destroyed in one frame), and that
// end must not call it then.
TEST_F(RealTimeSoundChannelTest, StoppingAPlaybackThatEndedOnTheMixerThreadUnbindsItsOwnerAtOnce)
{
    SoundChannel channel = EndedOnTheMixerThread();
    ASSERT_TRUE(channel.IsValid() && channel->HasFMODChannel());
    auto owner = std::make_unique<Owner>();
    channel->m_AudioSource = owner.get();
    WeakPtrSharedData* record = channel->GetWeakRecord();
    {
        ScopedLogCapture log;
        channel->Stop();
        EXPECT_TRUE(log.GetLines().empty()) << log.GetLines().front();
    }
    ASSERT_EQ(1u, owner->unbound.size());
    EXPECT_EQ(record, owner->unbound[0]);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(nullptr, channel->m_AudioSource);
    owner.reset();
    ASSERT_EQ(OK, system->update());
    EXPECT_FALSE(channel.IsValid());
    EXPECT_TRUE(manager->m_ChannelInstances.empty());
}

// A sound destroyed while one of its playbacks has ended on the mixer thread frees that playback
// with it (its stop cannot); the end the engine still holds for it then arrives (when the sound's
// engine sound is released, or at the next update) at an engine channel that no longer names it,
// and frees nothing a second time.
TEST_F(RealTimeSoundChannelTest, DestroyingASoundFreesItsEndedPlaybackOnceWhenTheEndArrivesLater)
{
    SoundChannel channel = EndedOnTheMixerThread();
    ASSERT_TRUE(channel.IsValid() && channel->HasFMODChannel());
    Owner owner;
    channel->m_AudioSource = &owner;
    manager->DynamicUnload(m_Sound.GetInstance());
    EXPECT_EQ(1u, owner.unbound.size());
    manager->Update();   // destroys the disposed sound, and its playback with it
    EXPECT_FALSE(channel.IsValid());
    EXPECT_TRUE(manager->m_ChannelInstances.empty());
    ASSERT_EQ(OK, system->update());
    EXPECT_EQ(1u, owner.unbound.size());
    EXPECT_TRUE(manager->m_ChannelInstances.empty());
}

// The same when the manager goes (the shell's shut-down): its flush destroys the sounds with
// their playbacks, then updates the engine, which delivers the end it held.
TEST_F(RealTimeSoundChannelTest, ClosingTheManagerWithAnEndedPlaybackFreesItOnce)
{
    SoundChannel channel = EndedOnTheMixerThread();
    ASSERT_TRUE(channel.IsValid() && channel->HasFMODChannel());
    Owner owner;
    channel->m_AudioSource = &owner;
    m_Sound.Release();
    manager.reset();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_EQ(1u, owner.unbound.size());
    ASSERT_EQ(OK, system->update());
    EXPECT_EQ(1u, owner.unbound.size());
}

// Unloading a sound stops its playbacks one by one; the first stop delivers every end the engine
// held, which frees a later playback of the list before the walk reaches it.
TEST_F(RealTimeSoundChannelTest, UnloadingStopsEveryPlaybackWhenAStopFreesTheNextOne)
{
    SoundChannel ended = EndedOnTheMixerThread();
    ASSERT_TRUE(ended.IsValid() && ended->HasFMODChannel());
    // A playback of the same sound ahead of it in the sound's list, held by its pause.
    SoundChannel held = m_Sound.CreateChannel(true);
    ASSERT_TRUE(held.IsValid() && held->HasFMODChannel());
    SoundHandle::Instance& instance = *m_Sound.GetInstance();
    held->m_SoundNode.RemoveFromList();
    instance.m_Channels.push_front(held->m_SoundNode);
    ASSERT_EQ(held.GetInstance(), instance.m_Channels.begin()->GetData());
    Owner heldOwner, endedOwner;
    held->m_AudioSource = &heldOwner;
    ended->m_AudioSource = &endedOwner;
    manager->DynamicUnload(&instance);
    EXPECT_FALSE(held.IsValid());
    EXPECT_FALSE(ended.IsValid());
    EXPECT_EQ(1u, heldOwner.unbound.size());
    EXPECT_EQ(1u, endedOwner.unbound.size());
    Frame();
    EXPECT_TRUE(manager->m_ChannelInstances.empty());
    EXPECT_TRUE(manager->m_DisposedSounds.empty());
}
}  // namespace

// The failure lines of the loop and position calls name the calls in the engine's own terms.
TEST_F(SoundChannelTest, LoopAndPositionFailuresNameTheirCalls)
{
    SoundHandle sound = Loaded();
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_TRUE(channel->HasFMODChannel());
    struct Case
    {
        TestCallKind kind;
        std::function<Result()> call;
        const char* line;
    };
    uint32_t position = 0;
    const Case cases[] = {
        {TESTCALL_CHANNELSETMODE, [&] { return channel->SetLoop(true); }, "Error executing m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)"},
        {TESTCALL_CHANNELGETPOSITION, [&] { return channel->GetPositionPCM(&position); }, "Error executing m_FMODChannel->getPosition(position_pcm, FMOD_TIMEUNIT_PCM)"},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        ASSERT_EQ(OK, system->testFailNextCall(c.kind, ERR_INVALID_PARAM));
        EXPECT_EQ(ERR_INVALID_PARAM, c.call()) << c.line;
        EXPECT_TRUE(HasLine(log, c.line)) << c.line;
    }
    // The failure was taken once: the calls answer again.
    EXPECT_EQ(OK, channel->SetLoop(true));
    EXPECT_EQ(OK, channel->GetPositionPCM(&position));
}
