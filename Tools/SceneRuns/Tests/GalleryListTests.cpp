// The built gallery under a finger: the movie demo (build.json's scene 9) makes seven movies and
// opens the gallery, whose rows (the new-movie slot and the movies, two a row) are more than its
// window shows. The list opens at its first row, the window showing two rows whole. The right-hand
// movie of the top row is tapped; then a touch script swipes the list one row at a time, the
// finger starting on a movie's cell or between the cells by turns, and taps the right-hand movie
// of the top row, until the list stands at its end, where the bottom row's is tapped too. Each
// step's frame must show two whole rows in the window, the tapped movie alone marked selected.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{
constexpr int kMovieScene = 9;
constexpr int kMovies = 7;

// The built screen in the shell's 1334 x 750 frame, two pixels a view point: the window's two rows
// centred at y 220 and 480, 260 pixels apart, each cell about 242 high.
constexpr int kRowCentres[] = {220, 480};
constexpr int kWholeRow = 235;
// A column through the left cells' backgrounds (left of their thumbnails), and columns through
// the cells' selection frames (left of their thumbnails), whose edges are soft.
constexpr int kBandColumn = 225, kLeftFrame = 272, kRightFrame = 740;
// In view points: the swipe's columns (a left cell, between the cells) and middle, a row, the
// right cell, and the centres of the window's two rows.
constexpr int kCellX = 216, kGapX = 333, kSwipeY = 174, kRowPoints = 130, kRightX = 450;
constexpr int kRowPointsY[] = {110, 240};

const uint8_t* Pixel(const host::Image& image, int x, int y)
{
    return &image.rgba[((size_t)y * image.width + x) * 4];
}

// Cells are light blue; the backdrop is dark.
bool IsCell(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    return p[2] > 150;
}

bool IsSelected(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    // The selection frame's orange (242, 153, 38).
    return p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 100;
}

// Empty when the frame shows both rows of the window whole and the right movie of row `chosen`
// (0 the top, 1 the bottom) alone selected; else what it shows.
std::string JudgeFrame(const std::string& path, int chosen)
{
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(path, image);
    if (!unread.empty())
        return unread;
    std::string shown;
    for (int row = 0; row < 2; ++row)
    {
        const int middle = kRowCentres[row];
        int top = middle, bottom = middle;
        while (top > 0 && IsCell(image, kBandColumn, top - 1))
            --top;
        while (bottom < image.height && IsCell(image, kBandColumn, bottom))
            ++bottom;
        if (bottom - top < kWholeRow)
            shown += " row " + std::to_string(row) + " [" + std::to_string(top) + ", " + std::to_string(bottom) + ") not whole;";
        if (IsSelected(image, kRightFrame, middle) != (row == chosen))
            shown += " row " + std::to_string(row) + (row == chosen ? "'s right movie not selected;" : "'s right movie selected;");
        if (IsSelected(image, kLeftFrame, middle))
            shown += " row " + std::to_string(row) + "'s left movie selected;";
    }
    return shown.empty() ? "" : path + ":" + shown;
}

// Pixels of the top row's titles that differ between two frames: the rows moved when many do.
int TitlesChanged(const std::string& before, const std::string& after)
{
    host::Image a, b;
    if (!sceneruns::LoadShellFrame(before, a).empty() || !sceneruns::LoadShellFrame(after, b).empty() || a.width != b.width || a.height != b.height)
        return -1;
    int changed = 0;
    for (int y = kRowCentres[0] + 60; y < kRowCentres[0] + 120; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const uint8_t *p = Pixel(a, x, y), *q = Pixel(b, x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60)
                ++changed;
        }
    return changed;
}

class GalleryList : public sceneruns::SceneRun
{
};
}

TEST_F(GalleryList, EveryRowIsSwipedIntoViewAndAMovieOfItSelected)
{
    const std::string home = MakeDocuments("documents");
    const std::string scriptPath = m_Folder + "/gallery.txt";
    std::vector<std::string> options{"-touch-script", scriptPath};
    // The window shows two of the rows; each swipe brings the next one in at the bottom.
    const int swipes = (kMovies + 1 + 1) / 2 - 2;
    struct Step
    {
        std::string name;
        int chosen;
    };
    std::vector<Step> steps;
    int frame = 90;
    {
        std::ofstream script(scriptPath);
        const auto tap = [&](int row, const std::string& name) {
            sceneruns::TapLines(script, frame + 50, kRightX, kRowPointsY[row]);
            frame += 70;
            options.insert(options.end(), {"-frame-png-at", std::to_string(frame), m_Folder + "/" + name + ".png"});
            steps.push_back({name, row});
        };
        tap(0, "opened");
        for (int swipe = 1; swipe <= swipes; ++swipe)
        {
            sceneruns::SwipeLines(script, frame + 10, swipe % 2 ? kCellX : kGapX, kSwipeY, kRowPoints, 0, -1);
            tap(0, "swipe-" + std::to_string(swipe));
        }
        tap(1, "end");
    }
    options.insert(options.end(), {"-frames", std::to_string(frame + 10)});
    const approad::ProgramRun run = Run("gallery", kMovieScene, home, options, {}, "en_US", {"MOVIE_DEMO_GALLERY=" + std::to_string(kMovies)});

    EXPECT_TRUE(sceneruns::HasLine(run.output, "^MovieDemo: " + std::to_string(kMovies) + " movies made, the gallery asked at frame [0-9]+$")) << run.output;
    for (const Step& step : steps)
        EXPECT_EQ("", JudgeFrame(m_Folder + "/" + step.name + ".png", step.chosen)) << step.name;
    for (size_t k = 1; k + 1 < steps.size(); ++k)
        EXPECT_LT(100, TitlesChanged(m_Folder + "/" + steps[k - 1].name + ".png", m_Folder + "/" + steps[k].name + ".png")) << steps[k].name << ": the rows did not move";
}

namespace
{
// The one movie's cell in that frame: its title's band and its author's, across the cell.
constexpr int kCellLeft = 690, kCellRight = 1110, kTitleTop = 276, kTitleBottom = 316, kAuthorBottom = 339;

// Pixels of the card colour red (230, 51, 51) drawn over the cell's blue, edges included.
int RedPixels(const host::Image& image, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = kCellLeft; x < kCellRight; ++x)
        {
            const uint8_t* p = Pixel(image, x, y);
            if (p[0] > 150 && p[0] > p[1] + 50 && p[0] > p[2] + 30)
                ++count;
        }
    return count;
}

// The darkest channel maximum in a band: near 0 where black text is drawn.
int Darkest(const host::Image& image, int top, int bottom)
{
    int darkest = 255;
    for (int y = top; y < bottom; ++y)
        for (int x = kCellLeft; x < kCellRight; ++x)
        {
            const uint8_t* p = Pixel(image, x, y);
            darkest = std::min(darkest, (int)std::max({p[0], p[1], p[2]}));
        }
    return darkest;
}
}

// One movie, its title in the red card colour and its author in black (the demo's first movie):
// the built cell shows both in their poster colours.
TEST_F(GalleryList, ACellShowsTheTitleAndAuthorInTheirPosterColours)
{
    const std::string home = MakeDocuments("documents");
    const std::string frame = m_Folder + "/gallery.png";
    const approad::ProgramRun run =
        Run("gallery-colours", kMovieScene, home, {"-frame-png-at", "60", frame, "-frames", "62"}, {}, "en_US", {"MOVIE_DEMO_GALLERY=1"});
    ASSERT_TRUE(sceneruns::HasLine(run.output, "^MovieDemo: 1 movies made, the gallery asked at frame [0-9]+$")) << run.output;
    host::Image image;
    ASSERT_EQ("", sceneruns::LoadShellFrame(frame, image));
    EXPECT_LT(100, RedPixels(image, kTitleTop, kTitleBottom)) << "the title is not red";
    EXPECT_GT(30, Darkest(image, kTitleBottom, kAuthorBottom)) << "the author is not black";
    EXPECT_EQ(0, RedPixels(image, kTitleBottom, kAuthorBottom)) << "the author is red";
}
