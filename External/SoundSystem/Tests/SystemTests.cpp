/*
 * Checks what a System does at its edges: where its memory comes from, which output and device it
 * runs on, and how its test hooks and reverb zones behave. The first four tests build their own
 * System, because the memory callbacks, the fake audio backend or the environment variable must be
 * in place before it is created. Those settings belong to the whole process, so each of these
 * tests puts them back before it ends. The last two take a ready system from NrtSystem and measure
 * the frames that Mix returns.
 */
#include "External/SoundSystem/Tests/SoundTestSupport.h"

#include "Host/Audio/AudioDevices.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include <unistd.h>

namespace SoundSystemTests {

namespace {
// Held by CountAlloc and CountFree while they touch the two maps, so that calls from different
// threads cannot corrupt them.
std::mutex g_MemMutex;
// Counts allocations per type and is not lowered by frees, so it can still be read after the
// system is gone.
std::map<unsigned, int> g_Allocs;
// Blocks not yet freed, each with the type it was allocated under.
std::map<void*, unsigned> g_Live;
void* CountAlloc(unsigned size, unsigned type)
{
    std::lock_guard<std::mutex> l(g_MemMutex);
    void* p = std::malloc(size);
    ++g_Allocs[type];
    g_Live[p] = type;
    return p;
}
void* CountRealloc(void* p, unsigned size, unsigned) { return std::realloc(p, size); }
void CountFree(void* p, unsigned type)
{
    std::lock_guard<std::mutex> l(g_MemMutex);
    // Looked up with count first: the operator[] below would insert a missing block under type 0
    // and hide that it was unknown.
    EXPECT_EQ(1u, g_Live.count(p));
    EXPECT_EQ(g_Live[p], type);   // freed with the type it was allocated with
    g_Live.erase(p);
    std::free(p);
}
}  // namespace

TEST(SoundSystemMemory, BuffersComeFromTheCallbacksByType)
{
    ASSERT_EQ(OK, Memory_Initialize(nullptr, 0, CountAlloc, CountRealloc, CountFree, MEMORY_ALL));
    // Cleared so that the counts cover just the system created below.
    g_Allocs.clear();
    {
        System* system = nullptr;
        ASSERT_EQ(OK, System_Create(&system));
        system->setOutput(OUTPUT_NOSOUND_NRT);
        ASSERT_EQ(OK, system->init(8, 0, nullptr));
        auto wav = MakeWav(std::vector<float>(1000, 0.5f), 1, 48000, 16);
        CreateSoundExInfo ex{};
        ex.cbsize = sizeof ex;
        ex.length = unsigned(wav.size());
        Sound *sample = nullptr, *stream = nullptr;
        ASSERT_EQ(OK, system->createSound(reinterpret_cast<const char*>(wav.data()), MODE_OPENMEMORY, &ex, &sample));
        ASSERT_EQ(OK, system->createSound(reinterpret_cast<const char*>(wav.data()), MODE_OPENMEMORY | MODE_CREATESTREAM, &ex, &stream));
        Channel c;
        system->playSound(CHANNEL_FREE, stream, false, &c);
        for (int i = 0; i < 8; ++i)
            system->update();
        // Released while the counting callbacks are still installed, so that its blocks go back
        // through CountFree and leave g_Live.
        system->release();
    }
    Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0);
    // A type that was never requested reads as 0 here, so the check fails for it.
    EXPECT_GT(g_Allocs[MEMORY_SAMPLEDATA], 0);
    EXPECT_GT(g_Allocs[MEMORY_DSP_BUFFER], 0);
    EXPECT_GT(g_Allocs[MEMORY_STREAM_DECODE], 0);
    EXPECT_GT(g_Allocs[MEMORY_STREAM_FILE], 0);
    EXPECT_TRUE(g_Live.empty());   // everything given back
    // An allocator without its realloc and free partners is refused.
    EXPECT_EQ(ERR_INVALID_PARAM, Memory_Initialize(nullptr, 0, CountAlloc, nullptr, nullptr, MEMORY_ALL));
}

static std::atomic<int> g_DeviceChanges{0};
static Result OnSystem(System*, SystemCallbackType type, void*, void*)
{
    // The comparison adds 1 for a device list change and 0 for any other type, so other
    // notifications leave the count alone.
    g_DeviceChanges += type == SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED;
    return OK;
}

TEST(SoundSystemDevices, DriversSwitchWhileRunningAndDeviceChangesReachUpdate)
{
    HostAudio::TestBackend backend;
    backend.AddOutputDevice("Speaker A");
    backend.AddOutputDevice("Speaker B");
    HostAudio::SetBackend(&backend);
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    ASSERT_EQ(OK, system->setOutput(OUTPUT_DEVICE));
    int n = 0;
    system->getNumDrivers(&n);
    ASSERT_EQ(2, n);
    char name[64];
    GUID a{}, b{};
    system->getDriverInfo(0, name, sizeof name, &a);
    EXPECT_STREQ("Speaker A", name);
    system->getDriverInfo(1, name, sizeof name, &b);
    EXPECT_NE(0, std::memcmp(&a, &b, sizeof a));
    Caps caps = 0;
    SpeakerMode mode = SPEAKERMODE_RAW;
    ASSERT_EQ(OK, system->getDriverCaps(0, &caps, nullptr, &mode));
    EXPECT_EQ(SPEAKERMODE_STEREO, mode);
    EXPECT_TRUE(caps & CAPS_OUTPUT_FORMAT_PCM16);
    ASSERT_EQ(OK, system->setCallback(OnSystem));
    ASSERT_EQ(OK, system->init(8, 0, nullptr));
    // Pump's result shows which device the system is feeding: device 0 now, device 1 after the
    // switch.
    EXPECT_TRUE(backend.Pump(0, 64));
    ASSERT_EQ(OK, system->setDriver(1));   // while running: the output moves
    EXPECT_FALSE(backend.Pump(0, 64));
    EXPECT_TRUE(backend.Pump(1, 64));
    EXPECT_EQ(ERR_INVALID_PARAM, system->setDriver(5));
    // Reset here so that notifications from init or the driver switch are not counted.
    g_DeviceChanges = 0;
    backend.AddOutputDevice("Speaker C");
    EXPECT_EQ(0, g_DeviceChanges.load());
    system->update();   // the callback runs here, on the caller's thread
    EXPECT_EQ(1, g_DeviceChanges.load());
    system->release();
    // The backend is a local of this test, so it is detached after the system that uses it is
    // released and before it goes out of scope.
    HostAudio::SetBackend(nullptr);
}

TEST(SoundSystemDevices, EnvironmentOverridesTheChosenOutput)
{
    setenv("DERUD_AUDIO_OUTPUT", "nrt", 1);
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    // Asks for a different output than the variable names; the variable must win.
    system->setOutput(OUTPUT_NOSOUND);
    ASSERT_EQ(OK, system->init(8, 0, nullptr));
    OutputType type;
    system->getOutput(&type);
    EXPECT_EQ(OUTPUT_NOSOUND_NRT, type);
    unsigned hi, lo;
    system->update();
    system->getDSPClock(&hi, &lo);
    EXPECT_EQ(1024u, lo);   // one default block per update
    system->release();
    // Removed so that later tests in this process get the output they ask for.
    unsetenv("DERUD_AUDIO_OUTPUT");
}

// "nrt:PATH" keeps the deterministic clock and writes exactly the frames each update mixed
// (16-bit, the header completed at close), so a batch run leaves its mix behind.
TEST(SoundSystemDevices, NonRealTimeOverrideWithAPathWritesTheMixedFrames)
{
    // The process id keeps test runs going on at the same time from writing to one file.
    const std::string path = ::testing::TempDir() + "soundsystem-nrt-" + std::to_string(getpid()) + ".wav";
    setenv("DERUD_AUDIO_OUTPUT", ("nrt:" + path).c_str(), 1);
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    // 300 is not a divisor of the 1024-frame default block, so a file written in whole blocks
    // would not match: five updates must give exactly 1500 frames.
    ASSERT_EQ(OK, system->setNonRealTimeFrames(300));
    ASSERT_EQ(OK, system->init(8, 0, nullptr));
    unsetenv("DERUD_AUDIO_OUTPUT");
    ASSERT_EQ(OK, system->testCaptureOutput(true));
    auto wav = MakeWav(std::vector<float>(48000, 0.25f), 1, 48000, 16);
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.length = unsigned(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(OK, system->createSound(reinterpret_cast<const char*>(wav.data()), MODE_OPENMEMORY | MODE_2D, &ex, &sound));
    Channel channel;
    ASSERT_EQ(OK, system->playSound(CHANNEL_FREE, sound, false, &channel));
    for (int i = 0; i < 5; ++i)
        system->update();
    std::vector<float> mixed(1500 * 2);
    unsigned frames = 0;
    ASSERT_EQ(OK, system->testTakeOutput(mixed.data(), 1500, &frames));
    ASSERT_EQ(1500u, frames);
    // Closing completes the WAV header, so it has to come before the file is read back.
    ASSERT_EQ(OK, system->close());
    std::vector<float> written;
    int channels = 0, rate = 0;
    ASSERT_TRUE(HostAudio::ReadWavFile(path, written, channels, rate));
    EXPECT_EQ(2, channels);
    EXPECT_EQ(48000, rate);
    ASSERT_EQ(mixed.size(), written.size());
    // The capture is float and the file 16-bit, so they may differ by one 16-bit step.
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_NEAR(mixed[i], written[i], 1.0f / 32767.0f) << i;
    // Two silent buffers would also match, so the left sample of frame 1000, from the fourth
    // update, must be audible.
    EXPECT_GT(written[2 * 1000], 0.1f);   // the sound, not silence
    system->release();
    std::remove(path.c_str());
}

using Hooks = NrtSystem;

TEST_F(Hooks, FailNextCallOfAKindOnce)
{
    ASSERT_EQ(OK, system->testFailNextCall(TESTCALL_CREATESOUND, ERR_NOTREADY));
    auto wav = MakeWav(std::vector<float>(100, 0.5f), 1, kRate, 16);
    // The armed error hits this call and is used up by it; the same kind of call succeeds on the
    // next line.
    SoundFrom(wav, MODE_CREATESAMPLE, ERR_NOTREADY);
    Sound* s = SoundFrom(wav);
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(OK, system->testFailNextCall(TESTCALL_PLAYSOUND, ERR_INVALID_PARAM));
    Channel c;
    EXPECT_EQ(ERR_INVALID_PARAM, system->playSound(CHANNEL_FREE, s, true, &c));
    EXPECT_EQ(OK, system->playSound(CHANNEL_FREE, s, true, &c));
    EXPECT_EQ(ERR_INVALID_PARAM, system->testFailNextCall(TestCallKind(99), OK));
}

TEST_F(Hooks, ReverbZonesBlendByListenerDistance)
{
    Sound* s = SoundFrom(MakeWav(Tone(1000, kRate, 4800, 1), 1, kRate, 0, true));
    Reverb* zone = nullptr;
    ASSERT_EQ(OK, system->createReverb(&zone));
    ReverbProperties hall{};
    hall.Room = 0;
    hall.DecayTime = 2;
    hall.DecayHFRatio = 1;
    hall.Diffusion = 100;
    hall.Density = 100;
    hall.ReverbDelay = 0.01f;
    ASSERT_EQ(OK, zone->setProperties(&hall));
    Vector far{100, 0, 0};
    // Centre at x = 100, with distances 10 and 20. The listener starts 100 away, beyond the outer
    // one; moving it to x = 95 leaves 5, within the inner one.
    ASSERT_EQ(OK, zone->set3DAttributes(&far, 10, 20));
    ReverbChannelProperties wetOnly{-10000, 0, 0, nullptr};
    Channel c = Play(s, true);
    // Set while the channel is paused, so that no dry frame is mixed first; the exact zero
    // expected below depends on it. Each new channel needs it again.
    c.setReverbProperties(&wetOnly);
    c.setPaused(false);
    auto out = Mix(30);
    EXPECT_EQ(0.0, Rms(out, 2, 0, 0, out.size() / 2));   // listener outside the zone
    Vector near{95, 0, 0};
    system->set3DListenerAttributes(0, &near, nullptr, nullptr, nullptr);
    c = Play(s, true);
    c.setReverbProperties(&wetOnly);
    c.setPaused(false);
    out = Mix(30);
    EXPECT_GT(Rms(out, 2, 0, 0, out.size() / 2), 1e-3);   // inside: the zone's reverb sounds
    zone->setActive(false);
    c = Play(s, true);
    c.setReverbProperties(&wetOnly);
    c.setPaused(false);
    Mix(60);   // the tail dies away
    out = Mix(10);
    EXPECT_LT(Rms(out, 2, 0, 0, out.size() / 2), 1e-6);
    // An outer distance smaller than the inner one is refused.
    EXPECT_EQ(ERR_INVALID_PARAM, zone->set3DAttributes(&far, 10, 5));
    zone->release();
}

}  // namespace SoundSystemTests
