#pragma once

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script Camera's internal calls over the engine's camera component. Every
// member with a camera object raises NullReferenceException for a null or destroyed camera
// before anything is done; the static list members take no camera. Main thread.

typedef ReadOnlyScriptingObjectOfType<Camera> ScriptingCameraPtr;

// The projection with its near plane replaced by the camera-space clip plane (the camera is
// not changed): row 2 becomes c - row 3, c = plane * 2 / dot(plane, inverse(P) * (sgn x, sgn y, 1, 1)).
Matrix4x4f CalculateObliqueProjection(const Matrix4x4f& projection, const Vector4f& clipPlane);

// The pointer ray casts of the mouse events: null (no exception, camera untouched) for a
// distance below the float epsilon, a missing physics service or a direction not longer than
// 1e-5; else the hit's game object on the camera's culling AND event mask without layer 2
// (the mask argument is not consulted).
ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingCameraPtr self, const Ray& ray, float distance,
                                                        int layerMask, int queryTriggerInteraction);
ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingCameraPtr self, const Ray& ray, float distance,
                                                          int layerMask);
