#include "bindings/GeometryBindings.h"

#include <cmath>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(AABB) == 24, "AABB must match the script Bounds");
static_assert(sizeof(Ray) == 24, "Ray must match the script Ray");

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB& box, const Vector3f& point)
{
    // The engine's test only rejects a coordinate beyond a face, so a NaN coordinate would
    // count as inside every box; it is outside here, as it is for Bounds.Intersects.
    if (std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z))
        return false;
    return box.IsInside(point);
}

float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB& box, const Vector3f& point)
{
    return CalculateSqrDistance(point, box);
}

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray& ray, const AABB& box, float& distance)
{
    // The slab test leaves its output alone on a miss; the script caller's out value must not
    // depend on what its stack slot held before.
    float entry = 0.0f;
    const bool hit = IntersectRayAABB(ray, box, entry);
    distance = hit ? entry : 0.0f;
    return hit;
}

void Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint(const AABB& box, const Vector3f& point, Vector3f& value)
{
    float sqrDistance;
    CalculateClosestPoint(point, box, value, sqrDistance);
}

namespace
{
struct GeometryInternalCall
{
    const char* name;
    const void* function;
};

const GeometryInternalCall kGeometryInternalCalls[] = {
    {"VuzerAroved.Bounds::INTERNAL_CALL_Internal_Contains", reinterpret_cast<const void*>(&Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains)},
    {"VuzerAroved.Bounds::INTERNAL_CALL_Internal_SqrDistance", reinterpret_cast<const void*>(&Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance)},
    {"VuzerAroved.Bounds::INTERNAL_CALL_Internal_IntersectRay", reinterpret_cast<const void*>(&Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay)},
    {"VuzerAroved.Bounds::INTERNAL_CALL_Internal_GetClosestPoint", reinterpret_cast<const void*>(&Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint)},
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGeometryBindings()
{
    for (const GeometryInternalCall& call : kGeometryInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sGeometryBindingsRegistration(&RegisterGeometryBindings);
}
