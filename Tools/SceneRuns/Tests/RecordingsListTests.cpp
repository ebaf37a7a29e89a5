// The recordings' list of the built "My sounds" screen under a finger: the sounds demo (build.json's
// scene 17) keeps N recordings, gives frame 2 the first and opens the list for it twice. The list
// opens at its first row; a touch script chooses each row in turn, tapping it where it stands when
// the window shows it whole, else after a swipe of a row, then OK. On the second visit the list
// opens with the row chosen last in view and the rows are chosen back the other way. Each step's
// frame must show the row it chose whole where it stands, marked chosen, and no other row marked;
// OK must give the frame that row's sound.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

#include <algorithm>
#include <fstream>

namespace
{
constexpr int kSoundsScene = 17;

// The built screen in the shell's 1334 x 750 frame, two pixels a view point: the list's window
// from y 109 to 646, its rows 100 pixels apart, each a background 92 pixels high with its chosen
// bar near its bottom. Opened at its start, the first row's top is at y 113; the window's middle
// is at y 377.
constexpr int kWindowTop = 109, kWindowBottom = 646;
constexpr int kWholeRow = 88, kRowHeight = 92, kPitch = 100, kFirstTop = 113, kMiddle = 377;
// How far a row may stand from where the list's travel puts it.
constexpr int kTolerance = 3;
// Columns through each row's background (left of its name) and through its bar (right of its
// name, left of its preview button).
constexpr int kBandColumn = 400, kBarColumn = 800;
// Where the finger taps a row and swipes, in view points: left of the names; the window's middle,
// and a row.
constexpr int kFingerX = 200, kMiddleY = 189, kRowPoints = 50;
// The screen's OK, in view points.
constexpr int kOkX = 625, kOkY = 348;

// A step's frame to judge: the visit, the row that must be chosen, the top it stands at, and
// whether the finger chose it (else the list opened on it).
struct Step
{
    int visit;
    int row;
    int top;
    int frame;
    bool tapped;
};

struct Band
{
    int top, bottom;
    bool chosen;
};

bool IsBackdrop(const host::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
    // The screen's backdrop (26, 51, 56).
    return std::abs(p[0] - 26) < 30 && std::abs(p[1] - 51) < 30 && std::abs(p[2] - 56) < 30;
}

bool IsBar(const host::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
    // The chosen bar's orange (242, 153, 38).
    return p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 100;
}

// The rows drawn in the list's window, top to bottom: each run of pixels of the band column that
// are not the backdrop, and whether the bar column shows the chosen bar inside it.
std::vector<Band> RowsShown(const host::Image& image)
{
    std::vector<Band> bands;
    for (int y = kWindowTop; y < kWindowBottom; ++y)
    {
        if (IsBackdrop(image, kBandColumn, y))
            continue;
        Band band{y, y, false};
        while (y < kWindowBottom && !IsBackdrop(image, kBandColumn, y))
            band.bottom = ++y;
        for (int bar = band.top; bar < band.bottom; ++bar)
            band.chosen = band.chosen || IsBar(image, kBarColumn, bar);
        bands.push_back(band);
    }
    return bands;
}

// Empty when the frame shows one row chosen, whole, with its top at `top`; else what it shows.
std::string JudgeFrame(const std::string& path, int top)
{
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(path, image);
    if (!unread.empty())
        return unread;
    const std::vector<Band> bands = RowsShown(image);
    std::string shown;
    int chosen = 0;
    bool placed = false;
    for (const Band& band : bands)
    {
        shown += " [" + std::to_string(band.top) + ", " + std::to_string(band.bottom) + ")" + (band.chosen ? " chosen" : "");
        if (!band.chosen)
            continue;
        ++chosen;
        placed = band.bottom - band.top >= kWholeRow && std::abs(band.top - top) <= kTolerance;
    }
    if (chosen == 1 && placed)
        return "";
    return path + ": the chosen row's top expected at " + std::to_string(top) + ", rows" + (shown.empty() ? std::string(" none") : shown);
}

// Where the list stands: how far its content has travelled up from its start, in pixels. A list
// that fits the window travels nowhere; a longer one at most until its last row meets the bottom.
struct Travel
{
    int rows;
    int offset;

    int Longest() const { return std::max(0, kFirstTop + (rows - 1) * kPitch + kRowHeight - kWindowBottom + 4); }
    int Top(int row) const { return kFirstTop + row * kPitch - offset; }
    bool Whole(int row) const { return Top(row) >= kWindowTop && Top(row) + kRowHeight <= kWindowBottom; }
    // A swipe of a row moves the list by a row, within its travel.
    void Swipe(bool up) { offset = std::clamp(offset + (up ? kPitch : -kPitch), 0, Longest()); }
};

// A swipe over the list by one row: up (the rows below come into view) or down.
void Swipe(std::ofstream& script, int frame, bool up)
{
    sceneruns::SwipeLines(script, frame, kFingerX, kMiddleY, kRowPoints, 0, up ? -1 : 1);
}

void Tap(std::ofstream& script, int frame, int x, int y)
{
    sceneruns::TapLines(script, frame, x, y);
}

class RecordingsList : public sceneruns::SceneRun, public ::testing::WithParamInterface<int>
{
};
}

TEST_P(RecordingsList, EveryRowIsSwipedIntoViewAndChosenOnBothVisits)
{
    const int rows = GetParam();
    const std::string home = MakeDocuments("documents");
    const std::string scriptPath = m_Folder + "/recordings.txt";
    std::vector<Step> steps;
    int frame = 0;
    {
        std::ofstream script(scriptPath);
        Travel travel{rows, 0};
        // Each row is chosen where it stands, after swipes that bring it in whole.
        const auto choose = [&](int visit, int row, bool up) {
            while (!travel.Whole(row))
            {
                Swipe(script, frame + 10, up);
                frame += 50;
                travel.Swipe(up);
            }
            Tap(script, frame + 10, kFingerX, (travel.Top(row) + kRowHeight / 2) / 2);
            frame += 30;
            steps.push_back({visit, row, travel.Top(row), frame, true});
        };
        // The first visit opens on the first row, which the frame plays, and goes down the list.
        frame = 70;
        steps.push_back({1, 0, travel.Top(0), frame, false});
        for (int row = 1; row < rows; ++row)
            choose(1, row, true);
        Tap(script, frame + 10, kOkX, kOkY);
        // The second opens on the last row, chosen last: a list longer than the window with that
        // row at the window's bottom, one that fits where it opens on the first visit; then it
        // goes back up.
        frame += 110;
        travel.offset = travel.Longest();
        steps.push_back({2, rows - 1, travel.Top(rows - 1), frame, false});
        for (int row = rows - 2; row >= 0; --row)
            choose(2, row, false);
        Tap(script, frame + 10, kOkX, kOkY);
        frame += 60;
    }
    std::vector<std::string> options{"-frames", std::to_string(frame), "-touch-script", scriptPath, "-audio-output", "nrt"};
    for (const Step& step : steps)
    {
        options.push_back("-frame-png-at");
        options.push_back(std::to_string(step.frame));
        options.push_back(m_Folder + "/visit-" + std::to_string(step.visit) + "-row-" + std::to_string(step.row) + ".png");
    }
    const approad::ProgramRun run = Run("recordings", kSoundsScene, home, options, {}, "en_US", {"SOUNDS_DEMO_RECORDINGS=" + std::to_string(rows)});

    for (const Step& step : steps)
    {
        const std::string what = std::to_string(rows) + " recordings, visit " + std::to_string(step.visit) + ", row " + std::to_string(step.row);
        EXPECT_EQ("", JudgeFrame(m_Folder + "/visit-" + std::to_string(step.visit) + "-row-" + std::to_string(step.row) + ".png", step.top)) << what;
        char name[16];
        std::snprintf(name, sizeof name, "Sound %02d", step.row + 1);
        const std::string line = "^SoundsDemo: my sounds visit " + std::to_string(step.visit) + ": " + (step.tapped ? "" : "[0-9]+ rows, ") + "\"" + name +
                                 "\" \\(row " + std::to_string(step.row) + ", sound " + std::to_string(step.row) + "\\) chosen";
        EXPECT_TRUE(sceneruns::HasLine(run.output, line)) << what << ": " << line;
    }
    // OK gives the frame the row chosen last: the last one, then the first again.
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^SoundsDemo: my sounds visit 1 left: frame 2 plays custom sound " + std::to_string(rows - 1) + " \\(type 0\\)"))
        << run.output;
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^SoundsDemo: my sounds visit 2 left: frame 2 plays custom sound 0 \\(type 0\\)")) << run.output;
}

// Four and five recordings fit in the window, twelve do not.
INSTANTIATE_TEST_SUITE_P(Counts, RecordingsList, ::testing::Values(4, 5, 12));

namespace
{
// The list's window from x 323 to 1011 in the frame; a row's background keeps 6 view points
// (about 6 pixels) of margin to the row, which spans the window.
constexpr int kWindowLeft = 323, kWindowRight = 1011, kBackgroundMargin = 6, kEdgeTolerance = 3;

class RecordingRow : public sceneruns::SceneRun
{
};
}

// A recording's row spans its list's window, and so does its background, within its margins: the
// row stretches the background across itself as it starts.
TEST_F(RecordingRow, ItsBackgroundSpansTheListsWindow)
{
    const std::string home = MakeDocuments("documents");
    const std::string frame = m_Folder + "/row.png";
    const approad::ProgramRun run =
        Run("recording-row", kSoundsScene, home, {"-frames", "72", "-audio-output", "nrt", "-frame-png-at", "70", frame}, {}, "en_US", {"SOUNDS_DEMO_RECORDINGS=1"});
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(frame, image);
    ASSERT_EQ("", unread) << run.output;
    const std::vector<Band> bands = RowsShown(image);
    ASSERT_EQ(1u, bands.size()) << run.output;
    // Near the row's top, above its name and its preview button.
    const int y = bands[0].top + 8;
    int left = kBandColumn, right = kBandColumn;
    while (left > 0 && !IsBackdrop(image, left - 1, y))
        --left;
    while (right + 1 < image.width && !IsBackdrop(image, right + 1, y))
        ++right;
    EXPECT_NEAR(kWindowLeft + kBackgroundMargin, left, kEdgeTolerance) << "the background's left edge";
    EXPECT_NEAR(kWindowRight - kBackgroundMargin, right + 1, kEdgeTolerance) << "the background's right edge";
}
