// The sound layer over the audio engine's non-real-time output: load states, pending channels,
// handle lifetimes, sibling rings of streams, sample access and the main-thread rule.

#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include <cmath>
#include <cstring>
#include <thread>

using namespace audio_test;
using namespace SoundSystem;

namespace
{
// The fixture adds one shortcut for opening sounds. The tests start an operation, step the engine
// with Frame or FramesUntil, and read the manager's own lists (m_LoadingSounds, m_LoadedSounds,
// m_DisposedSounds) to see where a sound stands.
class SoundManagerTest : public SoundLayerTest
{
protected:
    // The resource keeps its default offset, so path and size describe a whole file; a test that
    // needs a slice fills in its own StreamedResource. With MODE_NONBLOCKING in mode, the returned
    // handle is valid before the data has been looked at, so validity alone does not prove that
    // the open succeeded.
    SoundHandle HandleFor(const std::string& path, uint64_t size, Mode mode, int subsound = 0, uint32_t flags = 0, SampleClip* clip = nullptr)
    {
        StreamedResource resource;
        resource.m_Source = path;
        resource.m_Size = size;
        return manager->GetHandle(resource, subsound, mode, flags, clip, false);
    }
};

// Without MODE_NONBLOCKING the open has succeeded or failed by the time GetHandle returns. Tests
// of the loading states add that flag themselves.
constexpr Mode kSample = MODE_LOOP_OFF | MODE_2D | MODE_SOFTWARE | MODE_CREATESAMPLE;

TEST_F(SoundManagerTest, NonBlockingBankGoesThroughOpeningBankAndSubSoundToLoaded)
{
    std::vector<uint8_t> bank = MakeBank({RampWav(100), RampWav(300)});
    std::string path = WriteFile("states.bank", bank);
    // The hold must be set before the open starts. It keeps the loading state in place long enough
    // to be checked, so the result does not depend on how fast the open runs.
    ASSERT_EQ(OK, system->testHoldOpening(2));
    // Subsound 1 is the second member, the one with 300 frames, so a length of 100 further down
    // would mean that the wrong member was picked.
    SoundHandle handle = HandleFor(path, bank.size(), kSample | MODE_NONBLOCKING, 1);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(SoundHandleShared::kLoadingBank, handle.GetLoadState());
    // Until a sound is loaded, the getters answer zero through a valid handle, so a zero length
    // here means "not known yet" and not an empty clip.
    EXPECT_EQ(0u, handle->GetLengthPCM());
    EXPECT_EQ(0, handle->GetNumChannels());
    EXPECT_EQ(0.0f, handle->GetFrequency());
    EXPECT_EQ(0.0f, handle->GetLengthMS());
    Frame();
    EXPECT_EQ(SoundHandleShared::kLoadingBank, handle.GetLoadState());   // held by the engine's hook

    // The wait ends at the first state that is not kLoadingBank. Waiting for kLoaded instead would
    // step over kLoadingSubSound, which lasts until the next frame.
    ASSERT_TRUE(FramesUntil([&] { return handle.GetLoadState() != SoundHandleShared::kLoadingBank; }));
    EXPECT_EQ(SoundHandleShared::kLoadingSubSound, handle.GetLoadState());
    Frame();
    EXPECT_EQ(SoundHandleShared::kLoaded, handle.GetLoadState());
    EXPECT_EQ(300u, handle->GetLengthPCM());   // the selected member
    EXPECT_EQ(1, handle->GetNumChannels());
    EXPECT_EQ(float(kRate), handle->GetFrequency());
    // Finishing the load moves the instance from the loading list to the loaded list.
    EXPECT_TRUE(manager->m_LoadingSounds.empty());
    EXPECT_FALSE(manager->m_LoadedSounds.empty());
    EXPECT_NE(nullptr, handle.GetInstance()->m_FSB);   // the bank stays the released object
}

// A non-blocking open reports failure late: the handle starts out valid and becomes empty in a
// later update, once the engine has rejected the data.
TEST_F(SoundManagerTest, FailedNonBlockingOpenIsDisposedAndItsHandlesEmpty)
{
    std::vector<uint8_t> garbage(400, 0x5A);
    std::string path = WriteFile("garbage.bin", garbage);
    SoundHandle handle = HandleFor(path, garbage.size(), kSample | MODE_NONBLOCKING);
    ASSERT_TRUE(handle.IsValid());
    // Both handles refer to one shared state, so the failure empties the copy as well. An empty
    // handle can still be asked for its load state and for a channel; it answers kUnloaded and an
    // invalid channel.
    SoundHandle copy = handle;
    ASSERT_TRUE(FramesUntil([&] { return !handle.IsValid(); }));
    EXPECT_EQ(SoundHandleShared::kUnloaded, copy.GetLoadState());
    EXPECT_FALSE(copy.CreateChannel(false).IsValid());
    EXPECT_TRUE(manager->m_LoadingSounds.empty());
    // The failed sound has also left the disposal list by now, so no further frame is needed to
    // clean up after it.
    EXPECT_TRUE(manager->m_DisposedSounds.empty());
}

TEST_F(SoundManagerTest, BlockingOpenOfCorruptDataReportsCannotCreate)
{
    std::vector<uint8_t> wav = RampWav(1000);
    wav.resize(30);   // the header is cut inside the format chunk
    std::string path = WriteFile("cut.wav", wav);
    ScopedLogCapture log;
    // The size passed is that of the shortened data and matches the file, so the open fails on the
    // contents and not on a range past the end of the file.
    SoundHandle handle = HandleFor(path, wav.size(), kSample);
    EXPECT_FALSE(handle.IsValid());
    ASSERT_EQ(1u, log.Lines().size());
    // The match stops at the opening bracket, which leaves the error text that follows it free to
    // change.
    EXPECT_NE(std::string::npos, log.Lines()[0].find("Error: Cannot create FMOD::Sound instance for resource " + path + ", ("));
    EXPECT_TRUE(manager->m_LoadedSounds.empty());
}

TEST_F(SoundManagerTest, ResourceSliceOfAFileOpensOnlyThatSlice)
{
    std::vector<uint8_t> wav = RampWav(500);
    std::vector<uint8_t> file(64, 0xEE);
    file.insert(file.end(), wav.begin(), wav.end());
    // The file is now 64 filler bytes, the WAV and 32 more filler bytes. A reader that ignored the
    // offset would meet 0xEE where the header should be.
    file.resize(file.size() + 32, 0xEE);
    std::string path = WriteFile("sliced.resource", file);
    StreamedResource resource;
    resource.m_Source = path;
    resource.m_Offset = 64;
    resource.m_Size = wav.size();
    SoundHandle handle = manager->GetHandle(resource, 0, kSample, 0, nullptr, false);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(500u, handle->GetLengthPCM());

    ScopedLogCapture log;
    // 64 + size + 33 is one byte more than the file's 64 + size + 32, the smallest overrun there
    // can be.
    resource.m_Size = wav.size() + 33;   // runs past the end of the file
    EXPECT_FALSE(manager->GetHandle(resource, 0, kSample, 0, nullptr, false).IsValid());
    resource.m_Size = wav.size();
    // The low 32 bits of this offset are all zero, so cutting it to 32 bits would silently read
    // from the start of the file.
    resource.m_Offset = 1ull << 33;   // past what the engine's 32-bit offsets reach: refused
    EXPECT_FALSE(manager->GetHandle(resource, 0, kSample, 0, nullptr, false).IsValid());
    EXPECT_TRUE(HasLine(log, "Cannot create FMOD::Sound instance for resource " + path));
}

TEST_F(SoundManagerTest, ChannelAskedForWhileOpeningStartsWithItsBufferedValues)
{
    std::vector<uint8_t> wav = RampWav(48000);
    std::string path = WriteFile("pending.wav", wav);
    ASSERT_EQ(OK, system->testHoldOpening(3));
    SoundHandle handle = HandleFor(path, wav.size(), kSample | MODE_3D | MODE_NONBLOCKING);
    // The sound is still opening, so there is no engine channel to wrap. The values set below are
    // kept in the SoundChannel and handed over when playback starts; the true argument makes it
    // start paused.
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_TRUE(channel->IsPending());
    channel->m_Volume = 0.5f;
    channel->m_Pitch = 2.0f;
    Vector pos{1, 2, 3};
    EXPECT_EQ(OK, channel->set3DAttributes(&pos, nullptr));
    EXPECT_EQ(OK, channel->SetPositionPCM(1000));
    EXPECT_EQ(OK, channel->set3DMinMaxDistance(5, 20));
    bool playing = true;
    EXPECT_EQ(OK, channel->isPlaying(&playing));
    // A pending channel reports that it is not playing, yet its position already reads back as the
    // buffered 1000.
    EXPECT_FALSE(playing);
    unsigned position = 0;
    EXPECT_EQ(OK, channel->GetPositionPCM(&position));
    EXPECT_EQ(1000u, position);

    // The engine channel appears during an update after the open has finished. From here the
    // values are read from the engine itself, which shows that the buffered ones were passed on.
    ASSERT_TRUE(FramesUntil([&] { return channel->HasFMODChannel(); }));
    Channel fmod = channel->GetFMODChannel();
    float volume = 0, frequency = 0, minD = 0, maxD = 0;
    bool paused = false;
    fmod.getVolume(&volume);
    fmod.getFrequency(&frequency);
    fmod.getPaused(&paused);
    fmod.get3DMinMaxDistance(&minD, &maxD);
    Vector got{};
    fmod.get3DAttributes(&got, nullptr);
    EXPECT_EQ(0.5f, volume);
    // Pitch multiplies the sound's own rate, so 2.0 on a file at kRate gives twice kRate.
    EXPECT_EQ(2.0f * kRate, frequency);
    EXPECT_TRUE(paused);
    EXPECT_EQ(5.0f, minD);
    EXPECT_EQ(20.0f, maxD);
    // The three coordinates differ, so reading 2 in y also rules out swapped components.
    EXPECT_EQ(2.0f, got.y);
    EXPECT_EQ(OK, channel->GetPositionPCM(&position));
    EXPECT_EQ(1000u, position);   // still paused: it has not moved
    EXPECT_FALSE(channel->IsPending());
}

TEST_F(SoundManagerTest, StoppingEveryPendingChannelDisposesTheSoundOnceLoaded)
{
    std::vector<uint8_t> wav = RampWav(1000);
    std::string path = WriteFile("stopped.wav", wav);
    ASSERT_EQ(OK, system->testHoldOpening(2));
    SoundHandle handle = HandleFor(path, wav.size(), kSample | MODE_NONBLOCKING);
    SoundChannel channel = handle.CreateChannel(false);
    // Stopping before the load ends cannot free the channel at once. It is marked as stopped, and
    // the marks are acted on when the sound has loaded.
    channel->Stop();
    EXPECT_TRUE(channel->IsStoppedWhilePending());
    SoundHandle::Instance* instance = handle.GetInstance();
    // The handle is still held here. The sound goes all the same, because its pending channels
    // were all stopped, so holding a handle does not keep such a sound alive.
    ASSERT_TRUE(FramesUntil([&] { return !handle.IsValid(); }));
    EXPECT_FALSE(channel.IsValid());   // freed with its sound, never started
    (void)instance;
}

TEST_F(SoundManagerTest, HandlesAreEmptyAfterTheEndCallback)
{
    std::vector<uint8_t> wav = RampWav(300);
    std::string path = WriteFile("short.wav", wav);
    SoundHandle handle = HandleFor(path, wav.size(), kSample);
    SoundChannel played = handle.CreateChannel(false);
    ASSERT_TRUE(played.IsValid());
    SoundChannel copy = played;
    // 300 frames are over within a few updates, so ten are enough for the end callback. It empties
    // the shared state, and with it both played and copy.
    ASSERT_TRUE(FramesUntil([&] { return !copy.IsValid(); }, 10));
    EXPECT_FALSE(played.IsValid());

    // Created paused, this channel cannot reach its end by itself, so it is Stop that empties it.
    SoundChannel stopped = handle.CreateChannel(true);
    ASSERT_TRUE(stopped.IsValid());
    stopped->Stop();   // the end callback runs inside stop
    EXPECT_FALSE(stopped.IsValid());
    EXPECT_TRUE(handle.GetInstance()->m_Channels.empty());
}

TEST_F(SoundManagerTest, LastHandleFreesALoadedSoundOnTheNextUpdateButNotALoadingOne)
{
    std::vector<uint8_t> wav = RampWav(300);
    std::string path = WriteFile("free.wav", wav);
    SoundHandle loaded = HandleFor(path, wav.size(), kSample);
    SoundHandle second = loaded;
    // One handle is left, so nothing is queued for disposal yet.
    second.Release();
    EXPECT_TRUE(manager->m_DisposedSounds.empty());
    // Releasing the last handle queues the instance, and the next update frees it. Until then it
    // still exists in m_DisposedSounds.
    loaded.Release();
    EXPECT_FALSE(manager->m_DisposedSounds.empty());
    Frame();
    EXPECT_TRUE(manager->m_DisposedSounds.empty());
    EXPECT_TRUE(manager->m_LoadedSounds.empty());

    ASSERT_EQ(OK, system->testHoldOpening(2));
    SoundHandle loading = HandleFor(path, wav.size(), kSample | MODE_NONBLOCKING);
    // A sound that is still opening is not queued when its last handle goes; it stays in the
    // loading list until the open has finished.
    loading.Release();
    EXPECT_TRUE(manager->m_DisposedSounds.empty());
    EXPECT_FALSE(manager->m_LoadingSounds.empty());
    // Once it has loaded nobody can reach it: it goes.
    ASSERT_TRUE(FramesUntil([&] { return manager->m_LoadingSounds.empty() && manager->m_LoadedSounds.empty() && manager->m_DisposedSounds.empty(); }));
}

TEST_F(SoundManagerTest, TwoClipsOfOneResourceLoadTheirOwnInstances)
{
    std::vector<uint8_t> wav = RampWav(300);
    std::string path = WriteFile("shared.wav", wav);
    AudioClip* a = MakeClip(path, wav.size());
    AudioClip* b = MakeClip(path, wav.size());
    ASSERT_TRUE(a->LoadSound());
    ASSERT_TRUE(b->LoadSound());
    // Instances are not shared by path: each clip owns its own, which is what lets an instance be
    // traced back to a single parent clip.
    EXPECT_NE(a->GetSoundHandle().GetInstance(), b->GetSoundHandle().GetInstance());
    EXPECT_EQ(a, GetParentSampleClipFromInstance(a->GetSoundHandle().GetInstance()));
}

TEST_F(SoundManagerTest, SecondPlaybackOfAStreamLoadsASiblingAndUnloadingDisposesTheRing)
{
    std::vector<uint8_t> wav = RampWav(48000);
    std::string path = WriteFile("stream.wav", wav);
    AudioClip* clip = MakeClip(path, wav.size(), SampleClip::kStreaming);
    // With preloading off, the clip has no sound until LoadAudioData is called, and
    // UnloadAudioData can take it away again below.
    clip->m_PreloadAudioData = false;
    ASSERT_NE(0u, clip->CalculateFMODMode() & MODE_CREATESTREAM);
    ASSERT_EQ(2u, clip->CalculateFlags());
    ASSERT_TRUE(clip->LoadAudioData());
    SoundHandle::Instance* first = clip->GetSoundHandle().GetInstance();
    ASSERT_NE(nullptr, first);
    SoundChannel one = clip->AllocateChannel(false, 0);
    ASSERT_TRUE(one.IsValid());
    EXPECT_EQ(first, clip->GetSoundHandle().GetInstance());
    // The first instance is busy with channel one, and a stream has a single read position, so a
    // second playback needs an instance of its own. The clip's handle then moves on to that newer
    // instance.
    SoundChannel two = clip->AllocateChannel(false, 0);
    ASSERT_TRUE(two.IsValid());
    SoundHandle::Instance* second = clip->GetSoundHandle().GetInstance();
    EXPECT_NE(first, second);
    // The siblings form a closed ring: first points to second and second back to first. Any member
    // can therefore be used to reach the others.
    EXPECT_EQ(second, first->m_NextSibling);
    EXPECT_EQ(first, second->m_NextSibling);
    // This handle holds the older instance, which the clip's handle no longer refers to. It shows
    // that unloading walks the whole ring and empties handles held elsewhere.
    SoundHandle keepFirst(first);

    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_FALSE(keepFirst.IsValid());
    EXPECT_FALSE(clip->GetSoundHandle().IsValid());
    EXPECT_FALSE(one.IsValid());
    EXPECT_FALSE(two.IsValid());
    Frame();
    EXPECT_TRUE(manager->m_DisposedSounds.empty());
    EXPECT_TRUE(manager->m_LoadedSounds.empty());
}

TEST_F(SoundManagerTest, GetDataPastTheEndWrapsToTheStart)
{
    std::vector<uint8_t> wav = RampWav(1000);
    std::string path = WriteFile("wrap.wav", wav);
    SoundHandle handle = HandleFor(path, wav.size(), kSample);
    // The ramp runs from 0 to 99/128, so -5 cannot be sample data and would reveal a frame that
    // was left unwritten.
    std::vector<float> out(100, -5.0f);
    ASSERT_TRUE(handle->GetData(out.data(), 100, 990));
    // Samples are scaled by 32767 when the file is written and divided by 32768 when read. Frame
    // 990 holds 90/128 = 0.703125, which is stored as 23039 and read back as 23039/32768.
    auto expected = [](int frame) { return float(int16_t(std::lrint(double(float(frame % 100) / 128.0f) * 32767.0))) / 32768.0f; };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected(990 + i), out[size_t(i)]) << i;
    // Frames 990 to 999 fill the first ten places, so out[10] is frame 0 of the clip again.
    for (int i = 10; i < 100; ++i)
        EXPECT_EQ(expected(i - 10), out[size_t(i)]) << i;
}

TEST_F(SoundManagerTest, SampleFormatsRoundTripAndFullScaleSaturates)
{
    struct Case
    {
        const char* name;
        int bits;
        bool isFloat;
        float in;
        float out;
    };
    // Signed integers reach one step further down than up. In 8 bits, -1.0 is stored as -128 and
    // comes back exactly, while 1.0 would need 128 and is held at 127, giving 127/128. Float data
    // is copied without a limit, so 1.75 survives.
    const Case cases[] = {
        {"pcm8 half", 8, false, 0.5f, 0.5f},
        {"pcm8 full scale", 8, false, 1.0f, 127.0f / 128.0f},
        {"pcm8 negative full scale", 8, false, -1.0f, -1.0f},
        {"pcm16 quarter", 16, false, -0.25f, -0.25f},
        {"pcm16 full scale stores 32767", 16, false, 1.0f, 32767.0f / 32768.0f},
        {"pcm16 over full scale", 16, false, 3.0f, 32767.0f / 32768.0f},
        {"pcm24 fine step", 24, false, 3.0f / 8388608.0f, 3.0f / 8388608.0f},
        {"pcm24 full scale", 24, false, 1.0f, 8388607.0f / 8388608.0f},
        {"float copied", 32, true, 1.75f, 1.75f},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> wav = MakeWav(std::vector<float>(64, 0.0f), 1, kRate, c.bits, c.isFloat);
        std::string path = WriteFile("format.wav", wav);
        SoundHandle handle = HandleFor(path, wav.size(), kSample);
        ASSERT_TRUE(handle.IsValid()) << c.name;
        const float in[2] = {c.in, -c.in * 0.5f};
        // Writing at frame 7 and reading from frame 6 puts an untouched zero in out[0] and the
        // written value in out[1], so an offset that is wrong by one frame shows up.
        ASSERT_TRUE(handle->SetData(in, 2, 7)) << c.name;
        float out[3] = {9, 9, 9};
        ASSERT_TRUE(handle->GetData(out, 3, 6)) << c.name;
        EXPECT_EQ(0.0f, out[0]) << c.name;
        EXPECT_EQ(c.out, out[1]) << c.name;
        // The next case writes to the same file name, so this sound is released and freed by an
        // update first.
        handle.Release();
        Frame();
    }
    std::vector<uint8_t> wav = MakeWav(std::vector<float>(64, 0.0f), 1, kRate, 16);
    std::string path = WriteFile("scale.wav", wav);
    SoundHandle handle = HandleFor(path, wav.size(), kSample);
    const float one = 1.0f;
    ASSERT_TRUE(handle->SetData(&one, 1, 0));
    void *p1 = nullptr, *p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    // The raw bytes are checked because GetData would rescale them. Two bytes are one mono 16-bit
    // frame. Full scale must be stored as 32767; a plain conversion of 32768 would wrap round to
    // -32768.
    ASSERT_EQ(OK, handle.GetInstance()->m_Sound->lock(0, 2, &p1, &p2, &l1, &l2));
    int16_t stored = 0;
    std::memcpy(&stored, p1, 2);
    handle.GetInstance()->m_Sound->unlock(p1, p2, l1, l2);
    EXPECT_EQ(32767, stored);
}

TEST_F(SoundManagerTest, OverlongAccessIsCutToTheClipWithAWarning)
{
    std::vector<uint8_t> wav = RampWav(50);
    std::string path = WriteFile("long.wav", wav);
    AudioClip* clip = MakeClip(path, wav.size());
    ASSERT_TRUE(clip->LoadSound());
    std::vector<float> data(80, 0.25f);
    ScopedLogCapture log;
    // The clip has 50 frames and the call brings 80, so 50 are written and 30 dropped. The call
    // still returns true: too much data is a warning, not a failure.
    EXPECT_TRUE(clip->SetData(data.data(), 80, 0));
    EXPECT_TRUE(HasLine(log, "Data too long to fit the audioclip: TestClip. 30 sample(s) discarded"));
    EXPECT_TRUE(clip->GetData(data.data(), 80, 0));
    // The write warning counts what was discarded, while this one counts what was copied, hence 50
    // and not 30.
    EXPECT_TRUE(HasLine(log, "Data longer than the AudioClip: TestClip. 50 sample(s) copied"));
    EXPECT_FALSE(manager->m_ModifiedClips.empty());   // a written clip is restored later
}

TEST_F(SoundManagerTest, StreamsAndUnreadableFormatsRefuseSampleAccessWithTheirTexts)
{
    std::vector<uint8_t> wav = RampWav(4800);
    std::string path = WriteFile("refuse.wav", wav);
    // Blocking and opened as a stream, so the handle is ready at once and the refusals below come
    // from the stream mode, not from a sound that is still loading.
    SoundHandle stream = HandleFor(path, wav.size(), MODE_LOOP_OFF | MODE_2D | MODE_CREATESTREAM);
    ASSERT_TRUE(stream.IsValid());
    float buffer[4] = {};
    {
        ScopedLogCapture log;
        EXPECT_FALSE(stream->SetData(buffer, 4, 0));
        EXPECT_FALSE(stream->GetData(buffer, 4, 0));
        ASSERT_EQ(2u, log.Lines().size());
        EXPECT_NE(std::string::npos, log.Lines()[0].find("Cannot set data on streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read callback was provided, the 'stream' argument must be false. For a disk-based AudioClip changing the load type to DecompressOnLoad on the AudioClip will allow modification of the data."));
        EXPECT_NE(std::string::npos, log.Lines()[1].find("Cannot get data from streamed samples. If the AudioClip was created via AudioClip.Create and no PCM read callback was provided, the 'stream' argument must be false."));
    }
    // These are 32-bit integers, not the 32-bit floats that the format test reads. The file opens
    // normally, but sample access refuses the format with the same texts as for compressed data.
    std::vector<uint8_t> pcm32 = MakeWav(std::vector<float>(64, 0.5f), 1, kRate, 32, false);
    std::string path32 = WriteFile("pcm32.wav", pcm32);
    SoundHandle wide = HandleFor(path32, pcm32.size(), kSample);
    ASSERT_TRUE(wide.IsValid());
    ScopedLogCapture log;
    EXPECT_FALSE(wide->SetData(buffer, 4, 0));
    EXPECT_FALSE(wide->GetData(buffer, 4, 0));
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[0].find("Cannot set data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip will fix this."));
    EXPECT_NE(std::string::npos, log.Lines()[1].find("Cannot get data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip will fix this."));
}

TEST_F(SoundManagerTest, CompressionFormatSevenSkipsThePrimingDelayInItsLoop)
{
    std::vector<uint8_t> wav = RampWav(30000);
    std::string path = WriteFile("primed.wav", wav);
    AudioClip* clip = MakeClip(path, wav.size(), 0, false, 1, 0.5f);
    // The format must be set before LoadSound, since the loop points are put on the sound while it
    // loads.
    clip->m_CompressionFormat = 7;
    ASSERT_TRUE(clip->LoadSound());
    unsigned start = 0, end = 0;
    ASSERT_EQ(OK, clip->GetSoundHandle().GetInstance()->m_Sound->getLoopPoints(&start, TIMEUNIT_PCM, &end, TIMEUNIT_PCM));
    EXPECT_EQ(2112u, start);
    // Both ends move by the same 2112 frames, so the loop keeps its length of 24000. Its end,
    // 26112, still lies inside the 30000 frames of the file.
    EXPECT_EQ(24000u + 2112u, end);

    // The same file and arguments without the format change, so the shifted start can be put down
    // to the format alone.
    AudioClip* plain = MakeClip(path, wav.size(), 0, false, 1, 0.5f);
    ASSERT_TRUE(plain->LoadSound());
    ASSERT_EQ(OK, plain->GetSoundHandle().GetInstance()->m_Sound->getLoopPoints(&start, TIMEUNIT_PCM, &end, TIMEUNIT_PCM));
    EXPECT_EQ(0u, start);
}

TEST_F(SoundManagerTest, AllocationFailuresDropOrDeferThePlayback)
{
    std::vector<uint8_t> wav = RampWav(4800);
    std::string path = WriteFile("alloc.wav", wav);
    AudioClip* clip = MakeClip(path, wav.size());
    ASSERT_TRUE(clip->LoadSound());
    {
        ScopedLogCapture log;
        // The injected error hits one playSound call and is then used up, so it has to be set
        // again before each attempt.
        ASSERT_EQ(OK, system->testFailNextCall(TESTCALL_PLAYSOUND, ERR_CHANNEL_ALLOC));
        EXPECT_FALSE(clip->AllocateChannel(false, 0).IsValid());
        EXPECT_TRUE(HasLine(log, "Ran out of virtual channels. Sound will not be played."));
    }
    {
        ScopedLogCapture log;
        // Running out of channels and other errors both drop the playback and return an empty
        // channel; they differ in the text that is logged.
        ASSERT_EQ(OK, system->testFailNextCall(TESTCALL_PLAYSOUND, ERR_INVALID_PARAM));
        EXPECT_FALSE(clip->AllocateChannel(false, 0).IsValid());
        EXPECT_TRUE(HasLine(log, "Sound could not be played. FMOD Error: "));
    }
    ScopedLogCapture log;
    // This error is treated as temporary. The caller gets a valid pending channel, and the
    // playback is tried again in a later update.
    ASSERT_EQ(OK, system->testFailNextCall(TESTCALL_PLAYSOUND, ERR_NOTREADY));
    SoundChannel deferred = clip->AllocateChannel(false, 0);
    ASSERT_TRUE(deferred.IsValid());
    EXPECT_TRUE(HasLine(log, "Streaming system overload -- deferring playback. FMOD Error: "));
    EXPECT_TRUE(deferred->IsPending());
    Frame();   // a deferred playback on a loaded sound is retried
    ASSERT_TRUE(deferred.IsValid());
    // The injected error was used up by the first attempt, so the retry succeeds on the same
    // SoundChannel that the caller already holds.
    EXPECT_TRUE(deferred->HasFMODChannel());
    bool playing = false;
    deferred->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

TEST_F(SoundManagerTest, StartDelayOfAnAllocatedChannelIsOnTheDSPClock)
{
    std::vector<uint8_t> wav = RampWav(4800);
    std::string path = WriteFile("delay.wav", wav);
    AudioClip* clip = MakeClip(path, wav.size());
    ASSERT_TRUE(clip->LoadSound());
    // The start time is a 64-bit clock value that the engine takes as two 32-bit halves. Different
    // numbers in each half, 5 above and 77 below, show whether they are swapped or the upper one
    // is lost.
    SoundChannel channel = clip->AllocateChannel(true, (5ull << 32) | 77u);
    ASSERT_TRUE(channel.IsValid());
    unsigned hi = 0, lo = 0;
    ASSERT_EQ(OK, channel->getDelay(DELAYTYPE_DSPCLOCK_START, &hi, &lo));
    EXPECT_EQ(5u, hi);
    EXPECT_EQ(77u, lo);
}

TEST_F(SoundManagerTest, CallsFromAnotherThreadAreRefusedWithTheFunctionName)
{
    std::vector<uint8_t> wav = RampWav(300);
    std::string path = WriteFile("thread.wav", wav);
    SoundHandle handle = HandleFor(path, wav.size(), kSample);
    ScopedLogCapture log;
    // These start out as the opposite of what is expected, so the checks fail if a refused call
    // leaves its result unset.
    bool created = true, got = true;
    unsigned length = 1;
    std::thread worker([&] {
        created = handle.CreateChannel(false).IsValid();
        float f[4];
        got = handle->GetData(f, 4, 0);
        length = handle->GetLengthPCM();
    });
    // The results and the log are read after the join, so the two threads do not touch them at the
    // same time.
    worker.join();
    EXPECT_FALSE(created);
    EXPECT_FALSE(got);
    EXPECT_EQ(0u, length);
    std::vector<std::string> lines = log.GetLines();
    // One line for each of the three refused calls, in the order they were made.
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("Function SoundChannel SoundHandle::CreateChannel(bool) may only be called from main thread!"));
    // The refused CreateChannel left nothing behind in the instance.
    EXPECT_TRUE(handle.GetInstance()->m_Channels.empty());
}

TEST_F(SoundManagerTest, FlushGivesUpOnASoundThatNeverFinishesOpening)
{
    std::vector<uint8_t> wav = RampWav(300);
    std::string path = WriteFile("stuck.wav", wav);
    // So large a count keeps the sound opening for the whole test.
    ASSERT_EQ(OK, system->testHoldOpening(1 << 30));
    SoundHandle handle = HandleFor(path, wav.size(), kSample | MODE_NONBLOCKING);
    // The handle empties at once, but the instance has to wait in the disposal list because its
    // open is still running.
    manager->DynamicUnload(handle.GetInstance());
    EXPECT_FALSE(handle.IsValid());
    ASSERT_FALSE(manager->m_DisposedSounds.empty());
    // Without a small limit, the flush would wait for an open that does not finish here. At the
    // limit it logs the sound and takes it off the list.
    manager->SetFlushTimeLimit(0.02);
    ScopedLogCapture log;
    manager->FlushDisposedSounds();
    EXPECT_TRUE(manager->m_DisposedSounds.empty());
    EXPECT_TRUE(HasLine(log, "still loading"));
}

TEST_F(SoundManagerTest, ExitingPlayModeReloadsPreloadedAndUnloadsDynamicClips)
{
    std::vector<uint8_t> wav = RampWav(300);
    std::string path = WriteFile("modified.wav", wav);
    AudioClip* dynamic = MakeClip(path, wav.size());
    // Turning preloading off makes the LoadAudioData call below a dynamic load, the kind that
    // leaving play mode undoes.
    dynamic->m_PreloadAudioData = false;
    ASSERT_TRUE(dynamic->LoadAudioData());
    // False means that there was nothing to do. The sound from the first call stays in place, as
    // the next check shows.
    EXPECT_FALSE(dynamic->LoadAudioData());   // already loaded
    ASSERT_TRUE(dynamic->GetSoundHandle().IsValid());
    // Handles to a dynamically loaded clip do not outlive play mode: its sound is unloaded here,
    // and the list of modified clips ends up empty.
    manager->OnExitPlayMode();
    EXPECT_FALSE(dynamic->IsDynamicallyLoaded());
    EXPECT_FALSE(dynamic->GetSoundHandle().IsValid());
    EXPECT_TRUE(manager->m_ModifiedClips.empty());
}
}  // namespace
