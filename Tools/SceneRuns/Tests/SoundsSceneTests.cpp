// The sounds demo (build.json's scene 17) with an 880 Hz tone as the shell's microphone and its
// mix written frame by frame: three seconds recorded on the recording screen, listened to,
// titled "Tweet" and kept; through the selection screens the recording becomes frame 2's, a
// franchise sound is previewed and a franchise loop picked as the movie's music. A second run
// over the same folder reads the kept sound back.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

#include <fstream>
#include <regex>

namespace
{
class SoundsScene : public sceneruns::SceneRun
{
};

// The engine's frames a second in the shell's headless runs, on which the mix is made.
constexpr double kFramesPerSecond = 30;
}

TEST_F(SoundsScene, ARecordingIsKeptGivenToAFrameAndReadBackBesideThePickedMusic)
{
    const std::string home = MakeDocuments("documents");
    const std::string mix = m_Folder + "/mix.wav";
    const approad::ProgramRun run =
        Run("sounds", 17, home,
            {"-frames", "560", "-touch-script", TouchScript("sounds.txt"), "-microphone-wav", Tone("tone.wav", 880, 10), "-audio-output", "nrt:" + mix},
            {{100, "sounds_recording.png"}, {185, "sounds_listening.png"}, {262, "sounds_titled.png"}, {345, "sounds_mysounds.png"},
             {430, "sounds_franchise.png"}, {510, "sounds_music.png"}});
    const char* lines[] = {
        "^SoundsDemo: kept sound 0 \"Tweet\".*: 3\\.0[0-3] s$",
        "^SoundsDemo: my sounds list \"Tweet\"",
        "^SoundsDemo: frame 2 \\(id 1\\) plays custom sound 0 \\(type 0\\)",
        "^SoundsDemo: previewing \"Car Horn\": playing",
        "^SoundsDemo: music \"Sunny Parade\" \\(type 2\\) picked, playing",
    };
    for (const char* line : lines)
        EXPECT_TRUE(sceneruns::HasLine(run.output, line)) << line << "\n" << run.output;
    // The music's 330 Hz drone in the mix once it was picked.
    const std::string picked = sceneruns::FirstMatch(run.output, "^SoundsDemo: music \"Sunny Parade\" .* at frame ([0-9]+)");
    ASSERT_NE("", picked) << run.output;
    EXPECT_EQ("", sceneruns::LevelAtLeast(mix, 330, 0.1, std::atoi(picked.c_str()) / kFramesPerSecond + 0.5, 0.5));

    // The recording screen's bar and icon: the bar starts empty with the red dot and stands at
    // three tenths of the ten seconds with the square once the recording stopped.
    const std::string started = sceneruns::FirstMatch(run.output, "^SoundsDemo: record state 1, listen state [0-9], .*, bar ([0-9.]+), icon \"[a-z]+\" at");
    const std::string startIcon = sceneruns::FirstMatch(run.output, "^SoundsDemo: record state 1, listen state [0-9], .*, bar [0-9.]+, icon \"([a-z]+)\" at");
    const std::string stopped = sceneruns::FirstMatch(run.output, "^SoundsDemo: record state 2, listen state [0-9], .*, bar ([0-9.]+), icon \"[a-z]+\" at");
    const std::string stopIcon = sceneruns::FirstMatch(run.output, "^SoundsDemo: record state 2, listen state [0-9], .*, bar [0-9.]+, icon \"([a-z]+)\" at");
    ASSERT_NE("", started) << run.output;
    ASSERT_NE("", stopped) << run.output;
    EXPECT_LT(std::atof(started.c_str()), 0.05) << run.output;
    EXPECT_NEAR(0.3, std::atof(stopped.c_str()), 0.02) << run.output;
    EXPECT_NE("", startIcon);
    EXPECT_NE("", stopIcon);
    EXPECT_NE(startIcon, stopIcon) << run.output;

    const approad::ProgramRun second = Run("sounds-read-back", 17, home, {"-frames", "60", "-audio-output", "nrt"});
    EXPECT_TRUE(sceneruns::HasLine(second.output, "^SoundsDemo: frame 2 \\(id 1\\) custom sound 0 read back: 3\\.0 s")) << second.output;
}

// On a French device the franchise sounds' tabs read in French, the bank's volume category among
// them.
TEST_F(SoundsScene, TheFranchiseTabsReadInTheDevicesLanguage)
{
    const approad::ProgramRun run =
        Run("sounds-french", 17, MakeDocuments("french"),
            {"-frames", "430", "-touch-script", TouchScript("sounds.txt"), "-microphone-wav", Tone("tone.wav", 880, 10), "-audio-output", "nrt"},
            {{430, "sounds_franchise_french.png"}}, "fr_FR");
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^SoundsDemo: franchise sounds: 5 tabs")) << run.output;
}

// The franchise sounds' arrows under a finger while the screen shows the tab of all sounds (the
// recording's taps first, as in the run above): the arrow before the first tab does nothing, the
// one after steps tab by tab to the last and no further, and the one before then steps back. Each
// tab stepped to lists its own sounds.
TEST_F(SoundsScene, TheTabArrowsStepFromTabToTabAndStopAtEitherEnd)
{
    // The arrows beside the tab strip, in view points, and the frames they are tapped at.
    constexpr int kPreviousX = 23, kNextX = 644, kArrowY = 68, kFirstTap = 378;
    const int taps[] = {kPreviousX, kNextX, kNextX, kNextX, kNextX, kNextX, kPreviousX};
    const std::string script = m_Folder + "/arrows.txt";
    {
        std::ifstream recording(TouchScript("sounds.txt"));
        std::ofstream out(script);
        out << recording.rdbuf();
        int frame = kFirstTap;
        for (int x : taps)
        {
            sceneruns::TapLines(out, frame, x, kArrowY);
            frame += 8;
        }
    }
    const approad::ProgramRun run =
        Run("sounds-arrows", 17, MakeDocuments("arrows"),
            {"-frames", "450", "-touch-script", script, "-microphone-wav", Tone("tone.wav", 880, 10), "-audio-output", "nrt"});
    const std::string shown = sceneruns::FirstMatch(run.output, "^SoundsDemo: franchise sounds: 5 tabs, .* at frame ([0-9]+)");
    ASSERT_NE("", shown) << run.output;
    ASSERT_LT(std::atoi(shown.c_str()), kFirstTap) << "the screen must be there before the first tap";
    std::vector<std::string> chosen;
    const std::regex line("^SoundsDemo: franchise tab (\"[A-Za-z]+\" chosen, [0-9]+ sounds)");
    std::istringstream lines(run.output);
    std::smatch match;
    for (std::string text; std::getline(lines, text);)
        if (std::regex_search(text, match, line))
            chosen.push_back(match[1].str());
    const std::vector<std::string> expected = {"\"FranchiseSounds\" chosen, 0 sounds", "\"Animals\" chosen, 3 sounds", "\"Vehicles\" chosen, 3 sounds",
                                               "\"Magic\" chosen, 3 sounds", "\"Vehicles\" chosen, 3 sounds"};
    EXPECT_EQ(expected, chosen) << run.output;
}
