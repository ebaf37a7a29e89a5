// The app in an SDL window under a virtual X display, driven by the mouse as a person would
// (xdotool moves and clicks the pointer; the shell makes the mouse one finger): the main menu
// opens, unpacks the demo project and takes a click on its language button, and then looks as
// the headless run shows it after a tap at the same point. Skipped (with the reason) only where no virtual display starts.

#include <cstdlib>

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
};
}

TEST_F(WindowedApp, TheMouseDrivesTheAppsFirstScreensAsTheHeadlessRunShowsThem)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0 || std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps.sh installs both): no virtual display to drive";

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

    // A display of its own: Xvfb names the free display it took once it is ready.
    approad::ShellProcess display;
    const std::string displayName = approad::StartVirtualDisplay(display, m_Folder + "/xvfb.log");
    if (displayName.empty())
        GTEST_SKIP() << "Xvfb could not start here:\n" << display.Output();

    const std::string windowed = MakeDocuments("windowed");
    std::vector<std::string> environment = HomeEnvironment(windowed);
    environment.push_back("DISPLAY=" + displayName);
    std::vector<std::string> arguments{DERUD_SHELL_BINARY, "-windowed", "-bundle", DERUD_SHELL_BUNDLE, "-first-scene", std::to_string(approad::kAppScene),
                                       "-output-folder", m_Folder + "/windowed-frames"};
    approad::ShellProcess app;
    ASSERT_TRUE(app.Start(arguments, environment, m_Folder + "/windowed.log"));
    int savingShown = 0, savingGone = 0;
    bool demoGone = false;
    const auto count = [&](const std::string& line) {
        savingShown += line.find(kSavingShown) != std::string::npos;
        savingGone += line.find(kMenuFree) != std::string::npos;
        demoGone |= line.find(kDemoGone) != std::string::npos;
    };
    ASSERT_TRUE(app.WaitForLine([&](const std::string& line) {
        count(line);
        return savingGone > 0 && savingGone >= savingShown && demoGone;
    })) << app.Output();
    std::string clicked;
    const std::string click = "DISPLAY=" + displayName + " xdotool search --sync --name Zoriv3o mousemove --window %1 " +
                              std::to_string(kButtonX) + " " + std::to_string(kButtonY) + " click 1";
    ASSERT_TRUE(approad::RunCommand(click, &clicked)) << clicked;
    ASSERT_TRUE(app.WaitForLine([&](const std::string& line) {
        count(line);
        return line.find(kPressed) != std::string::npos;
    })) << "the click did not press the button:\n" << app.Output();
    if (savingGone < savingShown)
        ASSERT_TRUE(app.WaitForLine([&](const std::string& line) {
            count(line);
            return savingGone >= savingShown;
        })) << app.Output();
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
