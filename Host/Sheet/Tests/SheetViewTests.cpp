/*
 * Checks the row sheet's layout, its answers to taps and its life under a controller. The fixture
 * gives the sheet a fixed frame and collects the callback's values in `chosen`, while Tap plays a
 * whole touch through a FingerTracker. Separate tests build their own sheets for a wide screen,
 * for direct calls to Choose and for a sheet destroyed by its own answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Host/Sheet/SheetView.h"
#include "Host/Touch/FingerTracker.h"
#include "Host/UI/Window.h"

namespace
{
using host::MakeRect;
using host::Point;
using host::SheetView;

// A 320 x 480 point sheet with a title and three rows: the panel is 304 points wide from x 8,
// the rows 256-308, 308-360, 360-412 under the title 212-256, the cancel row 420-472.
class SheetViewTest : public ::testing::Test
{
protected:
    // The callback just keeps `this` here; `chosen` is constructed after the sheet but before a
    // tap can reach it.
    SheetViewTest() : sheet("Share", {"One", "Two", "Three"}, "Cancel", [this](int row) { chosen.push_back(row); })
    {
        sheet.SetFrame(MakeRect(0, 0, 320, 480));
        tracker.SetTarget(&sheet, &sheet);
    }

    void Tap(Point down, Point up, int64_t finger = 1)
    {
        tracker.Began(finger, down, 0.0);
        tracker.Ended(finger, up, 0.1);
    }

    SheetView sheet;
    host::FingerTracker tracker;
    std::vector<int> chosen;
};

TEST_F(SheetViewTest, PointsLandOnTheRowsTheirFramesCover)
{
    struct Case
    {
        Point point;
        int row;
    };
    // Pairs of points on either side of an edge: y 307.9 is row 0 and 308 is row 1, and the
    // panel's top at 212 is inside. y 415 falls in the gap from 412 to 420, x 316 is the excluded
    // right edge (8 + 304), and y 475 is in the margin under the cancel row.
    const Case cases[] = {
        {{160, 257}, 0},   {{9, 300}, 0},      {{311.9f, 307.9f}, 0},  {{160, 308}, 1},   {{160, 411}, 2},
        {{160, 440}, SheetView::kCancelRow},   {{8, 420}, SheetView::kCancelRow}, {{160, 471.9f}, SheetView::kCancelRow},
        {{160, 230}, SheetView::kInsidePanel}, {{160, 411.5f}, 2},  {{160, 212}, SheetView::kInsidePanel},
        {{160, 415}, SheetView::kInsidePanel}, {{160, 200}, SheetView::kOutside}, {{4, 300}, SheetView::kOutside},
        {{316, 440}, SheetView::kOutside},     {{160, 475}, SheetView::kOutside}, {{160, 10}, SheetView::kOutside},
        {{-1, -1}, SheetView::kOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.row, sheet.RowAt(c.point)) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(MakeRect(8, 308, 304, 52), sheet.RowFrame(1));
    EXPECT_EQ(MakeRect(8, 420, 304, 52), sheet.RowFrame(SheetView::kCancelRow));
    // Index 3 is one past the last row.
    EXPECT_EQ(host::Rect(), sheet.RowFrame(3));
}

// On a wide screen the panel keeps its width, centred; without a title the rows start higher.
TEST(SheetViewLayout, AWideScreenCentresThePanelAndNoTitleLeavesNoLine)
{
    SheetView sheet("", {"Only"}, "Cancel", nullptr);
    sheet.SetFrame(MakeRect(0, 0, 1024, 768));
    // x is (1024 - 420) / 2 = 302 and the cancel row's top is 768 - 8 - 52 = 708. The only row
    // lies a gap and a row height higher, at 648, with y 700 to 708 as the gap.
    EXPECT_EQ(MakeRect(302, 708, 420, 52), sheet.RowFrame(SheetView::kCancelRow));
    EXPECT_EQ(MakeRect(302, 648, 420, 52), sheet.RowFrame(0));
    EXPECT_EQ(SheetView::kOutside, sheet.RowAt(Point{301, 670}));
    EXPECT_EQ(SheetView::kInsidePanel, sheet.RowAt(Point{500, 702}));
}

TEST_F(SheetViewTest, ATapChoosesTheRowItBeganAndEndedOnOnce)
{
    Tap({100, 330}, {200, 340});            // both on row 1
    Tap({100, 280}, {100, 440});            // row 0 to cancel: a slide away chooses nothing
    Tap({100, 440}, {110, 450});            // cancel
    EXPECT_EQ((std::vector<int>{1}), chosen) << "only the first choice counts";
    EXPECT_TRUE(sheet.HasChosen());
}

TEST_F(SheetViewTest, OutsideThePanelCancelsAndItsTitleDoesNothing)
{
    Tap({160, 230}, {160, 235});            // on the title
    // Ends outside, but it began on the title; the two places differ, so it does not cancel.
    Tap({160, 240}, {160, 100});            // from the title out
    EXPECT_TRUE(chosen.empty());
    Tap({160, 50}, {170, 60});
    EXPECT_EQ((std::vector<int>{SheetView::kCancelRow}), chosen);
}

TEST_F(SheetViewTest, OnlyTheFirstFingerIsFollowedAndACancelledTouchChoosesNothing)
{
    tracker.Began(1, {100, 280}, 0.0);       // row 0
    tracker.Began(2, {100, 440}, 0.0);       // the cancel row, second finger
    // The sheet is following finger 1, so this end is ignored even though it lies on the cancel
    // row.
    tracker.Ended(2, {100, 440}, 0.1);
    EXPECT_TRUE(chosen.empty());
    // Lets go of the followed finger; without that the tap of finger 3 would be ignored.
    tracker.Cancelled(1, 0.2);
    Tap({100, 380}, {100, 380}, 3);
    EXPECT_EQ((std::vector<int>{2}), chosen);
}

TEST(SheetViewChoice, TheHeadlessChoiceActsAsATapAndRefusesUnknownRows)
{
    std::vector<int> chosen;
    SheetView sheet("", {"A", "B"}, "Cancel", [&](int row) { chosen.push_back(row); });
    // Both are out of range, one past the last row and one below kCancelRow, and a refused index
    // must not use up the one choice.
    sheet.Choose(2);
    sheet.Choose(-2);
    EXPECT_FALSE(sheet.HasChosen());
    sheet.Choose(1);
    sheet.Choose(0);
    EXPECT_EQ((std::vector<int>{1}), chosen);
}

// The handler may destroy the sheet's controller: the tap ends with nothing of it touched.
TEST(SheetViewController, PresentedOverTheRootViewAndDestroyedByItsOwnChoice)
{
    host::View root(MakeRect(0, 0, 320, 480));
    host::ViewController rootController;
    rootController.SetView(&root);
    std::unique_ptr<host::SheetViewController> sheet;
    // A value that is neither a row nor a Place, so the later check proves that the callback ran.
    int chosen = -9;
    sheet = std::make_unique<host::SheetViewController>("Share", std::vector<std::string>{"One"}, "Cancel", [&](int row) {
        chosen = row;
        sheet.reset();
    });
    host::SheetViewController* shown = sheet.get();
    ASSERT_TRUE(sheet->PresentFrom(rootController));
    EXPECT_TRUE(sheet->IsShown());
    EXPECT_EQ(shown, rootController.GetPresentedViewController());
    ASSERT_EQ(1u, root.GetSubviews().size());
    EXPECT_EQ(MakeRect(0, 0, 320, 480), root.GetSubviews()[0]->GetFrame());
    root.SetFrame(MakeRect(0, 0, 480, 320));   // a rotation's layout pass follows the root
    // Called by hand in place of a layout pass; the sheet takes its superview's new bounds.
    sheet->GetSheet().OnDerudUpdateViewLayout();
    EXPECT_EQ(MakeRect(0, 0, 480, 320), sheet->GetSheet().GetFrame());

    host::FingerTracker tracker;
    tracker.SetTarget(&sheet->GetSheet(), &root);
    // In the 480 x 320 frame the cancel row spans x 30 to 450 and y 260 to 312, so this point is
    // on it.
    tracker.Began(1, {240, 290}, 0.0);
    tracker.Ended(1, {240, 290}, 0.1);
    EXPECT_EQ(host::SheetView::kCancelRow, chosen);
    EXPECT_EQ(nullptr, sheet);
    // The callback's reset ran the controller's destructor, which took the sheet off the root.
    EXPECT_TRUE(root.GetSubviews().empty());
    EXPECT_EQ(nullptr, rootController.GetPresentedViewController());

    host::ViewController noView;
    host::SheetViewController lonely("", std::vector<std::string>{}, "Cancel", nullptr);
    EXPECT_FALSE(lonely.PresentFrom(noView));
    EXPECT_FALSE(lonely.IsShown());
}
}
