// The engine's demo (build.json's scene 4) in one run of the shell: the touch script played into
// it, a tone as its microphone and its mix written frame by frame to a WAV file. What its probes
// did (platform services, Application.CaptureScreenshot, the file camera's snapshot, the
// framework's log), its frames, and its sound: the looping music, and the recorder's second of the
// microphone played back where the scene says it scheduled it.

#include <filesystem>

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
namespace fs = std::filesystem;

class EngineDemo : public sceneruns::SceneRun
{
};

uintmax_t SizeOf(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}
}

TEST_F(EngineDemo, ItsProbesFramesAndMixShowWhatTheEngineDid)
{
    const std::string home = MakeDocuments("documents");
    const std::string mix = m_Folder + "/mix.wav";
    // The microphone file outlasts the run: a one-shot recording ends only once its second is
    // full, and the file's sound before the recorder opens it is never heard.
    const approad::ProgramRun run =
        Run("engine-demo", 4, home,
            {"-frames", "120", "-touch-script", TouchScript("demo.txt"), "-microphone-wav", m_Folder + "/microphone.wav", "-audio-output", "nrt:" + mix},
            {{60, "engine_demo_frame_60.png"}, {120, "engine_demo_last_frame.png"}});

    // With no game service and no ad network here, sign-in answers false and the banner fails to
    // load exactly once.
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^run: platform services: Social\\.localUser\\.Authenticate answered false$")) << run.output;
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^run: platform services: the banner failed to load 1 time\\(s\\), loaded false$")) << run.output;
    // The 2D crates settle, and the touches land on the 2D colliders under them.
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^run: 2D crate stack settled at frame [0-9]+")) << run.output;
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^run: touch 0 at frame [0-9]+ is over the 2D collider Corner Button")) << run.output;

    // Frame 60 through Application.CaptureScreenshot, into the persistent folder.
    const std::string app = home + "/" + approad::kAppFolder;
    EXPECT_GT(SizeOf(app + "/frame.png"), 0u) << run.output;
    // The file camera's tenth frame drawn on a quad into a render texture, read back and saved
    // as a JPEG, and that JPEG decoded again.
    EXPECT_GT(SizeOf(app + "/webcam.jpg"), 0u) << run.output;
    EXPECT_EQ("", approad::MatchGolden(app + "/webcam-decoded.png", "webcam_snapshot.png"));
    std::string frameworkLog;
    EXPECT_TRUE(approad::RunCommand("grep -c . '" + app + "/Logs/framework.log'", &frameworkLog)) << "no framework log lines: " << frameworkLog;

    // The music (440 Hz) from the start; the recording (the microphone's 880 Hz) from the DSP time
    // the recorder scheduled it at, for its second.
    EXPECT_EQ("", sceneruns::LevelAtLeast(mix, 440, 0.1, 0.5, 0.5));
    const double playsAt = sceneruns::NumberAfter(run.output, " samples recorded, playing at DSP time ");
    ASSERT_GT(playsAt, 0) << "the recording was never played:\n" << run.output;
    EXPECT_NE(std::string::npos, run.output.find("MicrophoneDemo: 44100 samples recorded")) << run.output;
    EXPECT_EQ("", sceneruns::LevelAtLeast(mix, 880, 0.15, playsAt + 0.05, 0.5));
    EXPECT_EQ("", sceneruns::LevelAtLeast(mix, 440, 0.1, playsAt + 0.05, 0.5));
}
