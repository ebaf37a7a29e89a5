// The app's road (Content/TouchScripts/app.txt, as `make run` plays it) on a French device, from
// the first start up to the PDF's choice of layout: the app takes the device's language in its
// first scene, and the main menu, the movie editor, the frame editor's duration panel, the render
// and its completion screen and the PDF screen show their texts in French, each frame against its
// reference (`app_road_*_french.png`, beside the English ones `make run` compares).

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

#include <fstream>

namespace
{
// A frame of the road, as run-main.sh numbers it, and its reference.
struct Shown
{
    int at;
    const char* golden;
};
const Shown kShown[] = {
    {100, "app_road_main_menu_french.png"},
    {1135, "app_road_edit_movie_french.png"},
    // The frame editor's duration panel: its slider at five video frames, a mark on each of the
    // slider's inner steps.
    {1605, "app_road_duration_french.png"},
    // The render screen as it comes up, before its bar moves: how far the export has gone a
    // few frames on is not the same from run to run.
    {3047, "app_road_rendering_french.png"},
    {3570, "app_road_new_movie_complete_french.png"},
    {5500, "app_road_pdf_layouts_french.png"},
};
// The road stops once the PDF screen has been kept.
constexpr int kFrames = 5510;

class FrenchRoad : public approad::RoadFolder
{
};
}

TEST_F(FrenchRoad, TheScreensSpeakTheDevicesLanguage)
{
    const std::string home = MakeDocuments("road");
    const std::string fixtures = m_Folder + "/fixtures";
    const approad::ProgramRun made = approad::RunShellCommand("bash " + approad::SourceFile("scripts/road-fixtures.sh") + " " + fixtures);
    ASSERT_EQ(0, made.status) << made.output;
    // The movie saved to the album goes to a videos folder of the run's own.
    std::filesystem::create_directories(home + "/album");
    std::ofstream(home + "/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"" << home << "/album\"\n";

    // The swipe gate before the album draws from this seed what the script's swipe answers.
    std::vector<std::string> options{"-frames", std::to_string(kFrames), "-random-seed", "1", "-touch-script", approad::SourceFile("Content/TouchScripts/app.txt"),
                                     "-pick-image", fixtures + "/photo.jpg", "-microphone-wav", fixtures + "/microphone.wav"};
    for (const Shown& shown : kShown)
    {
        options.push_back("-frame-png-at");
        options.push_back(std::to_string(shown.at));
        options.push_back(m_Folder + "/" + shown.golden);
    }
    std::vector<std::string> environment = HomeEnvironment(home, "fr_FR");
    environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
    const approad::ProgramRun run = approad::RunToEnd(ShellArguments(approad::kAppScene, options), environment, m_Folder + "/road.log");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Localization: the language is French.")) << run.output;
    for (const char* screen : {"MainMenu", "EditMovieMenu", "RenderMovieMenu", "CompleteRenderMenu", "RenderPDFMenu"})
        EXPECT_NE(std::string::npos, run.output.find(std::string("ScreenManager: instantiated ") + screen + "\n")) << screen << " was not shown";
    for (const Shown& shown : kShown)
        EXPECT_EQ("", approad::MatchGolden(m_Folder + "/" + shown.golden, shown.golden)) << "frame " << shown.at;
}
