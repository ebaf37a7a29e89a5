#pragma once
// Query shapes from the script API's terms: a capsule from its two end points and radius.

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/MathTypes.h"
#include "Runtime/Math/Vector3.h"

struct QueryCapsule
{
    PhysicsSDK::CapsuleGeometry geometry;
    PhysicsSDK::Transform pose;
};

// The SDK's capsule lies along its x axis: half height |p1 - p0| / 2 at the midpoint, turned
// from x onto p1 - p0. A zero segment or one along -x turns 180 degrees about z.
QueryCapsule ToQueryCapsule(const Vector3f& point0, const Vector3f& point1, float radius);

// The unit direction of a script ray or cast: false (no query runs) when the length is not above
// 0.00001, a NaN component included.
bool ToUnitQueryDirection(const Vector3f& direction, Vector3f& unit);
