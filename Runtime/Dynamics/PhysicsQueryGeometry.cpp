/*
 * Turns end points and direction vectors into the form the SDK's queries take; both functions work
 * from their arguments alone and keep no state.
 */
#include "Runtime/Dynamics/PhysicsQueryGeometry.h"

#include "Runtime/Dynamics/PhysicsMathConversion.h"

#include <cmath>

QueryCapsule ToQueryCapsule(const Vector3f& point0, const Vector3f& point1, float radius)
{
    const PhysicsSDK::Vec3 p0 = ToPx(point0);
    const PhysicsSDK::Vec3 p1 = ToPx(point1);
    const PhysicsSDK::Vec3 d = p1 - p0;
    const float length = d.magnitude();
    QueryCapsule capsule;
    capsule.geometry = PhysicsSDK::CapsuleGeometry(radius, length * 0.5f);
    capsule.pose.p = (p0 + p1) * 0.5f;
    // The shortest arc from x to d: (x cross d, |d| + x.d), normalised.
    if (length + d.x < 0.0001f)
        capsule.pose.q = PhysicsSDK::Quat(0.0f, 0.0f, 1.0f, 0.0f);
    else
    {
        // For d = (0, 2, 0) this is (0, 0, 2, 2), normalised to a 90 degree turn about z, which
        // takes x onto y.
        const PhysicsSDK::Quat q(0.0f, -d.z, d.y, length + d.x);
        capsule.pose.q = q.magnitude() != 0.0f ? q.getNormalized() : q;
    }
    return capsule;
}

bool ToUnitQueryDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Negated so that a NaN length fails too; unit is left untouched then.
    if (!(length > Vector3f::epsilon))
        return false;
    unit = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}
