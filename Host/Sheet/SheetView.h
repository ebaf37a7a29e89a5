#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Host/Sheet/TapSheetView.h"
#include "Host/UI/ViewController.h"

// A sheet the host draws itself over the whole of its superview: the view under it dimmed, and at
// the bottom a panel of rows, a title line over them and a separate cancel row below. A tap (a
// touch that begins and ends on the same row) chooses that row; a tap on the dimmed part outside
// the panel cancels, as the cancel row does (TapSheetView).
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

class SheetView : public TapSheetView
{
public:
    // What RowAt answers besides a row's index: the cancel row, or kOutside, or kInsidePanel (the
    // title and the gap between the panel's parts).
    enum
    {
        kCancelRow = kCancel,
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
    void Choose(int row) override;
    bool HasChosen() const { return m_Chosen; }

    Image DrawContent(int width, int height, float scale) const override;

private:
    int PlaceAt(Point point) const override { return RowAt(point); }
    float PanelTop() const;

    std::string m_Title;
    std::vector<std::string> m_Rows;
    std::string m_CancelTitle;
    std::function<void(int row)> m_OnChosen;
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
