/*
 * Copies vectors, quaternions and rigid poses component by component between the two libraries,
 * with no change of axes, units or scale.
 */
#pragma once
// Conversions between the SDK's math types and Bullet's. Internal to the layer.

#include "External/PhysicsSDK/MathTypes.h"

#include <LinearMath/btTransform.h>

namespace PhysicsSDK {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const Transform& t) { return btTransform(ToBt(t.q), ToBt(t.p)); }
// The casts narrow the values when Bullet is built with double precision scalars.
inline Vec3 FromBt(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
inline Quat FromBt(const btQuaternion& q) { return Quat(float(q.x()), float(q.y()), float(q.z()), float(q.w())); }
// Bullet keeps the rotation as a matrix, so a round trip may return the negated quaternion, which
// is the same rotation.
inline Transform FromBt(const btTransform& t) { return Transform(FromBt(t.getOrigin()), FromBt(t.getRotation())); }

} // namespace PhysicsSDK
