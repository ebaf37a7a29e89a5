#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// Five points bounding a spot light's cone: the light's position, then the corners of the
// square around the cone's far end in the order (-,-), (+,-), (+,+), (-,+) of the light's local
// x and y. A value type.
struct SpotLightBounds
{
    Vector3f points[5];
};

// halfWidth = range / cotangent (cotangent of half the spot angle); point 0 = the matrix's
// translation; points 1..4 = the matrix applied as a point to (-e, -e, range), (e, -e, range),
// (e, e, range), (-e, e, range) with e = halfWidth. Pure function.
void CalculateSpotLightBounds(float range, float cotangent, const Matrix4x4f& lightToWorld, SpotLightBounds& outBounds);
