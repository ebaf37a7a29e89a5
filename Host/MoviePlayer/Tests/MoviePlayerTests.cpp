/*
 * Tests movie loading, frame reading, playback timing and sound against small movies written to
 * disk for each test. Time is under the tests' control: a manual clock moves the player, explicit
 * run loop turns deliver status changes, and a test speaker asks for sound only when pumped.
 * Expected greys and tone samples come from the same functions that describe the written movies,
 * so results are compared with known content. The clock, run loop, notification center and sound
 * backend are shared by the process, so the fixtures set them up and put them back around each
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Host/Audio/AudioDevices.h"
#include "Host/MoviePlayer/MoviePlayer.h"
#include "Host/MoviePlayer/MovieReader.h"
#include "Host/MoviePlayer/Tests/LoadAndWait.h"
#include "Host/MoviePlayer/Tests/TestMovieWriter.h"
#include "Host/NotificationCenter/NotificationCenter.h"

namespace
{
// The process id keeps test processes running side by side in one directory from overwriting each
// other's files.
std::string TempPath(const char* name) { return "movie-" + std::to_string(getpid()) + "-" + name; }

// Reads a single pixel, which is enough for frames of one flat grey. For 64 x 48 with tight rows
// that is row 24, column 32: byte 24 * 256 + 32 * 4 + 1 = 6273.
int MeanGrey(const host::CameraFrame& frame)
{
    // B, G and R are equal for a grey frame; the green channel of the middle pixel stands for it.
    const size_t middle = (size_t)(frame.height / 2) * frame.bytesPerRow + (size_t)(frame.width / 2) * 4;
    return frame.bgra[middle + 1];
}

// Gives each test a one second movie of ten frames, 64 x 48, with two audio tracks, and a media
// clock that stands still until a test advances it.
class MoviePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both objects outlive a single test, so work or observers left by an earlier one are
        // dropped first.
        host::RunLoop::Main().Reset();
        host::NotificationCenter::Default().Reset();
        host::SetMediaClock(&clock);
        path = TempPath("ten.mov");
        ASSERT_TRUE(WriteTestMovie(path, 10, 10, 64, 48, 2));
    }
    void TearDown() override
    {
        // The clock is a member of the fixture, so the global pointer to it is taken back before
        // it is destroyed.
        host::SetMediaClock(nullptr);
        host::RunLoop::Main().Reset();
        host::NotificationCenter::Default().Reset();
        std::remove(path.c_str());
    }

    // A loaded asset of the fixture's movie and a reader over it with its output added, reading
    // the range given (the whole movie when `duration` is invalid).
    std::unique_ptr<host::MovieReader> StartReader(std::shared_ptr<host::MovieReaderVideoOutput>& output,
                                                   host::MediaTime start = host::MediaTime::Zero(),
                                                   host::MediaTime duration = host::MediaTime::Invalid())
    {
        std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(path);
        if (!LoadAndWait(asset))
        {
            // The fatal ASSERT macros return void and cannot be used in a function with a result;
            // callers assert on the null reader instead.
            ADD_FAILURE() << "the asset never finished loading";
            return nullptr;
        }
        std::string error;
        std::unique_ptr<host::MovieReader> reader = host::MovieReader::Make(asset, &error);
        EXPECT_TRUE(reader) << error;
        output = std::make_shared<host::MovieReaderVideoOutput>();
        // The output and the range are both settled before StartReading, which begins the
        // decoding.
        reader->AddOutput(output);
        reader->SetTimeRange(start, duration);
        EXPECT_TRUE(reader->StartReading()) << reader->GetError();
        return reader;
    }

    host::ManualMediaClock clock;
    std::string path;
};

TEST_F(MoviePlayerTest, AssetProbesTracksAndDuration)
{
    // Made from a file URL, while GetLocation is expected to give the plain path without the
    // scheme.
    std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make("file://" + path);
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->IsFileURL());
    EXPECT_EQ(path, asset->GetLocation());
    // Making an asset does not load it: the key stays unknown until a load is asked for.
    EXPECT_EQ(host::MovieAsset::kKeyStatusUnknown, asset->StatusOfValue("tracks", nullptr));
    ASSERT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
    EXPECT_EQ(host::MovieAsset::kKeyStatusLoaded, asset->StatusOfValue("tracks", nullptr));
    EXPECT_EQ(host::MovieAsset::kKeyStatusLoaded, asset->StatusOfValue("playable", nullptr));
    EXPECT_TRUE(asset->IsPlayable());
    EXPECT_TRUE(asset->HasVideoTrack());
    float w = 0, h = 0;
    asset->GetNaturalSize(&w, &h);
    EXPECT_EQ(64.0f, w);
    EXPECT_EQ(48.0f, h);
    EXPECT_NEAR(1.0, asset->GetDuration().Seconds(), 0.01);
    // These ids are the ones the sound tests pass to SetAudioVolume.
    EXPECT_EQ((std::vector<int>{2, 3}), asset->GetAudioTrackIDs());
}

// What the headless shell waits on before a refresh: once the wait says no load is in flight,
// every load's completion has returned (so what it queued on the main loop is there).
TEST_F(MoviePlayerTest, WaitingForLoadsEndsAfterEveryCompletionReturned)
{
    // An earlier test's load may still be returning its completion on its worker.
    ASSERT_TRUE(host::WaitForMovieAssetLoads((double)hosttest::kWaitBound.count())) << "earlier loads never ended";
    // Atomic because the completions add to it from worker threads.
    std::atomic<int> completed{0};
    // One load succeeds and one fails, which shows that a failed load also calls its completion
    // and is also waited for.
    std::vector<std::shared_ptr<host::MovieAsset>> assets = {host::MovieAsset::Make(path), host::MovieAsset::Make(path + ".missing")};
    for (const std::shared_ptr<host::MovieAsset>& asset : assets)
        asset->LoadValuesAsynchronously({"tracks", "playable"}, [&completed] { ++completed; });
    ASSERT_TRUE(host::WaitForMovieAssetLoads((double)hosttest::kWaitBound.count())) << "the loads never ended";
    EXPECT_EQ(2, completed.load());
    EXPECT_EQ(host::MovieAsset::kKeyStatusLoaded, assets[0]->StatusOfValue("tracks", nullptr));
    EXPECT_EQ(host::MovieAsset::kKeyStatusFailed, assets[1]->StatusOfValue("tracks", nullptr));
}

// A damaged file may either fail with a reason or load in part. Both outcomes are accepted, so the
// test does not depend on how much the demuxer can recover.
TEST_F(MoviePlayerTest, UnreadableMoviesFailToLoadWithAReason)
{
    const std::string garbage = TempPath("garbage.mov");
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "this is not a movie at all, only text that no demuxer takes for one";
    }
    // A movie cut in the middle of its data: the index at its end is gone.
    const std::string truncated = TempPath("truncated.mov");
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(truncated, std::ios::binary);
        // The inner scope closes the stream, so the half file is fully written before it is
        // loaded.
        out.write(bytes.data(), (std::streamsize)(bytes.size() / 2));
    }
    for (const std::string& p : {TempPath("missing.mov"), garbage, truncated})
    {
        std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(p);
        ASSERT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
        std::string error;
        const int status = asset->StatusOfValue("playable", &error);
        if (status == host::MovieAsset::kKeyStatusLoaded)
        {
            // What a demuxer salvages must still decode without harm.
            std::unique_ptr<host::MovieReader> reader = host::MovieReader::Make(asset, &error);
            auto output = std::make_shared<host::MovieReaderVideoOutput>();
            if (reader->CanAddOutput(*output))
            {
                reader->AddOutput(output);
                // Drains whatever frames come out without checking them; the point is that
                // decoding ends.
                if (reader->StartReading())
                    while (output->CopyNextSampleBuffer())
                        ;
            }
            continue;
        }
        EXPECT_EQ(host::MovieAsset::kKeyStatusFailed, status) << p;
        EXPECT_FALSE(error.empty()) << p;
        EXPECT_FALSE(asset->IsPlayable());
    }
    // An empty location gives no asset at all, rather than one that fails on loading.
    EXPECT_EQ(nullptr, host::MovieAsset::Make(""));
    std::remove(garbage.c_str());
    std::remove(truncated.c_str());
}

// Reads the whole movie and checks the number, order, time, size and grey of the frames.
TEST_F(MoviePlayerTest, ReaderHandsOutEveryFrameInOrderWithItsTime)
{
    std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(path);
    ASSERT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
    std::string error;
    std::unique_ptr<host::MovieReader> reader = host::MovieReader::Make(asset, &error);
    ASSERT_TRUE(reader) << error;
    auto output = std::make_shared<host::MovieReaderVideoOutput>();
    ASSERT_TRUE(reader->CanAddOutput(*output));
    reader->AddOutput(output);
    // A reader takes one video output, so a second is refused once the first is added.
    EXPECT_FALSE(reader->CanAddOutput(host::MovieReaderVideoOutput()));
    reader->SetTimeRange(host::MediaTime::Zero(), asset->GetDuration());
    ASSERT_TRUE(reader->StartReading()) << reader->GetError();
    for (int i = 0; i < 10; ++i)
    {
        host::MovieSampleBufferPtr sample = output->CopyNextSampleBuffer();
        ASSERT_TRUE(sample) << "frame " << i << ": " << reader->GetError();
        // At ten frames a second frame i is shown at i / 10, so frame 7 comes at 0.7.
        EXPECT_NEAR(i * 0.1, sample->presentationTime.Seconds(), 1e-6);
        ASSERT_EQ(64, sample->image->width);
        ASSERT_EQ(48, sample->image->height);
        EXPECT_NEAR(TestMovieGrey(i), MeanGrey(*sample->image), 3) << "frame " << i;
        // Byte 3 is the alpha of the first pixel, expected to be opaque.
        EXPECT_EQ(255, sample->image->bgra[3]);
    }
    // Null alone could also mean a failure or a cancel; the completed status is what tells the
    // normal end apart.
    EXPECT_EQ(nullptr, output->CopyNextSampleBuffer());
    EXPECT_EQ(host::MovieReader::kStatusCompleted, reader->GetStatus());
}

TEST_F(MoviePlayerTest, ReaderStopsAtTheEndOfItsRangeAndRefusesNetworkAssets)
{
    std::shared_ptr<host::MovieReaderVideoOutput> output;
    // The range starts at 0.2 and lasts 0.3, so it ends at 0.5. The end is exclusive: frames 2, 3
    // and 4 are read and the one at 0.5 is not.
    std::unique_ptr<host::MovieReader> reader =
        StartReader(output, host::MediaTime::FromSeconds(0.2, 1000), host::MediaTime::FromSeconds(0.3, 1000));
    ASSERT_TRUE(reader);
    std::string error;
    std::vector<double> times;
    // Times are rounded to whole tenths so that they can be compared exactly.
    while (host::MovieSampleBufferPtr sample = output->CopyNextSampleBuffer())
        times.push_back(std::round(sample->presentationTime.Seconds() * 10));
    EXPECT_EQ((std::vector<double>{2, 3, 4}), times);
    EXPECT_EQ(host::MovieReader::kStatusCompleted, reader->GetStatus());

    // The asset is never loaded here: the reader turns it down for being on the network and says
    // why.
    EXPECT_EQ(nullptr, host::MovieReader::Make(host::MovieAsset::Make("http://example.invalid/movie.mov"), &error));
    EXPECT_FALSE(error.empty());

    // A file gone since its asset loaded.
    std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(path);
    ASSERT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
    // The asset stays loaded after its file is gone, so the error has to come from the reader
    // reading the file anew.
    std::remove(path.c_str());
    error.clear();
    EXPECT_EQ(nullptr, host::MovieReader::Make(asset, &error));
    EXPECT_EQ("cannot read " + path + ": No such file or directory", error);
}

// The reader decodes on its own thread, one frame ahead: frames the caller still holds (even
// ones let go on another thread meanwhile) are never written again, and cancelling or dropping
// a reader while its thread decodes returns at once with nothing more handed out.
TEST_F(MoviePlayerTest, ReaderDecodesAheadWithoutWritingHeldFramesAndStopsWhenCancelled)
{
    std::shared_ptr<host::MovieReaderVideoOutput> output;
    std::unique_ptr<host::MovieReader> reader = StartReader(output);
    ASSERT_TRUE(reader);
    // These two stay held through the loop below, while later frames are decoded and released
    // around them.
    host::MovieSampleBufferPtr first = output->CopyNextSampleBuffer();
    host::MovieSampleBufferPtr second = output->CopyNextSampleBuffer();
    ASSERT_TRUE(first && second);
    for (int i = 2; i < 7; ++i)
    {
        host::MovieSampleBufferPtr sample = output->CopyNextSampleBuffer();
        ASSERT_TRUE(sample) << "frame " << i;
        EXPECT_NEAR(TestMovieGrey(i), MeanGrey(*sample->image), 3) << "frame " << i;
        // Releases the frame on a different thread, as a renderer might. The join makes sure it
        // has been let go before the next one is asked for, and mutable lets the lambda reset its
        // captured pointer.
        std::thread([held = std::move(sample)]() mutable { held.reset(); }).join();
    }
    EXPECT_NEAR(TestMovieGrey(0), MeanGrey(*first->image), 3) << "a held frame is not reused";
    EXPECT_NEAR(TestMovieGrey(1), MeanGrey(*second->image), 3);
    EXPECT_NE(first->image.get(), second->image.get());
    // Seven of the ten frames have been taken, so the reader is cancelled with some still to come.
    reader->CancelReading();
    EXPECT_EQ(host::MovieReader::kStatusCancelled, reader->GetStatus());
    EXPECT_EQ(nullptr, output->CopyNextSampleBuffer());
    // The frames outlive the reader that made them.
    reader.reset();
    EXPECT_NEAR(TestMovieGrey(0), MeanGrey(*first->image), 3);

    // Taking 0, 1 and then 2 frames before the drop catches the decoding thread at different
    // points of its work.
    for (int taken = 0; taken < 3; ++taken)
    {
        std::shared_ptr<host::MovieReaderVideoOutput> out;
        std::unique_ptr<host::MovieReader> dropped = StartReader(out);
        ASSERT_TRUE(dropped);
        for (int i = 0; i < taken; ++i)
            ASSERT_TRUE(out->CopyNextSampleBuffer());
        dropped.reset();   // while its thread decodes or waits to hand over
        EXPECT_EQ(nullptr, out->CopyNextSampleBuffer()) << "an output outliving its reader hands out nothing";
    }
}

// Follows one item from its first status to the end of playback, with the clock moved by hand so
// that times can be checked without sleeping.
TEST_F(MoviePlayerTest, PlayerTimeRunsOnTheClockAndTheEndIsPostedOnce)
{
    std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(path);
    ASSERT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
    auto item = std::make_shared<host::MoviePlayerItem>(asset);
    std::vector<int> statuses;
    // The observer is called at once with the current value, then again on changes; the player's
    // item observer below does the same.
    item->SetStatusObserver([&](int s) { statuses.push_back(s); });
    host::MoviePlayer player(item);
    std::vector<host::MoviePlayerItem*> items;
    player.SetCurrentItemObserver([&](host::MoviePlayerItem* i) { items.push_back(i); });
    EXPECT_EQ((std::vector<host::MoviePlayerItem*>{item.get()}), items);
    EXPECT_EQ((std::vector<int>{0}), statuses);   // the initial value
    // The asset is already loaded, but the item turns ready only when the main loop runs.
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ((std::vector<int>{0, 1}), statuses);
    EXPECT_NEAR(1.0, item->GetDuration().Seconds(), 0.01);

    int ends = 0;
    host::NotificationCenter::Default().AddObserver(this, host::kPlayerItemDidPlayToEndTimeNotification, item.get(),
                                                    [&](const host::Notification&) { ++ends; });
    EXPECT_EQ(0.0, player.GetCurrentTime().Seconds());
    player.Play();
    clock.Advance(0.25);
    // 0.25 has an exact binary form, so no tolerance is needed here.
    EXPECT_DOUBLE_EQ(0.25, player.GetCurrentTime().Seconds());
    player.Pause();
    clock.Advance(1.0);
    // The second that passed while paused does not count.
    EXPECT_DOUBLE_EQ(0.25, player.GetCurrentTime().Seconds());
    player.SeekTo(host::MediaTime::FromSeconds(0.5, 1000));
    EXPECT_DOUBLE_EQ(0.5, player.GetCurrentTime().Seconds());
    player.Play();
    clock.Advance(5.0);
    // Starting from 0.5, five seconds would lead to 5.5; the time stops at the duration instead.
    EXPECT_NEAR(1.0, player.GetCurrentTime().Seconds(), 0.01);   // held at the end
    host::ManualRefreshClock refresh;
    // The second refresh gives the end a chance to be posted again, which the count of 1 rules
    // out.
    host::RunLoop::Main().RunRefresh(refresh);
    host::RunLoop::Main().RunRefresh(refresh);
    EXPECT_EQ(1, ends);
    EXPECT_EQ(0.0f, player.GetRate());
    // The observer captures the local counter by reference, so it must be removed before the test
    // returns.
    host::NotificationCenter::Default().RemoveObserver(this);
}

// The sound of a movie with two stereo tone tracks on a test speaker at the movie's own rate
// (so the samples arrive as the file holds them): the item's volumes per track, pause, resume
// where it stood, a seek, the end, other rates; the output goes with the player.
class MovieSoundTest : public MoviePlayerTest
{
protected:
    void SetUp() override
    {
        MoviePlayerTest::SetUp();
        tone = TempPath("tone.mov");
        // Twenty frames at ten a second make two seconds, or 88200 sound frames at 44100 Hz. Both
        // tracks carry the 441 Hz tone.
        ASSERT_TRUE(WriteTestMovie(tone, 20, 10, 64, 48, 2, AV_CODEC_ID_MJPEG, 2, 441));
        HostAudio::SetBackend(&speaker);
        host::SetMovieSoundOutput(host::MovieSoundOutput::kSpeaker);
    }
    void TearDown() override
    {
        // No new sound is sent to the speaker once its backend is removed, and the backend itself
        // is a member that is about to go.
        host::SetMovieSoundOutput(host::MovieSoundOutput::kNone);
        HostAudio::SetBackend(nullptr);
        std::remove(tone.c_str());
        MoviePlayerTest::TearDown();
    }
    // A ready item of the tone movie.
    std::shared_ptr<host::MoviePlayerItem> ReadyItem(std::unique_ptr<host::MoviePlayer>& player)
    {
        std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(tone);
        EXPECT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
        auto item = std::make_shared<host::MoviePlayerItem>(asset);
        // The player is handed to the caller because its lifetime matters: the output is expected
        // to close with it.
        player = std::make_unique<host::MoviePlayer>(item);
        host::RunLoop::Main().RunOnce();
        EXPECT_EQ(host::MoviePlayerItem::kStatusReadyToPlay, item->GetStatus());
        return item;
    }
    // Plays the part of the sound card: pumping makes the output produce this many frames now. The
    // result is interleaved, so a stereo device gives two floats for each frame.
    std::vector<float> Pull(size_t frames, int device = 0)
    {
        EXPECT_TRUE(speaker.Pump(device, frames)) << "no output open";
        return speaker.TakePulled(device);
    }
    // The largest difference from the tone at `gain` of stereo frames from movie frame `first` on
    // (silence past `toneFrames` of them).
    static float ToneError(const std::vector<float>& got, int64_t first, float gain, size_t toneFrames = SIZE_MAX)
    {
        float worst = 0.0f;
        for (size_t i = 0; i < got.size(); ++i)
        {
            // Samples alternate left and right. With first at 4410, sample 5 is frame 2, channel
            // 1, and is compared with movie frame 4412. Dividing by 32768 brings 16-bit values to
            // the float range.
            const size_t n = i / 2;
            const float expected = n < toneFrames ? gain * TestMovieTone(441, first + (int64_t)n, (int)(i % 2)) / 32768.0f : 0.0f;
            worst = std::max(worst, std::fabs(expected - got[i]));
        }
        return worst;
    }

    HostAudio::TestBackend speaker;
    std::string tone;
};

// Each Pull moves the sound on by the frames it takes, and the start frames passed to ToneError
// follow from adding these up.
TEST_F(MovieSoundTest, TracksPlayAtTheItemsVolumesAndFollowThePlayer)
{
    speaker.AddOutputDevice("Speaker", 2, 44100);
    {
        std::unique_ptr<host::MoviePlayer> player;
        std::shared_ptr<host::MoviePlayerItem> item = ReadyItem(player);
        EXPECT_FALSE(speaker.Pump(0, 1)) << "nothing is opened before the first play";
        item->SetAudioVolume(2, 0.25f);
        item->SetAudioVolume(3, 0.0f);
        player->Play();
        EXPECT_LT(ToneError(Pull(4410), 0, 0.25f), 1e-4f) << "the first track at its volume, the second silent";
        item->SetAudioVolume(3, 0.5f);
        // Both tracks hold the same tone in step, so their volumes add: 0.25 + 0.5 = 0.75.
        EXPECT_LT(ToneError(Pull(4410), 4410, 0.75f), 1e-4f) << "both tracks once the second is turned up";

        // Two pulls of 4410 frames are 0.2 seconds of sound. Advancing the clock as much keeps the
        // player's time with the sound, so the later Play is a resume and not a seek.
        clock.Advance(0.2);
        player->Pause();
        // At gain 0 the start frame does not matter, and the silence has to be exact.
        EXPECT_EQ(0.0f, ToneError(Pull(1024), 0, 0.0f)) << "paused: silence";
        player->Play();
        // The 1024 silent frames did not use up any of the movie, so the sound goes on at 2 * 4410
        // = 8820.
        EXPECT_LT(ToneError(Pull(4410), 8820, 0.75f), 1e-4f) << "resumed where it stood";

        player->SeekTo(host::MediaTime::FromSeconds(1.55, 1000));
        // 1.55 seconds at 44100 Hz is frame 68355.
        EXPECT_LT(ToneError(Pull(4410), 68355, 0.75f), 1e-4f) << "from the seek's time, within its packet";
        // This pull starts at 68355 + 4410 = 72765, leaving 88200 - 72765 = 15435 frames of tone;
        // the other 4565 are silence.
        EXPECT_LT(ToneError(Pull(20000), 72765, 0.75f, 15435), 1e-4f) << "the tone to the movie's end, then silence";

        player->SeekTo(host::MediaTime::Zero());
        player->SetRate(2.0f);
        EXPECT_EQ(0.0f, ToneError(Pull(1024), 0, 0.0f)) << "other rates are silent";
        player->SetRate(1.0f);
        // The clock has not moved since the seek to zero, so back at rate 1 the tone begins with
        // its first frame.
        EXPECT_LT(ToneError(Pull(1024), 0, 0.75f), 1e-4f);
    }
    EXPECT_FALSE(speaker.Pump(0, 1)) << "the output closes with the player";

    // The choice is made before the new player plays, as players look for their output at that
    // point.
    host::SetMovieSoundOutput(host::MovieSoundOutput::kNone);
    std::unique_ptr<host::MoviePlayer> silent;
    ReadyItem(silent);
    silent->Play();
    EXPECT_FALSE(speaker.Pump(0, 1)) << "without the speaker chosen nothing is opened";
}

// On a speaker of another rate and channel count the sound is resampled and mixed down: the
// pitch stays (441 Hz: 88 sign changes in a tenth of a second) and the level is near the tone's.
TEST_F(MovieSoundTest, OtherRatesAndChannelsAreResampled)
{
    speaker.AddOutputDevice("Mono Speaker", 1, 48000);
    std::unique_ptr<host::MoviePlayer> player;
    std::shared_ptr<host::MoviePlayerItem> item = ReadyItem(player);
    // Leaves the first track alone at its default volume of 1, so the level measured is that of a
    // single tone.
    item->SetAudioVolume(3, 0.0f);
    player->Play();
    Pull(4800);   // the resampler's start
    const std::vector<float> got = Pull(4800);
    // One channel: a tenth of a second at 48000 Hz is 4800 samples.
    ASSERT_EQ(4800u, got.size());
    int changes = 0;
    float peak = 0.0f;
    for (size_t i = 0; i < got.size(); ++i)
    {
        peak = std::max(peak, std::fabs(got[i]));
        // The check on i keeps the first sample from being compared with one before the buffer. A
        // 441 Hz tone crosses zero 882 times a second, so about 88 times here.
        changes += i > 0 && (got[i - 1] < 0.0f) != (got[i] < 0.0f);
    }
    EXPECT_NEAR(88, changes, 2);
    // The upper limit is twice the lower, so a level wrong by a factor of two, as from a bad
    // mixdown, would fall outside.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.6f);
}

// A load that failed still completes, and the item reports the failure with a reason after the
// main loop has run. The player's time stays at zero.
TEST_F(MoviePlayerTest, ItemOfAnUnplayableAssetFails)
{
    std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(TempPath("missing.mov"));
    ASSERT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
    auto item = std::make_shared<host::MoviePlayerItem>(asset);
    host::MoviePlayer player(item);
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ(host::MoviePlayerItem::kStatusFailed, item->GetStatus());
    EXPECT_FALSE(item->GetError().empty());
    EXPECT_EQ(0.0, player.GetCurrentTime().Seconds());
}

TEST_F(MoviePlayerTest, MediaTimesCompareExactlyAndTruncateSeconds)
{
    // 2.7 seconds at a timescale of 1 is cut to 2, not rounded to 3.
    EXPECT_EQ(2, host::MediaTime::FromSeconds(2.7, 1).value);
    EXPECT_EQ(1, host::MediaTime::FromSeconds(2.7, 1).timescale);
    // 1/2 and 500000/1000000 are equal although neither field matches.
    EXPECT_TRUE(host::MediaTime::FromSeconds(0.5, 2) == host::MediaTime::FromSeconds(0.5, 1000000));
    // 100/1000 comes before 2/10: the values alone would order them the other way round.
    EXPECT_TRUE(host::MediaTime::FromSeconds(0.1, 1000) < host::MediaTime::FromSeconds(0.2, 10));
    // An invalid time sorts before zero yet reads as 0 seconds, so the seconds alone cannot tell
    // the two apart.
    EXPECT_TRUE(host::MediaTime::Invalid() < host::MediaTime::Zero());
    EXPECT_EQ(0.0, host::MediaTime::Invalid().Seconds());
}
}
