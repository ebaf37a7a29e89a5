#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Host/Touch/Touch.h"
#include "Host/UI/View.h"
#include "Host/UI/ViewController.h"

// A sheet the host draws itself over the whole of its superview: the view under it dimmed, and at
// the bottom a panel of rows, a title line over them and a separate cancel row below. A tap (a
// touch that begins and ends on the same row) chooses that row; a tap on the dimmed part outside
// the panel cancels, as the cancel row does. The first finger down is the one followed; others
// are ignored while it is down.
//
// The panel is at most kSheetPanelWidth points wide and stays centred at the bottom whatever the
// screen (on a wide screen it does not follow the touch that asked for it).
//
// Main thread only.
namespace host
{
constexpr float kSheetPanelWidth = 420.0f;
constexpr float kSheetMargin = 8.0f;
constexpr float kSheetTitleHeight = 44.0f;
constexpr float kSheetRowHeight = 52.0f;

class SheetView : public View, public TouchResponder, public ViewLayoutListener
{
public:
    // What RowAt answers besides a row's index.
    enum Place
    {
        kCancelRow = -1,   // the cancel row
        kOutside = -2,     // the dimmed view around the panel
        kInsidePanel = -3, // the title and the gap between the panel's parts: a tap there does nothing
    };

    // `chosen` runs once, with a row's index or kCancelRow; it may destroy the sheet.
    SheetView(std::string title, std::vector<std::string> rows, std::string cancelTitle, std::function<void(int row)> chosen);

    const std::string& GetTitle() const { return m_Title; }
    const std::vector<std::string>& GetRows() const { return m_Rows; }
    // Where a point of the view (points, origin top left) lands: a row's index or a Place.
    int RowAt(Point point) const;
    // The frame of a row (kCancelRow for the cancel row) in the view's points; empty for others.
    Rect RowFrame(int row) const;

    // Chooses as a tap would (the headless choice); nothing after the first choice.
    void Choose(int row);
    bool HasChosen() const { return m_Chosen; }

    Image DrawContent(int width, int height, float scale) const override;

    void TouchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void TouchesMoved(const TouchSet&, const TouchEvent&) override {}
    void TouchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void TouchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

    // The superview's layout pass: the sheet covers its bounds again (after a rotation).
    void OnDerudUpdateViewLayout() override;

private:
    float PanelTop() const;

    std::string m_Title;
    std::vector<std::string> m_Rows;
    std::string m_CancelTitle;
    std::function<void(int row)> m_OnChosen;
    const Touch* m_Followed = nullptr;
    int m_DownAt = kInsidePanel;
    bool m_Chosen = false;
};

// The sheet's controller: presented by another controller (the root view's), its view laid over
// the presenter's view. Owns its sheet.
class SheetViewController : public ViewController
{
public:
    template <class... Args>
    explicit SheetViewController(Args&&... args) : m_Sheet(std::forward<Args>(args)...)
    {
        SetView(&m_Sheet);
    }
    ~SheetViewController() override { Dismiss(); }

    SheetView& GetSheet() { return m_Sheet; }
    // False, and nothing shown, without a presenter view.
    bool PresentFrom(ViewController& presenter);
    void Dismiss();
    bool IsShown() const { return m_Sheet.GetSuperview() != nullptr; }

private:
    SheetView m_Sheet;
};
}
