#include "bindings/GeometryUtilityBindings.h"

#include <cmath>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

static_assert(sizeof(Plane) == 16, "Plane must match the script Plane");
static_assert(sizeof(AABB) == 24, "AABB must match the script Bounds");

namespace
{
const int kFrustumPlaneCount = 6;

// Row 3 plus sign times row `row`, normalised.
Plane CombineRows(const Matrix4x4f& m, int row, float sign)
{
    Plane plane(m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1), m.Get(3, 2) + sign * m.Get(row, 2),
        m.Get(3, 3) + sign * m.Get(row, 3));
    const float length = Magnitude(plane.normal);
    if (length > 0.0f)
    {
        const float inverse = 1.0f / length;
        plane.normal = plane.normal * inverse;
        plane.distance *= inverse;
    }
    return plane;
}
}

void ExtractProjectionPlanes(const Matrix4x4f& clip, Plane planes[6])
{
    planes[0] = CombineRows(clip, 0, 1.0f);
    planes[1] = CombineRows(clip, 0, -1.0f);
    planes[2] = CombineRows(clip, 1, 1.0f);
    planes[3] = CombineRows(clip, 1, -1.0f);
    planes[4] = CombineRows(clip, 2, 1.0f);
    planes[5] = CombineRows(clip, 2, -1.0f);
}

void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(ScriptingArray* planes, const Matrix4x4f& worldToProjection)
{
    if (planes == nullptr)
    {
        Scripting::RaiseArgumentNullException("planes");
        return;
    }
    if (scripting_array_length(planes) < (uintptr_t)kFrustumPlaneCount)
    {
        Scripting::RaiseArgumentException("Planes array must be of length %d", kFrustumPlaneCount);
        return;
    }
    Plane extracted[kFrustumPlaneCount];
    ExtractProjectionPlanes(worldToProjection, extracted);
    for (int i = 0; i < kFrustumPlaneCount; ++i)
        *static_cast<Plane*>(scripting_array_element_ptr(planes, (uintptr_t)i, sizeof(Plane))) = extracted[i];
}

bool GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB(ScriptingArray* planes, const AABB& bounds)
{
    if (planes == nullptr)
    {
        Scripting::RaiseArgumentNullException("planes");
        return false;
    }
    const uintptr_t count = scripting_array_length(planes);
    if (count == 0)
        return TestPlanesAABB(nullptr, 0, bounds);
    // Plane elements are plain floats, stored contiguously; nothing allocates while they are read.
    const Plane* first = static_cast<const Plane*>(scripting_array_element_ptr(planes, 0, sizeof(Plane)));
    return TestPlanesAABB(first, (int)count, bounds);
}

namespace
{
struct GeometryUtilityInternalCall
{
    const char* name;
    const void* function;
};

const GeometryUtilityInternalCall kGeometryUtilityInternalCalls[] = {
    {"VuzerAroved.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", reinterpret_cast<const void*>(&GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes)},
    {"VuzerAroved.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", reinterpret_cast<const void*>(&GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB)},
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGeometryUtilityBindings()
{
    for (const GeometryUtilityInternalCall& call : kGeometryUtilityInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sGeometryUtilityBindingsRegistration(&RegisterGeometryUtilityBindings);
}
