/*
 * Provides the weighted sums and additive offsets of the legacy blend. Rotations are summed
 * component by component, so a sum is not a unit quaternion until FinishRotation has run.
 */
#include "Runtime/Animation/LegacyBlendMath.h"

#include <algorithm>

namespace
{
float ClampWeight(float weight)
{
    return std::min(std::max(weight, 0.0f), 1.0f);
}
}

Quaternionf EulerCurveValueToQuaternion(const Vector3f& degrees, math::RotationOrder order)
{
    // The degrees-to-radians factor as the stored curves were made with it (pi / 180 in float).
    constexpr float kDegreesToRadians = 0.017453292f;
    return EulerToQuaternion(kDegreesToRadians * degrees, order);
}

void AccumulateRotation(Quaternionf& sum, const Quaternionf& rotation, float weight)
{
    if (Dot(sum, rotation) < 0.0f)
        sum -= weight * rotation;
    else
        sum += weight * rotation;
}

Quaternionf FinishRotation(const Quaternionf& sum)
{
    return NormalizeSafe(sum);
}

Vector3f AddAdditiveOffset(const Vector3f& value, float weight, const Vector3f& sample, const Vector3f& reference)
{
    return value + ClampWeight(weight) * (sample - reference);
}

Quaternionf AddAdditiveRotation(const Quaternionf& value, float weight, const Quaternionf& sample, const Quaternionf& reference)
{
    const float w = ClampWeight(weight);
    Quaternionf difference = Conjugate(reference) * sample;
    if (difference.w < 0.0f)
        difference = -difference;
    // Interpolates from the identity towards the difference: w = 0 gives (0, 0, 0, 1), w = 1 the
    // difference itself. As difference.w is not negative here, the length cannot reach zero; with
    // difference.w = 0 and w = 0.5, the last component is still 0.5.
    const Quaternionf scaled(w * difference.x, w * difference.y, w * difference.z, 1.0f + w * (difference.w - 1.0f));
    return value * Normalize(scaled);
}
