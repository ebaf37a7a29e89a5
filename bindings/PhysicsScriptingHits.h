#pragma once
// The physics bindings' script records and classes: the mirror of the script "RaycastHit", the
// copies of native hits into script memory, and the physics scripting class table.
//
// Main thread (the thread that runs script code).

#include <cstdint>
#include <vector>

#include "Runtime/Interfaces/RaycastHit.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class Collider;

// The script struct "RaycastHit" as it lies in script memory: the native record's fields with
// the collider's script object in the last one (48 bytes on a 64-bit target).
struct ScriptingRaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    Vector2f uv;
    ScriptingObject* collider;
};

// The plain fields of `hit` into the script record, then the collider's wrapper (made when it
// has none yet) through the collector's write barrier: no native pointer ever sits in the
// record's reference field.
void CopyRaycastHitToScript(const RaycastHit& hit, ScriptingRaycastHit& out);
// Clears the record's collider through the write barrier.
void ClearScriptRaycastHitCollider(ScriptingRaycastHit& out);
// Stores element `index` of a script "RaycastHit[]" from a native hit (the wrapper is made before
// the element's address is taken, since making it may move the array).
void SetScriptRaycastHitElement(ScriptingArray* array, uintptr_t index, const RaycastHit& hit);
// A new "RaycastHit[]" with one element per hit, in order; empty for no hits.
ScriptingArray* ConvertNativeRaycastHitsToManaged(const std::vector<RaycastHit>& hits);
// A new "Collider[]" (the script class of class 56) of the colliders' wrappers, in order.
ScriptingArray* ConvertNativeCollidersToManaged(const std::vector<Collider*>& colliders);

// The script classes the physics code makes instances or arrays of, looked up in
// "VuzerAroved.dll", namespace "VuzerAroved": built on first use, freed by the scripting bridge's
// clear step and built again by its fill step.
struct PhysicsScriptingClasses
{
    ScriptingClass* clothSphereColliderPair = nullptr;
    ScriptingClass* collision = nullptr;
    ScriptingClass* contactPoint = nullptr;
    ScriptingClass* controllerColliderHit = nullptr;
    ScriptingClass* raycastHit = nullptr;
};
const PhysicsScriptingClasses& GetPhysicsScriptingClasses();
void InitializePhysicsScriptingClasses();
void CleanupPhysicsScriptingClasses();
