/*
 * Turns native hits and colliders into script records and arrays, and holds the script classes
 * those arrays are made from. Plain fields are copied by value, while each collider becomes its
 * script wrapper and is stored through the write barrier. The array builders take their sizes from
 * the native lists, so an empty list gives an empty array. The class table is created on first use
 * and shared until it is cleaned up.
 */
#include "bindings/PhysicsScriptingHits.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"

#include <cstddef>

// Point and normal take 12 bytes each, face and distance 4 each, and uv 8, which puts the collider
// at 40. The check applies to 64-bit builds alone.
static_assert(sizeof(void*) != 8 || (sizeof(ScriptingRaycastHit) == 48 && offsetof(ScriptingRaycastHit, collider) == 40),
              "the script RaycastHit: 48 bytes, the collider at 40");
static_assert(offsetof(ScriptingRaycastHit, collider) == offsetof(RaycastHit, collider),
              "native and script hits share every field but the last one's type");

namespace
{
// Null until first use and again after cleanup, so null means the classes must be looked up.
PhysicsScriptingClasses* s_PhysicsScriptingClasses = nullptr;

// A hit may carry no collider; the script then sees null.
ScriptingObject* WrapperOf(Collider* collider)
{
    return collider != nullptr ? Scripting::ScriptingWrapperFor(collider) : nullptr;
}

// Leaves the collider out on purpose, as that needs a barrier and not a plain assignment.
void CopyPlainFields(const RaycastHit& hit, ScriptingRaycastHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceID = hit.faceID;
    out.distance = hit.distance;
    out.uv = hit.uv;
}

PhysicsScriptingClasses& GetPhysicsScriptingClassesPtr()
{
    if (s_PhysicsScriptingClasses == nullptr)
    {
        InitializePhysicsScriptingClasses();
        // Registers both functions after the first lookup, so the module code can refill or drop
        // the table.
        SetupModuleScriptingClasses(&InitializePhysicsScriptingClasses, &CleanupPhysicsScriptingClasses);
    }
    return *s_PhysicsScriptingClasses;
}
}

void CopyRaycastHitToScript(const RaycastHit& hit, ScriptingRaycastHit& out)
{
    ScriptingObject* wrapper = WrapperOf(hit.collider);
    CopyPlainFields(hit, out);
    scripting_gc_wbarrier_set_ref(&out.collider, wrapper);
}

void ClearScriptRaycastHitCollider(ScriptingRaycastHit& out)
{
    scripting_gc_wbarrier_set_ref(&out.collider, nullptr);
}

void SetScriptRaycastHitElement(ScriptingArray* array, uintptr_t index, const RaycastHit& hit)
{
    // The wrapper is fetched before the element address is taken, so no raw pointer into the array
    // is held during that call.
    ScriptingObject* wrapper = WrapperOf(hit.collider);
    ScriptingRaycastHit* element =
        static_cast<ScriptingRaycastHit*>(scripting_array_element_ptr(array, index, sizeof(ScriptingRaycastHit)));
    CopyPlainFields(hit, *element);
    scripting_gc_wbarrier_set_ref(&element->collider, wrapper);
}

ScriptingArray* ConvertNativeRaycastHitsToManaged(const std::vector<RaycastHit>& hits)
{
    ScriptingArray* array =
        scripting_array_new(GetPhysicsScriptingClasses().raycastHit, sizeof(ScriptingRaycastHit), hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        SetScriptRaycastHitElement(array, i, hits[i]);
    return array;
}

ScriptingArray* ConvertNativeCollidersToManaged(const std::vector<Collider*>& colliders)
{
    ScriptingArray* array =
        scripting_array_new(Scripting::ClassIDToScriptingType(CLASS_Collider), sizeof(ScriptingObject*), colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i)
        scripting_array_set_ref(array, i, WrapperOf(colliders[i]));
    return array;
}

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    return GetPhysicsScriptingClassesPtr();
}

void InitializePhysicsScriptingClasses()
{
    // A repeated call refills the existing table, so references already handed out stay valid.
    if (s_PhysicsScriptingClasses == nullptr)
        s_PhysicsScriptingClasses = DERUD_NEW(PhysicsScriptingClasses, kMemPhysics)();
    PhysicsScriptingClasses& classes = *s_PhysicsScriptingClasses;
    classes.clothSphereColliderPair = OptionalType(kEngineAssemblyName, "VuzerAroved", "ClothSphereColliderPair");
    // The collision and controller-hit messages cannot be sent without their classes: a missing
    // one is logged.
    classes.collision = RequireType(kEngineAssemblyName, "VuzerAroved", "Collision");
    classes.contactPoint = OptionalType(kEngineAssemblyName, "VuzerAroved", "ContactPoint");
    classes.controllerColliderHit = RequireType(kEngineAssemblyName, "VuzerAroved", "ControllerColliderHit");
    classes.raycastHit = OptionalType(kEngineAssemblyName, "VuzerAroved", "RaycastHit");
}

void CleanupPhysicsScriptingClasses()
{
    if (s_PhysicsScriptingClasses != nullptr)
        DERUD_DELETE(s_PhysicsScriptingClasses, kMemPhysics);
    // Resetting the pointer lets the next access build a new table.
    s_PhysicsScriptingClasses = nullptr;
}
