#pragma once
// The engine's vectors and rotations to the SDK's and back: the same floats, other types.

#include "External/PhysicsSDK/MathTypes.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline PhysicsSDK::Vec3 ToPx(const Vector3f& v)
{
    return PhysicsSDK::Vec3(v.x, v.y, v.z);
}

inline PhysicsSDK::Quat ToPx(const Quaternionf& q)
{
    return PhysicsSDK::Quat(q.x, q.y, q.z, q.w);
}

inline Vector3f FromPx(const PhysicsSDK::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf FromPx(const PhysicsSDK::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
