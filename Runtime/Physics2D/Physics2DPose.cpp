/*
 * Half-angle quaternion arithmetic for the twist about z, plus a clamped blend factor; no state is
 * kept.
 */
#include "Runtime/Physics2D/Physics2DPose.h"

#include <cmath>

namespace physics2d_pose
{
float ZAngleOfRotation(const Quaternionf& rotation)
{
    const Quaternionf q = rotation.w < 0.0f ? -rotation : rotation;
    return 2.0f * std::atan2(q.z, q.w);
}

Quaternionf ZRotation(float radians)
{
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * radians), std::cos(0.5f * radians));
}

Quaternionf WithZAngle(const Quaternionf& rotation, float radians)
{
    const Quaternionf q = rotation.w < 0.0f ? -rotation : rotation;
    // The rightmost factors act first: q's own twist is undone, then the new one applied.
    return ZRotation(radians) * ZRotation(-ZAngleOfRotation(q)) * q;
}

float InterpolationFactor(float sinceFixedStep, float fixedStep)
{
    // 0.005 / 0.02 gives 0.25.
    const float t = sinceFixedStep / fixedStep;
    // NaN (0 / 0) is not above 0 either.
    if (!(t > 0.0f))
        return 0.0f;
    return t < 1.0f ? t : 1.0f;
}
}
