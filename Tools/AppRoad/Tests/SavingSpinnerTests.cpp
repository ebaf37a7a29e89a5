// The saving screen's spinner, shown while records are written, draws over no control a child can
// press: on the main menu at the first start (the managers' first saves) and on the capture screen
// while a shot is stored. Each frame, with the spinner up, is compared with its reference.

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
class SavingSpinner : public approad::RoadFolder
{
};

// A run on a fresh documents folder, and the refresh that shows the spinner.
struct Shown
{
    const char* what;
    int scene;
    const char* script;
    int at;
    const char* golden;
};
const Shown kShown[] = {
    {"the main menu at the first start", approad::kAppScene, nullptr, 60, "road_saving_main_menu.png"},
    {"the capture screen storing its first shot", 14, "Content/TouchScripts/capture.txt", 56, "road_saving_capture.png"},
};
}

TEST_F(SavingSpinner, TheSpinnerDrawsOverNoControl)
{
    int index = 0;
    for (const Shown& shown : kShown)
    {
        SCOPED_TRACE(shown.what);
        const std::string name = "run-" + std::to_string(index++);
        const std::string home = MakeDocuments(name);
        const std::string frame = m_Folder + "/" + name + ".png";
        std::vector<std::string> options{"-frames", std::to_string(shown.at + 10), "-frame-png-at", std::to_string(shown.at), frame};
        if (shown.script != nullptr)
        {
            options.push_back("-touch-script");
            options.push_back(approad::SourceFile(shown.script));
        }
        // The capture scene takes the device's language: its texts in English whatever the machine's.
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("LANGUAGE=en_US");
        const approad::ProgramRun run = approad::RunToEnd(ShellArguments(shown.scene, options), environment, m_Folder + "/" + name + ".log");
        ASSERT_EQ(0, run.status) << run.output;
        ASSERT_NE(std::string::npos, run.output.find("ScreenManager: instantiated SavingAnimationScreen")) << run.output;
        EXPECT_EQ("", approad::MatchGolden(frame, shown.golden));
    }
}
