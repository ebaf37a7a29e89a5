// The main menu's options and tutorial, and the about screen behind the options: the options and
// the tutorial come in with their intros, their widgets rising into place over the frames after
// the tap (the options by a widget tweener, the tutorial by named tweens), the options leave by
// the same tweener played back, sinking the way they came, and the about screen's privacy
// button shows the legal documents in the device's language, each frame against its reference.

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
// The frames kept after each tap while its screen comes in or goes.
constexpr int kSlideFrames = 80;
// In rows of the 375 point screen: the band at its top where the saving spinner turns.
constexpr int kScreenRows = 375;
constexpr int kSpinnerRows = 36;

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

// The row of the topmost light pixel (every channel above 200: the screens' white texts and
// pictures on their dark backdrop) in the screen's middle columns from `fromRow` down, where the
// options' title and the tutorial's slide stand highest; -1 when the frame has none.
int TopLightRow(const host::Image& image, int fromRow = 0)
{
    const int left = image.width / 2 - 70, right = image.width / 2 + 70;
    for (int y = fromRow; y < image.height; ++y)
        for (int x = left; x < right; ++x)
        {
            const uint8_t* pixel = &image.rgba[((size_t)y * image.width + x) * 4];
            if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200)
                return y;
        }
    return -1;
}

// The distinct rows of `rows` from `first` to `last`, and how far apart the outer ones lie.
std::pair<size_t, int> Places(const std::vector<int>& rows, size_t first, size_t last)
{
    std::vector<int> places(rows.begin() + first, rows.begin() + last + 1);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return {places.size(), places.back() - places.front()};
}
}

TEST_F(OptionsAndAbout, TheOptionsAndTheTutorialRiseIntoPlaceAfterTheirTaps)
{
    const std::string home = MakeDocuments("slides");
    std::vector<std::string> options{"-frames", std::to_string(kTutorialAt + kSlideFrames + 1), "-touch-script",
                                     Taps("slides", {{kOptionsAt, kOptionsTap}, {kOptionsBackAt, kOptionsBackTap}, {kTutorialAt, kTutorialTap}})};
    for (int start : {kOptionsAt, kOptionsBackAt, kTutorialAt})
        for (int frame = start + 1; frame <= start + kSlideFrames; ++frame)
        {
            options.push_back("-frame-png-at");
            options.push_back(std::to_string(frame));
            options.push_back(FramePath("slides", frame));
        }
    const approad::ProgramRun run = approad::RunToEnd(ShellArguments(approad::kAppScene, options), HomeEnvironment(home), m_Folder + "/slides.log");
    ASSERT_EQ(0, run.status) << run.output;
    for (const char* screen : {"OptionsMenu", "TutorialMenu"})
        ASSERT_NE(std::string::npos, run.output.find(std::string("ScreenManager: instantiated ") + screen + "\n")) << screen << " was not shown";

    // The top light row of each kept frame after the tap at `start`, and the rows as text.
    const auto rowsAfter = [&](int start, int fromRow, std::vector<int>& rows, std::string& seen)
    {
        for (int frame = start + 1; frame <= start + kSlideFrames; ++frame)
        {
            host::Image image;
            std::string error;
            ASSERT_TRUE(host::LoadImagePNG(FramePath("slides", frame), image, error)) << error;
            rows.push_back(TopLightRow(image, fromRow * image.height / kScreenRows));
            seen += " " + std::to_string(rows.back());
        }
    };
    for (int start : {kOptionsAt, kTutorialAt})
    {
        std::vector<int> rows;
        std::string seen;
        rowsAfter(start, 0, rows, seen);
        if (HasFatalFailure())
            return;
        // Settled by the last kept frame: its last frames agree.
        ASSERT_NE(-1, rows.back()) << "after the tap at " << start << ":" << seen;
        EXPECT_EQ(rows[rows.size() - 2], rows.back()) << "after the tap at " << start << ":" << seen;
        // The frames leading up to the settled one rise step by step: a cut from one screen to
        // the next would show at most its last place and the settled one.
        size_t first = rows.size() - 1;
        while (first > 0 && rows[first - 1] != -1 && rows[first - 1] >= rows[first])
            --first;
        const auto [places, span] = Places(rows, first, rows.size() - 1);
        EXPECT_GE(places, 5u) << "after the tap at " << start << ":" << seen;
        // It rose from well below its place: the intro's start is a sixth of the screen lower.
        EXPECT_GE(span, 60) << "after the tap at " << start << ":" << seen;
    }

    // Back from the options, they sink the way they came, step by step, before the main menu
    // comes: the frames after the tap stand at the options' place, then go down. The saving
    // spinner turns above the options' title, so the rows are looked for below it.
    std::vector<int> rows;
    std::string seen;
    rowsAfter(kOptionsBackAt, kSpinnerRows, rows, seen);
    if (HasFatalFailure())
        return;
    ASSERT_NE(-1, rows.front()) << seen;
    size_t first = 0;
    while (first + 1 < rows.size() && rows[first + 1] == rows.front())
        ++first;
    size_t last = first;
    while (last + 1 < rows.size() && rows[last + 1] != -1 && rows[last + 1] >= rows[last])
        ++last;
    const auto [places, span] = Places(rows, first, last);
    // A cut back to the main menu, or an outro that ends at once, would show one or two places.
    EXPECT_GE(places, 5u) << "after the back tap:" << seen;
    EXPECT_GE(span, 60) << "after the back tap:" << seen;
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
        {
            EXPECT_EQ("", approad::MatchGolden(FramePath(name, scrolledAt), shown.scrolledGolden)) << shown.language << ", scrolled";
        }
    }
}
