// What the keyboard's edit views look like: the Host compositor draws them over the game view.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/UI/Keyboard.h"
#include "Host/TextDrawing/TextRasterizer.h"

namespace
{
constexpr float kFontPoints = 18.0f;
constexpr float kInsetPoints = 6.0f;
const uint8_t kTextColor[4] = {0, 0, 0, 255};
const uint8_t kPlaceholderColor[4] = {160, 160, 165, 255};
const uint8_t kItemColor[4] = {0, 122, 255, 255};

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

void Edge(host::Image& image, uint8_t shade)
{
    for (int x = 0; x < image.width; ++x)
        for (int y : {0, image.height - 1})
            std::fill_n(&image.rgba[((size_t)y * (size_t)image.width + (size_t)x) * 4], 3, shade);
    for (int y = 0; y < image.height; ++y)
        for (int x : {0, image.width - 1})
            std::fill_n(&image.rgba[((size_t)y * (size_t)image.width + (size_t)x) * 4], 3, shade);
}

// One bullet per code point: what a secure field shows.
std::string Masked(const std::string& utf8)
{
    std::string out;
    for (unsigned char c : utf8)
    {
        if ((c & 0xC0) != 0x80)
            out += "\xE2\x80\xA2";
    }
    return out;
}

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

host::Image KeyboardTextView::DrawContent(int width, int height, float scale) const
{
    host::Image image = Filled(width, height, 255, 255, 255);
    Edge(image, 200);
    host::TextRasterizer& raster = host::TextRasterizer::Shared();
    const int size = (int)std::lround(kFontPoints * scale);
    const int inset = (int)std::lround(kInsetPoints * scale);
    const host::PixelRect clip{inset, 1, width - 2 * inset, height - 2};
    const bool empty = text.empty();
    const std::string shown = empty ? placeholder : secure ? Masked(text) : text;
    const uint8_t* color = empty ? kPlaceholderColor : kTextColor;
    const int lineHeight = raster.LineHeight(size);
    if (m_SingleLine)
        raster.DrawLine(image, inset, (height - lineHeight) / 2, shown, size, color, clip);
    else
    {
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

std::vector<std::pair<int, int>> KeyboardToolbar::ItemSpans(int width, float scale) const
{
    host::TextRasterizer& raster = host::TextRasterizer::Shared();
    const int size = (int)std::lround(kFontPoints * scale);
    const int gap = (int)std::lround(kKeyboardToolbarItemGap * scale);
    std::vector<std::pair<int, int>> spans(m_Items.size());
    int right = width - gap;
    for (size_t i = m_Items.size(); i-- > 0;)
    {
        const int left = right - raster.MeasureLine(ItemLabel(m_Items[i].systemItem), size);
        spans[i] = {left, right};
        right = left - gap;
    }
    return spans;
}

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
