/*
 * Runs the movie export through its AVF C functions and checks the movies it writes, its flags,
 * its log lines and its background task. The usual path is a video-only movie first, then
 * AVFInitEncodeAudio, then one sound file per frame, created and encoded in frame order, with an
 * export that mixes up to 16 frames per stage. Exports run on a worker, so a check on their files
 * or log lines must wait for the stage. The encoder is one shared object whose flags outlive a
 * test until AVFInitEncodeAudio clears them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Host/Log/Tests/ScopedHostLogCapture.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"
#include "Libraries/Plugins/iOS/VideoEncoding/VideoEncoding.h"
#include "Libraries/Plugins/iOS/VideoEncoding/VideoEncodingPlugin.h"

using encodingtest::TempFolder;

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrameSamples = 2940; // one frame at 15 per second

// Every test starts from a session of its own: the shared instance keeps what the last left.
class VideoEncodingPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VideoEncoding::GetInstance().WaitForStage();
        // Rate and size are read when a video session opens, so they have to be set before
        // WriteVideo.
        AVFSetFrameRate(15);
        AVFSetVideoSize(kWidth, kHeight);
        AVFInitializeMuxing("unused");
    }
    // Waits for a stage that still runs, so nothing is renamed into the test's folder while the
    // fixture is destroyed, and ends the background task that SetUp began.
    void TearDown() override { AVFFinalizeMuxing(); }

    // Each frame lasts one step, so frame i is presented at time i and the next time ends up equal
    // to the frame count. The session must be finalized here: that writes the trailer, without
    // which the first stage would find no whole movie.
    void WriteVideo(int frames)
    {
        AVFInitializeVideoSession(Video().c_str(), Mixed().c_str());
        for (int i = 0; i < frames; ++i)
        {
            // May die at the end of the pass: the write returns once the picture is copied or
            // found equal to the last one.
            const std::vector<uint8_t> frame = encodingtest::MakeFrame(kWidth, kHeight, i);
            AVFWriteVideoFrame(1, frame.data());
        }
        AVFFinalizeVideoSession();
    }

    std::string Sound(int index) const { return folder / ("frame" + std::to_string(index) + ".caf"); }

    // Seeds the samples with index + 1, as ExpectedSound does, so a sound missing or out of order
    // shows in the comparison. Once the failure flag is set this writes no file.
    void CreateSound(int index)
    {
        const std::vector<uint8_t> pcm = encodingtest::MakePcm(kFrameSamples, index + 1);
        AVFCreateFrameAudio(44100, kFrameSamples, pcm.data(), Sound(index).c_str());
    }

    // Frame sounds first..last, an export after every 16th and after the last, each awaited.
    void EncodeSounds(int first, int last)
    {
        for (int i = first; i <= last; ++i)
        {
            CreateSound(i);
            AVFEncodeFrameAudio(Sound(i).c_str(), i);
            // For 0 to 16 this exports twice: after frame 15, since 16 % 16 is 0, and after frame
            // 16 as the last one.
            if ((i + 1) % AVFGetExportFrequence() == 0 || i == last)
                ExportAndWait();
        }
    }

    // Stops waiting at either flag, so a failed stage does not run into the time limit. The flags
    // tell of the new stage only if the exported flag was clear before the call; a stage's first
    // frame clears it. The ASSERT leaves only this helper, not the calling test.
    void ExportAndWait()
    {
        AVFExportVideoAndAudio();
        ASSERT_TRUE(hosttest::WaitUntil([] { return AVFIsFrameAudioExported() || AVFAudioExportFailed(); })) << "the stage never ended";
    }

    // Holds the silent movie only during the first stage: at frames 16, 32 and so on it is
    // replaced by a copy of the last export.
    std::string Video() const { return folder / "video.mov"; }
    std::string Mixed() const { return folder / "mixed.mov"; }

    TempFolder folder;
};

// The frame sounds joined without a gap, because a sound starts at the sample where the one before
// it ended.
std::vector<uint8_t> ExpectedSound(int frames)
{
    std::vector<uint8_t> all;
    for (int i = 0; i < frames; ++i)
    {
        const std::vector<uint8_t> pcm = encodingtest::MakePcm(kFrameSamples, i + 1);
        all.insert(all.end(), pcm.begin(), pcm.end());
    }
    return all;
}
}

TEST_F(VideoEncodingPlugin, FramesOfOneDurationArePresentedAtFrameSteps)
{
    WriteVideo(3);
    const std::string frames = encodingtest::Probe(Video(), "-show_frames -show_entries frame=pts_time").text;
    EXPECT_EQ(3, encodingtest::CountLines(frames, "pts_time="));
    // At 15 frames per second one step is 1/15 s: 0, 0.066667 and 0.133333.
    for (const char* time : {"pts_time=0.000000", "pts_time=0.066667", "pts_time=0.133333"})
        EXPECT_NE(std::string::npos, frames.find(time)) << frames;
    // The time of the frame that would come next; finalizing keeps it, and only a new session sets
    // it back to 0.
    EXPECT_EQ(3, VideoEncoding::GetInstance().GetLastTime());
}

TEST_F(VideoEncodingPlugin, SeventeenFramesMixIntoOneMovieWithEverySound)
{
    WriteVideo(17);
    AVFInitEncodeAudio(Mixed().c_str());
    // Two stages: sounds 0 to 15 go into the silent movie, then sound 16 is laid into a copy of
    // that export at sample 16 * 2940 = 47040.
    EncodeSounds(0, 16);
    ASSERT_FALSE(AVFAudioExportFailed());
    EXPECT_EQ(ExpectedSound(17), encodingtest::DecodedSound(Mixed()));
    const std::string streams = encodingtest::Probe(Mixed(), "-show_streams").text;
    // One stream of either kind: the second stage has to continue the sound stream it finds in its
    // base, not add another beside it.
    EXPECT_EQ(1, encodingtest::CountLines(streams, "codec_name=h264"));
    EXPECT_EQ(1, encodingtest::CountLines(streams, "codec_name=pcm_s16le"));
    EXPECT_EQ(17 * kFrameSamples, VideoEncoding::GetInstance().GetFrameAudioPresentTime());
}

TEST_F(VideoEncodingPlugin, StagesStartAtMultiplesOf16AndTheFlagsFollowThem)
{
    EXPECT_EQ(16, AVFGetExportFrequence());
    WriteVideo(17);
    AVFInitEncodeAudio(Mixed().c_str());
    EXPECT_FALSE(AVFIsFrameAudioExported());
    EXPECT_FALSE(AVFAudioExportFailed());
    // Ends with an export after frame 14, as the last frame of the call, although the stage is one
    // sound short of 16.
    EncodeSounds(0, 14);
    EXPECT_TRUE(AVFIsFrameAudioExported());
    // Joins the same composition, which still holds sounds 0 to 14 and the silent base, so the
    // next export writes all 16 sounds again.
    CreateSound(15);
    AVFEncodeFrameAudio(Sound(15).c_str(), 15);
    EXPECT_TRUE(AVFIsFrameAudioExported()) << "frame 15 starts no stage";
    // The exported flag is still set from frame 14, so this may return while the stage runs. That
    // is enough here: frame 16 waits for the stage before it touches the files.
    ExportAndWait();
    CreateSound(16);
    AVFEncodeFrameAudio(Sound(16).c_str(), 16);
    // Cleared by the encode call itself on this thread, before any export, so it can be read at
    // once.
    EXPECT_FALSE(AVFIsFrameAudioExported()) << "frame 16 starts a stage";
    ExportAndWait();
    EXPECT_TRUE(AVFIsFrameAudioExported());
    EXPECT_EQ(ExpectedSound(17), encodingtest::DecodedSound(Mixed()));

    AVFInitEncodeAudio(Mixed().c_str());
    EXPECT_FALSE(AVFIsFrameAudioExported());
    // A sound side started again places its first sound at sample 0, even on the same target path.
    EXPECT_EQ(0, VideoEncoding::GetInstance().GetFrameAudioPresentTime());
    EXPECT_EQ(16, AVFGetExportFrequence());
}

TEST_F(VideoEncodingPlugin, AMissingFrameSoundFailsTheExportWithoutEndingTheProcess)
{
    WriteVideo(2);
    AVFInitEncodeAudio(Mixed().c_str());
    ScopedHostLogCapture log;
    // This sound was never created. The check happens inside the call, so the flag and the log
    // line are there without waiting for a stage.
    AVFEncodeFrameAudio(Sound(0).c_str(), 0);
    EXPECT_TRUE(AVFAudioExportFailed());
    EXPECT_EQ(std::vector<std::string>{Sound(0) + " file doesn't existe!"}, log.GetLines());

    // Later calls of the export do nothing until the sound side starts again.
    CreateSound(1);
    EXPECT_FALSE(std::filesystem::exists(Sound(1)));
    AVFExportVideoAndAudio();
    // Had the export started a stage, its movie would be there after this wait, so the check below
    // would see it.
    VideoEncoding::GetInstance().WaitForStage();
    EXPECT_FALSE(std::filesystem::exists(Mixed()));
    AVFInitEncodeAudio(Mixed().c_str());
    EXPECT_FALSE(AVFAudioExportFailed());
}

TEST_F(VideoEncodingPlugin, ADamagedSoundOrBaseMovieSetsTheFailureFlagWithLibavsText)
{
    WriteVideo(2);
    AVFInitEncodeAudio(Mixed().c_str());
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the encode call reads it.
        std::ofstream(Sound(0)) << "not a sound";
        ScopedHostLogCapture log;
        AVFEncodeFrameAudio(Sound(0).c_str(), 0);
        EXPECT_TRUE(AVFAudioExportFailed());
        ASSERT_EQ(2u, log.GetLines().size()) << log.Text();
        EXPECT_EQ("some asset is not set correctly", log.GetLines()[0]);
        // Only the start is compared; the reader's own reason follows it.
        EXPECT_EQ(0u, log.GetLines()[1].find("Error: " + Sound(0) + " cannot be read: ")) << log.Text();
    }

    // The base movie damaged while its stage waits: the export fails, the flag says so.
    AVFInitEncodeAudio(Mixed().c_str());
    CreateSound(0);
    AVFEncodeFrameAudio(Sound(0).c_str(), 0);
    // Encoding frame 0 only noted the path of the base movie, which is not opened before the
    // export, so the damage comes to light on the worker.
    std::ofstream(Video(), std::ios::trunc) << "damaged";
    ScopedHostLogCapture log;
    AVFExportVideoAndAudio();
    ASSERT_TRUE(hosttest::WaitUntil([] { return AVFAudioExportFailed(); }));
    // The worker sets the failure flag before it logs, so the poll above can succeed with the
    // lines still to come; the end of the stage guarantees both.
    VideoEncoding::GetInstance().WaitForStage();
    const std::vector<std::string> lines = log.GetLines();
    ASSERT_EQ(2u, lines.size()) << log.Text();
    EXPECT_EQ("export audio is failed", lines[0]);
    // Without the "Error: " prefix: a failed export logs its error as it is, after the line that
    // says what failed.
    EXPECT_EQ(0u, lines[1].find(Video() + " cannot be read: Invalid data found")) << lines[1];
    EXPECT_FALSE(AVFIsFrameAudioExported());
    EXPECT_FALSE(std::filesystem::exists(Mixed()));
}

// A frame sound that cannot be written at a stage's first frame (its path taken by a folder, as a
// full disk would refuse it): the stage before had exported, but the poll after the next export
// call reads the failure, not that stage's movie, and the log names the file.
TEST_F(VideoEncodingPlugin, ASoundWriteFailingAtAStagesFirstFrameIsReportedAsAFailure)
{
    struct Case
    {
        int frames;
        int failing;
    };
    // The failing frame as the last one, with three frames after it, and at the start of the third
    // stage.
    for (const Case c : {Case{17, 16}, Case{20, 16}, Case{33, 32}})
    {
        SCOPED_TRACE(std::to_string(c.failing) + " of " + std::to_string(c.frames));
        std::filesystem::remove(Mixed());
        // Written anew per case, since the later stages of the case before replaced the video with
        // a mixed movie.
        WriteVideo(c.frames);
        AVFInitEncodeAudio(Mixed().c_str());
        EncodeSounds(0, c.failing - 1);
        ASSERT_TRUE(AVFIsFrameAudioExported());
        std::filesystem::create_directories(Sound(c.failing) + "/taken");
        ScopedHostLogCapture log;
        // The first CreateSound fails and sets the flag; the calls after it return at once, which
        // is why a single line is logged even with frames left.
        for (int i = c.failing; i < c.frames; ++i)
        {
            CreateSound(i);
            AVFEncodeFrameAudio(Sound(i).c_str(), i);
        }
        AVFExportVideoAndAudio();
        VideoEncoding::GetInstance().WaitForStage();
        EXPECT_TRUE(AVFAudioExportFailed());
        // The failed write comes before the encode call that would have cleared the exported flag,
        // so the failure has to clear it itself.
        EXPECT_FALSE(AVFIsFrameAudioExported()) << "the earlier stage's export stands for the whole";
        ASSERT_EQ(1u, log.GetLines().size()) << log.Text();
        EXPECT_EQ(0u, log.GetLines()[0].find("Error: the sound file " + Sound(c.failing) + " cannot be written: ")) << log.Text();
        // The third case writes frame16.caf as an ordinary sound, so the folder in its place must
        // go.
        std::filesystem::remove_all(Sound(c.failing));
    }
}

TEST_F(VideoEncodingPlugin, CallsThatTouchTheStagesFilesWaitForTheRunningStage)
{
    struct Case
    {
        const char* name;
        void (*call)(const std::string& video, const std::string& mixed);
    };
    const Case cases[] = {
        {"AVFInitEncodeAudio", [](const std::string&, const std::string& mixed) { AVFInitEncodeAudio(mixed.c_str()); }},
        {"AVFInitializeVideoSession", [](const std::string& video, const std::string& mixed) {
             AVFInitializeVideoSession(video.c_str(), mixed.c_str());
             AVFFinalizeVideoSession();
         }},
        {"AVFFinalizeMuxing", [](const std::string&, const std::string&) { AVFFinalizeMuxing(); }},
    };
    for (const Case& c : cases)
    {
        // Otherwise the movie of the case before would satisfy the check that this stage's movie
        // exists.
        std::filesystem::remove(Mixed());
        WriteVideo(2);
        AVFInitEncodeAudio(Mixed().c_str());
        CreateSound(0);
        AVFEncodeFrameAudio(Sound(0).c_str(), 0);
        AVFExportVideoAndAudio();
        // Returns only once the stage's rename has landed: the script may delete its files now.
        c.call(folder / "other.mov", Mixed());
        EXPECT_TRUE(std::filesystem::exists(Mixed())) << c.name;
        EXPECT_FALSE(std::filesystem::exists(Mixed() + ".part")) << c.name;
        EXPECT_FALSE(AVFAudioExportFailed()) << c.name;
    }
    // The last case only ended the muxing, which leaves the exported flag set, so there is
    // something to clear here.
    AVFInitEncodeAudio(Mixed().c_str());
    EXPECT_FALSE(AVFIsFrameAudioExported()) << "a new sound side starts with its flags clear";
}

TEST_F(VideoEncodingPlugin, WriterFailuresAreLoggedAndDropTheFrames)
{
    const std::vector<uint8_t> frame = encodingtest::MakeFrame(kWidth, kHeight, 0);
    ScopedHostLogCapture log;
    // A width of 65 is refused when the writer opens. No queue exists then, so a frame is logged
    // as not ready and the finalize does nothing.
    AVFSetVideoSize(kWidth + 1, kHeight);
    AVFInitializeVideoSession(Video().c_str(), Mixed().c_str());
    ASSERT_EQ(1u, log.GetLines().size());
    EXPECT_EQ(0u, log.GetLines()[0].find("error creating AssetWriter: ")) << log.Text();
    AVFWriteVideoFrame(1, frame.data());
    EXPECT_EQ("error: readyForMoreMediaData is false", log.GetLines().back());
    AVFFinalizeVideoSession();
    EXPECT_EQ(0, VideoEncoding::GetInstance().GetLastTime());

    AVFSetVideoSize(kWidth, kHeight);
    AVFInitializeVideoSession(Video().c_str(), Mixed().c_str());
    // A duration of 0 fails the append. The session stays usable: the next frame still goes in at
    // time 0 and, lasting 2, moves the time to 2.
    AVFWriteVideoFrame(0, frame.data());
    EXPECT_EQ(1, log.Count("failed to append buffer")) << log.Text();
    EXPECT_EQ(0, VideoEncoding::GetInstance().GetLastTime()) << "a failed append keeps the time";
    AVFWriteVideoFrame(2, frame.data());
    AVFFinalizeVideoSession();
    EXPECT_EQ(2, VideoEncoding::GetInstance().GetLastTime());
}

// The export's background task: held from the start of muxing to its end; when the background
// time runs out first, its expiry ends it and clears the identifier; a new start ends a task the
// last export left.
TEST_F(VideoEncodingPlugin, TheExportHoldsABackgroundTaskUntilItEndsOrItsTimeRunsOut)
{
    using host::Application;
    Application& application = Application::Shared();
    VideoEncoding& encoding = VideoEncoding::GetInstance();
    // The task begun by SetUp's AVFInitializeMuxing.
    const Application::BackgroundTaskIdentifier first = encoding.GetBackgroundRenderingID();
    ASSERT_NE(Application::kInvalidBackgroundTask, first);
    EXPECT_TRUE(application.IsBackgroundTaskRunning(first));
    AVFFinalizeMuxing();
    EXPECT_FALSE(application.IsBackgroundTaskRunning(first));
    EXPECT_EQ(Application::kInvalidBackgroundTask, encoding.GetBackgroundRenderingID());
    AVFFinalizeMuxing();   // twice: nothing more to end

    // The clock reads this local by reference, so it may be asked only while the test body runs.
    double now = 0;
    application.SetBackgroundClock([&] { return now; });
    application.FinishLaunching();
    application.BecomeActive();
    AVFInitializeMuxing("unused");
    const Application::BackgroundTaskIdentifier second = encoding.GetBackgroundRenderingID();
    EXPECT_NE(first, second);
    application.ResignActive();
    application.EnterBackground();
    // One short of the allowance the task must still run; the step of 1 below reaches it exactly,
    // which already counts as run out.
    now += Application::kBackgroundTimeAllowed - 1;
    application.CheckBackgroundTime();
    EXPECT_TRUE(application.IsBackgroundTaskRunning(second)) << "time is left";
    now += 1;
    application.CheckBackgroundTime();
    EXPECT_FALSE(application.IsBackgroundTaskRunning(second));
    EXPECT_EQ(Application::kInvalidBackgroundTask, encoding.GetBackgroundRenderingID());

    AVFInitializeMuxing("unused");
    const Application::BackgroundTaskIdentifier third = encoding.GetBackgroundRenderingID();
    AVFInitializeMuxing("unused");
    EXPECT_FALSE(application.IsBackgroundTaskRunning(third)) << "a start ends the task an unfinished export left";
    // Only the newest task is left; without the end call at the start of muxing the third would be
    // counted too.
    EXPECT_EQ(1u, application.GetBackgroundTaskCount());
    application.Reset();
}
