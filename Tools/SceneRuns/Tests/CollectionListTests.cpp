// The lists of the built collection screen under a finger: the collection demo (build.json's
// scene 15) lists the promotional row over five figures, more than its window shows. Both lists
// open at their first entry. The figures the window shows as it opens are wished where they
// stand; two swipes of a row each, the finger starting on a row's empty part, then on a plus
// button, bring the last rows in whole, and they are wished there. Each step's frame must show
// the rows whole, wished as far as the taps went; at the end every figure is wished once and none
// was counted up by a swipe. The filter row above it holds every filter in view and is chosen by
// taps where its entries stand.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

#include <cstdlib>
#include <fstream>

namespace
{
constexpr int kCollectionScene = 15;

// The built screen in the shell's 1334 x 750 frame, two pixels a view point. Both lists open at
// their first entry: the figure window's first row (the promotional one) at its top, y 155, its
// rows 114 pixels apart, each a background about 104 pixels high, down to the window's bottom at
// y 645; the list scrolls at most 188 pixels, which brings the last row whole to the bottom.
constexpr int kWindowTop = 150, kWindowBottom = 645;
constexpr int kWholeRow = 98;
// A column through each row's background between its picture and its name, and one through the
// wish button's disc.
constexpr int kBandColumn = 452, kDiscColumn = 948;
// In view points: the swipe's columns (a row's empty part, its plus button) and middle (the second
// swipe starts on the plus button of the row then third), a row, the wish button, and the centres of the first three figures' rows as the list opens and
// of the last two once it is scrolled to its end.
constexpr int kEmptyX = 226, kPlusX = 427, kSwipeY = 178, kRowPoints = 57, kWishX = 474;
constexpr int kOpenedRows[] = {161, 218, 275};
constexpr int kEndRows[] = {238, 295};

const uint8_t* Pixel(const host::Image& image, int x, int y)
{
    return &image.rgba[((size_t)y * image.width + x) * 4];
}

// The promotional row's green, darkening toward its bottom.
bool IsGreen(const uint8_t* p)
{
    return p[1] > 90 && p[1] > p[2] + 20;
}

// Rows are light (the figures' blue) or green (the promotional row); the backdrop is dark.
bool IsRow(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    return p[0] > 120 || p[1] > 120 || p[2] > 120 || IsGreen(p);
}

bool IsPromotion(const host::Image& image, int y)
{
    return IsGreen(Pixel(image, kBandColumn, y));
}

// The wished mark's red, against the grey of a figure not wished.
bool IsWished(const host::Image& image, int y)
{
    const uint8_t* p = Pixel(image, kDiscColumn, y);
    return p[0] > 180 && p[1] < 120;
}

struct Band
{
    int top, bottom;
};

// The whole rows the window shows, top to bottom: runs of row pixels down the band column.
std::vector<Band> WholeRows(const host::Image& image)
{
    std::vector<Band> rows;
    int y = kWindowTop;
    while (y < kWindowBottom)
    {
        if (!IsRow(image, kBandColumn, y))
        {
            ++y;
            continue;
        }
        Band band{y, y};
        while (band.bottom < kWindowBottom && IsRow(image, kBandColumn, band.bottom))
            ++band.bottom;
        if (band.bottom - band.top >= kWholeRow)
            rows.push_back(band);
        y = band.bottom;
    }
    return rows;
}

// Empty when the frame shows `promotion` (the promotional row first, else none) and then whole
// figure rows wished as `wished` says, top to bottom; else what it shows.
std::string JudgeFrame(const std::string& path, bool promotion, const std::vector<bool>& wished)
{
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(path, image);
    if (!unread.empty())
        return unread;
    std::vector<Band> rows = WholeRows(image);
    std::string shown;
    for (const Band& row : rows)
    {
        const int centre = (row.top + row.bottom) / 2;
        shown += " [" + std::to_string(row.top) + ", " + std::to_string(row.bottom) + ")" +
                 (IsPromotion(image, centre) ? " promotion" : IsWished(image, centre) ? " wished" : " not wished");
    }
    size_t first = 0;
    if (promotion != (!rows.empty() && IsPromotion(image, (rows[0].top + rows[0].bottom) / 2)))
        return path + ": the promotional row " + (promotion ? "not first:" : "still shown:") + shown;
    if (promotion)
    {
        first = 1;
        if (rows[0].top > kWindowTop + 10)
            return path + ": the promotional row is not at the window's top:" + shown;
    }
    if (rows.size() - first != wished.size())
        return path + ": " + std::to_string(rows.size() - first) + " whole figure rows:" + shown;
    for (size_t i = 0; i < wished.size(); ++i)
        if (IsWished(image, (rows[first + i].top + rows[first + i].bottom) / 2) != wished[i])
            return path + ":" + shown;
    return "";
}

// The filter row opens at its first entry: its entries 167 pixels apart from x 167 on, each about
// 154 wide, its chosen bar at y 122 under a label band through y 98. The catalogue's two series
// follow the three fixed filters, and the five fit in the strip, which does not scroll.
constexpr int kFilterFirst = 167, kFilterPitch = 167, kFilterHalf = 72, kFilterBar = 122, kFilterBand = 98, kFilters = 5;
// In view points: the row's middle, the owned and the wish-list entries.
constexpr int kFilterY = 49, kOwnedX = 167, kWishListX = 250, kFilterPoints = 83;

bool IsBar(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    // The chosen bar's orange (242, 153, 38).
    return p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 100;
}

// Empty when the frame shows every entry whole in its place and the entry `index` alone chosen;
// else what it shows.
std::string JudgeFilters(const std::string& path, int index)
{
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(path, image);
    if (!unread.empty())
        return unread;
    std::string shown;
    for (int entry = 0; entry < kFilters; ++entry)
    {
        const int centre = kFilterFirst + entry * kFilterPitch;
        if (!IsRow(image, centre - kFilterHalf, kFilterBand) || !IsRow(image, centre + kFilterHalf, kFilterBand))
            shown += " entry " + std::to_string(entry) + " not whole at x " + std::to_string(centre) + ";";
        if (IsBar(image, centre, kFilterBar) != (entry == index))
            shown += " entry " + std::to_string(entry) + (entry == index ? " not" : "") + " chosen;";
    }
    return shown.empty() ? "" : path + ":" + shown;
}

class CollectionList : public sceneruns::SceneRun
{
};
}

// The first figures are wished where the list opens; two swipes of a row each, one starting on a
// row's empty part, one on its plus button, bring the last rows in whole, and their wish buttons
// are tapped there. No swipe counts a figure up.
TEST_F(CollectionList, EveryFigureIsSwipedIntoViewAndWished)
{
    const std::string home = MakeDocuments("documents");
    const std::string scriptPath = m_Folder + "/figures.txt";
    {
        std::ofstream script(scriptPath);
        int frame = 90;
        for (int y : kOpenedRows)
        {
            sceneruns::TapLines(script, frame, kWishX, y);
            frame += 10;
        }
        sceneruns::SwipeLines(script, 140, kEmptyX, kSwipeY, kRowPoints, 0, -1);
        sceneruns::SwipeLines(script, 190, kPlusX, kSwipeY, kRowPoints, 0, -1);
        frame = 250;
        for (int y : kEndRows)
        {
            sceneruns::TapLines(script, frame, kWishX, y);
            frame += 10;
        }
    }
    const std::vector<std::string> options{"-frames",      "300",  "-touch-script", scriptPath,  "-frame-png-at", "80", m_Folder + "/opened.png",
                                           "-frame-png-at", "130", m_Folder + "/wished.png", "-frame-png-at", "240", m_Folder + "/end.png",
                                           "-frame-png-at", "280", m_Folder + "/all.png"};
    const approad::ProgramRun run = Run("figures", kCollectionScene, home, options, {}, "en_US", {"COLLECTION_DEMO_REPORT_FRAME=290"});

    EXPECT_EQ("", JudgeFrame(m_Folder + "/opened.png", true, {false, false, false}));
    EXPECT_EQ("", JudgeFrame(m_Folder + "/wished.png", true, {true, true, true}));
    EXPECT_EQ("", JudgeFrame(m_Folder + "/end.png", false, {true, true, false, false}));
    EXPECT_EQ("", JudgeFrame(m_Folder + "/all.png", false, {true, true, true, true}));
    EXPECT_TRUE(sceneruns::HasLine(run.output,
                                   "^CollectionDemo: at frame [0-9]+: Knight 0 wished, Archer 0 wished, Wizard 0 wished, Astronaut 0 wished, Robot 0 wished; filters 0$"))
        << run.output;
}

// The filter row opens at its first entry with every entry in view: a tap chooses the entry under
// it, a swipe over the row moves nothing, and the collection is left filtered by the owned
// figures.
TEST_F(CollectionList, TheFiltersAreChosenWhereTheyStandAndTheStripStays)
{
    const std::string home = MakeDocuments("documents");
    const std::string scriptPath = m_Folder + "/filters.txt";
    {
        std::ofstream script(scriptPath);
        sceneruns::TapLines(script, 90, kOwnedX, kFilterY);
        sceneruns::TapLines(script, 130, kWishListX, kFilterY);
        sceneruns::SwipeLines(script, 170, kWishListX, kFilterY, kFilterPoints, -1, 0);
        sceneruns::TapLines(script, 240, kOwnedX, kFilterY);
    }
    const std::vector<std::string> options{"-frames",       "290", "-touch-script", scriptPath,        "-frame-png-at", "80",
                                           m_Folder + "/opened.png", "-frame-png-at", "120", m_Folder + "/owned.png", "-frame-png-at",
                                           "160",          m_Folder + "/wish-list.png", "-frame-png-at", "230", m_Folder + "/swiped.png",
                                           "-frame-png-at", "270", m_Folder + "/owned-again.png"};
    const approad::ProgramRun run = Run("filters", kCollectionScene, home, options, {}, "en_US", {"COLLECTION_DEMO_REPORT_FRAME=280"});

    EXPECT_EQ("", JudgeFilters(m_Folder + "/opened.png", 0));
    EXPECT_EQ("", JudgeFilters(m_Folder + "/owned.png", 1));
    EXPECT_EQ("", JudgeFilters(m_Folder + "/wish-list.png", 2));
    EXPECT_EQ("", JudgeFilters(m_Folder + "/swiped.png", 2));
    EXPECT_EQ("", JudgeFilters(m_Folder + "/owned-again.png", 1));
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^CollectionDemo: at frame [0-9]+: .*; filters 1$")) << run.output;
}

namespace
{
// The backdrop behind the lists, as a point left of the strip shows it.
constexpr int kBackdropX = 40;

bool IsBackdrop(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    const uint8_t* backdrop = Pixel(image, kBackdropX, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - backdrop[c]) > 6)
            return false;
    return true;
}

// The label's black text, darker than any row or button.
bool IsText(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    return p[0] < 30 && p[1] < 45 && !IsBackdrop(image, x, y);
}

// A figure row's own blue (88, 144, 244), between its buttons; a button's face is lighter, its
// border darker.
bool IsRowFace(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    return p[0] > 75 && p[0] < 100 && p[1] > 125 && p[1] < 160 && p[2] > 225;
}

// The first figure's row, under the promotional one, and a line through its buttons above their
// labels.
constexpr int kFirstFigureButtons = 300;
}

// As the screen opens, the strip shows the three fixed filters and the catalogue's series each
// whole, with its label and the backdrop between them; the first figure's row keeps a gap of its
// own colour between its plus button and its wish-list button.
TEST_F(CollectionList, TheStripShowsEveryFilterWholeAndTheRowsButtonsStandApart)
{
    const std::string frame = m_Folder + "/opened.png";
    const approad::ProgramRun run = Run("opened", kCollectionScene, MakeDocuments("documents"), {"-frames", "80", "-frame-png-at", "80", frame});
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(frame, image);
    ASSERT_EQ("", unread) << run.output;
    for (int entry = 0; entry < kFilters; ++entry)
    {
        const int centre = kFilterFirst + entry * kFilterPitch;
        EXPECT_TRUE(IsRow(image, centre - kFilterHalf, kFilterBand) && IsRow(image, centre + kFilterHalf, kFilterBand)) << "filter " << entry << " not whole";
        EXPECT_TRUE(IsBackdrop(image, centre + kFilterPitch / 2, kFilterBand)) << "no gap after filter " << entry;
        bool label = false;
        for (int x = centre - kFilterHalf + 10; x < centre + kFilterHalf - 10 && !label; ++x)
            label = IsText(image, x, kFilterBand);
        EXPECT_TRUE(label) << "filter " << entry << " shows no label";
    }
    // From the wish-list button's disc leftwards: its face, its border, then the row's own colour
    // before the plus button's border.
    int x = kDiscColumn - 30;
    while (x > kDiscColumn - 120 && !IsRowFace(image, x, kFirstFigureButtons))
        --x;
    int gap = 0;
    while (x - gap > 0 && IsRowFace(image, x - gap, kFirstFigureButtons))
        ++gap;
    EXPECT_GE(gap, 20) << "the plus button lies " << gap << " pixels from the wish-list button";
}
