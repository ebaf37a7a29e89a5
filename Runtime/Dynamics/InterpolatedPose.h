#pragma once
// The poses an interpolated or extrapolated body shows between fixed steps.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct BodyPose
{
    Vector3f position;
    Quaternionf rotation;
};

// (frame time − time of the last fixed step) / fixed delta, clamped to [0, 1]. The times are
// taken as floats first, as the frame clock hands them over.
float InterpolationFraction(double frameTime, double fixedTime, float fixedDeltaTime);

// Previous × (1 − fraction) + current × fraction; the rotations by Slerp.
BodyPose InterpolatePose(const BodyPose& previous, const BodyPose& current, float fraction);

// Moved on by t seconds at the body's velocities: position + velocity × t; the rotation turned
// by |ω| × t about ω (no turn below the vector epsilon), the turn applied after the rotation.
BodyPose ExtrapolatePose(const BodyPose& current, const Vector3f& velocity, const Vector3f& angularVelocity, float t);
