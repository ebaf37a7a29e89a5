// What the keyboard's edit views look like: the Host compositor draws them over the game view.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/UI/Keyboard.h"
#include "Host/TextDrawing/TextRasterizer.h"

namespace
{
// The sizes here are in points. The drawing code multiplies them by the view's scale and rounds
// where whole pixels are needed, so at scale 2 the font is 36 pixels and the inset 12.
constexpr float kFontPoints = 18.0f;
constexpr float kInsetPoints = 6.0f;
const uint8_t kTextColor[4] = {0, 0, 0, 255};
const uint8_t kPlaceholderColor[4] = {160, 160, 165, 255};
const uint8_t kItemColor[4] = {0, 122, 255, 255};
// Three channels only: the button is blended into the pixels' colour and leaves their alpha as it
// is.
const uint8_t kClearButtonColor[3] = {180, 180, 186};
constexpr float kCornerPoints = 5.0f;
// This is the disc's diameter, so the radius at scale 2 is 19 pixels.
constexpr float kClearButtonPoints = 19.0f;

// Makes an opaque image of one colour, four bytes per pixel with rows packed without padding. The
// index arithmetic in the functions below relies on that layout.
host::Image Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    host::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize((size_t)width * (size_t)height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// Paints a square-cornered frame one pixel wide, whatever the scale. Writing three bytes per pixel
// keeps the alpha at 255.
void Edge(host::Image& image, uint8_t shade)
{
    for (int x = 0; x < image.width; ++x)
        for (int y : {0, image.height - 1})
            std::fill_n(&image.rgba[((size_t)y * (size_t)image.width + (size_t)x) * 4], 3, shade);
    for (int y = 0; y < image.height; ++y)
        for (int x : {0, image.width - 1})
            std::fill_n(&image.rgba[((size_t)y * (size_t)image.width + (size_t)x) * 4], 3, shade);
}

// The rounded-rectangle border: the white box with its grey edge inside a rectangle whose
// corners are rounded by `radius` pixels, smooth at its outline; transparent outside it, so the
// bar shows round the corners.
void RoundedBox(host::Image& image, float radius, uint8_t shade)
{
    const float w = (float)image.width, h = (float)image.height;
    // A radius above half the shorter side would make the straight parts negative in length, so a
    // very small box ends up with fully round ends instead.
    radius = std::min(radius, std::min(w, h) / 2.0f);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // The distance of the pixel's centre from the outline (negative inside).
            const float qx = std::fabs((float)x + 0.5f - w / 2.0f) - (w / 2.0f - radius);
            const float qy = std::fabs((float)y + 0.5f - h / 2.0f) - (h / 2.0f - radius);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            // Distances are to pixel centres, so the outermost pixel along a straight side has d =
            // -0.5: cover 1 and edge 1, solid shade. The next one in has d = -1.5: edge 0, pure
            // white. Around the corners d falls between such values, and both ramps give the
            // smooth outline.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float edge = std::clamp(d + 1.5f, 0.0f, 1.0f);   // the outermost pixel
            uint8_t* p = &image.rgba[((size_t)y * (size_t)image.width + (size_t)x) * 4];
            const uint8_t v = (uint8_t)std::lround(255.0f + ((float)shade - 255.0f) * edge);
            // Every pixel's colour and alpha are replaced, not blended, so the box has to be drawn
            // before the clear button and the text.
            p[0] = p[1] = p[2] = v;
            p[3] = (uint8_t)std::lround(255.0f * cover);
        }
}

// The clear button: a grey disc with a white cross, centred in the square `box` (pixels).
void ClearButton(host::Image& image, const host::PixelRect& box, float scale)
{
    const float cx = (float)box.x + (float)box.width / 2.0f, cy = (float)box.y + (float)box.height / 2.0f;
    const float r = kClearButtonPoints / 2.0f * scale;
    // The stroke's half width has a floor of 0.75 pixel so that the cross stays visible at small
    // scales; at scale 2 it is 1.5, a stroke 3 pixels wide.
    const float arm = r * 0.45f, half = std::max(0.75f, 0.75f * scale);
    // The loops cover the disc's bounding square plus a margin for its soft rim, cut to the image
    // so that no index leaves the buffer.
    for (int y = std::max(0, (int)(cy - r) - 1); y < std::min(image.height, (int)(cy + r) + 2); ++y)
        for (int x = std::max(0, (int)(cx - r) - 1); x < std::min(image.width, (int)(cx + r) + 2); ++x)
        {
            const float px = (float)x + 0.5f - cx, py = (float)y + 0.5f - cy;
            const float disc = std::clamp(r - std::hypot(px, py) + 0.5f, 0.0f, 1.0f);
            if (disc <= 0.0f)
                continue;
            // The cross's two strokes are symmetric: the distance from the one through the
            // quadrant's corner, in the folded corner.
            const float ax = std::fabs(px), ay = std::fabs(py);
            // The nearest point of the diagonal is (t, t), where t is the mean of the two
            // coordinates. Stopping t at the arm's length ends the stroke there with a round cap.
            const float t = std::clamp((ax + ay) / 2.0f, 0.0f, arm);
            const float stroke = std::clamp(half - std::hypot(ax - t, ay - t) + 0.5f, 0.0f, 1.0f);
            uint8_t* p = &image.rgba[((size_t)y * (size_t)image.width + (size_t)x) * 4];
            for (int c = 0; c < 3; ++c)
            {
                const float button = (float)kClearButtonColor[c] + (255.0f - (float)kClearButtonColor[c]) * stroke;
                // Blending by the disc's coverage lets the rim fade into whatever is already drawn
                // beneath it.
                p[c] = (uint8_t)std::lround((float)p[c] + (button - (float)p[c]) * disc);
            }
        }
}

// One bullet per code point: what a secure field shows.
std::string Masked(const std::string& utf8)
{
    std::string out;
    for (unsigned char c : utf8)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" (C3
        // A9) gives one bullet. A newline is a byte of its own and becomes a bullet too, which
        // leaves masked text on a single row.
        if ((c & 0xC0) != 0x80)
            out += "\xE2\x80\xA2";
    }
    return out;
}

// Splits at each newline and always returns at least one entry: an empty text gives one empty
// line, and "a\n" gives "a" and an empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text)
    {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}
}

// Paints from back to front: box, clear button, then text. The clip is settled before any text is
// drawn, since the button narrows it.
host::Image KeyboardTextView::DrawContent(int width, int height, float scale) const
{
    host::Image image = Filled(width, height, 255, 255, 255);
    if (borderStyle == kKeyboardTextBorderRoundedRect)
        RoundedBox(image, kCornerPoints * scale, 200);
    else
        Edge(image, 200);
    host::TextRasterizer& raster = host::TextRasterizer::Shared();
    const int size = (int)std::lround(kFontPoints * scale);
    const int inset = (int)std::lround(kInsetPoints * scale);
    // The clip leaves out the top and bottom pixel rows, so glyphs cannot paint over the edge
    // there.
    host::PixelRect clip{inset, 1, width - 2 * inset, height - 2};
    if (ShowsClearButton())
    {
        // The text stops short of the button, which takes the right end.
        const host::Rect b = ClearButtonRect();
        const host::PixelRect box{(int)std::lround(b.origin.x * scale), (int)std::lround(b.origin.y * scale),
                                  (int)std::lround(b.size.width * scale), (int)std::lround(b.size.height * scale)};
        ClearButton(image, box, scale);
        // A 200 by 30 point field at scale 2 has its button square starting at pixel 340, which
        // leaves 340 - 12 = 328 pixels for text. In a view too narrow for both, the width stops at
        // zero rather than going negative.
        clip.width = std::max(0, box.x - inset);
    }
    const bool empty = text.empty();
    // The placeholder is never masked; only real text in a secure view turns into bullets.
    const std::string shown = empty ? placeholder : secure ? Masked(text) : text;
    const uint8_t* color = empty ? kPlaceholderColor : kTextColor;
    const int lineHeight = raster.LineHeight(size);
    if (m_SingleLine)
        raster.DrawLine(image, inset, (height - lineHeight) / 2, shown, size, color, clip);
    else
    {
        // Rows start near the top and step by the font's line height. Only newlines start a new
        // row here.
        int y = inset / 2;
        for (const std::string& line : Lines(shown))
        {
            raster.DrawLine(image, inset, y, line, size, color, clip);
            y += lineHeight;
        }
    }
    return image;
}

namespace
{
const char* ItemLabel(int systemItem) { return systemItem == 0 ? "Done" : "Cancel"; }
}

// Works from the right edge leftwards, because each item's place depends on the label widths to
// its right. With a 640 pixel bar at scale 2 the gap is 24, so the last label ends at 616; if it
// measures 100 it starts at 516, and the item before it ends at 492.
std::vector<std::pair<int, int>> KeyboardToolbar::ItemSpans(int width, float scale) const
{
    host::TextRasterizer& raster = host::TextRasterizer::Shared();
    const int size = (int)std::lround(kFontPoints * scale);
    const int gap = (int)std::lround(kKeyboardToolbarItemGap * scale);
    std::vector<std::pair<int, int>> spans(m_Items.size());
    int right = width - gap;
    // The index is tested before it is decreased, so the unsigned counter ends cleanly at item 0
    // and an empty list is skipped.
    for (size_t i = m_Items.size(); i-- > 0;)
    {
        const int left = right - raster.MeasureLine(ItemLabel(m_Items[i].systemItem), size);
        spans[i] = {left, right};
        right = left - gap;
    }
    return spans;
}

// Paints the background and the system items' labels; the first item's view is not painted here.
// The font size must match the one ItemSpans measures with, or the labels would not fill their
// spans.
host::Image KeyboardToolbar::DrawContent(int width, int height, float scale) const
{
    host::Image image = Filled(width, height, 209, 213, 219);
    for (int x = 0; x < width; ++x)
        std::fill_n(&image.rgba[(size_t)x * 4], 3, (uint8_t)170);   // the hairline on top
    host::TextRasterizer& raster = host::TextRasterizer::Shared();
    const int size = (int)std::lround(kFontPoints * scale);
    const host::PixelRect all{0, 0, width, height};
    const int top = (height - raster.LineHeight(size)) / 2;
    const std::vector<std::pair<int, int>> spans = ItemSpans(width, scale);
    for (size_t i = 0; i < spans.size(); ++i)
        raster.DrawLine(image, spans[i].first, top, ItemLabel(m_Items[i].systemItem), size, kItemColor, all);
    return image;
}
