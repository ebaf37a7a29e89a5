// The share sheet's scene (build.json's scene 27): the interaction library's share sheet, which
// the host draws itself over the game view, is seen in the frames a run keeps and in a window,
// and takes the taps meant for it: a tap outside its panel dismisses it (answered "cancel") and
// a tap on "Save to Documents" runs that activity (the file is copied into the documents
// folder). The scene quits 120 frames after both sheets were answered, so a headless run ends on
// what it waits for. The sheet's text is drawn with the test fonts (FONTCONFIG_FILE), as the
// references were.

#include <cstdlib>
#include <fstream>

#include "Host/Sheet/SheetView.h"
#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
constexpr int kScene = 27;
// The default screen (1334 x 750 pixels at 2 a point) in points.
constexpr float kWidth = 667.0f, kHeight = 375.0f;
constexpr const char* kFile = "Shared Notes.txt";
constexpr const char* kSaved = "com.derud.activity.SaveToDocuments";
// The scene asks for the first sheet at its frame 10, for the second 10 frames after the first
// answer. A bound far above the runs (they end when the scene quits).
constexpr const char* kFrameBound = "3000";
// A point of the dimmed view left of the panel.
constexpr float kOutsideX = 40.0f, kOutsideY = 60.0f;

// The centre of a row of the scene's sheet in view points, by the sheet's own layout for the
// rows a text file gets.
host::Point RowCentre(int row)
{
    host::SheetView sheet(kFile, {"Open", "Save to Documents"}, "Cancel", [](int) {});
    sheet.SetFrame(host::MakeRect(0, 0, kWidth, kHeight));
    const host::Rect frame = sheet.RowFrame(row);
    return host::Point{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
}

class ShareSheetScene : public sceneruns::SceneRun
{
protected:
    std::vector<std::string> Environment(const std::string& home) const
    {
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        environment.push_back(std::string("FONTCONFIG_FILE=") + DERUD_TEST_FONTS_CONF);
        return environment;
    }

    // The activity's copy of the scene's file in the documents folder (the app's folder of the
    // data home).
    static std::string Copied(const std::string& home) { return home + "/" + approad::kAppFolder + "/" + kFile; }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}

// Headless: the touch script taps outside the first sheet and on "Save to Documents" of the
// second. The frames kept show the first sheet over the scene, the scene alone once it went, the
// second sheet, and the scene alone after the second tap (the sheet goes at the tap, before its
// activity's copy ends).
TEST_F(ShareSheetScene, TheSheetIsSeenInTheKeptFramesAndTakesItsTaps)
{
    const std::string home = MakeDocuments("share");
    const host::Point save = RowCentre(1);
    const std::string script = m_Folder + "/share.txt";
    std::ofstream(script) << "30 0 began " << kOutsideX << " " << kOutsideY << "\n"
                          << "31 0 ended " << kOutsideX << " " << kOutsideY << "\n"
                          << "60 0 began " << save.x << " " << save.y << "\n"
                          << "61 0 ended " << save.x << " " << save.y << "\n";
    const std::vector<sceneruns::KeptFrame> kept = {
        {20, "share_sheet_shown.png"}, {38, "share_sheet_dismissed.png"}, {55, "share_sheet_shown.png"}, {64, "share_sheet_dismissed.png"}};
    std::vector<std::string> options{"-frames", kFrameBound, "-touch-script", script};
    for (const sceneruns::KeptFrame& frame : kept)
        options.insert(options.end(), {"-frame-png-at", std::to_string(frame.at), Kept(frame)});
    const approad::ProgramRun run = approad::RunToEnd(ShellArguments(kScene, options), Environment(home), m_Folder + "/share.log");
    ASSERT_EQ(0, run.status) << run.output;
    const std::string& log = run.output;
    EXPECT_TRUE(sceneruns::HasLine(log, "^ShareSheetProbe: frame 10: sheet 1 for Shared Notes.txt shown")) << log;
    EXPECT_TRUE(sceneruns::HasLine(log, "^ShareSheetProbe: frame 3[1-3]: answered cancel$")) << log;
    EXPECT_TRUE(sceneruns::HasLine(log, "^ShareSheetProbe: frame 4[1-3]: sheet 2 for Shared Notes.txt shown")) << log;
    EXPECT_TRUE(sceneruns::HasLine(log, std::string("^ShareSheetProbe: frame [0-9]+: answered ") + kSaved + "$")) << log;
    EXPECT_TRUE(sceneruns::HasLine(log, "^ShareSheetProbe: frame [0-9]+: quitting")) << log;
    for (const sceneruns::KeptFrame& frame : kept)
        EXPECT_EQ("", approad::MatchGolden(Kept(frame), frame.golden)) << "frame " << frame.at;
    EXPECT_EQ("Notes to share\n", ReadFile(Copied(home))) << "the activity the tap chose copies the file";
}

// Without a touch on it the sheet stays on screen, unanswered, to the run's last frame.
TEST_F(ShareSheetScene, AnUntouchedSheetStaysOnScreen)
{
    const std::string home = MakeDocuments("untouched");
    const sceneruns::KeptFrame last{60, "share_sheet_shown.png"};
    const approad::ProgramRun run = approad::RunToEnd(
        ShellArguments(kScene, {"-frames", "60", "-frame-png-at", "60", Kept(last)}), Environment(home), m_Folder + "/untouched.log");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_FALSE(sceneruns::HasLine(run.output, "answered")) << run.output;
    EXPECT_EQ("", approad::MatchGolden(Kept(last), last.golden));
}

// In an SDL window under a virtual display, clicked with the mouse as a person would: the first
// sheet shows in the frame the window was given (the same pixels as headless) and in the
// window's own pixels (xwd's picture of it against its reference), a click outside
// dismisses it and a click on "Save to Documents" of the second runs the activity; the window's
// last frame (the run ended by SIGTERM, which SDL makes a quit, well before the scene's own
// quit) is the scene alone.
TEST_F(ShareSheetScene, InAWindowTheSheetIsSeenAndClicked)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0 || std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps.sh installs both): no virtual display to drive";
    approad::ShellProcess display;
    const std::string displayName = approad::StartVirtualDisplay(display, m_Folder + "/xvfb.log");
    if (displayName.empty())
        GTEST_SKIP() << "Xvfb could not start here:\n" << display.Output();

    const std::string home = MakeDocuments("windowed");
    std::vector<std::string> environment = Environment(home);
    environment.push_back("DISPLAY=" + displayName);
    const sceneruns::KeptFrame shown{20, "share_sheet_shown.png"};
    approad::ShellProcess app;
    ASSERT_TRUE(app.Watch(m_Folder));
    ASSERT_TRUE(app.Start({DERUD_SHELL_BINARY, "-windowed", "-bundle", DERUD_SHELL_BUNDLE, "-first-scene", std::to_string(kScene),
                           "-frame-png-at", std::to_string(shown.at), Kept(shown), "-output-folder", m_Folder + "/frames"},
                          environment, m_Folder + "/windowed.log"));
    const auto click = [&](float x, float y) {
        std::string output;
        const std::string command = "DISPLAY=" + displayName + " xdotool search --sync --name Zoriv3o mousemove --window %1 " +
                                    std::to_string((int)x) + " " + std::to_string((int)y) + " click 1";
        EXPECT_TRUE(approad::RunCommand(command, &output)) << output;
    };
    // The click goes once the kept frame (which shows the first sheet) was written (the shell's
    // own lines reach the log only when its output is flushed: the file is waited for). Until
    // the click every frame is that one: the window's own pixels, as X holds them, are taken
    // first (the window is 667 x 375, the frame scaled to it).
    ASSERT_TRUE(app.WaitForFile([&](const std::string& path) { return path == Kept(shown); })) << app.Output();
    const std::string dump = m_Folder + "/window.xwd";
    std::string dumped;
    ASSERT_TRUE(approad::RunCommand("DISPLAY=" + displayName + " xwd -silent -name Zoriv3o -out '" + dump + "'", &dumped)) << dumped;
    host::Image window;
    std::string why;
    ASSERT_TRUE(sceneruns::ReadWindowDump(ReadFile(dump), window, why)) << why;
    ASSERT_TRUE(host::SaveImagePNG(m_Folder + "/window.png", window, why)) << why;
    click(kOutsideX, kOutsideY);
    ASSERT_TRUE(app.WaitForLine("answered cancel")) << app.Output();
    ASSERT_TRUE(app.WaitForLine("sheet 2 for Shared Notes.txt shown")) << app.Output();
    const host::Point save = RowCentre(1);
    click(save.x, save.y);
    ASSERT_TRUE(app.WaitForLine(std::string("answered ") + kSaved)) << app.Output();
    app.Terminate();
    EXPECT_EQ(0, app.Finish()) << app.Output();

    display.Kill();

    EXPECT_NE(std::string::npos, app.Output().find("derud: contexts: EGL on an X11 window")) << app.Output();
    EXPECT_EQ("", approad::MatchGolden(Kept(shown), shown.golden));
    EXPECT_EQ("", approad::MatchGolden(m_Folder + "/window.png", "share_sheet_window.png")) << "what the window showed";
    EXPECT_EQ("", approad::MatchGolden(m_Folder + "/frames/last-frame.png", "share_sheet_dismissed.png"));
    EXPECT_EQ("Notes to share\n", ReadFile(Copied(home)));
}
