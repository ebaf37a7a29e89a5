#pragma once

// The rectangle value type the RectTransform lays out with. It belongs in Runtime/Math; until
// Math provides Runtime/Math/Rect.h this module carries the minimal form it needs (x, y, width,
// height), and takes Math's as soon as that header exists.
#if __has_include("Runtime/Math/Rect.h")
#include "Runtime/Math/Rect.h"
#else
template<typename T>
struct RectT
{
    T x, y, width, height;

    constexpr RectT() : x(0), y(0), width(0), height(0) {}
    constexpr RectT(T inX, T inY, T inWidth, T inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }

    bool operator==(const RectT& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const RectT& r) const { return !(*this == r); }
};

typedef RectT<float> Rectf;
#endif
