#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the script GeometryUtility's internal calls. Plane arrays hold script Planes
// (normal, distance: the engine's Plane, 16 bytes); the matrix and the box travel by address.
// Any thread. A missing or too short plane array raises ArgumentNullException /
// ArgumentException instead of being written or read past its end.

// Writes the six planes of the world-to-projection matrix into planes[0..5].
void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(ScriptingArray* planes, const Matrix4x4f& worldToProjection);
// False when the box is wholly behind one of the array's planes; true for an empty array.
bool GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB(ScriptingArray* planes, const AABB& bounds);

