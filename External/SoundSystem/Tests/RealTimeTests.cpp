#include "External/SoundSystem/Tests/SoundTestSupport.h"

#include "Host/Audio/AudioDevices.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace SoundSystemTests {

// The real-time path: the mixer thread fills the device ring, and the test backend's manual
// clock pulls it, as a sound card's callback would.
TEST(SoundSystemRealTime, MixerThreadFeedsTheDeviceInOrder)
{
    HostAudio::TestBackend backend;
    backend.AddOutputDevice("Test speaker", 2, 48000);
    HostAudio::SetBackend(&backend);
    static std::atomic<int> started{0};
    SetThreadStartHook([](const char*) { ++started; });
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    int drivers = 0;
    system->getNumDrivers(&drivers);
    EXPECT_EQ(1, drivers);
    ASSERT_EQ(OK, system->setDSPBufferSize(256, 4));
    ASSERT_EQ(OK, system->init(16, 0, nullptr));   // autodetect: the device
    OutputType type;
    system->getOutput(&type);
    EXPECT_EQ(OUTPUT_DEVICE, type);
    WaitUntil([&] { return started.load() >= 3; });
    EXPECT_GE(started.load(), 3);   // mixer, stream and loader threads ran the hook
    std::vector<float> ramp(20000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i % 1000 + 1) / 1024.0f;
    auto wav = MakeWav(ramp, 2, 48000, 0, true);
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.length = unsigned(wav.size());
    Sound* s = nullptr;
    ASSERT_EQ(OK, system->createSound(reinterpret_cast<const char*>(wav.data()), MODE_OPENMEMORY, &ex, &s));
    Channel c;
    ASSERT_EQ(OK, system->playSound(CHANNEL_FREE, s, false, &c));
    // Pull until the tone's first frame shows up, then check what follows is the sound in order.
    std::vector<float> got;
    size_t start = SIZE_MAX, sounding = 0;
    for (int i = 0; i < 200000 && sounding < 8000; ++i) {
        backend.Pump(0, 256);
        auto part = backend.TakePulled(0);
        got.insert(got.end(), part.begin(), part.end());
        for (float v : part)
            sounding += v != 0.0f;
        if (start == SIZE_MAX)
            for (size_t k = 0; k < got.size(); ++k)
                if (got[k] != 0) {
                    start = k;
                    break;
                }
        std::this_thread::yield();
    }
    ASSERT_NE(SIZE_MAX, start);
    // An underrun inserts silence; the data itself comes whole and in order.
    size_t next = 0;
    for (size_t k = start; k < got.size() && next < 8000; ++k)
        if (got[k] != 0.0f) {
            ASSERT_FLOAT_EQ(ramp[next++], got[k]) << k;
        }
    EXPECT_EQ(8000u, next);
    system->release();
    HostAudio::SetBackend(nullptr);
    SetThreadStartHook(nullptr);
}

// Each thread of the layer runs the end hook on itself just before it ends (so that what the
// start hook attached is detached on the same thread), once per start.
TEST(SoundSystemRealTime, EveryStartedThreadRunsTheEndHookOnItselfBeforeItEnds)
{
    HostAudio::TestBackend none;
    HostAudio::SetBackend(&none);
    static std::mutex mutex;
    static std::map<std::string, std::thread::id> starts, ends;
    SetThreadStartHook([](const char* name) {
        std::lock_guard<std::mutex> lock(mutex);
        starts[name] = std::this_thread::get_id();
    });
    SetThreadEndHook([](const char* name) {
        std::lock_guard<std::mutex> lock(mutex);
        ends[name] = std::this_thread::get_id();
    });
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    ASSERT_EQ(OK, system->setOutput(OUTPUT_NOSOUND));
    ASSERT_EQ(OK, system->init(16, 0, nullptr));
    ASSERT_EQ(OK, system->release());   // joins the threads
    SetThreadStartHook(nullptr);
    SetThreadEndHook(nullptr);
    HostAudio::SetBackend(nullptr);
    std::lock_guard<std::mutex> lock(mutex);
    for (const char* name : {"SoundMixer", "SoundStream", "SoundLoader"})
    {
        ASSERT_EQ(1u, starts.count(name)) << name;
        ASSERT_EQ(1u, ends.count(name)) << name;
        EXPECT_EQ(starts[name], ends[name]) << name;
        EXPECT_NE(std::this_thread::get_id(), ends[name]) << name;
    }
}

TEST(SoundSystemRealTime, SilentAndWavOutputsRunAndStop)
{
    HostAudio::TestBackend none;   // no devices: autodetect falls back to the silent output
    HostAudio::SetBackend(&none);
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    int drivers = -1;
    system->getNumDrivers(&drivers);
    EXPECT_EQ(0, drivers);
    ASSERT_EQ(OK, system->init(8, 0, nullptr));
    OutputType type;
    system->getOutput(&type);
    EXPECT_EQ(OUTPUT_NOSOUND, type);
    unsigned hi = 0, lo = 0;
    WaitUntil([&] { system->getDSPClock(&hi, &lo); return lo != 0; });
    EXPECT_GT(lo, 0u);   // the timer drives the clock
    system->release();

    std::string path = ::testing::TempDir() + "soundsystem-out.wav";
    ASSERT_EQ(OK, System_Create(&system));
    system->setOutput(OUTPUT_WAVWRITER);
    system->setWavWriterPath(path.c_str());
    ASSERT_EQ(OK, system->init(8, 0, nullptr));
    lo = 0;
    WaitUntil([&] { system->getDSPClock(&hi, &lo); return lo >= 4096; });
    system->release();
    std::vector<float> frames;
    int channels = 0, rate = 0;
    ASSERT_TRUE(HostAudio::ReadWavFile(path, frames, channels, rate));
    EXPECT_EQ(2, channels);
    EXPECT_EQ(48000, rate);
    EXPECT_GE(frames.size() / 2, 4096u);
    std::remove(path.c_str());
    HostAudio::SetBackend(nullptr);
}

// lockDSP holds the mixer thread off: no block is mixed while it is held (the clock stands
// however long the hold lasts), mixing resumes once it is released; holds nest on one thread,
// and an unlock without a hold is refused.
TEST(SoundSystemRealTime, LockDSPHoldsTheMixerOffUntilReleased)
{
    HostAudio::TestBackend none;
    HostAudio::SetBackend(&none);
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    ASSERT_EQ(OK, system->setOutput(OUTPUT_NOSOUND));
    ASSERT_EQ(OK, system->init(8, 0, nullptr));
    EXPECT_EQ(ERR_INVALID_PARAM, system->unlockDSP());
    auto clock = [&] {
        unsigned hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        return (uint64_t(hi) << 32) | lo;
    };
    ASSERT_EQ(OK, system->lockDSP());
    ASSERT_EQ(OK, system->lockDSP());
    const uint64_t held = clock();
    // Several of the timer's 10 ms periods: a mixer not held off would have moved the clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(held, clock());
    ASSERT_EQ(OK, system->unlockDSP());
    EXPECT_EQ(held, clock());   // still held once
    ASSERT_EQ(OK, system->unlockDSP());
    EXPECT_EQ(ERR_INVALID_PARAM, system->unlockDSP());
    while (clock() == held)
        std::this_thread::yield();
    // A hold belongs to its thread: another thread cannot end it.
    ASSERT_EQ(OK, system->lockDSP());
    Result other = OK;
    std::thread([&] { other = system->unlockDSP(); }).join();   // refused without waiting
    EXPECT_EQ(ERR_INVALID_PARAM, other);
    ASSERT_EQ(OK, system->unlockDSP());
    system->release();
    HostAudio::SetBackend(nullptr);
}

}  // namespace SoundSystemTests
