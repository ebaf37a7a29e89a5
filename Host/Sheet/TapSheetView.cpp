/*
 * Turns touches into a single choice for sheets that cover their superview, and presents or
 * removes such sheets. TouchesBegan records the followed finger and the place under it, and
 * TouchesEnded compares that with the place where it lifts before calling the subclass's Choose.
 */
#include "Host/Sheet/TapSheetView.h"

#include <cmath>

#include "Host/UI/Compositor.h"

namespace host
{
void TapSheetView::TouchesBegan(const TouchSet& touches, const TouchEvent&)
{
    if (m_Followed || touches.empty())
        return;
    m_Followed = touches.front().get();
    m_DownAt = PlaceAt(touches.front()->LocationInView(this));
}

void TapSheetView::TouchesEnded(const TouchSet& touches, const TouchEvent&)
{
    if (!m_Followed || !TouchSetContains(touches, m_Followed))
        return;
    const int endedAt = PlaceAt(m_Followed->LocationInView(this));
    // Cleared before Choose, which may destroy the sheet; no member is touched after that call.
    m_Followed = nullptr;
    if (endedAt != m_DownAt)
        return;
    // Indices and kCancel (-1) pass as they are, kOutside (-2) becomes a cancel, and kInsidePanel
    // (-3) matches neither branch.
    if (endedAt >= kCancel)
        Choose(endedAt);
    else if (endedAt == kOutside)
        Choose(kCancel);
}

void TapSheetView::TouchesCancelled(const TouchSet& touches, const TouchEvent&)
{
    if (m_Followed && TouchSetContains(touches, m_Followed))
        m_Followed = nullptr;
}

void TapSheetView::OnDerudUpdateViewLayout()
{
    if (View* under = GetSuperview())
        SetFrame(under->GetBounds());
}

bool SheetRectContains(const Rect& r, Point p)
{
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width && p.y < r.origin.y + r.size.height;
}

PixelRect SheetRectToPixels(const Rect& r, float scale)
{
    // Edges are rounded rather than the size, so rectangles that share an edge meet without a gap
    // or overlap.
    const int x0 = (int)std::lround(r.origin.x * scale), y0 = (int)std::lround(r.origin.y * scale);
    const int x1 = (int)std::lround((r.origin.x + r.size.width) * scale);
    const int y1 = (int)std::lround((r.origin.y + r.size.height) * scale);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

Image DimmedSheetImage(int width, int height, const uint8_t rgba[4])
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign((size_t)width * (size_t)height * 4, 0);
    FillRect(image, rgba, 0, 0, width, height);
    return image;
}

bool PresentSheet(ViewController& controller, TapSheetView& sheet, ViewController& presenter)
{
    View* under = presenter.GetView();
    // Checked first, so a failure leaves nothing presented.
    if (!under)
        return false;
    presenter.PresentViewController(&controller);
    sheet.SetFrame(under->GetBounds());
    under->AddSubview(&sheet);
    return true;
}

void DismissSheet(ViewController& controller, TapSheetView& sheet)
{
    if (ViewController* presenter = controller.GetPresentingViewController())
        presenter->DismissViewController();
    sheet.RemoveFromSuperview();
}
}
