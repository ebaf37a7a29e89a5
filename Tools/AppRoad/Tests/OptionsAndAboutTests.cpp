// The main menu's options and tutorial, and the about screen behind the options: the options and
// the tutorial come in with their intros, their widgets rising into place over the frames after
// the tap (the options by widget tweeners, the tutorial by named tweens), and the about screen's
// privacy button shows the legal documents in the device's language, each frame against its
// reference.

#include "Tools/AppRoad/Tests/AppRoadSupport.h"

#include <fstream>

namespace
{
// View points from the top left of the 667 x 375 point screen.
constexpr const char* kOptionsTap = "83 344";
constexpr const char* kAboutTap = "240 219";
constexpr const char* kPrivacyTap = "333 208";
constexpr const char* kOptionsBackTap = "37 29";
constexpr const char* kTutorialTap = "333 281";
constexpr int kOptionsAt = 120;
constexpr int kAboutAt = 240;
constexpr int kPrivacyAt = 360;
// Back from the options (which saves under its spinner), then the tutorial from the main menu.
constexpr int kOptionsBackAt = 240;
constexpr int kTutorialAt = 420;
// The frames kept after each tap while its screen comes in.
constexpr int kSlideFrames = 80;

class OptionsAndAbout : public approad::RoadFolder
{
protected:
    // A touch script tapping each (frame, point) in turn.
    std::string Taps(const std::string& name, const std::vector<std::pair<int, std::string>>& taps) const
    {
        const std::string path = m_Folder + "/" + name + ".txt";
        std::ofstream script(path);
        for (const auto& [frame, point] : taps)
            script << frame << " 0 began " << point << "\n" << frame + 1 << " 0 ended " << point << "\n";
        return path;
    }

    std::string FramePath(const std::string& run, int frame) const { return m_Folder + "/" + run + "-" + std::to_string(frame) + ".png"; }
};

}

// The policy popup over the about screen shows the documents' entries in the device's language;
// in English a drag up the column then brings the later documents into view.
TEST_F(OptionsAndAbout, ThePrivacyButtonShowsTheLegalDocuments)
{
    const struct
    {
        const char* language;
        const char* golden;
        const char* scrolledGolden;
    } kLanguages[] = {{"en_US", "road_policy_popup.png", "road_policy_popup_scrolled.png"},
                      {"fr_FR", "road_policy_popup_french.png", nullptr},
                      {"de_DE", "road_policy_popup_german.png", nullptr}};
    const int shownAt = kPrivacyAt + 120, dragAt = shownAt + 10, scrolledAt = dragAt + 120;
    for (const auto& shown : kLanguages)
    {
        const std::string name = std::string("policy-") + shown.language;
        const std::string home = MakeDocuments(name);
        std::string script = Taps(name, {{kOptionsAt, kOptionsTap}, {kAboutAt, kAboutTap}, {kPrivacyAt, kPrivacyTap}});
        if (shown.scrolledGolden != nullptr)
        {
            // Up the column by 240 points over 20 frames, then held still before it is let go.
            std::ofstream drag(script, std::ios::app);
            drag << dragAt << " 0 began 333 300\n";
            for (int step = 1; step <= 20; ++step)
                drag << dragAt + step << " 0 moved 333 " << 300 - 12 * step << "\n";
            drag << dragAt + 30 << " 0 ended 333 60\n";
        }
        std::vector<std::string> options{"-frames", std::to_string((shown.scrolledGolden != nullptr ? scrolledAt : shownAt) + 1), "-touch-script", script,
                                         "-frame-png-at", std::to_string(shownAt), FramePath(name, shownAt)};
        if (shown.scrolledGolden != nullptr)
        {
            options.push_back("-frame-png-at");
            options.push_back(std::to_string(scrolledAt));
            options.push_back(FramePath(name, scrolledAt));
        }
        const approad::ProgramRun run =
            approad::RunToEnd(ShellArguments(approad::kAppScene, options), HomeEnvironment(home, shown.language), m_Folder + "/" + name + ".log");
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("ScreenManager: instantiated PolicyPopupScreen\n")) << run.output;
        // Every document was found in the device's language or in English, and read whole.
        for (const char* complaint : {"Policy popup: no document", "Policy document", "Policy entry"})
            EXPECT_EQ(std::string::npos, run.output.find(complaint)) << run.output;
        EXPECT_EQ("", approad::MatchGolden(FramePath(name, shownAt), shown.golden)) << shown.language;
        if (shown.scrolledGolden != nullptr)
            EXPECT_EQ("", approad::MatchGolden(FramePath(name, scrolledAt), shown.scrolledGolden)) << shown.language << ", scrolled";
    }
}
