// The shell program headless over the built data with the batch player's run options: the scene
// it starts on, the frames it keeps and the microphone file, and the values it refuses before
// anything starts.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Host/UI/ImageFile.h"
#include "Tools/AppRoad/ShellProcess.h"

namespace
{
// Far above a run of these few hundred frames.
constexpr int kShellDeadlineSeconds = 10 * 60;

void Put(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xff));
}

// A tenth of a second of silence, mono 16-bit at 44100 Hz.
void WriteSilentWav(const std::string& path)
{
    const uint32_t frames = 4410, dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);           // PCM
    Put(out, 1, 2);           // mono
    Put(out, 44100, 4);
    Put(out, 44100 * 2, 4);   // bytes a second
    Put(out, 2, 2);           // bytes a frame
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i)
        Put(out, 0, 2);
}

// `seconds` of an 880 Hz tone at half level, mono 16-bit at 44100 Hz.
void WriteToneWav(const std::string& path, double seconds)
{
    const uint32_t frames = uint32_t(seconds * 44100), dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, 44100, 4);
    Put(out, 44100 * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i)
        Put(out, uint32_t(int16_t(std::lround(16383 * std::sin(2 * M_PI * 880 * i / 44100.0)))) & 0xffff, 2);
}

// The number after `label` on the log line that holds it, or -1.
double NumberAfter(const std::string& log, const std::string& label)
{
    const size_t at = log.find(label);
    return at == std::string::npos ? -1 : std::atof(log.c_str() + at + label.size());
}

struct ShellRun
{
    int status = -1;
    std::string log;
};

// derud headless over the built bundle with `options` (words without spaces), its persistent
// folder and log in `folder`, under the runner's hang guard.
ShellRun RunShell(const std::string& folder, const std::string& options)
{
    std::vector<std::string> arguments{DERUD_SHELL_BINARY, "-headless", "-bundle", DERUD_SHELL_BUNDLE};
    std::istringstream words(options);
    for (std::string word; words >> word;)
        arguments.push_back(word);
    const approad::ProgramRun program =
        approad::RunToEnd(arguments, {"XDG_DATA_HOME=" + folder, "XDG_CONFIG_HOME=" + folder}, folder + "/log.txt", kShellDeadlineSeconds);
    ShellRun run;
    run.status = program.status;
    run.log = program.output;
    return run;
}

class HeadlessRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/derud-headless-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_Folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    std::string m_Folder;
};
}

// The screens' scene (the build's scene 1) in level0's place, its second and third presented
// frames kept, a silent WAV file as the microphone.
TEST_F(HeadlessRun, StartsOnTheNamedSceneKeepsTheNamedFramesAndListensToTheWavFile)
{
    WriteSilentWav(m_Folder + "/silence.wav");
    const ShellRun run = RunShell(m_Folder, "-frames 3 -first-scene 1 -frame-png-at 2 " + m_Folder + "/second.png -frame-png-at 3 " +
                                           m_Folder + "/third.png -frame-png-at 9 " + m_Folder + "/ninth.png -microphone-wav " +
                                           m_Folder + "/silence.wav");
    ASSERT_EQ(0, run.status) << run.log;
    // The process entry names its module table once in the system log, before the launch.
    const size_t table = run.log.find("Built-in module registrations at 0x");
    EXPECT_NE(std::string::npos, table) << run.log;
    EXPECT_EQ(std::string::npos, run.log.find("Built-in module registrations", table + 1)) << run.log;
    EXPECT_LT(table, run.log.find("-> applicationDidFinishLaunching()")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("derud: scene 1 ('Assets/Scenes/Screens.derud') starts in level0's place")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("microphone \"WAV File Microphone\" plays " + m_Folder + "/silence.wav")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("run: 3 frames presented")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("run: frame 2 written to " + m_Folder + "/second.png (1334 x 750)")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("run: frame 3 written to " + m_Folder + "/third.png (1334 x 750)")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("run: frame 9 was never presented, so " + m_Folder + "/ninth.png was not written"))
        << run.log;
    for (const char* name : {"/second.png", "/third.png"})
    {
        host::Image frame;
        std::string error;
        ASSERT_TRUE(host::LoadImagePNG(m_Folder + name, frame, error)) << error;
        EXPECT_EQ(1334, frame.width);
        EXPECT_EQ(750, frame.height);
    }
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/ninth.png"));
}

// The handheld demo (the build's scene 5) reads the device generation the gesture kit reads (no
// known device here), then plays its one-second movie full screen at frame 10: the engine stays
// paused while it plays, on the refresh count (60 a second, past the refreshes that open it), and
// runs again after it, so the unpaced run still presents every frame it was given.
TEST_F(HeadlessRun, AFullScreenMoviePausesTheEngineForItsLengthAndTheRunGoesOnAfterIt)
{
    const ShellRun run = RunShell(m_Folder, "-frames 30 -first-scene 5");
    ASSERT_EQ(0, run.status) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("HandheldDemo: Device.generation is Unknown (0), as the gesture kit reads it")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("HandheldDemo: frame 10: PlayFullScreenMovie returned True at once")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("frames presented: the engine paused while a full-screen movie plays")) << run.log;
    const std::string resumed = "frames presented: the engine resumed after the movie (";
    const size_t at = run.log.find(resumed);
    ASSERT_NE(std::string::npos, at) << run.log;
    const int refreshes = std::atoi(run.log.c_str() + at + resumed.size());
    EXPECT_GE(refreshes, 55) << run.log;
    EXPECT_LE(refreshes, 70) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("HandheldDemo: frame 11: running again after the movie (0 frames ran while it played)"))
        << run.log;
    EXPECT_NE(std::string::npos, run.log.find("run: 30 frames presented")) << run.log;
}

// The sounds demo (the build's scene 17) records the WAV microphone for 90 frames: at the
// engine's 30 frames a second that is 3 s of game time, which the recording screen shows, the mix
// plays and the kept sound holds, each within a frame (the screen's length also counts the frame
// of the start and that of the stop). The kept sound then shows in the recordings screen, and the
// franchise sounds screen previews one of its sounds.
TEST_F(HeadlessRun, ARecordingLastsAsLongOnTheScreenInTheMixAndInTheKeptSound)
{
    WriteToneWav(m_Folder + "/tone.wav", 10.0);
    std::ofstream(m_Folder + "/record.txt") << "40 0 began 245 109\n42 0 ended 245 109\n130 0 began 245 109\n132 0 ended 245 109\n"
                                               "150 0 began 333 323\n152 0 ended 333 323\n";
    const ShellRun run = RunShell(m_Folder, "-frames 270 -first-scene 17 -microphone-wav " + m_Folder + "/tone.wav -audio-output nrt:" +
                                           m_Folder + "/mix.wav -touch-script " + m_Folder + "/record.txt");
    ASSERT_EQ(0, run.status) << run.log;
    const double frame = 1.0 / 30, slack = 0.01;   // the log gives hundredths
    EXPECT_NE(std::string::npos, run.log.find("SoundsDemo: record state 2, listen state 0, 00:03 / 00:10")) << run.log;
    // "SoundsDemo: recorded G s of game time over M s of mix"
    const double game = NumberAfter(run.log, "SoundsDemo: recorded ");
    const double mix = NumberAfter(run.log, " s of game time over ");
    // "SoundsDemo: kept sound 0 "" in PATH: K s"
    const size_t keptLine = run.log.find("SoundsDemo: kept sound 0");
    ASSERT_NE(std::string::npos, keptLine) << run.log;
    const size_t colon = run.log.rfind(": ", run.log.find('\n', keptLine));
    ASSERT_GT(colon, keptLine) << run.log;
    const double kept = std::atof(run.log.c_str() + colon + 2);
    EXPECT_NEAR(3.0, kept, frame + slack) << run.log;
    EXPECT_NEAR(kept, mix, frame + slack) << run.log;
    EXPECT_NEAR(kept, game, 2 * frame + slack) << run.log;
    // The screen manager opens the selection screens by their screens table values.
    EXPECT_NE(std::string::npos, run.log.find("SoundsDemo: my sounds list \"\" at frame")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("SoundsDemo: previewing \"Car Horn\": playing")) << run.log;
}

// Each refusal ends the run and names what was wrong: a value the command line cannot take with
// status 2 (and the usage text), what cannot run with status 1.
TEST_F(HeadlessRun, RefusesWhatCannotRunWithItsReason)
{
    std::ofstream(m_Folder + "/text.wav") << "not a sound";
    const struct
    {
        std::string options;
        int status;
        std::string reason;
    } cases[] = {
        {"-first-scene 99 -frames 3", 1, "the build has no scene 99"},
        {"-first-scene two", 2, "derud: -first-scene needs a scene number of 0 or more"},
        {"-frame-png-at 0 " + m_Folder + "/x.png", 2, "derud: -frame-png-at needs a frame number above 0 and a path"},
        {"-microphone-wav", 2, "derud: -microphone-wav needs the path of a WAV file"},
        {"-microphone-wav " + m_Folder + "/text.wav", 1, "the microphone file " + m_Folder + "/text.wav is not a WAV file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        const ShellRun run = RunShell(m_Folder, c.options);
        EXPECT_EQ(c.status, run.status) << run.log;
        EXPECT_NE(std::string::npos, run.log.find(c.reason)) << run.log;
    }
}

// The engine demo (the build's scene 4) logs the script side's display list as it wakes: the
// shell replaced the placeholder with the one screen it has a display for, by its handle.
TEST_F(HeadlessRun, ScriptsSeeTheShellsScreenInTheirDisplayList)
{
    const ShellRun run = RunShell(m_Folder, "-frames 3 -first-scene 4");
    EXPECT_EQ(0, run.status) << run.log;
    const std::regex awake("(^|\n)DisplayListLog: awake \\(frame [0-9]+\\): 1 display\\(s\\), 1 with a screen's handle, main is the first, a screen, ");
    EXPECT_TRUE(std::regex_search(run.log, awake)) << run.log;
}
