#pragma once
// The shapes of the box, sphere and capsule colliders from their fields and the transform's
// lossy world scale. Degenerate input never reaches the SDK: zero, negative or NaN sizes give
// the minimum half extent 2^-23 (box) or the minimum radius or length 1e-5 (sphere, capsule).

#include "External/PhysicsSDK/Geometry.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

constexpr float kMinBoxHalfExtent = 1.1920929e-07f;   // 2^-23, the float epsilon
constexpr float kMinColliderSize = 1e-5f;

// |size × scale × 0.5| per axis, at least 2^-23.
Vector3f BoxColliderHalfExtents(const Vector3f& size, const Vector3f& lossyScale);
// |radius × the largest |scale| component|, at least 1e-5.
float SphereColliderRadius(float radius, const Vector3f& lossyScale);

// The capsule's axis: 0 x, 1 y, 2 z. Any other value (not written by the system's own data, but
// possible from scripts or damaged files) is clamped into 0..2 before it indexes anything.
int ClampCapsuleDirection(int direction);

struct CapsuleColliderExtents
{
    float radius;           // R
    float cylinderLength;   // C, the distance between the two sphere centres
};
// R = max(radius × rs, 1e-5) with rs the larger |scale| across the axis; H = max(|height × s_axis|,
// 1e-5); C = max(H − 2 × radius × rs, 1e-5).
CapsuleColliderExtents CapsuleColliderGlobalExtents(float radius, float height, int direction,
                                                    const Vector3f& lossyScale);
// The SDK's capsule lies along x: identity for x, a quarter turn about z for y, about y for z.
Quaternionf CapsuleColliderLocalRotation(int direction);

// A capsule from its two sphere centres and radius (queries): the geometry and its world pose,
// its x axis turned onto p1 − p0.
PhysicsSDK::CapsuleGeometry ToPxCapsule(const Vector3f& p0, const Vector3f& p1, float radius,
                                        PhysicsSDK::Transform& pose);
