// The app in an SDL window under a virtual X display, driven by the mouse as a person would
// (xdotool moves and clicks the pointer; the shell makes the mouse one finger): the main menu
// opens, unpacks the demo project and takes a click on its language button, and then looks as
// the headless run shows it after a tap at the same point. Skipped (with the reason) only where no virtual display starts.

#include <cstdlib>
#include <fstream>
#include <functional>

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
// The main menu's language button, in view points from the top left of the 667 x 375 point
// screen, and what the app says when it is pressed.
constexpr int kButtonX = 583;
constexpr int kButtonY = 343;
constexpr const char* kPressed = "MainMenu: the language is now ";
// On a fresh documents folder the menu first unpacks the demo project under a popup and the
// saving screen, which hold the input; the press waits for both to go, in either order (the
// windowed run goes at its display's pace, which can end the saving screen first).
constexpr const char* kMenuFree = "ScreenManager: removed screen RData(Screens/SavingAnimationScreen";
constexpr const char* kDemoGone = "ScreenManager: removed screen RData(Screens/DemoExtractionScreen";
// The managers save on their own pace (the catalogue, the sounds, the settings), each under the
// saving screen: at the windowed run's real-time pace one can begin after the press, and the
// frame at the end would show it. The test ends the run only with every saving screen shown gone.
constexpr const char* kSavingShown = "ScreenManager: showing RData(Screens/SavingAnimationScreen";
// The headless run presses at this refresh, past the saving screen, and ends 100 refreshes
// later with the press's look over. The windowed run goes on at its display's pace until the
// test ends it (SIGTERM, which SDL makes a quit) once the press was taken; the button may still
// show its press then, so the frames are compared outside it.
constexpr int kTapFrame = 400;
constexpr int kHeadlessFrames = 500;
// The language button's rectangle in the 1334 x 750 frame, with a margin.
constexpr approad::PixelBox kButton{990, 630, 1334, 750};

class WindowedApp : public approad::RoadFolder
{
protected:
    // Empty when Xvfb and xdotool are both there; else why the test cannot run.
    static std::string MissingTools()
    {
        if (std::system("command -v Xvfb > /dev/null 2>&1") != 0 || std::system("command -v xdotool > /dev/null 2>&1") != 0)
            return "Xvfb or xdotool is not installed (scripts/install-deps.sh installs both): no virtual display to drive";
        return "";
    }

    // Xvfb on a display of its own (it names the free display it took once it is ready), then
    // the app in its window there over `home`, its frames kept in the test's "windowed-frames";
    // waits until its first screens are over (the demo unpacked, every saving screen shown gone).
    // The display's name, or "" when Xvfb could not start (its output says why).
    std::string StartWindowed(approad::ShellProcess& display, approad::ShellProcess& app, const std::string& home)
    {
        const std::string displayName = approad::StartVirtualDisplay(display, m_Folder + "/xvfb.log");
        if (displayName.empty())
            return "";
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("DISPLAY=" + displayName);
        std::vector<std::string> arguments{DERUD_SHELL_BINARY, "-windowed", "-bundle", DERUD_SHELL_BUNDLE, "-first-scene", std::to_string(approad::kAppScene),
                                           "-output-folder", m_Folder + "/windowed-frames"};
        if (!app.Start(arguments, environment, m_Folder + "/windowed.log"))
        {
            ADD_FAILURE() << "the windowed app did not start";
            return displayName;
        }
        bool demoGone = false;
        EXPECT_TRUE(app.WaitForLine([&](const std::string& line) {
            Count(line);
            demoGone |= line.find(kDemoGone) != std::string::npos;
            return m_SavingGone > 0 && m_SavingGone >= m_SavingShown && demoGone;
        })) << app.Output();
        return displayName;
    }

    // The saving screens shown and gone so far.
    void Count(const std::string& line)
    {
        m_SavingShown += line.find(kSavingShown) != std::string::npos;
        m_SavingGone += line.find(kMenuFree) != std::string::npos;
    }

    // Until a line holding `text`, counting the saving screens on the way.
    bool WaitFor(approad::ShellProcess& app, const std::string& text)
    {
        return app.WaitForLine([&](const std::string& line) {
            Count(line);
            return line.find(text) != std::string::npos;
        });
    }

    // Until every saving screen shown so far is gone.
    bool WaitForSavingScreensGone(approad::ShellProcess& app)
    {
        return m_SavingGone >= m_SavingShown || app.WaitForLine([&](const std::string& line) {
                   Count(line);
                   return m_SavingGone >= m_SavingShown;
               });
    }

    // xdotool on the display: the pointer moved into the app's window at view points (x, y) and
    // clicked, or `typed` typed there (no window manager: the keys go to the window under the
    // pointer).
    static bool Click(const std::string& displayName, int x, int y, std::string* said)
    {
        return approad::RunCommand("DISPLAY=" + displayName + " xdotool search --sync --name Zoriv3o mousemove --window %1 " + std::to_string(x) + " " +
                                       std::to_string(y) + " click 1",
                                   said);
    }
    static bool Type(const std::string& displayName, const std::string& typed, std::string* said)
    {
        return approad::RunCommand("DISPLAY=" + displayName + " xdotool type --delay 20 '" + typed + "'", said);
    }

    int m_SavingShown = 0, m_SavingGone = 0;
};
}

TEST_F(WindowedApp, TheMouseDrivesTheAppsFirstScreensAsTheHeadlessRunShowsThem)
{
    if (const std::string missing = MissingTools(); !missing.empty())
        GTEST_SKIP() << missing;

    // The headless run: the same press from the touch script.
    const std::string headless = MakeDocuments("headless");
    const std::string script = m_Folder + "/tap.txt";
    std::ofstream(script) << kTapFrame << " 0 began " << kButtonX << " " << kButtonY << "\n"
                          << kTapFrame + 1 << " 0 ended " << kButtonX << " " << kButtonY << "\n";
    const approad::ProgramRun reference = approad::RunToEnd(
        ShellArguments(approad::kAppScene, {"-frames", std::to_string(kHeadlessFrames), "-touch-script", script, "-output-folder",
                                            m_Folder + "/headless-frames"}),
        HomeEnvironment(headless), m_Folder + "/headless.log");
    ASSERT_EQ(0, reference.status) << reference.output;
    const size_t freeAt = reference.output.find(kMenuFree);
    ASSERT_NE(std::string::npos, freeAt) << reference.output;
    ASSERT_NE(std::string::npos, reference.output.find(kPressed, freeAt)) << "the tap did not press the button:\n" << reference.output;

    approad::ShellProcess display, app;
    const std::string windowed = MakeDocuments("windowed");
    const std::string displayName = StartWindowed(display, app, windowed);
    if (displayName.empty())
        GTEST_SKIP() << "Xvfb could not start here:\n" << display.Output();
    if (HasFailure())
        return;
    std::string clicked;
    ASSERT_TRUE(Click(displayName, kButtonX, kButtonY, &clicked)) << clicked;
    ASSERT_TRUE(WaitFor(app, kPressed)) << "the click did not press the button:\n" << app.Output();
    ASSERT_TRUE(WaitForSavingScreensGone(app)) << app.Output();
    app.Terminate();
    EXPECT_EQ(0, app.Finish()) << app.Output();
    display.Kill();

    EXPECT_NE(std::string::npos, app.Output().find("derud: contexts: EGL on an X11 window")) << app.Output();
    EXPECT_NE(std::string::npos, app.Output().find("\"File Camera\"")) << app.Output();
    host::Image a, b;
    std::string error;
    ASSERT_TRUE(host::LoadImagePNG(m_Folder + "/headless-frames/last-frame.png", a, error)) << error;
    ASSERT_TRUE(host::LoadImagePNG(m_Folder + "/windowed-frames/last-frame.png", b, error)) << error;
    // The colour channels, outside the button.
    const approad::FrameDifference difference = approad::CompareFrames(a, b, 2, 3, kButton);
    ASSERT_TRUE(difference.sameSize) << a.width << " x " << a.height << " against " << b.width << " x " << b.height;
    EXPECT_EQ(0, difference.differing) << "largest channel difference " << difference.largest;
}

namespace
{
// The keyboard's bar over the text screen (view points of the 667 x 375 point window): the
// keyboard's 162 points at the bottom, the bar's 64 above them. Its "Done" item lies over the
// screen's eighth colour swatch, its "Cancel" item right of it.
constexpr int kDoneX = 548, kDoneY = 181;
constexpr int kCancelX = 624, kCancelY = 181;
// The clear button at the right end of the bar's text field (8 points in, the keyboard's width
// less 154 wide, 30 tall, centred on the bar).
constexpr int kClearX = 506, kClearY = 181;
// The main menu's new movie, the poster's title field, the text screen's input and its save, the
// poster's done (the same place as save).
constexpr int kNewMovieX = 333, kNewMovieY = 156;
constexpr int kTitleX = 333, kTitleY = 94;
constexpr int kInputX = 333, kInputY = 82;
constexpr int kSaveX = 625, kSaveY = 18;
constexpr const char* kShown = "run: the on-screen keyboard is shown";
constexpr const char* kHidden = "run: the on-screen keyboard is hidden";

class WindowedKeyboard : public WindowedApp
{
protected:
    // The windowed app, over documents of its own, makes a movie from its poster with a title
    // typed in the text screen: the new movie, the title's field and its input (the keyboard
    // comes up), then `typing` (clicks and keys through the members below), then the text
    // screen's save and the poster's done. `check` gets what the restart check reads back
    // after the run; it stays empty when the test fails or is skipped on the way.
    void MakeMovieWithTitleTyped(std::string& check, const std::function<void()>& typing)
    {
        approad::ShellProcess display, app;
        const std::string windowed = MakeDocuments("windowed");
        m_DisplayName = StartWindowed(display, app, windowed);
        if (m_DisplayName.empty())
            GTEST_SKIP() << "Xvfb could not start here:\n" << display.Output();
        if (HasFailure())
            return;
        m_App = &app;
        struct Forget
        {
            approad::ShellProcess*& app;
            ~Forget() { app = nullptr; }
        } forget{m_App};
        ASSERT_TRUE(ClickThenWait(kNewMovieX, kNewMovieY, "ScreenManager: instantiated MoviePosterMenu")) << m_Said << app.Output();
        ASSERT_TRUE(ClickThenWait(kTitleX, kTitleY, "ScreenManager: instantiated EditTextMenu")) << m_Said << app.Output();
        ASSERT_TRUE(ClickThenWait(kInputX, kInputY, kShown)) << m_Said << app.Output();
        typing();
        if (HasFailure())
            return;
        ASSERT_TRUE(ClickThenWait(kSaveX, kSaveY, "ScreenManager: removed screen RData(Screens/Menus/EditTextMenu")) << m_Said << app.Output();
        ASSERT_TRUE(WaitFor(app, "ScreenManager: instantiated MoviePosterMenu")) << app.Output();
        ASSERT_TRUE(ClickThenWait(kSaveX, kSaveY, "ScreenManager: instantiated NewFrameMenu")) << "the poster's done made no movie: " << m_Said << app.Output();
        ASSERT_TRUE(WaitForSavingScreensGone(app)) << app.Output();
        app.Terminate();
        EXPECT_EQ(0, app.Finish()) << app.Output();
        display.Kill();
        check = RestartCheck(windowed, "windowed-check");
    }

    // A click at (x, y), then the app's line holding `line`.
    bool ClickThenWait(int x, int y, const std::string& line) { return Click(m_DisplayName, x, y, &m_Said) && WaitFor(*m_App, line); }
    bool Type(const std::string& typed) { return WindowedApp::Type(m_DisplayName, typed, &m_Said); }

    std::string m_DisplayName;
    // The windowed app while MakeMovieWithTitleTyped runs it.
    approad::ShellProcess* m_App = nullptr;
    // What the last xdotool run said.
    std::string m_Said;
};
}

// A movie's title typed in the window: the text screen's keyboard shows its bar, a click on its
// Done keeps what was typed, and the swatch under Done is not pressed (the headless run, tapping
// the same place with no keyboard up, shows it would be: the title then takes that colour); the
// text opened again, more typed and Cancel clicked, the title is what it was. The movie made from
// the poster is read back after the run: its title and its title's colour.
TEST_F(WindowedKeyboard, TheBarsDoneKeepsTheTitleAndCancelTheOldOneAndNeitherPressesWhatIsUnder)
{
    if (const std::string missing = MissingTools(); !missing.empty())
        GTEST_SKIP() << missing;

    // The place under Done is the eighth swatch's: tapped without a keyboard, the title takes it.
    const std::string headless = MakeDocuments("headless");
    const std::string script = m_Folder + "/swatch.txt";
    std::ofstream(script) << "120 0 began " << kNewMovieX << " " << kNewMovieY << "\n121 0 ended " << kNewMovieX << " " << kNewMovieY << "\n"
                          << "230 0 began " << kTitleX << " " << kTitleY << "\n231 0 ended " << kTitleX << " " << kTitleY << "\n"
                          << "300 0 began " << kDoneX << " " << kDoneY << "\n301 0 ended " << kDoneX << " " << kDoneY << "\n"
                          << "340 0 began " << kSaveX << " " << kSaveY << "\n341 0 ended " << kSaveX << " " << kSaveY << "\n"
                          << "400 0 began " << kSaveX << " " << kSaveY << "\n401 0 ended " << kSaveX << " " << kSaveY << "\n";
    const approad::ProgramRun swatch = approad::RunToEnd(ShellArguments(approad::kAppScene, {"-frames", "520", "-touch-script", script}),
                                                         HomeEnvironment(headless), m_Folder + "/swatch.log");
    ASSERT_EQ(0, swatch.status) << swatch.output;
    const std::string pressed = RestartCheck(headless, "swatch-check");
    ASSERT_NE(std::string::npos, pressed.find("RestartCheck: movie 1 \"\": 1 frames, 1 records read, 1 pictures decoded, title colour 7")) << pressed;

    std::string check;
    MakeMovieWithTitleTyped(check, [&] {
        ASSERT_TRUE(Type("Zoo")) << m_Said;
        ASSERT_TRUE(ClickThenWait(kDoneX, kDoneY, kHidden)) << "Done did not end the typing: " << m_Said << m_App->Output();
        // Opened again on what Done kept; more typed, then cancelled.
        ASSERT_TRUE(ClickThenWait(kInputX, kInputY, kShown)) << m_Said << m_App->Output();
        ASSERT_TRUE(Type("Bad")) << m_Said;
        ASSERT_TRUE(ClickThenWait(kCancelX, kCancelY, kHidden)) << "Cancel did not end the typing: " << m_Said << m_App->Output();
    });
    EXPECT_NE(std::string::npos, check.find("RestartCheck: movie 1 \"Zoo\": 1 frames, 1 records read, 1 pictures decoded, title colour 0")) << check;
}

// The title typed, the field's clear button clicked, then another title typed and Done clicked:
// the movie made from the poster has the second title alone.
TEST_F(WindowedKeyboard, TheFieldsClearButtonEmptiesTheTitleBeingTyped)
{
    if (const std::string missing = MissingTools(); !missing.empty())
        GTEST_SKIP() << missing;
    std::string check;
    MakeMovieWithTitleTyped(check, [&] {
        ASSERT_TRUE(Type("Zoo")) << m_Said;
        ASSERT_TRUE(Click(m_DisplayName, kClearX, kClearY, &m_Said)) << m_Said;
        ASSERT_TRUE(Type("Ape")) << m_Said;
        ASSERT_TRUE(ClickThenWait(kDoneX, kDoneY, kHidden)) << "Done did not end the typing: " << m_Said << m_App->Output();
    });
    EXPECT_NE(std::string::npos, check.find("RestartCheck: movie 1 \"Ape\": 1 frames, 1 records read, 1 pictures decoded")) << check;
}
