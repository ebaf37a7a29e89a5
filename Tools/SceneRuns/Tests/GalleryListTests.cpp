// The built gallery under a finger: the movie demo (build.json's scene 9) makes seven movies and
// opens the gallery, whose rows (the new-movie slot and the movies, two a row) are more than its
// window shows. A touch script swipes the list one row at a time, the finger starting on a movie's
// cell or between the cells by turns, and taps the right-hand movie of the row then standing in
// the window's middle. Each step's frame must show that row whole there, between the rows before
// and after it, the tapped movie alone marked selected.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

#include <algorithm>
#include <fstream>

namespace
{
constexpr int kMovieScene = 9;
constexpr int kMovies = 7;

// The built screen in the shell's 1334 x 750 frame, two pixels a view point: the rows 260 pixels
// apart, each cell about 242 high; the row the list stands on is centred at y 349.
constexpr int kMiddle = 349, kPitch = 260, kWholeRow = 235;
// A column through the left cells' backgrounds (left of their thumbnails), and columns through
// the cells' selection frames (left of their thumbnails), whose edges are soft.
constexpr int kBandColumn = 225, kLeftFrame = 272, kRightFrame = 740;
// In view points: the swipe's columns (a left cell, between the cells), the window's middle, a
// row, and the right cell.
constexpr int kCellX = 216, kGapX = 333, kMiddleY = 174, kRowPoints = 130, kRightX = 450;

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

// Empty when the frame shows a whole row in the window's middle, a row above it, a row below it
// unless it is the `last`, and its right movie alone selected; else what it shows.
std::string JudgeFrame(const std::string& path, bool last)
{
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(path, image);
    if (!unread.empty())
        return unread;
    int top = kMiddle, bottom = kMiddle;
    while (top > 0 && IsCell(image, kBandColumn, top - 1))
        --top;
    while (bottom < image.height && IsCell(image, kBandColumn, bottom))
        ++bottom;
    std::string shown;
    if (bottom - top < kWholeRow)
        shown += " the middle row [" + std::to_string(top) + ", " + std::to_string(bottom) + ") not whole;";
    const int centre = (top + bottom) / 2;
    if (!IsSelected(image, kRightFrame, centre))
        shown += " its right movie not selected;";
    if (IsSelected(image, kLeftFrame, centre))
        shown += " its left movie selected;";
    const int above = centre - kPitch + 60, below = centre + kPitch - 60;
    if (!IsCell(image, kBandColumn, above))
        shown += " no row above it;";
    if (IsCell(image, kBandColumn, below) == last)
        shown += last ? " a row below the last;" : " no row below it;";
    for (int y : {above, below})
        if (IsSelected(image, kRightFrame, y) || IsSelected(image, kLeftFrame, y))
            shown += " a movie selected at y " + std::to_string(y) + ";";
    return shown.empty() ? "" : path + ":" + shown;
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
    const int rows = (kMovies + 1 + 1) / 2;
    int frame = 90;
    {
        std::ofstream script(scriptPath);
        for (int row = 1; row < rows; ++row)
        {
            sceneruns::SwipeLines(script, frame + 10, row % 2 ? kCellX : kGapX, kMiddleY, kRowPoints, 0, -1);
            sceneruns::TapLines(script, frame + 50, kRightX, kMiddleY);
            frame += 70;
            options.insert(options.end(), {"-frame-png-at", std::to_string(frame), m_Folder + "/row-" + std::to_string(row) + ".png"});
        }
    }
    options.insert(options.end(), {"-frames", std::to_string(frame + 10)});
    const approad::ProgramRun run = Run("gallery", kMovieScene, home, options, {}, "en_US", {"MOVIE_DEMO_GALLERY=" + std::to_string(kMovies)});

    EXPECT_TRUE(sceneruns::HasLine(run.output, "^MovieDemo: " + std::to_string(kMovies) + " movies made, the gallery asked at frame [0-9]+$")) << run.output;
    for (int row = 1; row < rows; ++row)
        EXPECT_EQ("", JudgeFrame(m_Folder + "/row-" + std::to_string(row) + ".png", row + 1 == rows)) << "row " << row;
}

namespace
{
// The one movie's cell in that frame: its title's band and its author's, across the cell.
constexpr int kCellLeft = 690, kCellRight = 1110, kTitleTop = 405, kTitleBottom = 445, kAuthorBottom = 468;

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
