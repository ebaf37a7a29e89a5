// The saving screen's spinner, shown while records are written, draws over no control a child can
// press: on the main menu at the first start (the managers' first saves) and on the capture screen
// while a shot is stored, in English and on a French device (its label "Enregistrement", the
// screens' texts French). Each frame, with the spinner up, is compared with its reference.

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
    // The device's language: the app's first scene and the capture scene take it, the spinner's
    // label and the screens' texts with it.
    const char* language;
};
const Shown kShown[] = {
    {"the main menu at the first start", approad::kAppScene, nullptr, 60, "road_saving_main_menu.png", "en_US"},
    {"the main menu at the first start on a French device", approad::kAppScene, nullptr, 60, "road_saving_main_menu_french.png", "fr_FR"},
    {"the capture screen storing its first shot", 14, "Content/TouchScripts/capture.txt", 56, "road_saving_capture.png", "en_US"},
    {"the capture screen storing its first shot on a French device", 14, "Content/TouchScripts/capture.txt", 56, "road_saving_capture_french.png", "fr_FR"},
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
        const approad::ProgramRun run = approad::RunToEnd(ShellArguments(shown.scene, options), HomeEnvironment(home, shown.language), m_Folder + "/" + name + ".log");
        ASSERT_EQ(0, run.status) << run.output;
        ASSERT_NE(std::string::npos, run.output.find("ScreenManager: instantiated SavingAnimationScreen")) << run.output;
        EXPECT_EQ("", approad::MatchGolden(frame, shown.golden));
    }
}
