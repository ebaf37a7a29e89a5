#include "Host/UI/Compositor.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

// Pixels per point across and down: the same both ways for a window, each its own when the
// window's pixels are mapped onto a frame of another size.
struct Scale
{
    float x, y;
    float Content() const { return std::min(x, y); }
};

// The image drawn on, made when the first paint needs it: over a presented frame nothing is
// fetched when nothing paints. `place` counts the views in painter's order; views at or below
// `hiddenUpTo` are under a rendering view (the frame itself) and paint nothing.
struct Canvas
{
    Image* image = nullptr;
    const std::function<bool(Image&)>* load = nullptr;
    bool failed = false;
    int place = 0;
    int hiddenUpTo = -1;
    bool painted = false;

    Image* Get()
    {
        if (load != nullptr)
        {
            failed = !(*load)(*image);
            load = nullptr;
        }
        if (failed)
            return nullptr;
        painted = true;
        return image;
    }
};

void DrawView(Canvas& canvas, View& view, float ox, float oy, Scale scale, const Image* presented, int turns)
{
    if (view.IsHidden())
        return;
    const bool shown = canvas.place++ > canvas.hiddenUpTo;
    turns = (turns + view.GetQuarterTurns()) % 4;
    const Rect f = view.GetFrame();
    const float x = ox + f.origin.x, y = oy + f.origin.y;
    const int px = (int)std::lround(x * scale.x), py = (int)std::lround(y * scale.y);
    const int pw = (int)std::lround(f.size.width * scale.x), ph = (int)std::lround(f.size.height * scale.y);
    if (shown)
    {
        const bool framed = view.ShowsPresentedFrame() && presented && !presented->Empty();
        const bool spinning = [&] {
            auto* spinner = dynamic_cast<ActivityIndicatorView*>(&view);
            return spinner && spinner->IsAnimating();
        }();
        const Image own = pw > 0 && ph > 0 ? view.DrawContent(pw, ph, scale.Content()) : Image();
        const bool imaged = view.GetImage() && !view.GetImage()->Empty();
        if (view.GetBackgroundColor().a > 0.0f || framed || imaged || !own.Empty() || spinning)
        {
            Image* target = canvas.Get();
            if (!target)
                return;
            FillBackground(*target, view.GetBackgroundColor(), px, py, pw, ph);
            if (framed)
                DrawScaled(*target, *presented, px, py, pw, ph, turns);
            if (imaged)
                DrawScaled(*target, *view.GetImage(), px, py, pw, ph, turns);
            if (!own.Empty())
                DrawScaled(*target, own, px, py, pw, ph, turns);
            if (spinning)
                DrawSpinner(*target, x * scale.x, y * scale.y, scale.Content());
        }
    }
    for (View* child : view.GetSubviews())
        DrawView(canvas, *child, x, y, scale, presented, turns);
}

// The painter's place of the last shown view that shows the presented frame, or -1.
void FindLastFrameView(const View& view, int& place, int& last)
{
    if (view.IsHidden())
        return;
    if (view.ShowsPresentedFrame())
        last = place;
    ++place;
    for (const View* child : view.GetSubviews())
        FindLastFrameView(*child, place, last);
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
    Canvas canvas;
    canvas.image = &image;
    for (View* child : window.GetSubviews())
        DrawView(canvas, *child, 0, 0, Scale{scale, scale}, presented, 0);
    return image;
}

bool ComposeOverPresentedFrame(Window& window, int width, int height, Image& frame, const std::function<bool(Image&)>& load)
{
    const Rect f = window.GetFrame();
    if (window.IsHidden() || width <= 0 || height <= 0 || f.size.width <= 0 || f.size.height <= 0)
        return false;
    Canvas canvas;
    canvas.image = &frame;
    canvas.load = &load;
    int place = 0;
    for (const View* child : window.GetSubviews())
        FindLastFrameView(*child, place, canvas.hiddenUpTo);
    const Scale scale{(float)width / f.size.width, (float)height / f.size.height};
    for (View* child : window.GetSubviews())
        DrawView(canvas, *child, 0, 0, scale, nullptr, 0);
    return canvas.painted;
}
}
