/*
 * Turns collider fields and a lossy scale into sizes the SDK accepts, passing the results through
 * AtLeast so that a zero or NaN ends at the minimum. ToPxCapsule instead starts from two points
 * and takes its radius as given.
 */
#include "Runtime/Dynamics/PrimitiveColliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// At least `minimum`; NaN gives the minimum too.
float AtLeast(float value, float minimum)
{
    return value > minimum ? value : minimum;
}

float Component(const Vector3f& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
}

Vector3f BoxColliderHalfExtents(const Vector3f& size, const Vector3f& lossyScale)
{
    // The absolute value lets a mirrored scale count like a plain one: size 2 with scale -3 gives
    // a half extent of 3.
    return Vector3f(AtLeast(std::fabs(size.x * lossyScale.x * 0.5f), kMinBoxHalfExtent),
                    AtLeast(std::fabs(size.y * lossyScale.y * 0.5f), kMinBoxHalfExtent),
                    AtLeast(std::fabs(size.z * lossyScale.z * 0.5f), kMinBoxHalfExtent));
}

float SphereColliderRadius(float radius, const Vector3f& lossyScale)
{
    const float largest = std::max(std::max(std::fabs(lossyScale.x), std::fabs(lossyScale.y)), std::fabs(lossyScale.z));
    return AtLeast(std::fabs(radius * largest), kMinColliderSize);
}

int ClampCapsuleDirection(int direction)
{
    return std::min(std::max(direction, 0), 2);
}

CapsuleColliderExtents CapsuleColliderGlobalExtents(float radius, float height, int direction, const Vector3f& lossyScale)
{
    const int d = ClampCapsuleDirection(direction);
    // The other two axes, wrapped round by the modulo. Radius 0.5, height 2, direction 1 and scale
    // (2, 3, 1) give across 2, radius 1, full height 6 and cylinder length 4.
    const float across = std::max(std::fabs(Component(lossyScale, (d + 1) % 3)), std::fabs(Component(lossyScale, (d + 2) % 3)));
    CapsuleColliderExtents e;
    e.radius = AtLeast(radius * across, kMinColliderSize);
    const float fullHeight = AtLeast(std::fabs(height * Component(lossyScale, d)), kMinColliderSize);
    e.cylinderLength = AtLeast(fullHeight - 2 * radius * across, kMinColliderSize);
    return e;
}

Quaternionf CapsuleColliderLocalRotation(int direction)
{
    // Sine and cosine of 45 degrees, the half angle of a quarter turn.
    const float h = 0.70710677f;
    switch (direction)
    {
    case 1: return Quaternionf(0, 0, -h, h);
    case 2: return Quaternionf(0, h, 0, h);
    default: return Quaternionf(0, 0, 0, 1);
    }
}

PhysicsSDK::CapsuleGeometry ToPxCapsule(const Vector3f& p0, const Vector3f& p1, float radius, PhysicsSDK::Transform& pose)
{
    const Vector3f d(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    pose.p = PhysicsSDK::Vec3((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, (p0.z + p1.z) * 0.5f);
    if (length + d.x < 0.0001f)
        pose.q = PhysicsSDK::Quat(0, 0, 1, 0);   // zero or along −x: half a turn about z
    else
    {
        // The turn from x onto d, not yet normalised. For d = (0, 2, 0) it is (0, 0, 2, 2), a
        // quarter turn about z; along −x all four parts would vanish, hence the branch above.
        const PhysicsSDK::Quat q(0, -d.z, d.y, length + d.x);
        pose.q = q.magnitude() != 0 ? q.getNormalized() : q;
    }
    return PhysicsSDK::CapsuleGeometry(radius, length * 0.5f);
}
