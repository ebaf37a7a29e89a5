#include "bindings/TransformBindings.h"

#include <climits>
#include <cmath>
#include <string>

#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// The script value types are read and written in place.
static_assert(sizeof(Vector3f) == 3 * sizeof(float), "Vector3f must match the script Vector3");
static_assert(sizeof(Quaternionf) == 4 * sizeof(float), "Quaternionf must match the script Quaternion");
static_assert(sizeof(Matrix4x4f) == 16 * sizeof(float), "Matrix4x4f must match the script Matrix4x4");

namespace
{
ScriptingObject* WrapperOrNull(Transform* transform)
{
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform) : nullptr;
}

// Null after raising ArgumentException for an order the engine does not know: the engine
// would quietly give zero angles or the identity for it, which hides the caller's mistake.
bool CheckRotationOrder(int order)
{
    if (math::IsValidRotationOrder(order))
        return true;
    Scripting::RaiseArgumentException("Invalid rotation order %d", order);
    return false;
}
}

// ---- position, rotation, scale -------------------------------------------------------------

void Transform_CUSTOM_INTERNAL_get_position(ScriptingTransformPtr self, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetPosition();
}

void Transform_CUSTOM_INTERNAL_set_position(ScriptingTransformPtr self, const Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->SetPosition(value);
}

void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingTransformPtr self, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetLocalPosition();
}

void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingTransformPtr self, const Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->SetLocalPosition(value);
}

void Transform_CUSTOM_INTERNAL_get_localEulerAngles(ScriptingTransformPtr self, Vector3f& value)
{
    Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles(self, math::kRotationOrderDefault, value);
}

void Transform_CUSTOM_INTERNAL_set_localEulerAngles(ScriptingTransformPtr self, const Vector3f& value)
{
    Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles(self, value, math::kRotationOrderDefault);
}

void Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles(ScriptingTransformPtr self, int order, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr || !CheckRotationOrder(order))
        return;
    value = transform->GetLocalEulerAngles((math::RotationOrder)order);
}

void Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles(ScriptingTransformPtr self, const Vector3f& value, int order)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr || !CheckRotationOrder(order))
        return;
    transform->SetLocalEulerAngles(value, (math::RotationOrder)order);
}

void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingTransformPtr self, Quaternionf& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetRotation();
}

void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingTransformPtr self, const Quaternionf& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->SetRotationSafe(value);
}

void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingTransformPtr self, Quaternionf& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetLocalRotation();
}

void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingTransformPtr self, const Quaternionf& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->SetLocalRotationSafe(value);
}

void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingTransformPtr self, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetLocalScale();
}

void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingTransformPtr self, const Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->SetLocalScale(value);
}

void Transform_CUSTOM_INTERNAL_get_lossyScale(ScriptingTransformPtr self, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetWorldScaleLossy();
}

void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingTransformPtr self, Matrix4x4f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetWorldToLocalMatrix();
}

void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingTransformPtr self, Matrix4x4f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->GetLocalToWorldMatrix();
}

// ---- hierarchy -----------------------------------------------------------------------------

ScriptingObject* Transform_Get_Custom_PropParentInternal(ScriptingTransformPtr self)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return nullptr;
    return WrapperOrNull(transform->GetParent());
}

void Transform_Set_Custom_PropParentInternal(ScriptingTransformPtr self, ScriptingTransformPtr parent)
{
    Transform_CUSTOM_SetParent(self, parent, 1);
}

void Transform_CUSTOM_SetParent(ScriptingTransformPtr self, ScriptingTransformPtr parent, unsigned char worldPositionStays)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    // GetPtr, not GetReference: a destroyed parent is no error here but "no parent".
    const Transform::SetParentOption option = worldPositionStays != 0 ? Transform::kKeepWorldPose : Transform::kKeepLocalPose;
    transform->SetParent(parent.GetPtr(), option);
}

ScriptingObject* Transform_Get_Custom_PropRoot(ScriptingTransformPtr self)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return nullptr;
    return WrapperOrNull(&transform->GetRoot());
}

int Transform_Get_Custom_PropChildCount(ScriptingTransformPtr self)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return 0;
    return transform->GetChildrenCount();
}

int Transform_CUSTOM_GetChildCount(ScriptingTransformPtr self)
{
    return Transform_Get_Custom_PropChildCount(self);
}

ScriptingObject* Transform_CUSTOM_GetChild(ScriptingTransformPtr self, int index)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return nullptr;
    if (index < 0 || index >= transform->GetChildrenCount())
    {
        Scripting::RaiseMonoException("Transform child out of bounds");
        return nullptr;
    }
    return WrapperOrNull(transform->GetChildPtr(index));
}

void DetachAllChildren(Transform& transform)
{
    // Children the engine refuses to move are stepped over; looping on the first child alone
    // would never end once one of them stays.
    int kept = 0;
    while (kept < transform.GetChildrenCount())
    {
        Transform* child = transform.GetChildPtr(kept);
        if (child == nullptr || !child->SetParent(nullptr, Transform::kKeepWorldPose))
            ++kept;
    }
}

void Transform_CUSTOM_DetachChildren(ScriptingTransformPtr self)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    DetachAllChildren(*transform);
}

void Transform_CUSTOM_SetAsFirstSibling(ScriptingTransformPtr self)
{
    Transform_CUSTOM_SetSiblingIndex(self, 0);
}

void Transform_CUSTOM_SetAsLastSibling(ScriptingTransformPtr self)
{
    Transform_CUSTOM_SetSiblingIndex(self, INT_MAX);
}

void Transform_CUSTOM_SetSiblingIndex(ScriptingTransformPtr self, int index)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    // Negative indices go on unchanged; the engine reads them as past the end (last place).
    // Scripts hear of every call, a root's and one that leaves the order as it was included:
    // the engine's own move stays silent when nothing moves.
    transform->SetSiblingIndexInternal(index, false);
    transform->SendTransformChanged(Transform::kSiblingOrderChanged);
}

int Transform_CUSTOM_GetSiblingIndex(ScriptingTransformPtr self)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return 0;
    return transform->GetOrder();
}

ScriptingObject* Transform_CUSTOM_Find(ScriptingTransformPtr self, ICallString name)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return nullptr;
    const std::string path = name.AsUTF8();
    return WrapperOrNull(FindRelativeTransformWithPath(*transform, path.c_str(), false));
}

bool Transform_CUSTOM_IsChildOf(ScriptingTransformPtr self, ScriptingTransformPtr parent)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return false;
    Transform* ancestor = parent.GetReference();
    if (ancestor == nullptr)
        return false;
    return IsChildOrSameTransform(*transform, *ancestor);
}

bool Transform_Get_Custom_PropHasChanged(ScriptingTransformPtr self)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return false;
    return transform->GetHasChanged();
}

void Transform_Set_Custom_PropHasChanged(ScriptingTransformPtr self, unsigned char value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->SetHasChanged(value != 0);
}

// ---- space conversions ---------------------------------------------------------------------

void Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingTransformPtr self, const Vector3f& direction, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->TransformDirection(direction);
}

void Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(ScriptingTransformPtr self, const Vector3f& direction, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->InverseTransformDirection(direction);
}

void Transform_CUSTOM_INTERNAL_CALL_TransformVector(ScriptingTransformPtr self, const Vector3f& vector, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->TransformVector(vector);
}

void Transform_CUSTOM_INTERNAL_CALL_InverseTransformVector(ScriptingTransformPtr self, const Vector3f& vector, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->InverseTransformVector(vector);
}

void Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingTransformPtr self, const Vector3f& position, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->TransformPoint(position);
}

void Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingTransformPtr self, const Vector3f& position, Vector3f& value)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    value = transform->InverseTransformPoint(position);
}

// ---- rotation about axes, look-at ----------------------------------------------------------

void Transform_CUSTOM_INTERNAL_CALL_RotateAround(ScriptingTransformPtr self, const Vector3f& axis, float angle)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->RotateAroundSafe(axis, angle);
}

void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingTransformPtr self, const Vector3f& axis, float angle)
{
    Transform_CUSTOM_INTERNAL_CALL_RotateAround(self, axis, angle);
}

void Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal(ScriptingTransformPtr self, const Vector3f& axis, float angle)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    transform->RotateAroundLocalSafe(axis, angle);
}

void LookAtWorldPosition(Transform& transform, const Vector3f& worldPosition, const Vector3f& worldUp)
{
    const Vector3f forward = worldPosition - transform.GetPosition();
    Quaternionf look = Quaternionf::identity;
    if (LookRotationToQuaternion(forward, worldUp, &look))
    {
        transform.SetRotationSafe(look);
        return;
    }
    // The look rotation fails when forward is (nearly) zero or parallel to up; the latter
    // still has a direction to face.
    const float length = Magnitude(forward);
    if (!(length > Vector3f::epsilon))
        return;
    Matrix3x3f fromTo;
    fromTo.SetFromToRotation(Vector3f::zAxis, forward / length);
    Quaternionf rotation;
    MatrixToQuaternion(fromTo, rotation);
    transform.SetRotationSafe(rotation);
}

void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingTransformPtr self, const Vector3f& worldPosition, const Vector3f& worldUp)
{
    Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    LookAtWorldPosition(*transform, worldPosition, worldUp);
}

// ---- registration --------------------------------------------------------------------------

namespace
{
#define DERUD_TRANSFORM_ICALL(member, body) {"VuzerAroved.Transform::" member, reinterpret_cast<const void*>(&body)}
// Getters that read a field of the transform, or its matrix formed up its parents, take no lock
// and allocate nothing but the exception of a destroyed transform, so they are called without
// the runtime's GC-safe switch, which costs more than the read: a panel asks every widget's
// transform each frame.
#define DERUD_TRANSFORM_RAW_ICALL(member, body) {"VuzerAroved.Transform::" member, reinterpret_cast<const void*>(&body), true}

struct TransformInternalCall
{
    const char* name;
    const void* function;
    bool raw = false;
};

const TransformInternalCall kTransformInternalCalls[] = {
    DERUD_TRANSFORM_ICALL("INTERNAL_get_position", Transform_CUSTOM_INTERNAL_get_position),
    DERUD_TRANSFORM_ICALL("INTERNAL_set_position", Transform_CUSTOM_INTERNAL_set_position),
    DERUD_TRANSFORM_ICALL("INTERNAL_get_localPosition", Transform_CUSTOM_INTERNAL_get_localPosition),
    DERUD_TRANSFORM_ICALL("INTERNAL_set_localPosition", Transform_CUSTOM_INTERNAL_set_localPosition),
    DERUD_TRANSFORM_ICALL("INTERNAL_get_localEulerAngles", Transform_CUSTOM_INTERNAL_get_localEulerAngles),
    DERUD_TRANSFORM_ICALL("INTERNAL_set_localEulerAngles", Transform_CUSTOM_INTERNAL_set_localEulerAngles),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_GetLocalEulerAngles", Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_SetLocalEulerAngles", Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles),
    DERUD_TRANSFORM_ICALL("INTERNAL_get_rotation", Transform_CUSTOM_INTERNAL_get_rotation),
    DERUD_TRANSFORM_ICALL("INTERNAL_set_rotation", Transform_CUSTOM_INTERNAL_set_rotation),
    DERUD_TRANSFORM_ICALL("INTERNAL_get_localRotation", Transform_CUSTOM_INTERNAL_get_localRotation),
    DERUD_TRANSFORM_ICALL("INTERNAL_set_localRotation", Transform_CUSTOM_INTERNAL_set_localRotation),
    DERUD_TRANSFORM_ICALL("INTERNAL_get_localScale", Transform_CUSTOM_INTERNAL_get_localScale),
    DERUD_TRANSFORM_ICALL("INTERNAL_set_localScale", Transform_CUSTOM_INTERNAL_set_localScale),
    DERUD_TRANSFORM_ICALL("INTERNAL_get_lossyScale", Transform_CUSTOM_INTERNAL_get_lossyScale),
    DERUD_TRANSFORM_ICALL("INTERNAL_get_worldToLocalMatrix", Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix),
    DERUD_TRANSFORM_RAW_ICALL("INTERNAL_get_localToWorldMatrix", Transform_CUSTOM_INTERNAL_get_localToWorldMatrix),
    DERUD_TRANSFORM_ICALL("get_parentInternal", Transform_Get_Custom_PropParentInternal),
    DERUD_TRANSFORM_ICALL("set_parentInternal", Transform_Set_Custom_PropParentInternal),
    DERUD_TRANSFORM_ICALL("SetParent", Transform_CUSTOM_SetParent),
    DERUD_TRANSFORM_ICALL("get_root", Transform_Get_Custom_PropRoot),
    DERUD_TRANSFORM_ICALL("get_childCount", Transform_Get_Custom_PropChildCount),
    DERUD_TRANSFORM_ICALL("GetChildCount", Transform_CUSTOM_GetChildCount),
    DERUD_TRANSFORM_ICALL("GetChild", Transform_CUSTOM_GetChild),
    DERUD_TRANSFORM_ICALL("DetachChildren", Transform_CUSTOM_DetachChildren),
    DERUD_TRANSFORM_ICALL("SetAsFirstSibling", Transform_CUSTOM_SetAsFirstSibling),
    DERUD_TRANSFORM_ICALL("SetAsLastSibling", Transform_CUSTOM_SetAsLastSibling),
    DERUD_TRANSFORM_ICALL("SetSiblingIndex", Transform_CUSTOM_SetSiblingIndex),
    DERUD_TRANSFORM_ICALL("GetSiblingIndex", Transform_CUSTOM_GetSiblingIndex),
    DERUD_TRANSFORM_ICALL("Find", Transform_CUSTOM_Find),
    DERUD_TRANSFORM_ICALL("IsChildOf", Transform_CUSTOM_IsChildOf),
    DERUD_TRANSFORM_RAW_ICALL("get_hasChanged", Transform_Get_Custom_PropHasChanged),
    DERUD_TRANSFORM_ICALL("set_hasChanged", Transform_Set_Custom_PropHasChanged),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_TransformDirection", Transform_CUSTOM_INTERNAL_CALL_TransformDirection),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_InverseTransformDirection", Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_TransformVector", Transform_CUSTOM_INTERNAL_CALL_TransformVector),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_InverseTransformVector", Transform_CUSTOM_INTERNAL_CALL_InverseTransformVector),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_TransformPoint", Transform_CUSTOM_INTERNAL_CALL_TransformPoint),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_InverseTransformPoint", Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_RotateAround", Transform_CUSTOM_INTERNAL_CALL_RotateAround),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_RotateAroundInternal", Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_RotateAroundLocal", Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal),
    DERUD_TRANSFORM_ICALL("INTERNAL_CALL_LookAt", Transform_CUSTOM_INTERNAL_CALL_LookAt),
};

#undef DERUD_TRANSFORM_ICALL
#undef DERUD_TRANSFORM_RAW_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterTransformBindings()
{
    for (const TransformInternalCall& call : kTransformInternalCalls)
    {
        if (call.raw)
            scripting_add_raw_internal_call(call.name, call.function);
        else
            scripting_add_internal_call(call.name, call.function);
    }
}

InternalCallRegistration sTransformBindingsRegistration(&RegisterTransformBindings);
}
