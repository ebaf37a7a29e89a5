/*
 * Turns a spot light's range and cone angle into five points for bounding it, apex first.
 */
#include "Runtime/Geometry/SpotLightBounds.h"

#include "Runtime/Math/Matrix4x4.h"

void CalculateSpotLightBounds(float range, float cotangent, const Matrix4x4f& lightToWorld, SpotLightBounds& outBounds)
{
    // Range 10 with cotangent 2 gives a half-width of 5; cotangent must not be zero.
    const float e = range / cotangent;
    outBounds.points[0] = lightToWorld.GetPosition();
    outBounds.points[1] = lightToWorld.MultiplyPoint3(Vector3f(-e, -e, range));
    outBounds.points[2] = lightToWorld.MultiplyPoint3(Vector3f(e, -e, range));
    outBounds.points[3] = lightToWorld.MultiplyPoint3(Vector3f(e, e, range));
    outBounds.points[4] = lightToWorld.MultiplyPoint3(Vector3f(-e, e, range));
}
