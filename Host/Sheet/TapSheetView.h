#pragma once

#include <cstdint>

#include "Host/TextDrawing/TextRasterizer.h"
#include "Host/Touch/Touch.h"
#include "Host/UI/View.h"
#include "Host/UI/ViewController.h"

// What the host's own sheets share: the sheet covers the whole of its superview (again after each
// of its layout passes), and a tap (a touch that begins and ends on the same place) chooses what
// is there; a tap on the dimmed part outside the panel cancels. The first finger down is the one
// followed; others are ignored while it is down.
//
// Main thread only.
namespace host
{
class TapSheetView : public View, public TouchResponder, public ViewLayoutListener
{
public:
    // What PlaceAt answers besides an index (>= 0).
    enum Place
    {
        kCancel = -1,      // a place that cancels as a tap outside does
        kOutside = -2,     // the dimmed view around the panel
        kInsidePanel = -3, // the parts of the panel between its choices: a tap there does nothing
    };

    // Chooses an index or kCancel, as a tap would; it may destroy the sheet.
    virtual void Choose(int index) = 0;

    void TouchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void TouchesMoved(const TouchSet&, const TouchEvent&) override {}
    void TouchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void TouchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

    // The superview's layout pass: the sheet covers its bounds again (after a rotation).
    void OnDerudUpdateViewLayout() override;

protected:
    // Where a point of the view (points, origin top left) lands: an index or a Place.
    virtual int PlaceAt(Point point) const = 0;
    // Once chosen, a touch still down chooses nothing when it ends.
    void StopFollowing() { m_Followed = nullptr; }

private:
    const Touch* m_Followed = nullptr;
    int m_DownAt = kInsidePanel;
};

// Whether the point lies in the rectangle (its right and bottom edges outside).
bool SheetRectContains(const Rect& r, Point p);
// The rectangle in pixels at the scale, its edges rounded to the nearest pixel.
PixelRect SheetRectToPixels(const Rect& r, float scale);
// A sheet's image before its panel: the size given, all of it the dimming colour.
Image DimmedSheetImage(int width, int height, const uint8_t rgba[4]);

// Presents the sheet's controller from `presenter`, the sheet over the whole of its view: false
// when the presenter has no view.
bool PresentSheet(ViewController& controller, TapSheetView& sheet, ViewController& presenter);
// Takes the sheet off whatever shows it; nothing when it is not shown.
void DismissSheet(ViewController& controller, TapSheetView& sheet);
}
