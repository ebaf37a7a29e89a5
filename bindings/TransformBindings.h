#pragma once

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script Transform's internal calls ("VuzerAroved.Transform::<member>").
// `self` is the script wrapper: a null or destroyed one raises NullReferenceException with an
// empty message (pending) and the body returns without touching its out parameters. Value
// types travel by address in the script layouts; angles reaching the rotation bodies are
// radians. Main thread only, like the engine transform; no locking.

typedef ReadOnlyScriptingObjectOfType<Transform> ScriptingTransformPtr;

// ---- position, rotation, scale -----------------------------------------------------------
void Transform_CUSTOM_INTERNAL_get_position(ScriptingTransformPtr self, Vector3f& value);
void Transform_CUSTOM_INTERNAL_set_position(ScriptingTransformPtr self, const Vector3f& value);
void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingTransformPtr self, Vector3f& value);
void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingTransformPtr self, const Vector3f& value);
void Transform_CUSTOM_INTERNAL_get_localEulerAngles(ScriptingTransformPtr self, Vector3f& value);
void Transform_CUSTOM_INTERNAL_set_localEulerAngles(ScriptingTransformPtr self, const Vector3f& value);
// An order outside the engine's six raises ArgumentException "Invalid rotation order %d".
void Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles(ScriptingTransformPtr self, int order, Vector3f& value);
void Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles(ScriptingTransformPtr self, const Vector3f& value, int order);
void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingTransformPtr self, Quaternionf& value);
void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingTransformPtr self, const Quaternionf& value);
void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingTransformPtr self, Quaternionf& value);
void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingTransformPtr self, const Quaternionf& value);
void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingTransformPtr self, Vector3f& value);
void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingTransformPtr self, const Vector3f& value);
void Transform_CUSTOM_INTERNAL_get_lossyScale(ScriptingTransformPtr self, Vector3f& value);
void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingTransformPtr self, Matrix4x4f& value);
void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingTransformPtr self, Matrix4x4f& value);

// ---- hierarchy ---------------------------------------------------------------------------
ScriptingObject* Transform_Get_Custom_PropParentInternal(ScriptingTransformPtr self);
// A null or destroyed parent makes the transform a root (world pose kept).
void Transform_Set_Custom_PropParentInternal(ScriptingTransformPtr self, ScriptingTransformPtr parent);
void Transform_CUSTOM_SetParent(ScriptingTransformPtr self, ScriptingTransformPtr parent, unsigned char worldPositionStays);
ScriptingObject* Transform_Get_Custom_PropRoot(ScriptingTransformPtr self);
int Transform_Get_Custom_PropChildCount(ScriptingTransformPtr self);
int Transform_CUSTOM_GetChildCount(ScriptingTransformPtr self);
// Raises DerudException "Transform child out of bounds" outside 0 .. count - 1.
ScriptingObject* Transform_CUSTOM_GetChild(ScriptingTransformPtr self, int index);
// Every child that may leave becomes a root with its world pose; a child the engine refuses
// to move (its game object is being destroyed or activated) stays, and the rest still leave.
void Transform_CUSTOM_DetachChildren(ScriptingTransformPtr self);
void Transform_CUSTOM_SetAsFirstSibling(ScriptingTransformPtr self);
void Transform_CUSTOM_SetAsLastSibling(ScriptingTransformPtr self);
void Transform_CUSTOM_SetSiblingIndex(ScriptingTransformPtr self, int index);
int Transform_CUSTOM_GetSiblingIndex(ScriptingTransformPtr self);
ScriptingObject* Transform_CUSTOM_Find(ScriptingTransformPtr self, ICallString name);
// A null or destroyed parent raises NullReferenceException.
bool Transform_CUSTOM_IsChildOf(ScriptingTransformPtr self, ScriptingTransformPtr parent);
bool Transform_Get_Custom_PropHasChanged(ScriptingTransformPtr self);
void Transform_Set_Custom_PropHasChanged(ScriptingTransformPtr self, unsigned char value);

// ---- space conversions -------------------------------------------------------------------
void Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingTransformPtr self, const Vector3f& direction, Vector3f& value);
void Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(ScriptingTransformPtr self, const Vector3f& direction, Vector3f& value);
void Transform_CUSTOM_INTERNAL_CALL_TransformVector(ScriptingTransformPtr self, const Vector3f& vector, Vector3f& value);
void Transform_CUSTOM_INTERNAL_CALL_InverseTransformVector(ScriptingTransformPtr self, const Vector3f& vector, Vector3f& value);
void Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingTransformPtr self, const Vector3f& position, Vector3f& value);
void Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingTransformPtr self, const Vector3f& position, Vector3f& value);

// ---- rotation about axes, look-at --------------------------------------------------------
void Transform_CUSTOM_INTERNAL_CALL_RotateAround(ScriptingTransformPtr self, const Vector3f& axis, float angle);
void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingTransformPtr self, const Vector3f& axis, float angle);
void Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal(ScriptingTransformPtr self, const Vector3f& axis, float angle);
void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingTransformPtr self, const Vector3f& worldPosition, const Vector3f& worldUp);

// The look-at rule on an engine transform: the look rotation of the direction to the target,
// else the rotation carrying +z onto it, else (target within 1e-5) nothing.
void LookAtWorldPosition(Transform& transform, const Vector3f& worldPosition, const Vector3f& worldUp);
// Detaches the children as DetachChildren does.
void DetachAllChildren(Transform& transform);
