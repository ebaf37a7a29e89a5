// Native bodies of the script 2D colliders' and 2D physics material's internal calls over the
// components of Runtime/Physics2D. Every body resolves its object first: a null or destroyed one
// raises NullReferenceException and the body returns at once. Main thread only.

#include <string>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<Collider2D> ScriptCollider2D;
typedef ReadOnlyScriptingObjectOfType<BoxCollider2D> ScriptBoxCollider2D;
typedef ReadOnlyScriptingObjectOfType<CircleCollider2D> ScriptCircleCollider2D;
typedef ReadOnlyScriptingObjectOfType<EdgeCollider2D> ScriptEdgeCollider2D;
typedef ReadOnlyScriptingObjectOfType<PolygonCollider2D> ScriptPolygonCollider2D;
typedef ReadOnlyScriptingObjectOfType<PhysicsMaterial2D> ScriptPhysicsMaterial2D;

template<class Points>
ScriptingArray* NewVector2Array(const Points& points)
{
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        *static_cast<Vector2f*>(scripting_array_element_ptr(array, i, sizeof(Vector2f))) = points[i];
    return array;
}

std::vector<Vector2f> CopyVector2Array(ScriptingArray* points)
{
    const uintptr_t count = scripting_array_length_safe(points);
    std::vector<Vector2f> copy(count);
    for (uintptr_t i = 0; i < count; ++i)
        copy[i] = *static_cast<const Vector2f*>(scripting_array_element_ptr(points, i, sizeof(Vector2f)));
    return copy;
}

// --- Collider2D -----------------------------------------------------------------------------------

float Collider2D_Get_Density(ScriptCollider2D self)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr ? collider->GetDensity() : 0.0f;
}

void Collider2D_Set_Density(ScriptCollider2D self, float value)
{
    if (Collider2D* collider = self.GetReference())
        collider->SetDensity(value);
}

bool Collider2D_Get_IsTrigger(ScriptCollider2D self)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr && collider->GetIsTrigger();
}

void Collider2D_Set_IsTrigger(ScriptCollider2D self, unsigned char value)
{
    if (Collider2D* collider = self.GetReference())
        collider->SetIsTrigger(value != 0);
}

bool Collider2D_Get_UsedByEffector(ScriptCollider2D self)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr && collider->GetUsedByEffector();
}

void Collider2D_Set_UsedByEffector(ScriptCollider2D self, unsigned char value)
{
    if (Collider2D* collider = self.GetReference())
        collider->SetUsedByEffector(value != 0);
}

void Collider2D_INTERNAL_get_offset(ScriptCollider2D self, Vector2f* value)
{
    if (const Collider2D* collider = self.GetReference())
        *value = collider->GetOffset();
}

void Collider2D_INTERNAL_set_offset(ScriptCollider2D self, const Vector2f& value)
{
    if (Collider2D* collider = self.GetReference())
        collider->SetOffset(value);
}

ScriptingObject* Collider2D_Get_AttachedRigidbody(ScriptCollider2D self)
{
    const Collider2D* collider = self.GetReference();
    Rigidbody2D* body = collider != nullptr ? collider->GetAttachedRigidbody(true) : nullptr;
    return body != nullptr ? Scripting::ScriptingWrapperFor(body) : nullptr;
}

int Collider2D_Get_ShapeCount(ScriptCollider2D self)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr ? collider->GetShapeCount() : 0;
}

void Collider2D_INTERNAL_get_bounds(ScriptCollider2D self, AABB* bounds)
{
    if (const Collider2D* collider = self.GetReference())
        *bounds = collider->GetBounds();
}

int Collider2D_Get_ErrorState(ScriptCollider2D self)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr ? collider->GetErrorState() : 0;
}

ScriptingObject* Collider2D_Get_SharedMaterial(ScriptCollider2D self)
{
    const Collider2D* collider = self.GetReference();
    if (collider == nullptr)
        return nullptr;
    PhysicsMaterial2D* material = collider->GetMaterial();
    return material != nullptr ? Scripting::ScriptingWrapperFor(material) : nullptr;
}

void Collider2D_Set_SharedMaterial(ScriptCollider2D self, ScriptPhysicsMaterial2D material)
{
    if (Collider2D* collider = self.GetReference())
        collider->SetMaterial(PPtr<PhysicsMaterial2D>(material.GetPtr()));
}

bool Collider2D_INTERNAL_CALL_OverlapPoint(ScriptCollider2D self, const Vector2f& point)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr && collider->OverlapPoint(point);
}

bool Collider2D_IsTouching(ScriptCollider2D self, ScriptCollider2D other)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr && collider->IsTouching(other.GetPtr());
}

bool Collider2D_IsTouchingLayers(ScriptCollider2D self, int layerMask)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr && collider->IsTouchingLayers(layerMask);
}

// --- BoxCollider2D and CircleCollider2D -----------------------------------------------------------

void BoxCollider2D_INTERNAL_get_size(ScriptBoxCollider2D self, Vector2f* value)
{
    if (const BoxCollider2D* box = self.GetReference())
        *value = box->GetSize();
}

void BoxCollider2D_INTERNAL_set_size(ScriptBoxCollider2D self, const Vector2f& value)
{
    if (BoxCollider2D* box = self.GetReference())
        box->SetSize(value);
}

float CircleCollider2D_Get_Radius(ScriptCircleCollider2D self)
{
    const CircleCollider2D* circle = self.GetReference();
    return circle != nullptr ? circle->GetRadius() : 0.0f;
}

void CircleCollider2D_Set_Radius(ScriptCircleCollider2D self, float value)
{
    if (CircleCollider2D* circle = self.GetReference())
        circle->SetRadius(value);
}

// --- EdgeCollider2D -------------------------------------------------------------------------------

void EdgeCollider2D_Reset(ScriptEdgeCollider2D self)
{
    EdgeCollider2D* edge = self.GetReference();
    if (edge == nullptr)
        return;
    // The stored points go back to the default pair; the live shape waits for the next rebuild.
    edge->Reset();
}

int EdgeCollider2D_Get_EdgeCount(ScriptEdgeCollider2D self)
{
    const EdgeCollider2D* edge = self.GetReference();
    return edge != nullptr ? edge->GetEdgeCount() : 0;
}

int EdgeCollider2D_Get_PointCount(ScriptEdgeCollider2D self)
{
    const EdgeCollider2D* edge = self.GetReference();
    return edge != nullptr ? edge->GetPointCount() : 0;
}

ScriptingArray* EdgeCollider2D_Get_Points(ScriptEdgeCollider2D self)
{
    const EdgeCollider2D* edge = self.GetReference();
    if (edge == nullptr)
        return nullptr;
    return NewVector2Array(edge->GetPoints());
}

void EdgeCollider2D_Set_Points(ScriptEdgeCollider2D self, ScriptingArray* points)
{
    EdgeCollider2D* edge = self.GetReference();
    if (edge == nullptr)
        return;
    const std::vector<Vector2f> copy = CopyVector2Array(points);
    if (!edge->SetPoints(copy.data(), int(copy.size())))
        ErrorStringObject("Invalid points assigned to 2D edge collider.", edge->GetInstanceID());
}

// --- PhysicsMaterial2D ----------------------------------------------------------------------------

void PhysicsMaterial2D_Internal_Create(ScriptingObject* wrapper, ICallString name)
{
    PhysicsMaterial2D* material = static_cast<PhysicsMaterial2D*>(PhysicsMaterial2D::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(material);
    material->Reset();
    material->SetName(name.IsNull() ? "" : name.AsUTF8().c_str());
    Scripting::ConnectScriptingWrapperToObject(wrapper, material);
    material->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

float PhysicsMaterial2D_Get_Bounciness(ScriptPhysicsMaterial2D self)
{
    const PhysicsMaterial2D* material = self.GetReference();
    return material != nullptr ? material->GetBounciness() : 0.0f;
}

void PhysicsMaterial2D_Set_Bounciness(ScriptPhysicsMaterial2D self, float value)
{
    if (PhysicsMaterial2D* material = self.GetReference())
        material->SetBounciness(value);
}

float PhysicsMaterial2D_Get_Friction(ScriptPhysicsMaterial2D self)
{
    const PhysicsMaterial2D* material = self.GetReference();
    return material != nullptr ? material->GetFriction() : 0.0f;
}

void PhysicsMaterial2D_Set_Friction(ScriptPhysicsMaterial2D self, float value)
{
    if (PhysicsMaterial2D* material = self.GetReference())
        material->SetFriction(value);
}

// --- PolygonCollider2D ----------------------------------------------------------------------------

ScriptingArray* PolygonCollider2D_Get_Points(ScriptPolygonCollider2D self)
{
    const PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return nullptr;
    const Polygon2D& poly = polygon->GetPoly();
    return poly.GetPathCount() > 0 ? NewVector2Array(poly.GetPath(0)) : NewVector2Array(std::vector<Vector2f>());
}

void PolygonCollider2D_Set_Points(ScriptPolygonCollider2D self, ScriptingArray* points)
{
    PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return;
    const std::vector<Vector2f> copy = CopyVector2Array(points);
    polygon->GetPoly().SetPoints(copy.data(), copy.size());
    polygon->RefreshPoly();
}

// False, with the argument error raised, for an index that names no path.
bool CheckPathIndex(const PolygonCollider2D& polygon, int index, bool mustExist)
{
    if (index < 0)
    {
        Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        return false;
    }
    if (mustExist && index >= polygon.GetPoly().GetPathCount())
    {
        Scripting::RaiseArgumentException("Path %d does not exist.", index);
        return false;
    }
    return true;
}

ScriptingArray* PolygonCollider2D_GetPath(ScriptPolygonCollider2D self, int index)
{
    const PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr || !CheckPathIndex(*polygon, index, true))
        return nullptr;
    return NewVector2Array(polygon->GetPoly().GetPath(index));
}

// A path past the last one is refused by the paths themselves (logged); the collider is rebuilt
// either way. Script code adds paths through pathCount.
void PolygonCollider2D_SetPath(ScriptPolygonCollider2D self, int index, ScriptingArray* points)
{
    PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr || !CheckPathIndex(*polygon, index, false))
        return;
    const std::vector<Vector2f> copy = CopyVector2Array(points);
    Polygon2D& poly = polygon->GetPoly();
    Polygon2D::Path path(kMemTempAlloc);
    path.assign(copy.begin(), copy.end());
    poly.SetPath(index, path);
    polygon->RefreshPoly();
}

int PolygonCollider2D_Get_PathCount(ScriptPolygonCollider2D self)
{
    const PolygonCollider2D* polygon = self.GetReference();
    return polygon != nullptr ? polygon->GetPoly().GetPathCount() : 0;
}

void PolygonCollider2D_Set_PathCount(ScriptPolygonCollider2D self, int count)
{
    PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return;
    polygon->GetPoly().SetPathCount(count < 0 ? 0 : count);
    polygon->RefreshPoly();
}

int PolygonCollider2D_GetTotalPointCount(ScriptPolygonCollider2D self)
{
    const PolygonCollider2D* polygon = self.GetReference();
    return polygon != nullptr ? int(polygon->GetPoly().GetTotalPointCount()) : 0;
}

void PolygonCollider2D_INTERNAL_CALL_CreatePrimitive(ScriptPolygonCollider2D self, int sides, const Vector2f& scale, const Vector2f& offset)
{
    PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return;
    if (sides < 3)
    {
        ErrorStringObject("Cannot create a 2D polygon primitive collider with less than two sides.", polygon->GetInstanceID());
        return;
    }
    if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
    {
        ErrorStringObject("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.",
                          polygon->GetInstanceID());
        return;
    }
    polygon->CreatePrimitive(sides, scale, offset, true);
}

// --- registration ---------------------------------------------------------------------------------

struct Collider2DInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_COLLIDER2D_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

const Collider2DInternalCall kCollider2DInternalCalls[] = {
    DERUD_COLLIDER2D_ICALL("Collider2D::get_density", Collider2D_Get_Density),
    DERUD_COLLIDER2D_ICALL("Collider2D::set_density", Collider2D_Set_Density),
    DERUD_COLLIDER2D_ICALL("Collider2D::get_isTrigger", Collider2D_Get_IsTrigger),
    DERUD_COLLIDER2D_ICALL("Collider2D::set_isTrigger", Collider2D_Set_IsTrigger),
    DERUD_COLLIDER2D_ICALL("Collider2D::get_usedByEffector", Collider2D_Get_UsedByEffector),
    DERUD_COLLIDER2D_ICALL("Collider2D::set_usedByEffector", Collider2D_Set_UsedByEffector),
    DERUD_COLLIDER2D_ICALL("Collider2D::INTERNAL_get_offset", Collider2D_INTERNAL_get_offset),
    DERUD_COLLIDER2D_ICALL("Collider2D::INTERNAL_set_offset", Collider2D_INTERNAL_set_offset),
    DERUD_COLLIDER2D_ICALL("Collider2D::get_attachedRigidbody", Collider2D_Get_AttachedRigidbody),
    DERUD_COLLIDER2D_ICALL("Collider2D::get_shapeCount", Collider2D_Get_ShapeCount),
    DERUD_COLLIDER2D_ICALL("Collider2D::INTERNAL_get_bounds", Collider2D_INTERNAL_get_bounds),
    DERUD_COLLIDER2D_ICALL("Collider2D::get_errorState", Collider2D_Get_ErrorState),
    DERUD_COLLIDER2D_ICALL("Collider2D::get_sharedMaterial", Collider2D_Get_SharedMaterial),
    DERUD_COLLIDER2D_ICALL("Collider2D::set_sharedMaterial", Collider2D_Set_SharedMaterial),
    DERUD_COLLIDER2D_ICALL("Collider2D::INTERNAL_CALL_OverlapPoint", Collider2D_INTERNAL_CALL_OverlapPoint),
    DERUD_COLLIDER2D_ICALL("Collider2D::IsTouching", Collider2D_IsTouching),
    DERUD_COLLIDER2D_ICALL("Collider2D::IsTouchingLayers", Collider2D_IsTouchingLayers),
    DERUD_COLLIDER2D_ICALL("BoxCollider2D::INTERNAL_get_size", BoxCollider2D_INTERNAL_get_size),
    DERUD_COLLIDER2D_ICALL("BoxCollider2D::INTERNAL_set_size", BoxCollider2D_INTERNAL_set_size),
    DERUD_COLLIDER2D_ICALL("CircleCollider2D::get_radius", CircleCollider2D_Get_Radius),
    DERUD_COLLIDER2D_ICALL("CircleCollider2D::set_radius", CircleCollider2D_Set_Radius),
    DERUD_COLLIDER2D_ICALL("EdgeCollider2D::Reset", EdgeCollider2D_Reset),
    DERUD_COLLIDER2D_ICALL("EdgeCollider2D::get_edgeCount", EdgeCollider2D_Get_EdgeCount),
    DERUD_COLLIDER2D_ICALL("EdgeCollider2D::get_pointCount", EdgeCollider2D_Get_PointCount),
    DERUD_COLLIDER2D_ICALL("EdgeCollider2D::get_points", EdgeCollider2D_Get_Points),
    DERUD_COLLIDER2D_ICALL("EdgeCollider2D::set_points", EdgeCollider2D_Set_Points),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::get_points", PolygonCollider2D_Get_Points),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::set_points", PolygonCollider2D_Set_Points),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::GetPath", PolygonCollider2D_GetPath),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::SetPath", PolygonCollider2D_SetPath),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::get_pathCount", PolygonCollider2D_Get_PathCount),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::set_pathCount", PolygonCollider2D_Set_PathCount),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::GetTotalPointCount", PolygonCollider2D_GetTotalPointCount),
    DERUD_COLLIDER2D_ICALL("PolygonCollider2D::INTERNAL_CALL_CreatePrimitive", PolygonCollider2D_INTERNAL_CALL_CreatePrimitive),
    DERUD_COLLIDER2D_ICALL("PhysicsMaterial2D::Internal_Create", PhysicsMaterial2D_Internal_Create),
    DERUD_COLLIDER2D_ICALL("PhysicsMaterial2D::get_bounciness", PhysicsMaterial2D_Get_Bounciness),
    DERUD_COLLIDER2D_ICALL("PhysicsMaterial2D::set_bounciness", PhysicsMaterial2D_Set_Bounciness),
    DERUD_COLLIDER2D_ICALL("PhysicsMaterial2D::get_friction", PhysicsMaterial2D_Get_Friction),
    DERUD_COLLIDER2D_ICALL("PhysicsMaterial2D::set_friction", PhysicsMaterial2D_Set_Friction),
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterCollider2DBindings()
{
    for (const Collider2DInternalCall& call : kCollider2DInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sCollider2DBindingsRegistration(&RegisterCollider2DBindings);
}
