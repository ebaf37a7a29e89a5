// The figure list of the built collection screen under a finger: the collection demo (build.json's
// scene 15) lists the promotional row over five figures, more than its window shows. A touch
// script swipes the list one row at a time, the finger starting on a row's empty part or on its
// plus button by turns, and taps the wish button of the row then standing in the window's middle.
// Each step's frame must show that row whole in the middle, wished, and the row below it not yet;
// at the end every figure is wished once and none was counted up by a swipe. The filter row
// above it is swiped the same way, an entry at a time, and the entry in its middle tapped.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

#include <cstdlib>
#include <fstream>

namespace
{
constexpr int kCollectionScene = 15;
constexpr int kFigures = 5;

// The built screen in the shell's 1334 x 750 frame, two pixels a view point: the figure window's
// bottom at y 645, its rows 114 pixels apart, each a background about 104 pixels high; the row the
// list stands on is centred at y 398, its wish button's disc at x 948.
constexpr int kWindowBottom = 645;
constexpr int kWholeRow = 98;
constexpr int kMiddle = 398;
// A column through each row's background between its picture and its name, and one through the
// wish button's disc.
constexpr int kBandColumn = 452, kDiscColumn = 948;
// In view points: the swipe's columns (a row's empty part, its plus button), the window's middle,
// a row, and the wish button.
constexpr int kEmptyX = 226, kPlusX = 427, kMiddleY = 199, kRowPoints = 57, kWishX = 474;

const uint8_t* Pixel(const host::Image& image, int x, int y)
{
    return &image.rgba[((size_t)y * image.width + x) * 4];
}

// Rows are light (the figures' blue, the promotional row's green); the backdrop is dark.
bool IsRow(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    return p[0] > 120 || p[1] > 120 || p[2] > 120;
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

// The run of row pixels of the band column through `y`, or an empty band.
Band BandThrough(const host::Image& image, int y)
{
    Band band{y, y};
    if (!IsRow(image, kBandColumn, y))
        return band;
    while (band.top > 0 && IsRow(image, kBandColumn, band.top - 1))
        --band.top;
    while (band.bottom < kWindowBottom && IsRow(image, kBandColumn, band.bottom))
        ++band.bottom;
    return band;
}

// Empty when the frame shows a whole row in the window's middle, wished, and below it a row not
// wished (`last`: none below); else what it shows.
std::string JudgeFrame(const std::string& path, bool last)
{
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(path, image);
    if (!unread.empty())
        return unread;
    const Band middle = BandThrough(image, kMiddle);
    const std::string shown = "middle row [" + std::to_string(middle.top) + ", " + std::to_string(middle.bottom) + ")";
    if (middle.bottom - middle.top < kWholeRow)
        return path + ": " + shown + " not whole";
    const int centre = (middle.top + middle.bottom) / 2;
    if (!IsWished(image, centre))
        return path + ": " + shown + " not wished";
    if (last)
        return "";
    const Band below = BandThrough(image, middle.bottom + 14);
    if (below.bottom <= below.top)
        return path + ": " + shown + ", no row below it";
    if (IsWished(image, std::min(below.top + 50, kWindowBottom - 1)))
        return path + ": " + shown + ", the row below it wished";
    return "";
}

// The filter row: its entries 167 pixels apart, each about 154 wide, the one the row stands on
// centred at x 667, its chosen bar at y 122 under a label band through y 98.
constexpr int kFilterCentre = 667, kFilterPitch = 167, kFilterHalf = 72, kFilterBar = 122, kFilterBand = 98;
// From an entry's centre to a column through its background beside its label.
constexpr int kFilterBeside = 62;
// In view points: the row's middle and an entry.
constexpr int kFilterX = 333, kFilterY = 49, kFilterPoints = 83;

bool IsBar(const host::Image& image, int x, int y)
{
    const uint8_t* p = Pixel(image, x, y);
    // The chosen bar's orange (242, 153, 38).
    return p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 100;
}

// The filter row's window begins at x 85: an entry centred left of this is out of it.
constexpr int kFilterWindowLeft = 90;

// Empty when the frame shows the row's entry `index` in its middle (as many entries left of it),
// whole and chosen, and its neighbours not chosen; else what it shows.
std::string JudgeFilters(const std::string& path, int index)
{
    host::Image image;
    const std::string unread = sceneruns::LoadShellFrame(path, image);
    if (!unread.empty())
        return unread;
    std::string shown;
    for (int x = kFilterCentre - kFilterHalf; x <= kFilterCentre + kFilterHalf; x += 2 * kFilterHalf)
        if (!IsRow(image, x, kFilterBand))
            shown += " no entry at x " + std::to_string(x) + ";";
    for (int left = 1; left <= index + 1; ++left)
    {
        const int x = kFilterCentre - left * kFilterPitch;
        if (x < kFilterWindowLeft)
            break;
        if (IsRow(image, x + kFilterBeside, kFilterBand) != (left <= index))
            shown += std::string(left <= index ? " no" : " an") + " entry at x " + std::to_string(x) + ";";
    }
    if (!IsBar(image, kFilterCentre, kFilterBar))
        shown += " the middle entry not chosen;";
    for (int x = kFilterCentre - kFilterPitch; x <= kFilterCentre + kFilterPitch; x += 2 * kFilterPitch)
        if (IsBar(image, x, kFilterBar))
            shown += " the entry at x " + std::to_string(x) + " chosen;";
    return shown.empty() ? "" : path + ":" + shown;
}

class CollectionList : public sceneruns::SceneRun
{
};
}

TEST_F(CollectionList, EveryFigureIsSwipedIntoViewAndWished)
{
    const std::string home = MakeDocuments("documents");
    const std::string scriptPath = m_Folder + "/figures.txt";
    std::vector<int> kept;
    int frame = 80;
    {
        std::ofstream script(scriptPath);
        for (int figure = 1; figure <= kFigures; ++figure)
        {
            sceneruns::SwipeLines(script, frame + 10, figure % 2 ? kEmptyX : kPlusX, kMiddleY, kRowPoints, 0, -1);
            sceneruns::TapLines(script, frame + 50, kWishX, kMiddleY);
            frame += 70;
            kept.push_back(frame);
        }
    }
    std::vector<std::string> options{"-frames", std::to_string(frame + 20), "-touch-script", scriptPath};
    for (size_t i = 0; i < kept.size(); ++i)
    {
        options.push_back("-frame-png-at");
        options.push_back(std::to_string(kept[i]));
        options.push_back(m_Folder + "/figure-" + std::to_string(i + 1) + ".png");
    }
    const approad::ProgramRun run =
        Run("figures", kCollectionScene, home, options, {}, "en_US", {"COLLECTION_DEMO_REPORT_FRAME=" + std::to_string(frame + 10)});

    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ("", JudgeFrame(m_Folder + "/figure-" + std::to_string(i + 1) + ".png", i + 1 == kept.size())) << "figure " << i + 1;
    EXPECT_TRUE(sceneruns::HasLine(run.output,
                                   "^CollectionDemo: at frame [0-9]+: Knight 0 wished, Archer 0 wished, Wizard 0 wished, Astronaut 0 wished, Robot 0 wished; filters 0$"))
        << run.output;
}

// The filter row opens on its first entry in its middle: each swipe to the left brings the next
// entry there, and a tap there chooses it; the last swipe goes back one, and the
// collection is left filtered by the owned figures.
TEST_F(CollectionList, TheFiltersAreSwipedToTheMiddleAndChosen)
{
    struct Step
    {
        int dx;
        const char* name;
        // The entry then in the middle: all, owned, wish list.
        int index;
    };
    const Step steps[] = {{-1, "owned", 1}, {-1, "wish-list", 2}, {1, "owned-again", 1}};
    const std::string home = MakeDocuments("documents");
    const std::string scriptPath = m_Folder + "/filters.txt";
    std::vector<std::string> options{"-touch-script", scriptPath};
    int frame = 80;
    {
        std::ofstream script(scriptPath);
        for (const Step& step : steps)
        {
            sceneruns::SwipeLines(script, frame + 10, kFilterX, kFilterY, kFilterPoints, step.dx, 0);
            sceneruns::TapLines(script, frame + 50, kFilterX, kFilterY);
            frame += 70;
            options.insert(options.end(), {"-frame-png-at", std::to_string(frame), m_Folder + "/" + step.name + ".png"});
        }
    }
    options.insert(options.end(), {"-frames", std::to_string(frame + 20)});
    const approad::ProgramRun run =
        Run("filters", kCollectionScene, home, options, {}, "en_US", {"COLLECTION_DEMO_REPORT_FRAME=" + std::to_string(frame + 10)});

    for (const Step& step : steps)
        EXPECT_EQ("", JudgeFilters(m_Folder + "/" + step.name + ".png", step.index)) << step.name;
    EXPECT_TRUE(sceneruns::HasLine(run.output, "^CollectionDemo: at frame [0-9]+: .*; filters 1$")) << run.output;
}

namespace
{
// The backdrop behind the lists, as the point left of the strip shows it.
constexpr int kBackdropX = 200;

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
constexpr int kFirstFigureButtons = 490;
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
    for (int entry = 0; entry < 4; ++entry)
    {
        const int centre = kFilterCentre + entry * kFilterPitch;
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
