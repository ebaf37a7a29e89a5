#pragma once

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// The rectangle arithmetic GUI drawing and controls share.
namespace IMGUI
{
// To the nearest whole pixel, halves upwards: floor(value + 0.5).
inline float SnapToPixel(float value)
{
    return std::floor(value + 0.5f);
}

// x <= point.x < xMax and y <= point.y < yMax: the right and bottom edges are outside.
inline bool RectContains(const RectT<float>& rect, const Vector2f& point)
{
    return rect.x <= point.x && point.x < rect.GetXMax() && rect.y <= point.y && point.y < rect.GetYMax();
}

// The overlap of two rectangles; no overlap gives a rectangle of no area.
inline RectT<float> IntersectRects(const RectT<float>& a, const RectT<float>& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.GetXMax(), b.GetXMax()), y1 = std::min(a.GetYMax(), b.GetYMax());
    return RectT<float>(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}
}
