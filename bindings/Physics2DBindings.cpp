/*
 * Connects the script class VuzerAroved.Physics2D to the native 2D physics settings and manager.
 * Script calls arrive through a table of name and function pairs; the settings ones read or write
 * Physics2DSettings, the others ask the Physics2DManager. Each cast family has one helper that
 * gathers all hits into a vector, and the single, array and fill-my-array forms differ only in how
 * they hand that vector to the script. Both pointers are looked up again on every call and may be
 * null, in which case setters do nothing and queries find nothing. A separate converter turns
 * native collision records into script Collision2D objects, and it is installed together with the
 * table.
 */
#include "bindings/Physics2DBindings.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// The script record's size is the element stride for every hit array made or filled below, so a
// field added on one side only has to stop the build.
static_assert(sizeof(ScriptingRaycastHit2D) == sizeof(RaycastHit2D), "the script record mirrors the native one");
// Equal sizes alone would let the fields sit in a different order; this pins the reference field,
// which is stored separately from the plain values.
static_assert(offsetof(ScriptingRaycastHit2D, collider) == offsetof(RaycastHit2D, collider), "the collider comes last in both");

namespace
{
// How a script collider arrives as an argument; GetPtr gives the native pointer that is passed to
// the manager.
typedef ReadOnlyScriptingObjectOfType<Collider2D> ScriptCollider2D;

// The queries' stand-in while no 2D module runs: it finds nothing.
Physics2DManager* Manager()
{
    // May be null, so each caller tests the result before using it.
    return GetPhysicsManager2D();
}

ScriptingClass* RaycastHit2DClass()
{
    // Looked up by name on every call, with nothing cached, so no class pointer is held between
    // calls.
    return scripting_class_from_fullname("VuzerAroved", "VuzerAroved", "RaycastHit2D");
}

ScriptingClass* Collider2DClass()
{
    // The class registered for the native class ID is preferred; the lookup by name is used only
    // when the ID has no script class.
    ScriptingClass* klass = GetScriptingManager().ClassIDToScriptingClass(CLASS_Collider2D);
    return klass != nullptr ? klass : scripting_class_from_fullname("VuzerAroved", "VuzerAroved", "Collider2D");
}

ScriptingObject* WrapperFor(Collider2D* collider)
{
    // A null collider becomes a null script reference, so callers can pass on a query result
    // without testing it first.
    return collider != nullptr ? Scripting::ScriptingWrapperFor(collider) : nullptr;
}

// The hit's values into a script record; the collider's wrapper is stored by the caller.
void CopyValues(const RaycastHit2D& hit, ScriptingRaycastHit2D& record)
{
    // Only plain values are copied here. The collider is left out because its store differs by
    // destination: a plain one for a record on the stack, a write barrier for an element of a heap
    // array.
    record.centroid = hit.centroid;
    record.point = hit.point;
    record.normal = hit.normal;
    record.distance = hit.distance;
    record.fraction = hit.fraction;
}

// A single form's record lives on the script stack: a plain store suffices. It is written only
// when something was hit.
void WriteSingleHit(const std::vector<RaycastHit2D>& hits, ScriptingRaycastHit2D* record)
{
    // On a miss the record keeps whatever the caller put there, so the caller must have
    // initialised it to its own no-hit value.
    if (hits.empty() || record == nullptr)
        return;
    // The single form reports the front of the list, so which hit it returns depends entirely on
    // the order in which the manager filled the vector.
    CopyValues(hits.front(), *record);
    record->collider = WrapperFor(hits.front().collider);
}

int ArrayCapacity(ScriptingArray* array)
{
    // Clamped before the cast so that the count cannot turn negative: a length of 3000000000 would
    // give 2147483647.
    return int(std::min<uintptr_t>(scripting_array_length_safe(array), uintptr_t(INT32_MAX)));
}

// --- settings -------------------------------------------------------------------------------------

Physics2DSettings* Settings()
{
    // Null is possible here too; the accessors below each choose what to return without settings.
    return GetPhysics2DSettingsPtr();
}

// The member function is a template argument rather than a runtime one, so each setting gets its
// own plain function whose address can go into the call table. Without settings the value read is
// 0.
template<int (Physics2DSettings::*Get)() const>
int GetIntSetting()
{
    const Physics2DSettings* settings = Settings();
    return settings != nullptr ? (settings->*Get)() : 0;
}

template<void (Physics2DSettings::*Set)(int)>
void SetIntSetting(int value)
{
    // Without settings the value is dropped silently, and a later read gives the getter's default
    // rather than what was written.
    if (Physics2DSettings* settings = Settings())
        (settings->*Set)(value);
}

template<float (Physics2DSettings::*Get)() const>
float GetFloatSetting()
{
    // Same scheme as the int getter, with 0.0 as the value when there are no settings.
    const Physics2DSettings* settings = Settings();
    return settings != nullptr ? (settings->*Get)() : 0.0f;
}

template<void (Physics2DSettings::*Set)(float)>
void SetFloatSetting(float value)
{
    // The float is forwarded unchanged; no range is enforced at this level.
    if (Physics2DSettings* settings = Settings())
        (settings->*Set)(value);
}

template<bool (Physics2DSettings::*Get)() const>
bool GetFlagSetting()
{
    const Physics2DSettings* settings = Settings();
    // The null test comes first and short-circuits, so absent settings read as false.
    return settings != nullptr && (settings->*Get)();
}

// Any non-zero byte is true.
template<void (Physics2DSettings::*Set)(bool)>
void SetFlagSetting(unsigned char value)
{
    if (Physics2DSettings* settings = Settings())
        (settings->*Set)(value != 0);
}
}

ScriptingArray* CreateManagedRaycastArrayFromNative(const std::vector<RaycastHit2D>& hits)
{
    // The array is made exactly as long as the hit list, so the copy below fills every element.
    // With no hits the request is for a zero-length array, not a null result.
    ScriptingArray* array = scripting_array_new(RaycastHit2DClass(), sizeof(ScriptingRaycastHit2D), hits.size());
    CopyRaycastHitsToManagedArray(hits, array);
    return array;
}

// Fills the array from index 0 and returns how many elements were written. Five hits into an array
// of three write three and return 3; two hits into an array of three write two, return 2 and leave
// the last element as it was.
int CopyRaycastHitsToManagedArray(const std::vector<RaycastHit2D>& hits, ScriptingArray* array)
{
    // The smaller of the two lengths bounds both the reads from the vector and the writes to the
    // array.
    const int count = std::min(int(hits.size()), ArrayCapacity(array));
    for (int i = 0; i < count; ++i)
    {
        // The wrapper may be made (and the array moved) before the element is found.
        ScriptingObject* wrapper = WrapperFor(hits[i].collider);
        // Fetched afresh on each pass and never kept across one, because the next pass may make
        // another wrapper.
        auto* element = static_cast<ScriptingRaycastHit2D*>(scripting_array_element_ptr(array, uintptr_t(i), sizeof(ScriptingRaycastHit2D)));
        CopyValues(hits[i], *element);
        // This reference goes into an object on the garbage-collected heap, so the collector must
        // be told of it; a plain store could leave the wrapper unseen by it.
        scripting_gc_wbarrier_set_ref(&element->collider, wrapper);
    }
    return count;
}

// The collider counterpart of the hit copy, with the same truncation and the same untouched tail.
// The elements are themselves references, so the store goes by index and no element pointer is
// held while a wrapper is made.
int CopyCollidersToManagedArray(const std::vector<Collider2D*>& colliders, ScriptingArray* array)
{
    const int count = std::min(int(colliders.size()), ArrayCapacity(array));
    for (int i = 0; i < count; ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, i, WrapperFor(colliders[i]));
    return count;
}

namespace
{
ScriptingArray* NewColliderArray(const std::vector<Collider2D*>& colliders)
{
    // The element size is that of a reference, since the array holds wrappers and not records.
    ScriptingArray* array = scripting_array_new(Collider2DClass(), sizeof(ScriptingObject*), colliders.size());
    CopyCollidersToManagedArray(colliders, array);
    return array;
}

// --- gravity, filters and contact tests -----------------------------------------------------------

void Physics2D_CUSTOM_INTERNAL_get_gravity(Vector2f* value)
{
    // Unlike the other getters, this one does not fall back to zero: without settings the script
    // still reads a downward gravity of 9.81.
    const Physics2DSettings* settings = Settings();
    *value = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
}

void Physics2D_CUSTOM_INTERNAL_set_gravity(const Vector2f& value)
{
    // With no settings the new gravity is discarded, and the getter goes on returning its
    // fallback.
    if (Physics2DSettings* settings = Settings())
        settings->SetGravity(value);
}

void Physics2D_CUSTOM_IgnoreCollision(ScriptCollider2D a, ScriptCollider2D b, unsigned char ignore)
{
    // The flag arrives as a byte, and any non-zero value turns ignoring on; zero turns it off
    // again through the same call.
    if (Physics2DManager* manager = Manager())
        manager->IgnoreCollision(a.GetPtr(), b.GetPtr(), ignore != 0);
}

bool Physics2D_CUSTOM_GetIgnoreCollision(ScriptCollider2D a, ScriptCollider2D b)
{
    // Without a manager no pair counts as ignored.
    const Physics2DManager* manager = Manager();
    return manager != nullptr && manager->GetIgnoreCollision(a.GetPtr(), b.GetPtr());
}

void Physics2D_CUSTOM_IgnoreLayerCollision(int layer1, int layer2, unsigned char ignore)
{
    // Takes two layer numbers, in contrast to the queries, which take a mask. Both are passed on
    // as given.
    if (Physics2DManager* manager = Manager())
        manager->IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

bool Physics2D_CUSTOM_GetIgnoreLayerCollision(int layer1, int layer2)
{
    const Physics2DManager* manager = Manager();
    // The null test has to stay on the left, as it guards the call on its right.
    return manager != nullptr && manager->GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics2D_CUSTOM_IsTouching(ScriptCollider2D a, ScriptCollider2D b)
{
    // Answers from the manager's own contact state; no new query is run from here. Without a
    // manager nothing touches.
    const Physics2DManager* manager = Manager();
    return manager != nullptr && manager->IsTouching(a.GetPtr(), b.GetPtr());
}

bool Physics2D_CUSTOM_IsTouchingLayers(ScriptCollider2D collider, int layerMask)
{
    const Physics2DManager* manager = Manager();
    // Here the layers come as one mask, so a single call can ask about several of them.
    return manager != nullptr && manager->IsTouchingLayers(collider.GetPtr(), layerMask);
}

// --- casts: each family's all-hits query, then the three result forms -----------------------------

std::vector<RaycastHit2D> LinecastHits(const Vector2f& start, const Vector2f& end, int mask, float minDepth, float maxDepth)
{
    // Without a manager the vector stays empty, and each result form then reports a miss in its
    // own way: the single form leaves its record alone, the array form returns no elements and the
    // filling form returns 0.
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager())
        manager->LinecastAll(start, end, mask, minDepth, maxDepth, false, hits);
    return hits;
}

std::vector<RaycastHit2D> RaycastHits(const Vector2f& origin, const Vector2f& direction, float distance, int mask, float minDepth,
                                      float maxDepth)
{
    // Shared by the three raycast forms, so a change to the arguments here affects all of them
    // alike.
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager())
        manager->RaycastAll(origin, direction, distance, mask, minDepth, maxDepth, false, hits);
    return hits;
}

std::vector<RaycastHit2D> CircleCastHits(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int mask,
                                         float minDepth, float maxDepth)
{
    // Differs from the raycast helper in the radius and in having no boolean before the output
    // vector; the two manager calls are not interchangeable.
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager())
        manager->CircleCastAll(origin, radius, direction, distance, mask, minDepth, maxDepth, hits);
    return hits;
}

std::vector<RaycastHit2D> BoxCastHits(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                                      float distance, int mask, float minDepth, float maxDepth)
{
    // The angle is forwarded without conversion, so it has to be in the unit the manager expects.
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager())
        manager->BoxCastAll(origin, size, angle, direction, distance, mask, minDepth, maxDepth, hits);
    return hits;
}

std::vector<RaycastHit2D> RayIntersectionHits(const Ray& ray, float distance, int mask)
{
    // This family takes a Ray and no depth limits, unlike the other casts, so its script forms
    // have no depth parameters either.
    std::vector<RaycastHit2D> hits;
    if (Physics2DManager* manager = Manager())
        manager->GetRayIntersectionAll(ray, distance, mask, hits);
    return hits;
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Linecast(const Vector2f& start, const Vector2f& end, int mask, float minDepth, float maxDepth,
                                                      ScriptingRaycastHit2D* hit)
{
    // Runs the full all-hits query and keeps only the front entry, so it costs the same search as
    // the array form. The temporary vector lives until the record is written.
    WriteSingleHit(LinecastHits(start, end, mask, minDepth, maxDepth), hit);
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_LinecastAll(const Vector2f& start, const Vector2f& end, int mask, float minDepth,
                                                           float maxDepth)
{
    // The native hits are all gathered before the script array is made, because its length has to
    // be known at that point.
    return CreateManagedRaycastArrayFromNative(LinecastHits(start, end, mask, minDepth, maxDepth));
}

int Physics2D_CUSTOM_INTERNAL_CALL_LinecastNonAlloc(const Vector2f& start, const Vector2f& end, ScriptingArray* results, int mask,
                                                    float minDepth, float maxDepth)
{
    // An array without room is answered before the query runs, which saves a search whose hits
    // could not be stored.
    if (ArrayCapacity(results) == 0)
        return 0;
    // The count never exceeds the array's length, so a script that gets 3 back from an array of
    // three cannot tell whether there were more hits.
    return CopyRaycastHitsToManagedArray(LinecastHits(start, end, mask, minDepth, maxDepth), results);
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int mask,
                                                     float minDepth, float maxDepth, ScriptingRaycastHit2D* hit)
{
    // The hit pointer is tested only after the query, inside WriteSingleHit, so a null one still
    // pays for the search.
    WriteSingleHit(RaycastHits(origin, direction, distance, mask, minDepth, maxDepth), hit);
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int mask,
                                                          float minDepth, float maxDepth)
{
    // Allocates a new script array on each call; the filling form below reuses the caller's.
    return CreateManagedRaycastArrayFromNative(RaycastHits(origin, direction, distance, mask, minDepth, maxDepth));
}

// The results array comes third in the script's argument order but is not part of the query, so
// distance and the arguments after it shift by one against the array form. The order must match
// the script declaration.
int Physics2D_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector2f& origin, const Vector2f& direction, ScriptingArray* results,
                                                   float distance, int mask, float minDepth, float maxDepth)
{
    if (ArrayCapacity(results) == 0)
        return 0;
    // Elements beyond the returned count may still hold hits from an earlier call, so the script
    // should read only that many.
    return CopyRaycastHitsToManagedArray(RaycastHits(origin, direction, distance, mask, minDepth, maxDepth), results);
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                                                        int mask, float minDepth, float maxDepth, ScriptingRaycastHit2D* hit)
{
    // Starting from the same helper as the other two circle forms keeps the reported hit equal to
    // element 0 of the array form.
    WriteSingleHit(CircleCastHits(origin, radius, direction, distance, mask, minDepth, maxDepth), hit);
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction,
                                                             float distance, int mask, float minDepth, float maxDepth)
{
    return CreateManagedRaycastArrayFromNative(CircleCastHits(origin, radius, direction, distance, mask, minDepth, maxDepth));
}

int Physics2D_CUSTOM_INTERNAL_CALL_CircleCastNonAlloc(const Vector2f& origin, float radius, const Vector2f& direction,
                                                      ScriptingArray* results, float distance, int mask, float minDepth, float maxDepth)
{
    // Same early exit as in the other cast families; the overlap forms further down do without it.
    if (ArrayCapacity(results) == 0)
        return 0;
    return CopyRaycastHitsToManagedArray(CircleCastHits(origin, radius, direction, distance, mask, minDepth, maxDepth), results);
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                                                     float distance, int mask, float minDepth, float maxDepth, ScriptingRaycastHit2D* hit)
{
    // The origin, size and angle describe the box, and direction and distance its sweep; all of
    // them reach the manager unchanged.
    WriteSingleHit(BoxCastHits(origin, size, angle, direction, distance, mask, minDepth, maxDepth), hit);
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle,
                                                          const Vector2f& direction, float distance, int mask, float minDepth,
                                                          float maxDepth)
{
    return CreateManagedRaycastArrayFromNative(BoxCastHits(origin, size, angle, direction, distance, mask, minDepth, maxDepth));
}

int Physics2D_CUSTOM_INTERNAL_CALL_BoxCastNonAlloc(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                                                   ScriptingArray* results, float distance, int mask, float minDepth, float maxDepth)
{
    if (ArrayCapacity(results) == 0)
        return 0;
    return CopyRaycastHitsToManagedArray(BoxCastHits(origin, size, angle, direction, distance, mask, minDepth, maxDepth), results);
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_GetRayIntersection(const Ray& ray, float distance, int mask, ScriptingRaycastHit2D* hit)
{
    // The reported hit is the first one the manager lists for the ray.
    WriteSingleHit(RayIntersectionHits(ray, distance, mask), hit);
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const Ray& ray, float distance, int mask)
{
    return CreateManagedRaycastArrayFromNative(RayIntersectionHits(ray, distance, mask));
}

int Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray& ray, ScriptingArray* results, float distance, int mask)
{
    if (ArrayCapacity(results) == 0)
        return 0;
    // Truncation applies here as in the other families: hits are dropped from the end of the
    // manager's list.
    return CopyRaycastHitsToManagedArray(RayIntersectionHits(ray, distance, mask), results);
}

// --- overlaps -------------------------------------------------------------------------------------

std::vector<Collider2D*> PointColliders(const Vector2f& point, int mask, float minDepth, float maxDepth)
{
    // The point, circle and area helpers return native pointers and make no wrappers; those are
    // made only for the colliders that are actually handed over.
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager())
        manager->OverlapPointAll(point, mask, minDepth, maxDepth, colliders);
    return colliders;
}

std::vector<Collider2D*> CircleColliders(const Vector2f& centre, float radius, int mask, float minDepth, float maxDepth)
{
    // Empty when there is no manager, which the callers turn into null, a zero-length array or 0.
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager())
        manager->OverlapCircleAll(centre, radius, mask, minDepth, maxDepth, colliders);
    return colliders;
}

std::vector<Collider2D*> AreaColliders(const Vector2f& a, const Vector2f& b, int mask, float minDepth, float maxDepth)
{
    // The two corners are passed on in the order given, without being sorted into minimum and
    // maximum here.
    std::vector<Collider2D*> colliders;
    if (Physics2DManager* manager = Manager())
        manager->OverlapAreaAll(a, b, mask, minDepth, maxDepth, colliders);
    return colliders;
}

ScriptingObject* FirstWrapper(const std::vector<Collider2D*>& colliders)
{
    // The emptiness test must come first, since front on an empty vector is undefined.
    return colliders.empty() ? nullptr : WrapperFor(colliders.front());
}

ScriptingObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint(const Vector2f& point, int mask, float minDepth, float maxDepth)
{
    // The one single form that uses a dedicated manager query instead of the front of the
    // all-results list. A change to the list's order therefore affects the circle and area forms
    // but not this one.
    Physics2DManager* manager = Manager();
    return manager != nullptr ? WrapperFor(manager->OverlapPoint(point, mask, minDepth, maxDepth)) : nullptr;
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll(const Vector2f& point, int mask, float minDepth, float maxDepth)
{
    return NewColliderArray(PointColliders(point, mask, minDepth, maxDepth));
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointNonAlloc(const Vector2f& point, ScriptingArray* results, int mask, float minDepth,
                                                        float maxDepth)
{
    // There is no capacity check up front: with a zero-length array the query still runs, and the
    // copy then stores nothing and returns 0.
    return CopyCollidersToManagedArray(PointColliders(point, mask, minDepth, maxDepth), results);
}

ScriptingObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircle(const Vector2f& centre, float radius, int mask, float minDepth,
                                                             float maxDepth)
{
    // Collects every overlapping collider and wraps only the first, so the manager's order decides
    // which one the script sees.
    return FirstWrapper(CircleColliders(centre, radius, mask, minDepth, maxDepth));
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleAll(const Vector2f& centre, float radius, int mask, float minDepth,
                                                               float maxDepth)
{
    return NewColliderArray(CircleColliders(centre, radius, mask, minDepth, maxDepth));
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircleNonAlloc(const Vector2f& centre, float radius, ScriptingArray* results, int mask,
                                                         float minDepth, float maxDepth)
{
    return CopyCollidersToManagedArray(CircleColliders(centre, radius, mask, minDepth, maxDepth), results);
}

ScriptingObject* Physics2D_CUSTOM_INTERNAL_CALL_OverlapArea(const Vector2f& a, const Vector2f& b, int mask, float minDepth, float maxDepth)
{
    // Null when the area holds no collider, just as for the circle.
    return FirstWrapper(AreaColliders(a, b, mask, minDepth, maxDepth));
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaAll(const Vector2f& a, const Vector2f& b, int mask, float minDepth,
                                                             float maxDepth)
{
    return NewColliderArray(AreaColliders(a, b, mask, minDepth, maxDepth));
}

int Physics2D_CUSTOM_INTERNAL_CALL_OverlapAreaNonAlloc(const Vector2f& a, const Vector2f& b, ScriptingArray* results, int mask,
                                                       float minDepth, float maxDepth)
{
    return CopyCollidersToManagedArray(AreaColliders(a, b, mask, minDepth, maxDepth), results);
}

// --- collision messages ---------------------------------------------------------------------------

ScriptingObject* WrapperForObject(Object* object)
{
    // Takes any native Object, so the body and the colliders of a collision share one path. A
    // missing body becomes a null reference.
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

// Stores a reference by field name. A name the class does not have is skipped without any report,
// so renaming a script field leaves it at its default instead of failing.
void SetReferenceField(ScriptingObject* object, ScriptingClass* klass, const char* name, ScriptingObject* value)
{
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        scripting_field_set_value(object, field, value);
}

// Value fields are passed by address, whereas references above are passed as the pointer itself.
// The setter sees no size, so T must have exactly the layout of the script field.
template<class T>
void SetValueField(ScriptingObject* object, ScriptingClass* klass, const char* name, T value)
{
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        scripting_field_set_value(object, field, &value);
}

// The record seen from the receiver's side: flipped, the other collider's view with the normal
// and the relative velocity negated.
ScriptingObject* ConvertCollision2DToScripting(const Collision2D& record)
{
    ScriptingClass* collisionClass = scripting_class_from_fullname("VuzerAroved", "VuzerAroved", "Collision2D");
    ScriptingClass* pointClass = scripting_class_from_fullname("VuzerAroved", "VuzerAroved", "ContactPoint2D");
    // Both classes are checked before anything is allocated; if either is missing the result is
    // null and no partly filled object exists.
    if (collisionClass == nullptr || pointClass == nullptr)
        return nullptr;
    // For a flipped record a normal of (0, 1) becomes (0, -1), and a relative velocity of (3, 0)
    // becomes (-3, 0).
    const float sign = record.flipped ? -1.0f : 1.0f;
    // These three choices must switch together. The body and the first collider come from one side
    // and the second collider from the opposite one; swapping only some of them would pair a body
    // with the wrong collider.
    Rigidbody2D* body = record.flipped ? record.otherRigidbody : record.rigidbody;
    Collider2D* collider = record.flipped ? record.otherCollider : record.collider;
    Collider2D* other = record.flipped ? record.collider : record.otherCollider;
    const Vector2f normal = record.normal * sign;
    // Limits the reads of record.points to indices 0 and 1, whatever the record claims: a count of
    // 5 becomes 2, and -1 becomes 0, which also keeps the cast to an unsigned length from
    // producing a huge array.
    const int count = std::clamp(record.contactCount, 0, 2);
    ScriptingArray* contacts = scripting_array_new(pointClass, sizeof(ScriptingContactPoint2D), uintptr_t(count));
    for (int i = 0; i < count; ++i)
    {
        // Both wrappers come before the element pointer, because making either one may move the
        // contacts array.
        ScriptingObject* colliderWrapper = WrapperForObject(collider);
        ScriptingObject* otherWrapper = WrapperForObject(other);
        auto* element = static_cast<ScriptingContactPoint2D*>(scripting_array_element_ptr(contacts, uintptr_t(i), sizeof(ScriptingContactPoint2D)));
        // The points are world data shared by both sides, so unlike the normal they are not
        // negated when flipped.
        element->point = record.points[i];
        element->normal = normal;
        // Heap references again, so both go through the write barrier while the point and normal
        // are stored directly.
        scripting_gc_wbarrier_set_ref(&element->collider, colliderWrapper);
        scripting_gc_wbarrier_set_ref(&element->otherCollider, otherWrapper);
    }
    ScriptingObject* collision = scripting_object_new(collisionClass);
    // The strings here and below have to match the script class's field names exactly.
    SetReferenceField(collision, collisionClass, "m_Rigidbody", WrapperForObject(body));
    SetReferenceField(collision, collisionClass, "m_Collider", WrapperForObject(collider));
    SetReferenceField(collision, collisionClass, "m_Contacts", contacts);
    SetValueField(collision, collisionClass, "m_RelativeVelocity", record.relativeVelocity * sign);
    // The type is spelled out because the conditional's value is an int: T would be deduced as
    // int, and the setter would get the address of a wider value than the single byte intended.
    SetValueField<unsigned char>(collision, collisionClass, "m_Enabled", record.enabled ? 1 : 0);
    return collision;
}

// --- registration ---------------------------------------------------------------------------------

struct Physics2DInternalCall
{
    // The full name, namespace and class included, under which the script runtime looks the
    // function up.
    const char* name;
    // The cast to a plain pointer drops the signature, so the compiler cannot check it against the
    // script declaration; parameters and their order have to be kept in step by hand.
    const void* function;
};

// The prefix is joined to the name by literal concatenation, so the name must be a string literal.
#define DERUD_PHYSICS2D_ICALL(name, function) {"VuzerAroved.Physics2D::" name, reinterpret_cast<const void*>(&function)}
// Derives both halves from one token: IsTouching gives the name VuzerAroved.Physics2D::IsTouching
// and the address of Physics2D_CUSTOM_IsTouching. A function must follow that naming to be listed
// this way.
#define DERUD_PHYSICS2D_QUERY(name) DERUD_PHYSICS2D_ICALL(#name, Physics2D_CUSTOM_##name)
// Expands to two table entries: velocityIterations yields get_velocityIterations and
// set_velocityIterations, each bound to its own template instance.
#define DERUD_PHYSICS2D_INT(name, Get, Set)                                                                    \
    DERUD_PHYSICS2D_ICALL("get_" name, (GetIntSetting<&Physics2DSettings::Get>)),                              \
        DERUD_PHYSICS2D_ICALL("set_" name, (SetIntSetting<&Physics2DSettings::Set>))
#define DERUD_PHYSICS2D_FLOAT(name, Get, Set)                                                                  \
    DERUD_PHYSICS2D_ICALL("get_" name, (GetFloatSetting<&Physics2DSettings::Get>)),                            \
        DERUD_PHYSICS2D_ICALL("set_" name, (SetFloatSetting<&Physics2DSettings::Set>))
// The setter's instance takes a byte rather than a bool, so this cannot be replaced by the int or
// float variant.
#define DERUD_PHYSICS2D_FLAG(name, Get, Set)                                                                   \
    DERUD_PHYSICS2D_ICALL("get_" name, (GetFlagSetting<&Physics2DSettings::Get>)),                             \
        DERUD_PHYSICS2D_ICALL("set_" name, (SetFlagSetting<&Physics2DSettings::Set>))

// The list that registration walks. A function defined above but left out of it is not registered
// by this code, and an entry without a matching function fails to compile.
const Physics2DInternalCall kPhysics2DInternalCalls[] = {
    DERUD_PHYSICS2D_INT("velocityIterations", GetVelocityIterations, SetVelocityIterations),
    DERUD_PHYSICS2D_INT("positionIterations", GetPositionIterations, SetPositionIterations),
    DERUD_PHYSICS2D_QUERY(INTERNAL_get_gravity),
    DERUD_PHYSICS2D_QUERY(INTERNAL_set_gravity),
    DERUD_PHYSICS2D_FLAG("queriesHitTriggers", GetQueriesHitTriggers, SetQueriesHitTriggers),
    DERUD_PHYSICS2D_FLAG("queriesStartInColliders", GetQueriesStartInColliders, SetQueriesStartInColliders),
    DERUD_PHYSICS2D_FLAG("changeStopsCallbacks", GetChangeStopsCallbacks, SetChangeStopsCallbacks),
    DERUD_PHYSICS2D_FLOAT("velocityThreshold", GetVelocityThreshold, SetVelocityThreshold),
    DERUD_PHYSICS2D_FLOAT("maxLinearCorrection", GetMaxLinearCorrection, SetMaxLinearCorrection),
    DERUD_PHYSICS2D_FLOAT("maxAngularCorrection", GetMaxAngularCorrection, SetMaxAngularCorrection),
    DERUD_PHYSICS2D_FLOAT("maxTranslationSpeed", GetMaxTranslationSpeed, SetMaxTranslationSpeed),
    DERUD_PHYSICS2D_FLOAT("maxRotationSpeed", GetMaxRotationSpeed, SetMaxRotationSpeed),
    DERUD_PHYSICS2D_FLOAT("minPenetrationForPenalty", GetMinPenetrationForPenalty, SetMinPenetrationForPenalty),
    DERUD_PHYSICS2D_FLOAT("baumgarteScale", GetBaumgarteScale, SetBaumgarteScale),
    DERUD_PHYSICS2D_FLOAT("baumgarteTOIScale", GetBaumgarteTOIScale, SetBaumgarteTOIScale),
    DERUD_PHYSICS2D_FLOAT("timeToSleep", GetTimeToSleep, SetTimeToSleep),
    DERUD_PHYSICS2D_FLOAT("linearSleepTolerance", GetLinearSleepTolerance, SetLinearSleepTolerance),
    DERUD_PHYSICS2D_FLOAT("angularSleepTolerance", GetAngularSleepTolerance, SetAngularSleepTolerance),
    DERUD_PHYSICS2D_QUERY(IgnoreCollision),
    DERUD_PHYSICS2D_QUERY(GetIgnoreCollision),
    DERUD_PHYSICS2D_QUERY(IgnoreLayerCollision),
    DERUD_PHYSICS2D_QUERY(GetIgnoreLayerCollision),
    DERUD_PHYSICS2D_QUERY(IsTouching),
    DERUD_PHYSICS2D_QUERY(IsTouchingLayers),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_Internal_Linecast),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_LinecastAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_LinecastNonAlloc),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_Internal_Raycast),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_RaycastAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_RaycastNonAlloc),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_Internal_CircleCast),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_CircleCastAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_CircleCastNonAlloc),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_Internal_BoxCast),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_BoxCastAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_BoxCastNonAlloc),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_Internal_GetRayIntersection),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_GetRayIntersectionAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_GetRayIntersectionNonAlloc),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapPoint),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapPointAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapPointNonAlloc),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapCircle),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapCircleAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapCircleNonAlloc),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapArea),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapAreaAll),
    DERUD_PHYSICS2D_QUERY(INTERNAL_CALL_OverlapAreaNonAlloc),
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterPhysics2DBindings()
{
    // Adds the entries in table order, one call each, so the table's length is never stated
    // separately.
    for (const Physics2DInternalCall& call : kPhysics2DInternalCalls)
        scripting_add_internal_call(call.name, call.function);
    // Hands the engine a function pointer for building the script object, so the native collision
    // code can stay unaware of the script classes involved.
    SetCollision2DScriptConverter(&ConvertCollision2DToScripting);
}

// Constructed during static initialisation, this object passes on the address of the registration
// function. Nothing else here refers to that function, so without the object the table and the
// converter would not be installed.
InternalCallRegistration sPhysics2DBindingsRegistration(&RegisterPhysics2DBindings);
}
