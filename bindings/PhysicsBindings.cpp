// Native bodies of the script class Physics (queries, settings, collision ignoring) and of the
// script records RaycastHit and ContactPoint. Main thread.
//
// Every ray and cast first takes the unit direction of the script's one (a direction not longer
// than 0.00001 runs no query: false, 0 or an empty array); the maximum distance passes as it is.
// Hits reach script memory only through the copies of PhysicsScriptingHits.h.

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PhysicsQueryGeometry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/PhysicsScriptingHits.h"

namespace
{
// The typed argument for a script-side collider. A body takes the native pointer from it with
// GetReference or GetPtr, and either can give null.
typedef ScriptingObjectOfType<Collider> ScriptCollider;

// The query object belongs to the manager and is looked up anew on each call instead of being
// cached. It is null while there is no physics manager, so each caller tests it before use.
PhysicsQuery* Query()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? &manager->GetQuery() : nullptr;
}

// The same lookup for the settings. A null here is what turns the getters below into defaults and
// the setters into no-ops.
PhysicsSettings* Settings()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? &manager->GetSettings() : nullptr;
}

// Native hits for the caller-array forms: reused, so a steady stream of queries allocates nothing.
std::vector<RaycastHit>& NativeHitScratch(size_t capacity)
{
    // One vector serves all callers and lives until the program ends. That works because script
    // calls come from one thread and each caller copies its hits out before returning.
    static std::vector<RaycastHit> scratch;
    // The vector grows but never shrinks: after a request for 10, a request for 4 still finds 10
    // elements. Callers must therefore pass on their own capacity, not the vector's size.
    if (scratch.size() < capacity)
        scratch.resize(capacity);
    // Elements keep the results of earlier queries, so only those below the count the current
    // query returned mean anything. A later, larger request may move the storage and invalidate
    // pointers into it.
    return scratch;
}

// The collider twin of the hit scratch, with the same growth rule. Leftover entries are raw
// pointers whose colliders may since have been destroyed, so nothing may read past the current
// count.
std::vector<Collider*>& NativeColliderScratch(size_t capacity)
{
    static std::vector<Collider*> scratch;
    if (scratch.size() < capacity)
        scratch.resize(capacity);
    return scratch;
}

// A query that cannot run answers with an array of length 0 rather than null, so a script can loop
// over the result without testing it.
ScriptingArray* EmptyHits()
{
    return ConvertNativeRaycastHitsToManaged(std::vector<RaycastHit>());
}

// The single-hit forms: the script record's collider is cleared before anything else, and the
// record is written only on a hit.
template<class Run>
bool SingleHit(ScriptingRaycastHit& hit, const Vector3f& direction, Run run)
{
    // After a false return the script's collider is null, while point, normal, distance and the
    // other fields still hold what they held before the call.
    ClearScriptRaycastHitCollider(hit);
    Vector3f unit;
    PhysicsQuery* query = Query();
    // The unit vector may be read only after ToUnitQueryDirection has answered true, so this test
    // has to stay ahead of the run call.
    if (query == nullptr || !ToUnitQueryDirection(direction, unit))
        return false;
    // The query fills a record on the native stack, never the script's own. The copy below then
    // stores the collider reference through the write barrier, which a direct write by the query
    // would bypass.
    RaycastHit native;
    if (!run(*query, unit, native))
        return false;
    CopyRaycastHitToScript(native, hit);
    return true;
}

// The path of the three All casts. The callable returns a reference to the query's own list, which
// is converted at once, so no native copy is made and the reference is not kept.
template<class Run>
ScriptingArray* AllHits(const Vector3f& direction, Run run)
{
    Vector3f unit;
    PhysicsQuery* query = Query();
    if (query == nullptr || !ToUnitQueryDirection(direction, unit))
        return EmptyHits();
    return ConvertNativeRaycastHitsToManaged(run(*query, unit));
}

// Elements 0 to n - 1 are written; the rest keep what they held.
template<class Run>
int HitsIntoArray(const Vector3f& direction, ScriptingArray* results, Run run)
{
    // Filled by ToUnitQueryDirection in the test below. The lambda is handed this vector and never
    // the script's raw direction.
    Vector3f unit;
    PhysicsQuery* query = Query();
    // The script array's length is the upper limit for the whole call: it sizes the scratch and is
    // the capacity given to the query.
    const int capacity = int(scripting_array_length_safe(results));
    // With no room for a result the query is skipped entirely, so 0 can mean an empty array as
    // well as no hit.
    if (query == nullptr || capacity == 0 || !ToUnitQueryDirection(direction, unit))
        return 0;
    // The scratch may be longer than the capacity, which is why the capacity travels beside the
    // data pointer. The loop below relies on the returned count not exceeding it.
    std::vector<RaycastHit>& hits = NativeHitScratch(size_t(capacity));
    const int count = run(*query, unit, hits.data(), capacity);
    for (int i = 0; i < count; ++i)
        SetScriptRaycastHitElement(results, uintptr_t(i), hits[size_t(i)]);
    // With an array of 8 and 3 hits, elements 0 to 2 are written and 3 is returned. The script
    // must use this number, since elements 3 to 7 may still show an earlier query's hits.
    return count;
}

// The overlap counterpart of HitsIntoArray. An overlap has no direction, so only the query object
// and the array length decide whether it runs.
template<class Run>
int CollidersIntoArray(ScriptingArray* results, Run run)
{
    PhysicsQuery* query = Query();
    const int capacity = int(scripting_array_length_safe(results));
    if (query == nullptr || capacity == 0)
        return 0;
    // As with the hits, the query writes native pointers here first, because the script array
    // holds wrappers and not Collider pointers.
    std::vector<Collider*>& colliders = NativeColliderScratch(size_t(capacity));
    const int count = run(*query, colliders.data(), capacity);
    // Each wrapper goes in through scripting_array_set_ref instead of a plain store. Entries below
    // the count are taken to be real colliders, as no null test is made here.
    for (int i = 0; i < count; ++i)
        scripting_array_set_ref(results, uintptr_t(i), Scripting::ScriptingWrapperFor(colliders[size_t(i)]));
    return count;
}

// Serves both overlap forms that return a new array. The lambdas given to it declare no return
// type, so the list arrives by value and lives until the conversion ends.
template<class Run>
ScriptingArray* OverlapList(Run run)
{
    PhysicsQuery* query = Query();
    // Without a query object the conversion still runs, on an empty list, so the script receives
    // an empty array and not null.
    return ConvertNativeCollidersToManaged(query != nullptr ? run(*query) : std::vector<Collider*>());
}

// ---- queries ----

bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction,
                                                   ScriptingRaycastHit& hit, float maxDistance, int layerMask,
                                                   int interaction)
{
    // Capturing by reference is fine here and in the other queries, because the helper calls the
    // lambda before it returns and does not keep it.
    return SingleHit(hit, direction, [&](PhysicsQuery& query, const Vector3f& unit, RaycastHit& out) {
        // The ray is built from the unit vector, so maxDistance is a true length: direction (0, 0,
        // 5) with a maximum of 10 reaches 10 units, not 50. The layer mask and the interaction are
        // both plain ints, so swapping them would still compile.
        return query.Raycast(Ray(origin, unit), maxDistance, out, layerMask, interaction);
    });
}

// The yes-or-no ray has no hit record to clear or fill, so it does not go through SingleHit.
bool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(const Vector3f& origin, const Vector3f& direction,
                                                       float maxDistance, int layerMask, int interaction)
{
    Vector3f unit;
    PhysicsQuery* query = Query();
    // The order of the operands matters: the null test guards the query pointer, and the direction
    // test fills the unit vector that the last operand reads.
    return query != nullptr && ToUnitQueryDirection(direction, unit) &&
           query->RaycastTest(Ray(origin, unit), maxDistance, layerMask, interaction);
}

// The script passes the hit before the distance, while the query takes the distance first. The
// lambda is where the two argument orders meet.
bool Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                                                       const Vector3f& direction, ScriptingRaycastHit& hit,
                                                       float maxDistance, int layerMask, int interaction)
{
    return SingleHit(hit, direction, [&](PhysicsQuery& query, const Vector3f& unit, RaycastHit& out) {
        return query.CapsuleCast(point1, point2, radius, unit, maxDistance, out, layerMask, interaction);
    });
}

// The script gives the orientation before the direction here, but BoxCastAll and BoxCastNonAlloc
// take the direction first. Each parameter list has to match its script declaration, so they
// cannot be made uniform on this side alone.
bool Physics_CUSTOM_INTERNAL_CALL_Internal_BoxCast(const Vector3f& center, const Vector3f& halfExtents,
                                                   const Quaternionf& orientation, const Vector3f& direction,
                                                   ScriptingRaycastHit& hit, float maxDistance, int layerMask,
                                                   int interaction)
{
    return SingleHit(hit, direction, [&](PhysicsQuery& query, const Vector3f& unit, RaycastHit& out) {
        return query.BoxCast(center, halfExtents, unit, orientation, maxDistance, out, layerMask, interaction);
    });
}

ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                        float maxDistance, int layerMask, int interaction)
{
    // The written return type matters: a lambda that deduces its type drops the reference and
    // would copy the whole hit list on each call.
    return AllHits(direction, [&](PhysicsQuery& query, const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return query.RaycastAll(Ray(origin, unit), maxDistance, layerMask, interaction);
    });
}

ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_CapsuleCastAll(const Vector3f& point1, const Vector3f& point2,
                                                            float radius, const Vector3f& direction, float maxDistance,
                                                            int layerMask, int interaction)
{
    // Both end points and the radius pass through unchanged; the direction alone is normalised.
    return AllHits(direction, [&](PhysicsQuery& query, const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return query.CapsuleCastAll(point1, point2, radius, unit, maxDistance, layerMask, interaction);
    });
}

ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
                                                        const Vector3f& direction, const Quaternionf& orientation,
                                                        float maxDistance, int layerMask, int interaction)
{
    // The query takes the orientation after the unit direction and ahead of the distance, the same
    // order as its single BoxCast.
    return AllHits(direction, [&](PhysicsQuery& query, const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return query.BoxCastAll(center, halfExtents, unit, orientation, maxDistance, layerMask, interaction);
    });
}

int Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector3f& origin, const Vector3f& direction,
                                                 ScriptingArray* results, float maxDistance, int layerMask,
                                                 int interaction)
{
    // The lambda's own hits and capacity are the scratch data and the script array's length, both
    // supplied by HitsIntoArray.
    return HitsIntoArray(direction, results, [&](PhysicsQuery& query, const Vector3f& unit, RaycastHit* hits, int capacity) {
        return query.RaycastNonAlloc(Ray(origin, unit), hits, capacity, maxDistance, layerMask, interaction);
    });
}

int Physics_CUSTOM_INTERNAL_CALL_CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius,
                                                     const Vector3f& direction, ScriptingArray* results,
                                                     float maxDistance, int layerMask, int interaction)
{
    // Here the buffer and its capacity come before the distance in the query call, directly after
    // the unit direction.
    return HitsIntoArray(direction, results, [&](PhysicsQuery& query, const Vector3f& unit, RaycastHit* hits, int capacity) {
        return query.CapsuleCastNonAlloc(point1, point2, radius, unit, hits, capacity, maxDistance, layerMask,
                                         interaction);
    });
}

int Physics_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents,
                                                 const Vector3f& direction, ScriptingArray* results,
                                                 const Quaternionf& orientation, float maxDistance, int layerMask,
                                                 int interaction)
{
    // The box form puts the orientation after the buffer and capacity, unlike BoxCastAll, where it
    // directly follows the direction.
    return HitsIntoArray(direction, results, [&](PhysicsQuery& query, const Vector3f& unit, RaycastHit* hits, int capacity) {
        return query.BoxCastNonAlloc(center, halfExtents, unit, hits, capacity, orientation, maxDistance, layerMask,
                                     interaction);
    });
}

ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_OverlapSphere(const Vector3f& position, float radius, int layerMask,
                                                           int interaction)
{
    // The radius is passed on as the script gave it; unlike a cast's direction, it has no minimum
    // checked here.
    return OverlapList([&](PhysicsQuery& query) { return query.OverlapSphere(position, radius, layerMask, interaction); });
}

ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
                                                        const Quaternionf& orientation, int layerMask, int interaction)
{
    return OverlapList([&](PhysicsQuery& query) {
        // The box is described by half its size, so half extents of (1, 1, 1) mean a box 2 units
        // wide on each axis.
        return query.OverlapBox(center, halfExtents, orientation, layerMask, interaction);
    });
}

int Physics_CUSTOM_INTERNAL_CALL_OverlapSphereNonAlloc(const Vector3f& position, float radius, ScriptingArray* results,
                                                       int layerMask, int interaction)
{
    // No more colliders are reported than the array can hold: with room for 4, the answer is at
    // most 4 even if more overlap.
    return CollidersIntoArray(results, [&](PhysicsQuery& query, Collider** colliders, int capacity) {
        return query.OverlapSphereNonAlloc(position, radius, colliders, capacity, layerMask, interaction);
    });
}

int Physics_CUSTOM_INTERNAL_CALL_OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents,
                                                    ScriptingArray* results, const Quaternionf& orientation,
                                                    int layerMask, int interaction)
{
    // The script passes the results before the orientation, whereas the query wants the
    // orientation before the buffer.
    return CollidersIntoArray(results, [&](PhysicsQuery& query, Collider** colliders, int capacity) {
        return query.OverlapBoxNonAlloc(center, halfExtents, orientation, colliders, capacity, layerMask, interaction);
    });
}

// The three Check calls ask only whether something is there. They create no script objects, and
// without a manager they answer false.
bool Physics_CUSTOM_INTERNAL_CALL_CheckSphere(const Vector3f& position, float radius, int layerMask, int interaction)
{
    PhysicsQuery* query = Query();
    return query != nullptr && query->SphereTest(position, radius, layerMask, interaction);
}

bool Physics_CUSTOM_INTERNAL_CALL_CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, int layerMask,
                                               int interaction)
{
    PhysicsQuery* query = Query();
    // The capsule test works on local copies of the two end points, not on the references handed
    // in by the script.
    const Vector3f first = start, second = end;
    return query != nullptr && query->CapsuleTest(first, second, radius, layerMask, interaction);
}

bool Physics_CUSTOM_INTERNAL_CALL_CheckBox(const Vector3f& center, const Vector3f& halfExtents,
                                           const Quaternionf& orientation, int layerMask, int interaction)
{
    // A box has no direction to normalise, so the null test is the only condition before the query
    // runs.
    PhysicsQuery* query = Query();
    return query != nullptr && query->BoxTest(center, halfExtents, orientation, layerMask, interaction);
}

// ---- collision ignoring ----

void Physics_CUSTOM_IgnoreCollision(ScriptCollider first, ScriptCollider second, unsigned char ignore)
{
    // The colliders are resolved in argument order, and the second is not looked at when the first
    // gives null.
    Collider* a = first.GetReference();
    if (a == nullptr)
        return;
    Collider* b = second.GetReference();
    if (b == nullptr)
        return;
    // The manager takes references, so both pointers must have passed their null tests by this
    // point. The flag arrives as a byte, and any value but 0 means ignore.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(*a, *b, ignore != 0);
}

// Selects the manager's overload for two layer numbers, as opposed to the one for two colliders
// above.
void Physics_CUSTOM_IgnoreLayerCollision(int layer1, int layer2, unsigned char ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(layer1, layer2, ignore != 0);
}

// Without a manager the answer is false, meaning the two layers are not reported as ignoring each
// other.
bool Physics_CUSTOM_GetIgnoreLayerCollision(int layer1, int layer2)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->GetIgnoreCollision(layer1, layer2);
}

// ---- settings ----

void Physics_CUSTOM_INTERNAL_get_gravity(Vector3f& value)
{
    const PhysicsSettings* settings = Settings();
    // The vector is returned through the reference parameter, which is written on both paths, so
    // the script never reads an unset value.
    value = settings != nullptr ? settings->GetGravity() : Vector3f(0, 0, 0);
}

// Gravity is set through the manager, while the other setters write straight to the settings
// object. Keep that route, since a direct write would bypass the manager's own SetGravity.
void Physics_CUSTOM_INTERNAL_set_gravity(const Vector3f& value)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetGravity(value);
}

// The getter is a template argument, so each instance is an ordinary function with its own address
// and no state, which is what the call table needs. Without settings T() gives 0 for both float
// and int.
template<class T, T (PhysicsSettings::*Get)() const>
T GetSetting()
{
    const PhysicsSettings* settings = Settings();
    return settings != nullptr ? (settings->*Get)() : T();
}

// The writing twin of GetSetting. Without settings the value is dropped, and a later read gives 0.
template<class T, void (PhysicsSettings::*Set)(T)>
void SetSetting(T value)
{
    if (PhysicsSettings* settings = Settings())
        (settings->*Set)(value);
}

// Written out rather than made from GetSetting, to pair with a setter whose script argument is a
// byte and not a bool.
bool Physics_Get_Custom_PropQueriesHitTriggers()
{
    const PhysicsSettings* settings = Settings();
    return settings != nullptr && settings->GetQueriesHitTriggers();
}

void Physics_Set_Custom_PropQueriesHitTriggers(unsigned char value)
{
    // The comparison turns the byte into a proper bool, so 1 and 255 both switch the setting on.
    if (PhysicsSettings* settings = Settings())
        settings->SetQueriesHitTriggers(value != 0);
}

// The settings the physics scene no longer has: read as 0, writes kept nowhere.
float Physics_Get_Custom_PropInert()
{
    return 0.0f;
}

void Physics_Set_Custom_PropInert(float) {}

// ---- records ----

ScriptingObject* ContactPoint_CUSTOM_ColliderFromInstanceId(int instanceID)
{
    // Resolved as a stored reference: a collider not in memory loads from its file.
    Collider* collider = PPtr<Collider>(instanceID).Resolve();
    // An id that resolves to no collider gives the script null instead of a wrapper.
    return collider != nullptr ? Scripting::ScriptingWrapperFor(collider) : nullptr;
}

// Texture coordinates come from meshes and terrains; a primitive collider (or none, or a destroyed
// one) gives (0, 0). Never raises: a miss's hit record asks too.
void RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord(Vector2f& result, ScriptCollider collider,
                                                              const Vector2f& uv, const Vector3f& point, int face,
                                                              int channel)
{
    // A null collider is passed on rather than rejected, and the result is assigned in every case.
    // The face index becomes unsigned, so -1 arrives as 4294967295.
    result = CalculateRaycastTexcoord(collider.GetPtr(), uv, point, uint32_t(face), channel);
}

// One row of the registration table: the full script name and the address of its body. The address
// is untyped, so the compiler cannot check a body's parameters against the script declaration.
struct PhysicsInternalCall
{
    // A raw pointer that the row does not own. The rows below use string literals, which last for
    // the whole run.
    const char* name;
    const void* function;
};

// Adjacent literals join at compile time, so the class prefix and the given name form one string.
// A template with commas in its argument list needs its own parentheses, or the preprocessor would
// split it into several arguments.
#define DERUD_PHYSICS_ICALL(name, function) {"VuzerAroved.Physics::" name, reinterpret_cast<const void*>(&function)}
// Makes two rows from one property name: "bounceThreshold" yields get_bounceThreshold and
// set_bounceThreshold, each bound to its own template instance.
#define DERUD_PHYSICS_FLOAT(name, Get, Set)                                                                  \
    DERUD_PHYSICS_ICALL("get_" name, (GetSetting<float, &PhysicsSettings::Get>)),                            \
        DERUD_PHYSICS_ICALL("set_" name, (SetSetting<float, &PhysicsSettings::Set>))
// The rows made by this macro all share one getter and one setter, so the five properties that use
// it add ten rows but only two functions.
#define DERUD_PHYSICS_INERT(name)                                                                            \
    DERUD_PHYSICS_ICALL("get_" name, Physics_Get_Custom_PropInert), DERUD_PHYSICS_ICALL("set_" name, Physics_Set_Custom_PropInert)

// A body can be reached from scripts only if it has a row here. The names must match the script
// declarations exactly, because they are plain strings that the compiler does not check.
const PhysicsInternalCall kPhysicsInternalCalls[] = {
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_Internal_Raycast", Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_Internal_RaycastTest", Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_Internal_CapsuleCast", Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_Internal_BoxCast", Physics_CUSTOM_INTERNAL_CALL_Internal_BoxCast),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_RaycastAll", Physics_CUSTOM_INTERNAL_CALL_RaycastAll),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_CapsuleCastAll", Physics_CUSTOM_INTERNAL_CALL_CapsuleCastAll),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_BoxCastAll", Physics_CUSTOM_INTERNAL_CALL_BoxCastAll),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_RaycastNonAlloc", Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_CapsuleCastNonAlloc", Physics_CUSTOM_INTERNAL_CALL_CapsuleCastNonAlloc),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_BoxCastNonAlloc", Physics_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_OverlapSphere", Physics_CUSTOM_INTERNAL_CALL_OverlapSphere),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_OverlapSphereNonAlloc", Physics_CUSTOM_INTERNAL_CALL_OverlapSphereNonAlloc),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_OverlapBox", Physics_CUSTOM_INTERNAL_CALL_OverlapBox),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_OverlapBoxNonAlloc", Physics_CUSTOM_INTERNAL_CALL_OverlapBoxNonAlloc),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_CheckSphere", Physics_CUSTOM_INTERNAL_CALL_CheckSphere),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_CheckCapsule", Physics_CUSTOM_INTERNAL_CALL_CheckCapsule),
    DERUD_PHYSICS_ICALL("INTERNAL_CALL_CheckBox", Physics_CUSTOM_INTERNAL_CALL_CheckBox),
    DERUD_PHYSICS_ICALL("IgnoreCollision", Physics_CUSTOM_IgnoreCollision),
    DERUD_PHYSICS_ICALL("IgnoreLayerCollision", Physics_CUSTOM_IgnoreLayerCollision),
    DERUD_PHYSICS_ICALL("GetIgnoreLayerCollision", Physics_CUSTOM_GetIgnoreLayerCollision),
    DERUD_PHYSICS_ICALL("INTERNAL_get_gravity", Physics_CUSTOM_INTERNAL_get_gravity),
    DERUD_PHYSICS_ICALL("INTERNAL_set_gravity", Physics_CUSTOM_INTERNAL_set_gravity),
    DERUD_PHYSICS_FLOAT("defaultContactOffset", GetDefaultContactOffset, SetDefaultContactOffset),
    DERUD_PHYSICS_FLOAT("bounceThreshold", GetBounceThreshold, SetBounceThreshold),
    DERUD_PHYSICS_FLOAT("sleepThreshold", GetSleepThreshold, SetSleepThreshold),
    DERUD_PHYSICS_ICALL("get_solverIterationCount", (GetSetting<int, &PhysicsSettings::GetSolverIterationCount>)),
    DERUD_PHYSICS_ICALL("set_solverIterationCount", (SetSetting<int, &PhysicsSettings::SetSolverIterationCount>)),
    DERUD_PHYSICS_ICALL("get_queriesHitTriggers", Physics_Get_Custom_PropQueriesHitTriggers),
    DERUD_PHYSICS_ICALL("set_queriesHitTriggers", Physics_Set_Custom_PropQueriesHitTriggers),
    DERUD_PHYSICS_INERT("sleepVelocity"),
    DERUD_PHYSICS_INERT("sleepAngularVelocity"),
    DERUD_PHYSICS_INERT("minPenetrationForPenalty"),
    DERUD_PHYSICS_INERT("maxAngularVelocity"),
    DERUD_PHYSICS_INERT("penetrationPenaltyForce"),
    {"VuzerAroved.ContactPoint::ColliderFromInstanceId", reinterpret_cast<const void*>(&ContactPoint_CUSTOM_ColliderFromInstanceId)},
    {"VuzerAroved.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
     reinterpret_cast<const void*>(&RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord)},
};

#undef DERUD_PHYSICS_INERT
#undef DERUD_PHYSICS_FLOAT
#undef DERUD_PHYSICS_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterPhysicsBindings()
{
    // The loop takes its length from the array, so a new row needs no count changed elsewhere.
    for (const PhysicsInternalCall& call : kPhysicsInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Constructed during static initialisation, which hands over the function without any explicit
// call. It stands below the table because objects in one source file are initialised from top to
// bottom.
InternalCallRegistration sPhysicsBindingsRegistration(&RegisterPhysicsBindings);
}
