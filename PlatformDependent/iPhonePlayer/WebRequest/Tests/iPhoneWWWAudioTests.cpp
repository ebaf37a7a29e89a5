// A clip streamed from the platform's WWW while the body still arrives over loopback: the audio
// engine reads the partial data under the download's lock on its own thread while the connection
// appends to it (the race the lock is for; run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Tests/AudioManagerFixture.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;

class iPhoneWWWAudioTest : public audio_test::AudioManagerTest
{
protected:
    AudioModule module;
};

TEST_F(iPhoneWWWAudioTest, AWavStreamsIntoAPlayingClipWhileItArrives)
{
    Start();
    const std::vector<uint8_t> wav = audio_test::MakeWav(std::vector<float>(size_t(kRate) * 2, 0.5f), 1, kRate, 16);
    const std::string body(wav.begin(), wav.end());
    std::mutex lock;
    std::condition_variable changed;
    bool rest = false;
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        // A quarter first; the rest once the clip plays.
        connection.Write(body.substr(0, body.size() / 4));
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(60), [&] { return rest; });
        guard.unlock();
        for (size_t at = body.size() / 4; at < body.size(); at += 4096)
            connection.Write(body.substr(at, 4096));
    });
    ASSERT_TRUE(server.IsRunning());
    WWW* www = WWW::Create((server.BaseURL() + "/tone.wav").c_str(), nullptr, size_t(-1), nullptr, true, false, Hash128(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The whole first quarter: the clip opens on what has arrived, and a loaded machine may hand
    // the quarter over in pieces.
    while (www->GetPartialSize() < body.size() / 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(www->GetPartialSize(), body.size() / 4) << "the first part never arrived";

    AudioClip* clip = module.CreateAudioClipFromWWW(*www, true, false, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->ReadyToPlay());
    AudioSource* source = MakeSource(clip);
    source->SetSpatialBlendMix(0.0f);
    source->Play();
    {
        std::lock_guard<std::mutex> guard(lock);
        rest = true;
    }
    changed.notify_all();
    // Mixing while the rest arrives, until the download is done.
    while (!www->IsDone() && std::chrono::steady_clock::now() < deadline)
        Frame();
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_TRUE(www->IsDone());
    EXPECT_EQ(www->GetError(), nullptr);
    const std::vector<float> out = TakeOutput();
    ASSERT_GE(out.size(), size_t(2 * 4800));
    EXPECT_GT(std::fabs(out[2 * 4000]), 0.1f) << "the streamed clip is heard";

    source->Stop(true);
    DestroySingleObject(clip);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(www->GetRefCount(), 1) << "the clip and its file gave their references back";
    www->Release();
}
}  // namespace
