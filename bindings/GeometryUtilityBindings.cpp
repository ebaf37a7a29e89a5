/*
 * Lets script code work with arrays of planes through the engine's geometry functions: one body
 * fills the first six elements from a matrix, the other tests a box against however many planes
 * the array holds. Both address the elements in place as engine Plane structs, which is why the
 * sizes are asserted at compile time. Bad arrays end the call early, before an element address is
 * taken. A static object at the end passes on the function that registers both bodies.
 */
#include "bindings/GeometryUtilityBindings.h"

#include <cmath>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

static_assert(sizeof(Plane) == 16, "Plane must match the script Plane");
static_assert(sizeof(AABB) == 24, "AABB must match the script Bounds");

namespace
{
const int kFrustumPlaneCount = 6;
}

void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(ScriptingArray* planes, const Matrix4x4f& worldToProjection)
{
    if (planes == nullptr)
    {
        Scripting::RaiseArgumentNullException("planes");
        return;
    }
    // A longer array is accepted: with 8 elements, 0 to 5 are overwritten and 6 and 7 keep their
    // values.
    if (scripting_array_length(planes) < (uintptr_t)kFrustumPlaneCount)
    {
        Scripting::RaiseArgumentException("Planes array must be of length %d", kFrustumPlaneCount);
        return;
    }
    // The engine writes into this local array, and the loop then places each plane through the
    // runtime's element accessor.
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
    // An empty array has no element 0 whose address could be taken, so the test gets a null
    // pointer with count 0.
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
