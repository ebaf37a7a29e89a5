#pragma once

#include "Runtime/Math/Vector3.h"

// 0.5 |(b - a) x (c - a)|: the area of the triangle, 0 for a degenerate one.
inline float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
