// Clips fed by a download, over a download the test hands bytes to (the shape the audio code
// relies on: URL, progress, the partial body under its lock, the clip it feeds, a reference
// count), played on the non-real-time output.

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"
#include "Runtime/Export/WWW.h"

#include <algorithm>
#include <atomic>

namespace audio_test
{
namespace
{
using namespace SoundSystem;

class FakeDownload : public WWW
{
public:
    FakeDownload(std::string url, std::vector<uint8_t> body) : m_Url(std::move(url)), m_Body(std::move(body)) { ++s_Alive; }
    ~FakeDownload() override { --s_Alive; }

    // `bytes` of the body have arrived, and the transport reports `progress`.
    void Arrive(size_t bytes, float progress)
    {
        m_Received = std::min(bytes, m_Body.size());
        m_Progress = progress;
    }

    const uint8_t* GetPartialData() const override
    {
        EXPECT_GT(m_LockDepth.load(), 0) << "partial data read outside its lock";
        return m_Body.data();
    }
    size_t GetPartialSize() const override
    {
        EXPECT_GT(m_LockDepth.load(), 0) << "partial size read outside its lock";
        return m_Received;
    }
    void LockPartialData() override { ++m_LockDepth; }
    void UnlockPartialData() override { --m_LockDepth; }
    float GetProgress() const override { return m_Progress; }
    const char* GetUrl() const override { return m_Url.c_str(); }
    int LockDepth() const { return m_LockDepth.load(); }

    static int s_Alive;

private:
    std::string m_Url;
    std::vector<uint8_t> m_Body;
    size_t m_Received = 0;
    float m_Progress = 0.0f;
    std::atomic<int> m_LockDepth{0};
};
int FakeDownload::s_Alive = 0;

class DownloadClipTest : public AudioManagerTest
{
protected:
    // A download made with new (its last Release deletes it), holding the test's reference.
    FakeDownload* Download(const std::string& url, std::vector<uint8_t> body)
    {
        return new FakeDownload(url, std::move(body));
    }
    size_t ClipCount()
    {
        dynamic_array<Object*> clips(kMemTempAlloc);
        Object::FindObjectsOfType(CLASS_AudioClip, clips);
        return clips.size();
    }
    AudioModule module;
};
}

// Not streamed, the clip waits for the whole body: at half of it there is no sound and the clip
// is not ready; once the download is complete the sound is made, answers from its own header
// and plays. The clip holds one reference to the download and gives it back with its clean-up.
TEST_F(DownloadClipTest, ASampleDownloadBecomesPlayableOnceTheBodyIsComplete)
{
    Start();
    std::vector<uint8_t> wav = MakeWav(std::vector<float>(24000, 0.5f), 1, 24000, 16);
    FakeDownload* download = Download("http://example.org/sounds/Beep.WAV?session=7", wav);
    download->Arrive(wav.size() / 2, 0.5f);
    AudioClip* clip = module.CreateAudioClipFromWWW(*download, false, false, 0);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(clip, download->GetAudioClip());
    EXPECT_EQ(2, download->GetRefCount());
    ASSERT_NE(nullptr, clip->GetLegacyData());
    EXPECT_EQ(SOUND_TYPE_WAV, clip->GetLegacyData()->soundType);
    EXPECT_FALSE(clip->GetSoundHandle().IsValid());
    EXPECT_FALSE(clip->ReadyToPlay());
    EXPECT_EQ(AudioClip::LegacyData::kSoundNotCreated, clip->GetLegacyData()->readyState);

    download->Arrive(wav.size(), 1.0f);
    EXPECT_TRUE(clip->ReadyToPlay());
    EXPECT_EQ(AudioClip::LegacyData::kSoundCreated, clip->GetLegacyData()->readyState);
    EXPECT_EQ(24000u, clip->GetSampleCount());
    EXPECT_EQ(1, clip->GetChannelCount());
    EXPECT_EQ(24000u, clip->GetFrequency());
    EXPECT_FLOAT_EQ(1.0f, clip->GetLengthSec());
    EXPECT_EQ(0, download->LockDepth());

    AudioSource* source = MakeSource(clip);
    source->SetSpatialBlendMix(0.0f);
    source->Play();
    for (int i = 0; i < 10; ++i)
        Frame();
    const std::vector<float> out = TakeOutput();
    ASSERT_GE(out.size(), size_t(2 * 4800));
    EXPECT_GT(std::fabs(out[2 * 4000]), 0.1f);

    source->Stop(true);
    DestroySingleObject(clip);
    EXPECT_EQ(nullptr, download->GetAudioClip());
    Frame();   // the sound the clip released closes its file
    EXPECT_EQ(1, download->GetRefCount());
    download->Release();
    EXPECT_EQ(0, FakeDownload::s_Alive);
}

// A streamed download's sound is made as soon as data is there, and its file keeps the download
// alive while the engine holds it.
TEST_F(DownloadClipTest, AStreamedDownloadIsReadyWithPartOfTheBody)
{
    Start();
    std::vector<uint8_t> wav = MakeWav(std::vector<float>(48000, 0.25f), 2, 48000, 16);
    FakeDownload* download = Download("https://example.org/stream.wav", wav);
    download->Arrive(wav.size() / 4, 0.25f);
    AudioClip* clip = module.CreateAudioClipFromWWW(*download, true, false, 0);
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(clip->ReadyToPlay());
    EXPECT_TRUE(clip->GetSoundHandle().IsValid());
    EXPECT_EQ(2, clip->GetChannelCount());
    EXPECT_EQ(3, download->GetRefCount());   // the test, the clip and the open sound's file
    DestroySingleObject(clip);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(1, download->GetRefCount());
    download->Release();
    EXPECT_EQ(0, FakeDownload::s_Alive);
}

// A stream asked for before its first byte: nothing to open yet, which is no error; a source
// played then stays silent, and played again once bytes are in it is heard, without the clip
// being polled in between.
TEST_F(DownloadClipTest, AStreamAskedForBeforeItsFirstBytePlaysOnceBytesArrive)
{
    Start();
    std::vector<uint8_t> wav = MakeWav(std::vector<float>(24000, 0.5f), 1, 24000, 16);
    FakeDownload* download = Download("http://example.org/late.wav", wav);
    AudioClip* clip = nullptr;
    AudioSource* source = nullptr;
    {
        ScopedLogCapture log;
        clip = module.CreateAudioClipFromWWW(*download, true, false, 0);
        ASSERT_NE(nullptr, clip);
        EXPECT_FALSE(clip->GetSoundHandle().IsValid());
        source = MakeSource(clip);
        source->SetSpatialBlendMix(0.0f);
        source->Play();
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ("", log.Text()) << "waiting for the first byte is reported as nothing";
    }
    const std::vector<float> before = TakeOutput();
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](float v) { return v == 0.0f; })) << "nothing to hear yet";

    download->Arrive(wav.size() / 4, 0.25f);
    source->Play();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(clip->GetSoundHandle().IsValid());
    EXPECT_EQ(AudioClip::LegacyData::kSoundCreated, clip->GetLegacyData()->readyState);
    const std::vector<float> out = TakeOutput();
    ASSERT_GE(out.size(), size_t(2 * 4800));
    EXPECT_GT(std::fabs(out[2 * 4000]), 0.1f) << "the stream is heard once its bytes are in";

    source->Stop(true);
    DestroySingleObject(clip);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(1, download->GetRefCount());
    download->Release();
    EXPECT_EQ(0, FakeDownload::s_Alive);
}

// What the URL and the type allow, with the exact messages; a refused stream leaves no clip and
// no reference behind.
TEST_F(DownloadClipTest, RefusedDownloadsLogTheirReasonAndLeaveNoClip)
{
    Start();
    const struct
    {
        const char* url;
        bool stream;
        int type;
        const char* message;   // null: a clip is made
    } cases[] = {
        {"http://example.org/song.xm", true, 0,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
        {"http://example.org/song.xm", false, 0, nullptr},
        {"http://example.org/voice.ogg", false, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://example.org/voice.ogg", true, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://example.org/sound", false, 0, "Unable to determine the audio type from the URL (http://example.org/sound) . Please specify the type."},
        {"http://example.org/sound", false, SOUND_TYPE_MPEG, nullptr},
        {"http://example.org/v1.2/sound", false, 0,
         "Unable to determine the audio type from the URL (http://example.org/v1.2/sound) . Please specify the type."},
    };
    for (const auto& c : cases)
    {
        FakeDownload* download = Download(c.url, std::vector<uint8_t>(64, 0));
        const size_t clipsBefore = ClipCount();
        ScopedLogCapture log;
        AudioClip* clip = module.CreateAudioClipFromWWW(*download, c.stream, false, c.type);
        if (c.message != nullptr)
        {
            EXPECT_EQ(nullptr, clip) << c.url;
            EXPECT_TRUE(log.Contains(c.message)) << c.url << ": " << log.Text();
            EXPECT_EQ(clipsBefore, ClipCount()) << c.url;
            EXPECT_EQ(1, download->GetRefCount()) << c.url;
            EXPECT_EQ(nullptr, download->GetAudioClip()) << c.url;
        }
        else
        {
            ASSERT_NE(nullptr, clip) << c.url;
            EXPECT_EQ(clipsBefore + 1, ClipCount()) << c.url;
            EXPECT_FALSE(clip->ReadyToPlay()) << c.url;   // no data yet
            DestroySingleObject(clip);
        }
        download->Release();
    }
    EXPECT_EQ(0, FakeDownload::s_Alive);
}

// A complete body the engine cannot decode (tracker music, fully downloaded) reports the sound
// layer's error and leaves the clip silent and not ready.
TEST_F(DownloadClipTest, UndecodableCompleteBodyReportsCannotCreate)
{
    Start();
    FakeDownload* download = Download("http://example.org/song.xm", std::vector<uint8_t>(256, 7));
    download->Arrive(256, 1.0f);
    ScopedLogCapture log;
    AudioClip* clip = module.CreateAudioClipFromWWW(*download, false, false, 0);
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(log.Contains("Error: Cannot create FMOD::Sound instance for resource (user file)")) << log.Text();
    EXPECT_FALSE(clip->ReadyToPlay());
    EXPECT_EQ(ERR_FORMAT, manager->GetLastError());
    DestroySingleObject(clip);
    download->Release();
}

// The four file callbacks over the partial body: the estimated size (the share received scaled
// by the progress; the received bytes alone while the progress is 0), reads cut at what
// arrived, seeks within it, the lock held around each call, and the open's own reference.
TEST_F(DownloadClipTest, FileCallbacksReadWhatArrivedAndEstimateTheWhole)
{
    std::vector<uint8_t> body(1000);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(i * 7);
    FakeDownload* download = Download("http://example.org/a.wav", body);
    const char* name = reinterpret_cast<const char*>(static_cast<WWW*>(download));
    unsigned size = 0;
    void* handle = nullptr;
    void* cursor = nullptr;
    EXPECT_EQ(ERR_NOTREADY, AudioClip::WWWOpen(name, 0, &size, &handle, &cursor));
    EXPECT_EQ(ERR_INVALID_PARAM, AudioClip::WWWOpen(nullptr, 0, &size, &handle, &cursor));

    download->Arrive(400, 0.0f);   // data, no progress reported yet
    ASSERT_EQ(OK, AudioClip::WWWOpen(name, 0, &size, &handle, &cursor));
    EXPECT_EQ(400u, size);
    EXPECT_EQ(OK, AudioClip::WWWClose(handle, cursor));

    download->Arrive(500, 0.5f);
    ASSERT_EQ(OK, AudioClip::WWWOpen(name, 0, &size, &handle, &cursor));
    EXPECT_EQ(1000u, size);
    EXPECT_EQ(static_cast<WWW*>(download), handle);
    EXPECT_EQ(2, download->GetRefCount());

    std::vector<uint8_t> read(600, 0xEE);
    unsigned got = 0;
    EXPECT_EQ(OK, AudioClip::WWWRead(handle, read.data(), 300, &got, cursor));
    EXPECT_EQ(300u, got);
    EXPECT_EQ(ERR_FILE_EOF, AudioClip::WWWRead(handle, read.data() + 300, 300, &got, cursor));
    EXPECT_EQ(200u, got);
    EXPECT_TRUE(std::equal(body.begin(), body.begin() + 500, read.begin()));
    EXPECT_EQ(0xEE, read[500]);   // nothing past what arrived

    EXPECT_EQ(ERR_FILE_COULDNOTSEEK, AudioClip::WWWSeek(handle, 501, cursor));
    EXPECT_EQ(OK, AudioClip::WWWSeek(handle, 100, cursor));
    EXPECT_EQ(OK, AudioClip::WWWRead(handle, read.data(), 10, &got, cursor));
    EXPECT_TRUE(std::equal(body.begin() + 100, body.begin() + 110, read.begin()));
    EXPECT_EQ(OK, AudioClip::WWWSeek(handle, 500, cursor));
    download->Arrive(450, 0.5f);   // a transport that restarted: less than the cursor read
    EXPECT_EQ(ERR_NOTREADY, AudioClip::WWWRead(handle, read.data(), 10, &got, cursor));
    EXPECT_EQ(0u, got);
    download->Arrive(1000, 1.0f);
    EXPECT_EQ(ERR_FILE_COULDNOTSEEK, AudioClip::WWWSeek(handle, 1001, cursor));   // past the estimate

    EXPECT_EQ(ERR_INVALID_PARAM, AudioClip::WWWRead(nullptr, read.data(), 10, &got, cursor));
    EXPECT_EQ(ERR_INVALID_PARAM, AudioClip::WWWSeek(nullptr, 0, cursor));
    EXPECT_EQ(ERR_INVALID_PARAM, AudioClip::WWWClose(nullptr, cursor));
    EXPECT_EQ(0, download->LockDepth());
    EXPECT_EQ(OK, AudioClip::WWWClose(handle, cursor));
    EXPECT_EQ(1, download->GetRefCount());
    download->Release();
    EXPECT_EQ(0, FakeDownload::s_Alive);
}
}  // namespace audio_test
