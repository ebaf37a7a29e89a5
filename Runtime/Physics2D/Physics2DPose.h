#pragma once

#include "Runtime/Math/Quaternion.h"

// How a 2D body's angle meets a transform's 3D rotation, and how far between two fixed steps a
// frame lies. Pure functions of their arguments.
namespace physics2d_pose
{
// The single-precision conversion factors of every 2D angle (components take degrees, Box2D
// radians).
inline constexpr float kDegreesToRadians = 0.0174533f;
inline constexpr float kRadiansToDegrees = 57.2958f;

// The twist about z of a rotation, in radians: 2 atan2(q.z, q.w), taken after negating q when
// its w is negative (q and -q are the same rotation), so the result lies in [-pi, pi].
float ZAngleOfRotation(const Quaternionf& rotation);
// The rotation by `radians` about z.
Quaternionf ZRotation(float radians);
// `rotation` with its twist about z replaced by `radians` and the rest kept:
// Rz(radians) Rz(-twist) q. For a rotation about z only this is Rz(radians).
Quaternionf WithZAngle(const Quaternionf& rotation, float radians);

// The interpolation factor of a frame `sinceFixedStep` seconds after the last fixed step of
// length `fixedStep`: the fraction of a step, at most 1, and 0 when negative or undefined.
float InterpolationFactor(float sinceFixedStep, float fixedStep);
}
