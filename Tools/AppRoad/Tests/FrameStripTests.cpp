// The movie editor's frame strip under a child's finger (Content/TouchScripts/strip.txt, played
// into the editors' demo over the eight frames shoot.txt shot on the capture scene): a tap on the
// frame shown only in part brings it whole into view, a swipe begun on a frame, selected or not,
// or on the strip's empty part, scrolls the strip without lifting any frame, and a press held on
// a frame lifts a copy of it, which the drag carries while the frame keeps its slot, and the
// release moves the frame. What the screen shows after each step, settled, and while the copy is
// carried, is compared with its reference.

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

namespace
{
// The editors' demo: the movie editor over the documents folder's movie 0.
constexpr int kEditDemoScene = 19;
// The capture scene on the File Camera.
constexpr int kCaptureScene = 14;

// A refresh to keep, after a step has settled, and its reference.
struct Step
{
    int at;
    const char* golden;
    const char* what;
};

class FrameStrip : public approad::RoadFolder
{
public:
    // The shell on the editors' demo over `home`, playing `script`, keeping each step's frame.
    approad::ProgramRun Edit(const std::string& home, const std::string& script, int frames, const std::vector<Step>& steps, const std::string& name)
    {
        std::vector<std::string> options{"-frames", std::to_string(frames), "-touch-script", script};
        for (const Step& step : steps)
        {
            options.push_back("-frame-png-at");
            options.push_back(std::to_string(step.at));
            options.push_back(Kept(step));
        }
        std::vector<std::string> environment = HomeEnvironment(home);
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        return approad::RunToEnd(ShellArguments(kEditDemoScene, options), environment, m_Folder + "/" + name + ".log");
    }
    std::string Kept(const Step& step) const { return m_Folder + "/" + step.golden; }

    // A documents folder holding movie 0 of eight frames shot on the capture scene.
    std::string ShotMovie(const std::string& name)
    {
        const std::string home = MakeDocuments(name);
        const approad::ProgramRun capture = approad::RunToEnd(
            ShellArguments(kCaptureScene, {"-frames", "220", "-touch-script", approad::SourceFile("Content/TouchScripts/shoot.txt")}),
            HomeEnvironment(home), m_Folder + "/" + name + "-capture.log");
        EXPECT_EQ(0, capture.status) << capture.output;
        return home;
    }
};
}

TEST_F(FrameStrip, ATapBringsAFrameIntoViewASwipeScrollsTheStripAndAHeldPressLiftsAFrame)
{
    const std::string home = ShotMovie("strip");
    ASSERT_FALSE(HasFailure());
    const std::vector<Step> steps = {
        {320, "road_strip_tapped.png", "the partly shown third frame tapped: in the middle and selected"},
        {440, "road_strip_swiped_on.png", "a swipe to the left on an unselected frame: the strip scrolled on, nothing lifted"},
        {620, "road_strip_swiped_back.png", "a swipe to the right on an unselected frame: the strip scrolled back, nothing lifted"},
        {740, "road_strip_empty_swiped.png", "a swipe to the left on the empty strip: the strip scrolled on"},
        {819, "road_strip_held_lifted.png",
         "the held frame carried on: a copy under the finger, the frame marked in its slot, the strip where the press found it"},
        {900, "road_strip_held_moved.png", "a press held on an unselected frame, then a drag: the frame lifted and moved on"},
        {1040, "road_strip_selected_swiped.png", "a swipe to the left on the selected frame: the strip scrolled on, nothing lifted"},
    };
    const approad::ProgramRun run = Edit(home, approad::SourceFile("Content/TouchScripts/strip.txt"), 1060, steps, "strip");
    ASSERT_EQ(0, run.status) << run.output;
    ASSERT_NE(std::string::npos, run.output.find("EditDemo: edit movie screen shown")) << run.output;
    // A swipe moves the strip, never a frame, whether it begins on the selected frame or
    // another: the one drag is the held press's.
    EXPECT_EQ(1, approad::CountOf(run.output, ": drag started")) << run.output;
    const size_t lifted = run.output.find(": drag started");
    EXPECT_EQ(std::string::npos, run.output.rfind(": drop preview at", lifted)) << "a drop preview before the held press";
    for (const Step& step : steps)
        EXPECT_EQ("", approad::MatchGolden(Kept(step), step.golden)) << step.what;
}
