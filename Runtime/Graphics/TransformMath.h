#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

// The scalar rules the transform hierarchy shares: scale classification, safe reciprocals and
// normalisation, and the wrapping of Euler angles for the script-facing accessors. Pure functions
// of their arguments; any thread.

// The transform hierarchy's names for the scale classes of Runtime/Math's TransformType.
inline constexpr TransformType kTransformNoScale = kTransformTypeNoScale;
inline constexpr TransformType kTransformUniformScale = kTransformTypeUniformScale;
inline constexpr TransformType kTransformNonUniformScale = kTransformTypeNonUniformScale;
inline constexpr TransformType kTransformOddNegativeScale = kTransformTypeOddNegativeScale;

namespace transform_math
{
// Two scale components closer than this count as equal, and a component this close to 1 as 1.
// Looser than Vector3f::epsilon on purpose: scales typed in by hand or animated to "1" should
// still take the cheaper no-scale matrix path.
inline constexpr float kScaleTypeTolerance = 1e-4f;

// The float constants of the Euler accessors, fixed so that stored and displayed angles come out
// identical on every build (they are the nearest floats to pi/180, 180/pi, 2 pi and 2 pi - 1e-4).
inline constexpr float kEulerDeg2Rad = 0.0174532942f;
inline constexpr float kEulerRad2Deg = 57.2957763671875f;
inline constexpr float kEulerTwoPI = 6.2831854820251465f;
inline constexpr float kEulerWrapThreshold = 6.283085346221924f;
inline constexpr float kEulerNegativeThreshold = -1e-4f;

// Differences are tested as "not within": a NaN difference therefore counts as different.
inline bool ScaleDiffers(float a, float b)
{
    return !(std::fabs(a - b) <= kScaleTypeTolerance);
}

// The classification of one level's local scale (the transform's m_LocalTransformType).
inline TransformType ClassifyLocalScale(const Vector3f& s)
{
    if (ScaleDiffers(s.x, s.y) || ScaleDiffers(s.y, s.z))
    {
        if (s.x * s.y * s.z < 0.0f)
            return kTransformNonUniformScale | kTransformOddNegativeScale;
        return kTransformNonUniformScale;
    }
    if (!ScaleDiffers(s.x, 1.0f))
        return kTransformNoScale;
    if (s.x >= 0.0f)
        return kTransformUniformScale;
    // A uniform negative scale mirrors: it must take the general path that keeps the sign.
    return kTransformNonUniformScale | kTransformOddNegativeScale;
}

// 1 / s, or 0 for a component too close to zero: a flattened transform maps onto its plane
// instead of producing infinities.
inline float InverseSafe(float s)
{
    return std::fabs(s) > Vector3f::epsilon ? 1.0f / s : 0.0f;
}

inline Vector3f InverseSafe(const Vector3f& s)
{
    return Vector3f(InverseSafe(s.x), InverseSafe(s.y), InverseSafe(s.z));
}

// Unit quaternion, or the identity when the length is below Vector3f::epsilon.
inline Quaternionf NormalizeSafeRotation(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < Vector3f::epsilon)
        return Quaternionf::identity;
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// Radians from QuaternionToEuler to the degrees script code sees: angles a hair below zero stay
// small negatives (no jump to 360 for rounding noise), real negatives wrap into [0, 360), and
// angles at 2 pi wrap to 0.
inline float WrapEulerAngleToDegrees(float radians)
{
    if (radians < kEulerNegativeThreshold)
        radians += kEulerTwoPI;
    else if (radians > kEulerWrapThreshold)
        radians -= kEulerTwoPI;
    return radians * kEulerRad2Deg;
}

inline Vector3f WrapEulerAnglesToDegrees(const Vector3f& radians)
{
    return Vector3f(WrapEulerAngleToDegrees(radians.x), WrapEulerAngleToDegrees(radians.y),
                    WrapEulerAngleToDegrees(radians.z));
}

inline Vector3f EulerDegreesToRadians(const Vector3f& degrees)
{
    return Vector3f(degrees.x * kEulerDeg2Rad, degrees.y * kEulerDeg2Rad, degrees.z * kEulerDeg2Rad);
}

// Squared 4D distance, the change test of the animation setters.
inline float SqrDistance(const Quaternionf& a, const Quaternionf& b)
{
    const Quaternionf d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w;
}

// A value with all exponent bits set (infinity or NaN) becomes 0: the repair of loaded data.
inline float ZeroIfNotFinite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}
} // namespace transform_math
