/*
 * Lays out and draws a bottom sheet of rows, and reports the one choice made on it. RowFrame and
 * PanelTop derive their geometry from the current frame at each call, and both hit testing (RowAt)
 * and drawing (DrawContent) go through them, so what is drawn and what is tapped agree. Choose is
 * the single way to the callback, and m_Chosen lets it through once. The controller's two methods
 * hand over to the helpers shared with the other sheet.
 */
#include "Host/Sheet/SheetView.h"

#include <algorithm>
#include <cmath>

#include "Host/TextDrawing/TextRasterizer.h"
#include "Host/UI/Compositor.h"

namespace host
{
namespace
{
constexpr float kTitlePoints = 13.0f;
constexpr float kRowPoints = 18.0f;
const uint8_t kDimColor[4] = {0, 0, 0, 100};
const uint8_t kPanelColor[4] = {248, 248, 248, 255};
const uint8_t kSeparatorColor[4] = {205, 205, 210, 255};
const uint8_t kTitleColor[4] = {142, 142, 147, 255};
const uint8_t kRowColor[4] = {0, 122, 255, 255};

void Fill(Image& image, const PixelRect& r, const uint8_t rgba[4]) { FillRect(image, rgba, r.x, r.y, r.width, r.height); }

// The label centred in its row, clipped to it.
void DrawCentred(Image& image, const PixelRect& row, const std::string& text, float points, float scale, const uint8_t rgba[4])
{
    TextRasterizer& raster = TextRasterizer::Shared();
    const int size = (int)std::lround(points * scale);
    // Text wider than the row gives a negative offset, so it overhangs both sides equally and is
    // cut there.
    const int x = row.x + (row.width - raster.MeasureLine(text, size)) / 2;
    const int y = row.y + (row.height - raster.LineHeight(size)) / 2;
    raster.DrawLine(image, x, y, text, size, rgba, row);
}
}

SheetView::SheetView(std::string title, std::vector<std::string> rows, std::string cancelTitle, std::function<void(int row)> chosen)
    : m_Title(std::move(title)), m_Rows(std::move(rows)), m_CancelTitle(std::move(cancelTitle)), m_OnChosen(std::move(chosen))
{
}

float SheetView::PanelTop() const
{
    // Counted up from the bottom: margin, cancel row, margin, then the panel. With height 480, a
    // title and three rows: 480 - 8 - 52 - 8 - (44 + 156) = 212.
    const float title = m_Title.empty() ? 0.0f : kSheetTitleHeight;
    const float panel = title + kSheetRowHeight * (float)m_Rows.size();
    return GetFrame().size.height - kSheetMargin - kSheetRowHeight - kSheetMargin - panel;
}

Rect SheetView::RowFrame(int row) const
{
    const Size size = GetFrame().size;
    const float width = std::min(kSheetPanelWidth, size.width - 2 * kSheetMargin);
    const float x = (size.width - width) / 2;
    if (row == kCancelRow)
        return MakeRect(x, size.height - kSheetMargin - kSheetRowHeight, width, kSheetRowHeight);
    // Tested after the cancel row, whose index is negative too.
    if (row < 0 || row >= (int)m_Rows.size())
        return Rect();
    const float title = m_Title.empty() ? 0.0f : kSheetTitleHeight;
    return MakeRect(x, PanelTop() + title + kSheetRowHeight * (float)row, width, kSheetRowHeight);
}

int SheetView::RowAt(Point point) const
{
    // Starts at -1, so the cancel row is tried along with the indexed rows.
    for (int row = kCancelRow; row < (int)m_Rows.size(); ++row)
        if (SheetRectContains(RowFrame(row), point))
            return row;
    // The panel's column from its top to the bottom margin: the title and the gap.
    const Rect cancel = RowFrame(kCancelRow);
    const Rect column = MakeRect(cancel.origin.x, PanelTop(), cancel.size.width,
                                 cancel.origin.y + cancel.size.height - PanelTop());
    return SheetRectContains(column, point) ? kInsidePanel : kOutside;
}

void SheetView::Choose(int row)
{
    if (m_Chosen || row < kCancelRow || row >= (int)m_Rows.size())
        return;
    // Set before the handler runs, so a call to Choose from inside it returns at once.
    m_Chosen = true;
    StopFollowing();
    // A copy: the handler may destroy the sheet and with it the member.
    std::function<void(int)> chosen = m_OnChosen;
    // Must stay the last step, as the members may be gone once it returns. An empty handler is
    // allowed; the choice still counts.
    if (chosen)
        chosen(row);
}

Image SheetView::DrawContent(int width, int height, float scale) const
{
    Image image = DimmedSheetImage(width, height, kDimColor);

    const Rect cancel = RowFrame(kCancelRow);
    const float top = PanelTop();
    // With neither rows nor title there is no panel, just the cancel row.
    if (!m_Rows.empty() || !m_Title.empty())
        Fill(image, SheetRectToPixels(MakeRect(cancel.origin.x, top, cancel.size.width, cancel.origin.y - kSheetMargin - top), scale), kPanelColor);
    // Half a point, but at least one pixel: 1 at scales 1 and 2, 2 at scale 3.
    const int hairline = std::max(1, (int)std::lround(scale * 0.5f));
    if (!m_Title.empty())
        DrawCentred(image, SheetRectToPixels(MakeRect(cancel.origin.x, top, cancel.size.width, kSheetTitleHeight), scale), m_Title,
                    kTitlePoints, scale, kTitleColor);
    for (int row = 0; row < (int)m_Rows.size(); ++row)
    {
        const PixelRect pixels = SheetRectToPixels(RowFrame(row), scale);
        // The first row gets a line above it only when a title is there to be parted from.
        if (row > 0 || !m_Title.empty())
            Fill(image, PixelRect{pixels.x, pixels.y, pixels.width, hairline}, kSeparatorColor);
        DrawCentred(image, pixels, m_Rows[(size_t)row], kRowPoints, scale, kRowColor);
    }
    const PixelRect cancelPixels = SheetRectToPixels(cancel, scale);
    Fill(image, cancelPixels, kPanelColor);
    DrawCentred(image, cancelPixels, m_CancelTitle, kRowPoints, scale, kRowColor);
    return image;
}

bool SheetViewController::PresentFrom(ViewController& presenter) { return PresentSheet(*this, m_Sheet, presenter); }

void SheetViewController::Dismiss() { DismissSheet(*this, m_Sheet); }
}
