#include "External/SoundSystem/Tests/OggFixture.h"
#include "External/SoundSystem/Tests/SoundTestSupport.h"

#include "Host/Audio/AudioDevices.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace SoundSystemTests {

using Streams = NrtSystem;

TEST_F(Streams, StreamedOggEqualsOvRead)
{
    auto file = EncodeOgg(Tone(440, kRate, 30000, 2, 0.5f), 2, kRate);
    auto ref = ReferenceDecode(file);
    ASSERT_GT(ref.size(), 50000u);
    Sound* s = SoundFrom(file, MODE_2D | MODE_CREATESTREAM);
    ASSERT_NE(nullptr, s);
    SoundType type;
    int channels = 0;
    s->getFormat(&type, nullptr, &channels, nullptr);
    EXPECT_EQ(SOUND_TYPE_OGGVORBIS, type);
    EXPECT_EQ(2, channels);
    unsigned len = 0;
    s->getLength(&len, TIMEUNIT_PCM);
    EXPECT_EQ(ref.size() / 2, len);
    Play(s);
    auto out = Mix(int(len / framesPerUpdate) + 4);
    ASSERT_GE(out.size(), ref.size());
    for (size_t i = 0; i < ref.size(); ++i)
        ASSERT_FLOAT_EQ(float(ref[i]) / 32768.0f, out[i]) << i;
    for (size_t i = ref.size(); i < out.size(); ++i)
        ASSERT_EQ(0.0f, out[i]);
    // As a sample, the same data.
    Sound* sample = SoundFrom(file, MODE_2D | MODE_CREATESAMPLE);
    Play(sample);
    out = Mix(int(len / framesPerUpdate) + 1);
    for (size_t i = 0; i < ref.size(); ++i)
        ASSERT_FLOAT_EQ(float(ref[i]) / 32768.0f, out[i]) << i;
}

TEST_F(Streams, LoopingStreamWrapsSeamlessly)
{
    std::vector<float> ramp(3000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i + 1) / 4096.0f;
    Sound* s = SoundFrom(MakeWav(ramp, 1, kRate, 0, true), MODE_2D | MODE_CREATESTREAM | MODE_LOOP_NORMAL);
    Channel c = Play(s, true);
    c.setPan(-1);
    c.setPaused(false);
    auto out = Mix(40);   // 10240 frames: over three loops
    for (size_t f = 0; f < out.size() / 2; ++f)
        ASSERT_FLOAT_EQ(ramp[f % 3000], out[f * 2]) << f;
    unsigned pos = 0;
    c.getPosition(&pos, TIMEUNIT_PCM);
    EXPECT_EQ(10240u % 3000u, pos);
}

// A stream with nothing to play, looping or not, ends its channel at once: the non-real-time
// mixer waits for the stream's frames, and a loop over none would keep it waiting for ever.
TEST_F(Streams, AnEmptyStreamEndsItsChannelEvenWhenItLoops)
{
    const auto empty = MakeWav({}, 2, kRate, 16);
    for (Mode loop : {Mode(MODE_LOOP_OFF), Mode(MODE_LOOP_NORMAL)}) {
        Sound* s = SoundFrom(empty, MODE_2D | MODE_CREATESTREAM | loop);
        ASSERT_NE(nullptr, s);
        unsigned len = 1;
        s->getLength(&len, TIMEUNIT_PCM);
        EXPECT_EQ(0u, len);
        Channel c = Play(s);
        // The update runs on a thread of its own so that a mixer that never returns fails the
        // test by name instead of hanging the suite; the process cannot go on past it.
        std::atomic<bool> mixed{false};
        std::vector<float> out;
        std::thread mixer([&] {
            out = Mix(4);
            mixed = true;
        });
        if (!WaitUntil([&] { return mixed.load(); })) {
            ADD_FAILURE() << "the mixer's update never returned on an empty stream (loop mode " << loop << ")";
            std::fflush(stdout);
            std::_Exit(1);
        }
        mixer.join();
        ASSERT_EQ(size_t(4 * framesPerUpdate * 2), out.size());
        for (float v : out)
            ASSERT_EQ(0.0f, v);
        bool playing = true;
        EXPECT_EQ(ERR_INVALID_HANDLE, c.isPlaying(&playing)) << "the channel has ended, loop mode " << loop;
        s->release();
    }
}

// A data chunk that holds less than one frame (4 bytes of a stereo float file) holds no sound:
// the sound is the data chunk after it, as a stream and as a sample, with nothing converted from
// the short one.
TEST_F(Streams, ADataChunkShorterThanAFrameIsSkippedForTheNextOne)
{
    std::vector<float> ramp(2 * 1500);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i % 2 ? -1 : 1) * float(i / 2 + 1) / 2048.0f;
    std::vector<uint8_t> wav = MakeWav(ramp, 2, kRate, 32, true, true);
    // The short chunk goes in before the real one, the RIFF size grown by its 12 bytes.
    const std::vector<uint8_t> shortChunk = {'d', 'a', 't', 'a', 4, 0, 0, 0, 0x90, 0x01, 0x00, 0x00};
    const size_t at = wav.size() - ramp.size() * 4 - 8;
    ASSERT_EQ(0, std::memcmp(wav.data() + at, "data", 4));
    wav.insert(wav.begin() + long(at), shortChunk.begin(), shortChunk.end());
    const uint32_t riff = uint32_t(wav.size() - 8);
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = uint8_t(riff >> (8 * i));
    for (Mode mode : {Mode(MODE_CREATESTREAM), Mode(MODE_CREATESAMPLE)}) {
        SCOPED_TRACE(mode);
        Sound* s = SoundFrom(wav, MODE_2D | mode);
        ASSERT_NE(nullptr, s);
        unsigned len = 0;
        s->getLength(&len, TIMEUNIT_PCM);
        EXPECT_EQ(1500u, len);
        Play(s);
        auto out = Mix(int(1500 / framesPerUpdate) + 2);
        ASSERT_GE(out.size(), ramp.size());
        for (size_t i = 0; i < ramp.size(); ++i)
            ASSERT_FLOAT_EQ(ramp[i], out[i]) << i;
        for (size_t i = ramp.size(); i < out.size(); ++i)
            ASSERT_EQ(0.0f, out[i]) << i;
        s->release();
    }
}

// File callbacks over a file on disk, made to fail after a number of reads. The stream thread
// reads the count while the test sets it.
static std::atomic<int> g_ReadsLeft{1 << 30};
static Result FOpen(const char* name, int, unsigned* size, void** handle, void**)
{
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return ERR_FILE_NOTFOUND;
    std::fseek(f, 0, SEEK_END);
    *size = unsigned(std::ftell(f));
    std::fseek(f, 0, SEEK_SET);
    *handle = f;
    return OK;
}
static Result FClose(void* h, void*) { return std::fclose(static_cast<FILE*>(h)) == 0 ? OK : ERR_FILE_BAD; }
static Result FRead(void* h, void* buf, unsigned size, unsigned* got, void*)
{
    if (--g_ReadsLeft < 0) {
        *got = 0;
        return ERR_FILE_BAD;
    }
    *got = unsigned(std::fread(buf, 1, size, static_cast<FILE*>(h)));
    return *got == size ? OK : ERR_FILE_EOF;
}
static Result FSeek(void* h, unsigned pos, void*) { return std::fseek(static_cast<FILE*>(h), long(pos), SEEK_SET) == 0 ? OK : ERR_FILE_COULDNOTSEEK; }

TEST_F(Streams, FileCallbacksFailingMidStreamEndTheChannel)
{
    std::string path = ::testing::TempDir() + "soundsystem-stream.wav";
    auto wav = MakeWav(std::vector<float>(48000, 0.5f), 1, kRate, 16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), long(wav.size()));
    ASSERT_EQ(OK, system->setFileSystem(FOpen, FClose, FRead, FSeek, -1));
    g_ReadsLeft = 1 << 30;
    Sound* s = nullptr;
    ASSERT_EQ(OK, system->createStream(path.c_str(), MODE_2D, nullptr, &s));
    g_ReadsLeft = 3;   // a few chunks, then the medium fails
    Channel c = Play(s);
    auto out = Mix(200);
    bool playing;
    EXPECT_EQ(ERR_INVALID_HANDLE, c.isPlaying(&playing));
    size_t sounding = 0;
    for (size_t f = 0; f < out.size() / 2; ++f)
        sounding += out[f * 2] != 0;
    EXPECT_GT(sounding, 0u);
    EXPECT_LT(sounding, 48000u);
    g_ReadsLeft = 1 << 30;
    s->release();
    std::remove(path.c_str());
}

// A tiny bank of our own format: magic, version, count, then type, offset, size, name per member.
static std::vector<uint8_t> MakeBank(const std::vector<std::pair<SoundType, std::vector<uint8_t>>>& members)
{
    std::vector<uint8_t> b = {'S', 'S', 'B', 'K'};
    Put32(b, 1);
    Put32(b, uint32_t(members.size()));
    uint32_t offset = uint32_t(12 + 44 * members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        Put32(b, uint32_t(members[i].first));
        Put32(b, offset);
        Put32(b, uint32_t(members[i].second.size()));
        char name[32]{};
        std::snprintf(name, sizeof name, "member%zu", i);
        b.insert(b.end(), name, name + 32);
        offset += uint32_t(members[i].second.size());
    }
    for (auto& m : members)
        b.insert(b.end(), m.second.begin(), m.second.end());
    return b;
}

TEST_F(Streams, BankMembersAreSubSoundsAndNonBlockingOpensReportTheirState)
{
    auto wav = MakeWav(std::vector<float>(1000, 0.5f), 1, kRate, 16);
    auto ogg = EncodeOgg(Tone(440, kRate, 5000, 1, 0.5f), 1, kRate);
    auto bank = MakeBank({{SOUND_TYPE_WAV, wav}, {SOUND_TYPE_OGGVORBIS, ogg}});
    ASSERT_EQ(OK, system->testHoldOpening(2));
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.length = unsigned(bank.size());
    ex.suggestedsoundtype = SOUND_TYPE_BANK;
    Sound* s = nullptr;
    ASSERT_EQ(OK, system->createSound(reinterpret_cast<const char*>(bank.data()), MODE_OPENMEMORY | MODE_NONBLOCKING | MODE_CREATESAMPLE, &ex, &s));
    bank.assign(bank.size(), 0);   // the caller's copy may go at once
    OpenState st = OPENSTATE_READY;
    ASSERT_EQ(OK, s->getOpenState(&st, nullptr, nullptr));
    EXPECT_EQ(OPENSTATE_LOADING, st);
    int n = 0;
    EXPECT_EQ(ERR_NOTREADY, s->getNumSubSounds(&n));
    Channel c;
    EXPECT_EQ(ERR_NOTREADY, system->playSound(CHANNEL_FREE, s, true, &c));
    system->update();
    system->update();
    // The loader finishes on its own thread: wait for the state, not for time.
    for (int i = 0; i < 100000 && st == OPENSTATE_LOADING; ++i) {
        s->getOpenState(&st, nullptr, nullptr);
        if (st == OPENSTATE_LOADING)
            std::this_thread::yield();
    }
    ASSERT_EQ(OPENSTATE_READY, st);
    ASSERT_EQ(OK, s->getNumSubSounds(&n));
    ASSERT_EQ(2, n);
    Sound* sub = nullptr;
    ASSERT_EQ(OK, s->getSubSound(1, &sub));
    SoundType type;
    sub->getFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(SOUND_TYPE_OGGVORBIS, type);
    sub->getOpenState(&st, nullptr, nullptr);
    EXPECT_EQ(OPENSTATE_READY, st);
    EXPECT_EQ(ERR_FORMAT, system->playSound(CHANNEL_FREE, s, true, &c));   // the bank itself has no data
    ASSERT_EQ(OK, s->getSubSound(0, &sub));
    EXPECT_EQ(OK, system->playSound(CHANNEL_FREE, sub, true, &c));
    // A plain WAV given as a bank is refused with 25 (the engine retries it as a file).
    ex.length = unsigned(wav.size());
    Sound* notBank = nullptr;
    EXPECT_EQ(ERR_FORMAT, system->createSound(reinterpret_cast<const char*>(wav.data()), MODE_OPENMEMORY, &ex, &notBank));
    // A failed non-blocking open ends in the error state with the decoder's code.
    Sound* broken = nullptr;
    ASSERT_EQ(OK, system->createSound(reinterpret_cast<const char*>(wav.data()), MODE_OPENMEMORY | MODE_NONBLOCKING, &ex, &broken));
    do {
        broken->getOpenState(&st, nullptr, nullptr);
    } while (st == OPENSTATE_LOADING && (std::this_thread::yield(), true));
    EXPECT_EQ(OPENSTATE_ERROR, st);
    EXPECT_EQ(ERR_FORMAT, broken->getOpenState(&st, nullptr, nullptr));
    broken->release();
    s->release();
}

static int g_Reads = 0;
static Result Ramp(Sound* sound, void* data, unsigned bytes)
{
    void* ud = nullptr;
    sound->getUserData(&ud);
    auto* next = static_cast<int16_t*>(ud);
    auto* p = static_cast<int16_t*>(data);
    for (unsigned i = 0; i < bytes / 2; ++i)
        p[i] = (*next)++;
    ++g_Reads;
    return OK;
}

TEST_F(Streams, UserSoundsReadThroughTheirCallback)
{
    int16_t next = 1;
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.numchannels = 1;
    ex.defaultfrequency = kRate;
    ex.format = SOUND_FORMAT_PCM16;
    ex.length = 2000 * 2;
    ex.decodebuffersize = 500;
    ex.pcmreadcallback = Ramp;
    ex.userdata = &next;
    Sound* s = nullptr;
    g_Reads = 0;
    ASSERT_EQ(OK, system->createSound(nullptr, MODE_OPENUSER | MODE_2D, &ex, &s));
    EXPECT_GT(g_Reads, 0);   // a non-streamed user sound is read inside createSound
    Channel c = Play(s, true);
    c.setPan(-1);
    c.setPaused(false);
    auto out = Mix(8);
    for (size_t f = 0; f < 2000; ++f)
        ASSERT_FLOAT_EQ(float(f + 1) / 32768.0f, out[f * 2]);
    // Streamed: read on the stream thread as it plays.
    next = 1;
    Sound* st = nullptr;
    ASSERT_EQ(OK, system->createSound(nullptr, MODE_OPENUSER | MODE_CREATESTREAM | MODE_2D, &ex, &st));
    c = Play(st, true);
    c.setPan(-1);
    c.setPaused(false);
    out = Mix(8);
    for (size_t f = 0; f < 2000; ++f)
        ASSERT_FLOAT_EQ(float(f + 1) / 32768.0f, out[f * 2]) << f;
    // Channel counts out of range are refused.
    for (int channels : {0, 9}) {
        ex.numchannels = channels;
        Sound* bad = nullptr;
        EXPECT_EQ(ERR_INVALID_PARAM, system->createSound(nullptr, MODE_OPENUSER, &ex, &bad)) << channels;
    }
}

TEST_F(Streams, LockWrapsToTheStartAndRefusesSpansOutside)
{
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.numchannels = 1;
    ex.defaultfrequency = kRate;
    ex.format = SOUND_FORMAT_PCM16;
    ex.length = 1000;   // bytes: 500 frames
    Sound* s = nullptr;
    ASSERT_EQ(OK, system->createSound(nullptr, MODE_OPENUSER | MODE_LOOP_NORMAL, &ex, &s));
    void *p1 = nullptr, *p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    ASSERT_EQ(OK, s->lock(900, 300, &p1, &p2, &l1, &l2));
    EXPECT_EQ(100u, l1);
    EXPECT_EQ(200u, l2);
    std::memset(p1, 0x11, l1);
    std::memset(p2, 0x22, l2);
    ASSERT_EQ(OK, s->unlock(p1, p2, l1, l2));
    ASSERT_EQ(OK, s->lock(0, 1000, &p1, &p2, &l1, &l2));
    auto* b = static_cast<uint8_t*>(p1);
    EXPECT_EQ(0x22, b[0]);
    EXPECT_EQ(0x22, b[199]);
    EXPECT_EQ(0, b[200]);
    EXPECT_EQ(0x11, b[900]);
    EXPECT_EQ(0u, l2);
    ASSERT_EQ(OK, s->unlock(p1, p2, l1, l2));
    // Spans outside the sound (checked in 64 bits) are refused, and nothing is handed out.
    struct Span { unsigned offset, length; } bad[] = {{1000, 1}, {0, 1001}, {0xFFFFFFF0u, 0x20}, {10, 0xFFFFFFFFu}, {0, 0}};
    for (const Span& k : bad) {
        p1 = nullptr;
        EXPECT_EQ(ERR_INVALID_PARAM, s->lock(k.offset, k.length, &p1, &p2, &l1, &l2)) << k.offset << "+" << k.length;
        EXPECT_EQ(nullptr, p1);
    }
}

TEST(SoundSystemRecording, WavInputRecordsIntoALoopingSound)
{
    HostAudio::TestBackend backend;
    std::vector<float> input(1500);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(int(i % 200) - 100) / 128.0f;
    std::string path = ::testing::TempDir() + "soundsystem-mic.wav";
    auto wav = MakeWav(input, 1, 48000, 16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), long(wav.size()));
    ASSERT_TRUE(backend.AddCaptureWav("Test microphone", path));
    HostAudio::SetBackend(&backend);
    System* system = nullptr;
    ASSERT_EQ(OK, System_Create(&system));
    system->setOutput(OUTPUT_NOSOUND_NRT);
    ASSERT_EQ(OK, system->init(32, 0, nullptr));
    int drivers = 0;
    system->getRecordNumDrivers(&drivers);
    ASSERT_EQ(1, drivers);
    char name[64];
    system->getRecordDriverInfo(0, name, sizeof name, nullptr);
    EXPECT_STREQ("Test microphone", name);
    CreateSoundExInfo ex{};
    ex.cbsize = sizeof ex;
    ex.numchannels = 1;
    ex.defaultfrequency = 48000;
    ex.format = SOUND_FORMAT_PCM16;
    ex.length = 1000 * 2;
    Sound* s = nullptr;
    ASSERT_EQ(OK, system->createSound(nullptr, MODE_OPENUSER | MODE_SOFTWARE | MODE_3D, &ex, &s));
    ASSERT_EQ(OK, system->recordStart(0, s, true));
    backend.Feed(0, 700);
    system->update();   // recorded frames are committed here
    unsigned pos = 0;
    system->getRecordPosition(0, &pos);
    EXPECT_EQ(700u, pos);
    backend.Feed(0, 800);
    system->update();
    system->getRecordPosition(0, &pos);
    EXPECT_EQ(500u, pos);   // 1500 frames into 1000: wrapped
    bool recording = false;
    system->isRecording(0, &recording);
    EXPECT_TRUE(recording);
    void *p1, *p2;
    unsigned l1, l2;
    ASSERT_EQ(OK, s->lock(0, 2000, &p1, &p2, &l1, &l2));
    auto* pcm = static_cast<int16_t*>(p1);
    for (size_t f = 0; f < 1000; ++f) {
        size_t src = f < 500 ? f + 1000 : f;   // the second pass overwrote the start
        ASSERT_NEAR(input[src], float(pcm[f]) / 32767.0f, 1.0f / 16000) << f;
    }
    s->unlock(p1, p2, l1, l2);
    system->recordStop(0);
    system->isRecording(0, &recording);
    EXPECT_FALSE(recording);
    system->release();
    HostAudio::SetBackend(nullptr);
    std::remove(path.c_str());
}

}  // namespace SoundSystemTests
