#include "Host/UI/Compositor.h"

#include <algorithm>
#include <cmath>

#include "Host/UI/Window.h"

namespace host
{
namespace
{
// Draws `source` scaled over a w x h content rectangle at (x0, y0), turned by `turns` quarter
// turns clockwise about the rectangle's centre (a quarter turn swaps the covered sides).
void DrawScaled(Image& target, const Image& source, int x0, int y0, int w, int h, int turns = 0)
{
    if (source.Empty() || w <= 0 || h <= 0)
        return;
    const bool swap = turns % 2 == 1;
    const int cw = swap ? h : w, ch = swap ? w : h;  // the covered rectangle
    const int cx0 = x0 + (w - cw) / 2, cy0 = y0 + (h - ch) / 2;
    for (int y = 0; y < ch; ++y)
    {
        const int ty = cy0 + y;
        if (ty < 0 || ty >= target.height)
            continue;
        for (int x = 0; x < cw; ++x)
        {
            const int tx = cx0 + x;
            if (tx < 0 || tx >= target.width)
                continue;
            // Back to content coordinates (u over w, v over h).
            int u = x, v = y;
            if (turns == 1)
                u = y, v = cw - 1 - x;
            else if (turns == 2)
                u = cw - 1 - x, v = ch - 1 - y;
            else if (turns == 3)
                u = ch - 1 - y, v = x;
            const int sx = (int)((int64_t)u * source.width / w);
            const int sy = (int)((int64_t)v * source.height / h);
            const uint8_t* s = &source.rgba[((size_t)sy * source.width + sx) * 4];
            uint8_t* d = &target.rgba[((size_t)ty * target.width + tx) * 4];
            const unsigned a = s[3];
            for (int c = 0; c < 3; ++c)
                d[c] = (uint8_t)((s[c] * a + d[c] * (255 - a)) / 255);
            d[3] = 255;
        }
    }
}

// Twelve dots on a ring, fading round it, centred on the indicator's position.
void DrawSpinner(Image& target, float cx, float cy, float scale)
{
    const float ring = 12.0f * scale, dot = 2.5f * scale;
    for (int i = 0; i < 12; ++i)
    {
        const float angle = (float)i * 3.14159265f / 6.0f;
        const float px = cx + ring * std::cos(angle), py = cy + ring * std::sin(angle);
        const uint8_t shade = (uint8_t)(255 - i * 16);
        for (int y = (int)(py - dot); y <= (int)(py + dot); ++y)
            for (int x = (int)(px - dot); x <= (int)(px + dot); ++x)
            {
                if (x < 0 || y < 0 || x >= target.width || y >= target.height)
                    continue;
                if ((x - px) * (x - px) + (y - py) * (y - py) > dot * dot)
                    continue;
                uint8_t* d = &target.rgba[((size_t)y * target.width + x) * 4];
                d[0] = d[1] = d[2] = shade;
                d[3] = 255;
            }
    }
}

// The view's own colour over its frame, blended by its alpha.
void FillBackground(Image& target, const View::Color& color, int x0, int y0, int w, int h)
{
    if (color.a <= 0.0f)
        return;
    auto byte = [](float v) { return (uint8_t)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    const uint8_t rgba[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    FillRect(target, rgba, x0, y0, w, h);   // the window's pixels are opaque and stay so
}

void DrawView(Image& target, View& view, float ox, float oy, float scale, const Image* presented, int turns)
{
    if (view.IsHidden())
        return;
    turns = (turns + view.GetQuarterTurns()) % 4;
    const Rect f = view.GetFrame();
    const float x = ox + f.origin.x, y = oy + f.origin.y;
    const int px = (int)std::lround(x * scale), py = (int)std::lround(y * scale);
    const int pw = (int)std::lround(f.size.width * scale), ph = (int)std::lround(f.size.height * scale);
    FillBackground(target, view.GetBackgroundColor(), px, py, pw, ph);
    if (view.ShowsPresentedFrame() && presented)
        DrawScaled(target, *presented, px, py, pw, ph, turns);
    if (view.GetImage())
        DrawScaled(target, *view.GetImage(), px, py, pw, ph, turns);
    if (pw > 0 && ph > 0)
    {
        const Image own = view.DrawContent(pw, ph, scale);
        if (!own.Empty())
            DrawScaled(target, own, px, py, pw, ph, turns);
    }
    if (auto* spinner = dynamic_cast<ActivityIndicatorView*>(&view); spinner && spinner->IsAnimating())
        DrawSpinner(target, x * scale, y * scale, scale);
    for (View* child : view.GetSubviews())
        DrawView(target, *child, x, y, scale, presented, turns);
}
}

void FillRect(Image& target, const uint8_t rgba[4], int x0, int y0, int w, int h)
{
    const unsigned a = rgba[3];
    for (int y = std::max(0, y0); y < std::min(target.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(target.width, x0 + w); ++x)
        {
            uint8_t* d = &target.rgba[((size_t)y * target.width + x) * 4];
            for (int c = 0; c < 3; ++c)
                d[c] = (uint8_t)((rgba[c] * a + d[c] * (255 - a)) / 255);
            d[3] = (uint8_t)(a + d[3] * (255 - a) / 255);
        }
}

Image ComposeWindow(Window& window, float scale, const Image* presented)
{
    Image image;
    const Rect f = window.GetFrame();
    image.width = (int)std::lround(f.size.width * scale);
    image.height = (int)std::lround(f.size.height * scale);
    image.rgba.assign((size_t)image.width * image.height * 4, 0);
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    for (View* child : window.GetSubviews())
        DrawView(image, *child, 0, 0, scale, presented, 0);
    return image;
}
}
