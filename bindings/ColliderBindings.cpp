// Native bodies of the script classes Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and
// PhysicMaterial. Main thread. Getters read the stored component values (local, before scale);
// the setters are the components' own, which clamp and refuse with their messages.

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "bindings/PhysicsScriptingHits.h"

namespace
{
// Collider members take this wrapper and the classes further down take the ReadOnly form. Both are
// used alike here: GetReference() reaches the native object and GetScriptingObject() gives back
// the script object itself.
typedef ScriptingObjectOfType<Collider> ScriptCollider;
typedef ReadOnlyScriptingObjectOfType<PhysicMaterial> ScriptMaterial;

// A stored reference to an asset not in memory loads it from its file, as every reference does.
PhysicMaterial* ResolveMaterial(const PPtr<PhysicMaterial>& material)
{
    return material.Resolve();
}

// Object arguments become references by the wrapper's instance id, without checking the object
// is alive: an asset unloaded since the wrapper was made loads again when the reference is read.
template<class T>
PPtr<T> ReferenceOf(ScriptingObject* wrapper)
{
    // A null wrapper becomes instance id 0, so assigning null from script reaches the setter as an
    // empty reference instead of being skipped.
    return PPtr<T>(wrapper ? Scripting::GetInstanceIDFromScriptingWrapper(wrapper) : 0);
}

// ---- Collider ----

bool Collider_Get_Custom_PropEnabled(ScriptCollider self)
{
    Collider* collider = self.GetReference();
    // GetReference() raises for a null or destroyed object but the code still runs on with the
    // null it returns, so each body tests the pointer and falls back to a neutral value, here
    // false.
    return collider != nullptr && collider->GetEnabled();
}

// The script bool arrives as one byte. Comparing with 0 turns any non-zero value, 1 and 255 alike,
// into true.
void Collider_Set_Custom_PropEnabled(ScriptCollider self, unsigned char enabled)
{
    if (Collider* collider = self.GetReference())
        collider->SetEnabled(enabled != 0);
}

// The body the collider's shape hangs on: null for a static collider and for one without a shape.
ScriptingObject* Collider_Get_Custom_PropAttachedRigidbody(ScriptCollider self)
{
    Collider* collider = self.GetReference();
    // The body pointer is passed on without a test of its own, so the null of a static collider
    // goes through ScriptingWrapperFor and reaches script as null.
    return collider != nullptr ? Scripting::ScriptingWrapperFor(collider->GetRigidbody()) : nullptr;
}

bool Collider_Get_Custom_PropIsTrigger(ScriptCollider self)
{
    Collider* collider = self.GetReference();
    return collider != nullptr && collider->GetIsTrigger();
}

void Collider_Set_Custom_PropIsTrigger(ScriptCollider self, unsigned char trigger)
{
    if (Collider* collider = self.GetReference())
        collider->SetIsTrigger(trigger != 0);
}

float Collider_Get_Custom_PropContactOffset(ScriptCollider self)
{
    Collider* collider = self.GetReference();
    // A missing collider reads 0, so a script that swallows the raised error cannot tell this from
    // a stored value by the number alone.
    return collider != nullptr ? collider->GetContactOffset() : 0.0f;
}

void Collider_Set_Custom_PropContactOffset(ScriptCollider self, float offset)
{
    if (Collider* collider = self.GetReference())
        collider->SetContactOffset(offset);
}

// The collider's own copy of its material, made (and assigned) on the first read.
ScriptingObject* Collider_Get_Custom_PropMaterial(ScriptCollider self)
{
    Collider* collider = self.GetReference();
    if (collider == nullptr)
        return nullptr;
    // This is null when no material is assigned. The next call takes that null as well as the
    // collider, so a collider without a material is also given one of its own.
    PhysicMaterial* assigned = ResolveMaterial(collider->GetMaterial());
    PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(assigned, *collider);
    // The pointers differ only while the collider still refers to something other than its own
    // copy. Once the copy is stored, later reads get the same pointer back and skip the setter.
    // From then on sharedMaterial returns the copy too, because both getters read the same stored
    // reference.
    if (own != assigned)
        collider->SetMaterial(PPtr<PhysicMaterial>(own));
    return Scripting::ScriptingWrapperFor(own);
}

ScriptingObject* Collider_Get_Custom_PropSharedMaterial(ScriptCollider self)
{
    Collider* collider = self.GetReference();
    // No copy is made here, unlike in the material getter: script gets the very object the
    // collider refers to, so a change made through it is seen by other colliders that refer to the
    // same material.
    return collider != nullptr ? Scripting::ScriptingWrapperFor(ResolveMaterial(collider->GetMaterial())) : nullptr;
}

// Serves both set_material and set_sharedMaterial, since copying happens in the material getter
// alone. The argument is read by its instance id and not with GetReference(), so a null material
// is a valid value and raises nothing.
void Collider_Set_Custom_PropMaterial(ScriptCollider self, ScriptMaterial material)
{
    if (Collider* collider = self.GetReference())
        collider->SetMaterial(ReferenceOf<PhysicMaterial>(material.GetScriptingObject()));
}

// The struct goes back through a reference that belongs to the caller. With no collider it is left
// untouched, so the caller sees whatever it held before.
void Collider_CUSTOM_INTERNAL_get_bounds(ScriptCollider self, AABB& bounds)
{
    if (Collider* collider = self.GetReference())
        bounds = collider->GetBounds();
}

void Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(ScriptCollider self, const Vector3f& position, Vector3f& result)
{
    Collider* collider = self.GetReference();
    if (collider == nullptr)
        return;
    // The native method also reports the squared distance, which has to be received somewhere.
    // Script gets only the point, so the value is dropped.
    float sqrDistance = 0.0f;
    collider->ClosestPointOnBounds(position, result, sqrDistance);
}

// The hit names the very script object the call was made on.
bool Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast(ScriptCollider self, const Ray& ray, ScriptingRaycastHit& hit,
                                                    float maxDistance)
{
    // Clearing comes before the first early return, so a missing collider or a missed ray leaves
    // no collider from an earlier call in the caller's struct.
    ClearScriptRaycastHitCollider(hit);
    Collider* collider = self.GetReference();
    if (collider == nullptr)
        return false;
    RaycastHit native;
    if (!RaycastCollider(*collider, ray, maxDistance, native))
        return false;
    // The native collider is removed before the copy because the script reference is filled in
    // below from self. The copy then has only the remaining hit data to carry over.
    native.collider = nullptr;
    CopyRaycastHitToScript(native, hit);
    // Native code is storing a managed reference into a script struct, so the store goes through
    // the write barrier. With a plain assignment a collector that tracks such writes could miss
    // the reference.
    scripting_gc_wbarrier_set_ref(&hit.collider, self.GetScriptingObject());
    return true;
}

// ---- the primitive colliders ----

template<class T, const Vector3f& (T::*Get)() const>
void GetVector(ReadOnlyScriptingObjectOfType<T> self, Vector3f& value)
{
    // As with the bounds, a missing collider leaves the caller's vector unwritten.
    if (T* collider = self.GetReference())
        value = (collider->*Get)();
}

// The setter is a template argument and not a run-time one, so each property gets a function of
// its own with a plain address, which is what the registration table stores.
template<class T, void (T::*Set)(const Vector3f&)>
void SetVector(ReadOnlyScriptingObjectOfType<T> self, const Vector3f& value)
{
    if (T* collider = self.GetReference())
        (collider->*Set)(value);
}

// V() is the fallback for a missing object: 0.0f for the float properties and 0 for the int ones,
// so the capsule's direction then reads as axis 0.
template<class T, class V, V (T::*Get)() const>
V GetValue(ReadOnlyScriptingObjectOfType<T> self)
{
    T* collider = self.GetReference();
    return collider != nullptr ? (collider->*Get)() : V();
}

// V has to be exactly the parameter type of the component's setter, because a member pointer used
// as a template argument is not converted. A setter changed from int to an enum would stop its
// table row from compiling.
template<class T, class V, void (T::*Set)(V)>
void SetValue(ReadOnlyScriptingObjectOfType<T> self, V value)
{
    if (T* collider = self.GetReference())
        (collider->*Set)(value);
}

// ---- MeshCollider ----

ScriptingObject* MeshCollider_Get_Custom_PropSharedMesh(ReadOnlyScriptingObjectOfType<MeshCollider> self)
{
    MeshCollider* collider = self.GetReference();
    if (!collider)
        return nullptr;
    return Scripting::ScriptingWrapperFor(collider->GetSharedMesh().Resolve());
}

void MeshCollider_Set_Custom_PropSharedMesh(ReadOnlyScriptingObjectOfType<MeshCollider> self,
                                            ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    // The mesh may be null: it becomes an empty reference by the same route as a material does,
    // and only the collider itself has to be alive.
    if (MeshCollider* collider = self.GetReference())
        collider->SetSharedMesh(ReferenceOf<Mesh>(mesh.GetScriptingObject()));
}

bool MeshCollider_Get_Custom_PropConvex(ReadOnlyScriptingObjectOfType<MeshCollider> self)
{
    MeshCollider* collider = self.GetReference();
    return collider != nullptr && collider->GetConvex();
}

void MeshCollider_Set_Custom_PropConvex(ReadOnlyScriptingObjectOfType<MeshCollider> self, unsigned char convex)
{
    if (MeshCollider* collider = self.GetReference())
        collider->SetConvex(convex != 0);
}

// ---- PhysicMaterial ----

void PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial(ScriptingObject* wrapper, ICallString name)
{
    PhysicMaterial* material = CreateObjectFromCode<PhysicMaterial>(kDefaultAwakeFromLoad);
    // Nothing made: the script object stays unconnected, as a destroyed one reads.
    if (material == nullptr)
        return;
    // A null name leaves the new material with the name it was created with, whereas an empty
    // string is a real value and is set.
    if (!name.IsNull())
        material->SetName(name.AsUTF8().c_str());
    // Connecting comes last, so the script object never refers to a material that is only partly
    // set up.
    Scripting::ConnectScriptingWrapperToObject(wrapper, material);
}

// The members the material no longer has: they read 0 and keep nothing, and still raise for a
// null or destroyed material as every other member does.
float PhysicMaterial_Get_Custom_PropInert(ReadOnlyScriptingObjectOfType<PhysicMaterial> self)
{
    self.GetReference();
    return 0.0f;
}

// The value is unnamed because it is ignored, but the parameter must stay: the signature has to
// match the one the script side calls.
void PhysicMaterial_Set_Custom_PropInert(ReadOnlyScriptingObjectOfType<PhysicMaterial> self, float)
{
    self.GetReference();
}

// One table row. Functions of different signatures share the table as untyped pointers, so the
// compiler cannot check them against the script declarations. When a parameter changes here, the
// script declaration has to change with it.
struct ColliderInternalCall
{
    const char* name;
    const void* function;
};

// Joins adjacent string literals: "BoxCollider" and "INTERNAL_get_size" give
// "VuzerAroved.BoxCollider::INTERNAL_get_size". A template instance must be passed in its own
// parentheses, or the preprocessor would split it at the commas of its argument list.
#define DERUD_COLLIDER_ICALL(klass, name, function) {"VuzerAroved." klass "::" name, reinterpret_cast<const void*>(&function)}
#define DERUD_COLLIDER_CENTER(Klass)                                                                          \
    DERUD_COLLIDER_ICALL(#Klass, "INTERNAL_get_center", (GetVector<Klass, &Klass::GetCenter>)),               \
        DERUD_COLLIDER_ICALL(#Klass, "INTERNAL_set_center", (SetVector<Klass, &Klass::SetCenter>))
// Expands to two rows. For SphereCollider and "radius" these are get_radius, bound to GetValue
// over GetRadius, and set_radius, bound to SetValue over SetRadius.
#define DERUD_COLLIDER_VALUE(Klass, name, V, Get, Set)                                                        \
    DERUD_COLLIDER_ICALL(#Klass, "get_" name, (GetValue<Klass, V, &Klass::Get>)),                             \
        DERUD_COLLIDER_ICALL(#Klass, "set_" name, (SetValue<Klass, V, &Klass::Set>))

// The names are matched as text with the script side's declarations, so a misspelt one still
// compiles. Properties passed as whole structs use the INTERNAL_ rows with a reference parameter,
// while plain numbers use get_ and set_ rows.
const ColliderInternalCall kColliderInternalCalls[] = {
    DERUD_COLLIDER_ICALL("Collider", "get_enabled", Collider_Get_Custom_PropEnabled),
    DERUD_COLLIDER_ICALL("Collider", "set_enabled", Collider_Set_Custom_PropEnabled),
    DERUD_COLLIDER_ICALL("Collider", "get_attachedRigidbody", Collider_Get_Custom_PropAttachedRigidbody),
    DERUD_COLLIDER_ICALL("Collider", "get_isTrigger", Collider_Get_Custom_PropIsTrigger),
    DERUD_COLLIDER_ICALL("Collider", "set_isTrigger", Collider_Set_Custom_PropIsTrigger),
    DERUD_COLLIDER_ICALL("Collider", "get_contactOffset", Collider_Get_Custom_PropContactOffset),
    DERUD_COLLIDER_ICALL("Collider", "set_contactOffset", Collider_Set_Custom_PropContactOffset),
    DERUD_COLLIDER_ICALL("Collider", "get_material", Collider_Get_Custom_PropMaterial),
    DERUD_COLLIDER_ICALL("Collider", "get_sharedMaterial", Collider_Get_Custom_PropSharedMaterial),
    DERUD_COLLIDER_ICALL("Collider", "set_material", Collider_Set_Custom_PropMaterial),
    DERUD_COLLIDER_ICALL("Collider", "set_sharedMaterial", Collider_Set_Custom_PropMaterial),
    DERUD_COLLIDER_ICALL("Collider", "INTERNAL_get_bounds", Collider_CUSTOM_INTERNAL_get_bounds),
    DERUD_COLLIDER_ICALL("Collider", "INTERNAL_CALL_ClosestPointOnBounds", Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds),
    DERUD_COLLIDER_ICALL("Collider", "INTERNAL_CALL_Internal_Raycast", Collider_CUSTOM_INTERNAL_CALL_Internal_Raycast),
    DERUD_COLLIDER_CENTER(BoxCollider),
    DERUD_COLLIDER_ICALL("BoxCollider", "INTERNAL_get_size", (GetVector<BoxCollider, &BoxCollider::GetSize>)),
    DERUD_COLLIDER_ICALL("BoxCollider", "INTERNAL_set_size", (SetVector<BoxCollider, &BoxCollider::SetSize>)),
    DERUD_COLLIDER_CENTER(SphereCollider),
    DERUD_COLLIDER_VALUE(SphereCollider, "radius", float, GetRadius, SetRadius),
    DERUD_COLLIDER_CENTER(CapsuleCollider),
    DERUD_COLLIDER_VALUE(CapsuleCollider, "radius", float, GetRadius, SetRadius),
    DERUD_COLLIDER_VALUE(CapsuleCollider, "height", float, GetHeight, SetHeight),
    // SetDirection clamps into 0..2: the axis indexes the scale and the bounds.
    DERUD_COLLIDER_VALUE(CapsuleCollider, "direction", int, GetDirection, SetDirection),
    DERUD_COLLIDER_ICALL("MeshCollider", "get_sharedMesh", MeshCollider_Get_Custom_PropSharedMesh),
    DERUD_COLLIDER_ICALL("MeshCollider", "set_sharedMesh", MeshCollider_Set_Custom_PropSharedMesh),
    DERUD_COLLIDER_ICALL("MeshCollider", "get_convex", MeshCollider_Get_Custom_PropConvex),
    DERUD_COLLIDER_ICALL("MeshCollider", "set_convex", MeshCollider_Set_Custom_PropConvex),
    DERUD_COLLIDER_ICALL("PhysicMaterial", "Internal_CreateDynamicsMaterial", PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial),
    DERUD_COLLIDER_VALUE(PhysicMaterial, "dynamicFriction", float, GetDynamicFriction, SetDynamicFriction),
    DERUD_COLLIDER_VALUE(PhysicMaterial, "staticFriction", float, GetStaticFriction, SetStaticFriction),
    DERUD_COLLIDER_VALUE(PhysicMaterial, "bounciness", float, GetBounciness, SetBounciness),
    DERUD_COLLIDER_VALUE(PhysicMaterial, "frictionCombine", int, GetFrictionCombine, SetFrictionCombine),
    DERUD_COLLIDER_VALUE(PhysicMaterial, "bounceCombine", int, GetBounceCombine, SetBounceCombine),
    DERUD_COLLIDER_ICALL("PhysicMaterial", "get_dynamicFriction2", PhysicMaterial_Get_Custom_PropInert),
    DERUD_COLLIDER_ICALL("PhysicMaterial", "set_dynamicFriction2", PhysicMaterial_Set_Custom_PropInert),
    DERUD_COLLIDER_ICALL("PhysicMaterial", "get_staticFriction2", PhysicMaterial_Get_Custom_PropInert),
    DERUD_COLLIDER_ICALL("PhysicMaterial", "set_staticFriction2", PhysicMaterial_Set_Custom_PropInert),
};

#undef DERUD_COLLIDER_VALUE
#undef DERUD_COLLIDER_CENTER
#undef DERUD_COLLIDER_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterColliderBindings()
{
    for (const ColliderInternalCall& call : kColliderInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Stands after the table on purpose: objects in one source file are initialised in order, so the
// rows are ready by the time this constructor receives the function.
InternalCallRegistration sColliderBindingsRegistration(&RegisterColliderBindings);
}
