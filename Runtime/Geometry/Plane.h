#pragma once

#include "Runtime/Math/Vector3.h"

// A plane as normal and distance: the signed distance of a point p is dot(normal, p) + distance.
// The positive side is "inside" for every plane set (frustum planes face inwards). The normal
// is used as given (a non-unit normal scales every distance). A value type.
class Plane
{
public:
    Vector3f normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    // The plane through point with the given normal.
    void SetNormalAndPosition(const Vector3f& inNormal, const Vector3f& point)
    {
        normal = inNormal;
        distance = -Dot(inNormal, point);
    }

    const Vector3f& GetNormal() const { return normal; }
    float GetDistanceToPoint(const Vector3f& point) const { return Dot(normal, point) + distance; }
};
