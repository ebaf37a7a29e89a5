/*
 * Runs raycasts, sweeps and overlap tests against the dynamics scene and turns the SDK's hits into
 * the engine's. Each scene query fetches the scene anew, gives an empty answer without one, and
 * builds a filter whose hit type sets the style: block for a nearest or yes/no answer, touch for
 * collecting many. Collected touches pass through one static buffer per hit kind and are converted
 * batch by batch into a member vector or the caller's array. The member vectors are returned by
 * reference and refilled by the next query that uses the same one, so callers copy what they want
 * to keep.
 */
#include "Runtime/Dynamics/PhysicsQuery.h"

#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/GeometryQuery.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/RigidBody.h"
#include "External/PhysicsSDK/RigidBodyExt.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsCastFilter.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsQueryGeometry.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Geometry/Ray.h"

#include <cfloat>
#include <cmath>

namespace
{
using namespace PhysicsSDK;

// Query flags: static 1, dynamic 2, pre-filter 4, post-filter 8, any hit 16, no block 32.
constexpr QueryFlags kClosestHitQuery = QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER |
                                        QueryFlag::ePOSTFILTER;
// By the values above this is 15 + 16 = 31: the closest-hit set, but the scene may stop at the
// first hit it accepts, whichever that is.
constexpr QueryFlags kAnyHitQuery = kClosestHitQuery | QueryFlag::eANY_HIT;
// 1 + 2 + 4 = 7: collecting sweeps and overlaps go without the post-filter.
constexpr QueryFlags kTouchSweepQuery = QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER;
// 7 + 16 + 32 = 55. An overlap has no nearest hit, so one accepted hit of any kind settles the
// test.
constexpr QueryFlags kOverlapTestQuery = kTouchSweepQuery | QueryFlag::eANY_HIT | QueryFlag::eNO_BLOCK;
constexpr HitFlags kLocationHitFlags = HitFlag::ePOSITION | HitFlag::eNORMAL | HitFlag::eDISTANCE | HitFlag::eUV;
// The collecting sweeps also ask for both sides of mesh triangles, which the closest-hit sweeps do
// not.
constexpr HitFlags kTouchSweepHitFlags = kLocationHitFlags | HitFlag::eMESH_BOTH_SIDES;

// The scene has no use for an infinite reach; the largest float is as far.
float FiniteDistance(float distance)
{
    // Just positive infinity is replaced: 10 stays 10, and a negative infinity or a NaN passes
    // through unchanged.
    return std::isinf(distance) && distance > 0.0f ? FLT_MAX : distance;
}

CastFilter Filter(QueryHitType::Enum type, int layerMask, int queryTriggerInteraction,
                  const RigidActor* excluded = nullptr)
{
    // The caller's trigger choice is resolved here, once per query, before the scene starts asking
    // the filter. A body given as excluded is left out of the results; the body sweeps pass their
    // own body, the other queries leave it null. Queries take the filter by address, so it has to
    // live until they return.
    return CastFilter(type, excluded, layerMask, ResolveQueriesHitTriggers(queryTriggerInteraction));
}

Collider* ColliderOf(const QueryHit& hit)
{
    // Relies on the shape's userData holding exactly a Collider pointer, since the cast from void*
    // checks nothing. A hit without a shape gives null.
    return hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
}

::RaycastHit LocationHitToRaycastHit(const LocationHit& hit)
{
    ::RaycastHit out;
    // The part that rays and sweeps share; uv is left to the ray version. The result type is
    // written ::RaycastHit because the using directive above makes the bare name ambiguous with
    // the SDK's RaycastHit.
    out.collider = ColliderOf(hit);
    out.point = FromPx(hit.position);
    out.normal = FromPx(hit.normal);
    out.distance = hit.distance;
    // Only a triangle mesh names a face of its source; hull faces and height-field cells are no
    // triangles of anything the caller knows.
    const bool triangles = hit.shape != nullptr && hit.shape->getGeometryType() == GeometryType::eTRIANGLEMESH;
    // 0xFFFFFFFF, all bits set, means "no face"; 0 cannot serve for that, as it is a valid
    // triangle index.
    out.faceID = triangles ? hit.faceIndex : 0xFFFFFFFFu;
    return out;
}

::RaycastHit ToRaycastHit(const PhysicsSDK::RaycastHit& hit)
{
    ::RaycastHit out = LocationHitToRaycastHit(hit);
    // u and v locate the point within the hit triangle. Sweep hits carry no such pair, so the
    // sweep version below leaves uv alone.
    out.uv = Vector2f(hit.u, hit.v);
    return out;
}

// A sweep that starts inside a shape names no point.
::RaycastHit ToRaycastHit(const SweepHit& hit)
{
    ::RaycastHit out = LocationHitToRaycastHit(hit);
    // Written as "not greater than" so that a NaN distance is caught along with 0. Normal,
    // distance and collider are kept, so a caller can recognise the case by the distance.
    if (!(hit.distance > 0.0f))
        out.point = Vector3f(0.0f, 0.0f, 0.0f);
    return out;
}

Collider* ToCollider(const OverlapHit& hit)
{
    return ColliderOf(hit);
}

// Hands every touch of a query to `take`, batch by batch: the scene calls processTouches with
// each full buffer and leaves the last batch in it. `take` answers false when it wants no more,
// which stops the query.
template<class Hit, class Take>
class TouchCollector : public HitCallback<Hit>
{
public:
    // The base gets the vector's size, not its capacity, as the room for touches, so the vector
    // must already be sized and must not grow while the query runs.
    TouchCollector(std::vector<Hit>& buffer, Take take)
        : HitCallback<Hit>(buffer.data(), uint32_t(buffer.size())), m_Take(take)
    {
    }

    // Called by the scene when the buffer is full; the answer false ends the query early.
    bool processTouches(const Hit* touches, uint32_t count) override { return TakeAll(touches, count); }
    // The batch the scene left in the buffer.
    void Finish()
    {
        // Skipped once take has refused: a further hit would then be written past the end of a
        // caller's full array. The explicit this-> is needed because touches and nbTouches belong
        // to a base that depends on Hit.
        if (m_Open)
            TakeAll(this->touches, this->nbTouches);
    }

private:
    bool TakeAll(const Hit* touches, uint32_t count)
    {
        // m_Open is tested before each hit, so the rest of a batch is dropped as soon as take
        // refuses one.
        for (uint32_t i = 0; i < count && m_Open; ++i)
            m_Open = m_Take(touches[i]);
        return m_Open;
    }

    Take m_Take;
    // Once false it stays false, as it is assigned just inside the loop that needs it true.
    bool m_Open = true;
};

// Because the buffer is shared, a take function must not start another query of the same hit kind:
// that would overwrite the touches still being read.
template<class Hit>
std::vector<Hit>& TouchBuffer()
{
    // One buffer per hit kind, sized once: the main thread's queries share it.
    static std::vector<Hit> buffer(PhysicsQuery::kTouchBufferSize);
    return buffer;
}

template<class Hit, class Take, class Run>
void CollectTouches(Take take, Run run)
{
    // Order matters: run fills the buffer and hands over the full batches, then Finish takes the
    // remainder. Without Finish a query with fewer hits than the buffer holds could come back
    // empty.
    TouchCollector<Hit, Take> touches(TouchBuffer<Hit>(), take);
    run(touches);
    touches.Finish();
}

template<class Hit, class Run>
void CollectAll(std::vector<::RaycastHit>& out, Run run)
{
    // Emptying keeps the memory, so repeated queries rarely allocate. The hits stay in the order
    // the scene reports them; nothing here sorts by distance.
    out.clear();
    CollectTouches<Hit>([&](const Hit& hit) { out.push_back(ToRaycastHit(hit)); return true; }, run);
}

template<class Hit, class Run>
int CollectInto(::RaycastHit* out, int capacity, Run run)
{
    // Needed because the function below writes before it compares: with capacity 0 the first hit
    // would already land in out[0].
    if (capacity <= 0 || out == nullptr)
        return 0;
    int count = 0;
    // With capacity 2 the first hit goes to out[0] and 1 < 2 asks for more; the second goes to
    // out[1] and 2 < 2 is false, which stops the query. The hits kept are the first ones reported,
    // not necessarily the nearest.
    CollectTouches<Hit>([&](const Hit& hit) { out[count++] = ToRaycastHit(hit); return count < capacity; }, run);
    return count;
}

template<class Run>
bool ClosestHit(::RaycastHit& out, Run run)
{
    // A buffer with no room for touches, holding one blocking hit. The result of run is not looked
    // at: hasBlock decides, and out is written just when there is a hit.
    HitBuffer<SweepHit> single;
    run(single);
    if (!single.hasBlock)
        return false;
    out = ToRaycastHit(single.block);
    return true;
}

bool ClosestRayHit(Scene& scene, const Ray& ray, float maxDistance, ::RaycastHit& out, int layerMask,
                   int queryTriggerInteraction)
{
    // The block type lets the scene keep one nearest hit instead of reporting each one. It works
    // like ClosestHit, but with a ray's hit type.
    CastFilter filter = Filter(QueryHitType::eBLOCK, layerMask, queryTriggerInteraction);
    HitBuffer<PhysicsSDK::RaycastHit> single;
    scene.raycast(ToPx(ray.GetOrigin()), ToPx(ray.GetDirection()), FiniteDistance(maxDistance), single,
                  kLocationHitFlags, QueryFilterData(kClosestHitQuery), &filter);
    if (!single.hasBlock)
        return false;
    out = ToRaycastHit(single.block);
    return true;
}

bool Sweep(Scene& scene, const Geometry& geometry, const PhysicsSDK::Transform& pose, const Vector3f& direction, float maxDistance,
           SweepCallback& hits, HitFlags hitFlags, QueryFlags queryFlags, CastFilter& filter)
{
    // Sweeps of a free shape go through here, so the distance clamp and the filter hand-over are
    // in one place. The callers read their result from the hits object, not from the returned
    // bool.
    return scene.sweep(geometry, pose, ToPx(direction), FiniteDistance(maxDistance), hits, hitFlags,
                       QueryFilterData(queryFlags), &filter);
}

bool AnyOverlap(Scene& scene, const Geometry& geometry, const PhysicsSDK::Transform& pose, int layerMask,
                int queryTriggerInteraction)
{
    CastFilter filter = Filter(QueryHitType::eBLOCK, layerMask, queryTriggerInteraction);
    HitBuffer<OverlapHit> any;
    // Reads hasAnyHits and not hasBlock because the flags carry eNO_BLOCK, under which a hit need
    // not count as a block.
    return scene.overlap(geometry, pose, any, QueryFilterData(kOverlapTestQuery), &filter) && any.hasAnyHits();
}

template<class Take>
void OverlapTouches(Scene& scene, const Geometry& geometry, const PhysicsSDK::Transform& pose, int layerMask,
                    int queryTriggerInteraction, Take take)
{
    // The touch type makes the scene go on past each hit and report them all, until take answers
    // false.
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction);
    CollectTouches<OverlapHit>(take, [&](OverlapCallback& touches) {
        scene.overlap(geometry, pose, touches, QueryFilterData(kTouchSweepQuery), &filter);
    });
}

int OverlapInto(Scene* scene, const Geometry& geometry, const PhysicsSDK::Transform& pose, Collider** out, int capacity,
                int layerMask, int queryTriggerInteraction)
{
    // The same guard as in CollectInto, since the function below also writes before it compares.
    // The return value is the number of entries written.
    if (scene == nullptr || capacity <= 0 || out == nullptr)
        return 0;
    int count = 0;
    OverlapTouches(*scene, geometry, pose, layerMask, queryTriggerInteraction, [&](const OverlapHit& hit) {
        // A shape without a collider still takes up an entry, as null.
        out[count++] = ToCollider(hit);
        return count < capacity;
    });
    return count;
}

void OverlapAll(Scene* scene, const Geometry& geometry, const PhysicsSDK::Transform& pose, std::vector<Collider*>& out,
                int layerMask, int queryTriggerInteraction)
{
    // Emptied before the scene is tested, so that a call without a scene cannot return the
    // previous query's colliders.
    out.clear();
    if (scene == nullptr)
        return;
    OverlapTouches(*scene, geometry, pose, layerMask, queryTriggerInteraction, [&](const OverlapHit& hit) {
        out.push_back(ToCollider(hit));
        return true;
    });
}

PhysicsSDK::Transform BoxPose(const Vector3f& center, const Quaternionf& orientation)
{
    return PhysicsSDK::Transform(ToPx(center), ToPx(orientation));
}

PhysicsSDK::Transform SpherePose(const Vector3f& center)
{
    // No rotation is given, since a sphere is the same in every orientation.
    return PhysicsSDK::Transform(ToPx(center));
}
}

// Tests one collider's shape directly, without the scene: no layer mask, trigger setting or filter
// plays a part. False, with hit untouched, when the collider has no shape, the ray misses, or the
// ray meets the shape at distance 0.
bool RaycastCollider(const Collider& collider, const Ray& ray, float maxDistance, ::RaycastHit& hit)
{
    const Shape* shape = collider.GetShape();
    if (shape == nullptr)
        return false;
    // Local pose first, then the actor's: an unrotated actor at (10, 0, 0) with its shape offset
    // by (0, 2, 0) puts the geometry at (10, 2, 0).
    const PhysicsSDK::Transform pose = shape->getActor()->getGlobalPose() * shape->getLocalPose();
    PhysicsSDK::RaycastHit found;
    // At most one hit is asked for, and found is read just when the count is not 0. The distance
    // test, again in a form that rejects NaN, drops a ray that starts inside the shape.
    if (GeometryQuery::raycast(ToPx(ray.GetOrigin()), ToPx(ray.GetDirection()), shape->getGeometry().any(), pose,
                               FiniteDistance(maxDistance), kLocationHitFlags, 1, &found) == 0 ||
        !(found.distance > 0.0f))
        return false;
    // The geometry query knows neither shape nor actor, so they are filled in by hand.
    // ToRaycastHit needs the shape: without it the collider would be null and the face "none",
    // even on a mesh. The const_cast is there because the hit stores a non-const pointer.
    found.shape = const_cast<Shape*>(shape);
    found.actor = shape->getActor();
    hit = ToRaycastHit(found);
    return true;
}

Vector2f CalculateRaycastTexcoord(const Collider* collider, const Vector2f& uv, const Vector3f& point,
                                  uint32_t triangle, int channel)
{
    Vector2f texcoord(0.0f, 0.0f);
    // Failure returns a fresh zero, not texcoord, so a partly written value cannot get out.
    // Callers cannot tell this zero from a real coordinate of (0, 0).
    if (collider == nullptr || !collider->CalculateRaycastTexcoord(uv, point, triangle, channel, texcoord))
        return Vector2f(0.0f, 0.0f);
    return texcoord;
}

PhysicsQuery::PhysicsQuery()
{
    // Room for one full touch buffer in each vector, so that usual queries do not allocate; a
    // larger result still grows its vector.
    m_RaycastHits.reserve(kTouchBufferSize);
    m_SweepHits.reserve(kTouchBufferSize);
    m_BodySweepHits.reserve(kTouchBufferSize);
    m_Colliders.reserve(kTouchBufferSize);
}

bool PhysicsQuery::Raycast(const Ray& ray, float maxDistance, ::RaycastHit& hit, int layerMask,
                           int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    // A missing scene answers false before anything is dereferenced, and hit then keeps its old
    // value.
    return scene != nullptr && ClosestRayHit(*scene, ray, maxDistance, hit, layerMask, queryTriggerInteraction);
}

bool PhysicsQuery::RaycastTest(const Ray& ray, float maxDistance, int layerMask, int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter = Filter(QueryHitType::eBLOCK, layerMask, queryTriggerInteraction);
    HitBuffer<PhysicsSDK::RaycastHit> any;
    // Hit flags of 0: no position, normal or distance is requested, since the answer is a plain
    // yes or no.
    scene->raycast(ToPx(ray.GetOrigin()), ToPx(ray.GetDirection()), FiniteDistance(maxDistance), any, 0,
                   QueryFilterData(kAnyHitQuery), &filter);
    return any.hasAnyHits();
}

const std::vector<::RaycastHit>& PhysicsQuery::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                        int queryTriggerInteraction)
{
    m_RaycastHits.clear();
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_RaycastHits;
    // The flags below are those of the closest-hit query; it is the touch type in this filter that
    // turns the cast into one that reports the hits along the ray.
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction);
    CollectAll<PhysicsSDK::RaycastHit>(m_RaycastHits, [&](RaycastCallback& touches) {
        scene->raycast(ToPx(ray.GetOrigin()), ToPx(ray.GetDirection()), FiniteDistance(maxDistance), touches,
                       kLocationHitFlags, QueryFilterData(kClosestHitQuery), &filter);
    });
    return m_RaycastHits;
}

int PhysicsQuery::RaycastNonAlloc(const Ray& ray, ::RaycastHit* hits, int capacity, float maxDistance, int layerMask,
                                  int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return 0;
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction);
    // The count is the number of hits written, at most capacity. A result equal to capacity may
    // mean that more were there. A null array or a capacity of 0 or less gives 0.
    return CollectInto<PhysicsSDK::RaycastHit>(hits, capacity, [&](RaycastCallback& touches) {
        scene->raycast(ToPx(ray.GetOrigin()), ToPx(ray.GetDirection()), FiniteDistance(maxDistance), touches,
                       kLocationHitFlags, QueryFilterData(kClosestHitQuery), &filter);
    });
}

bool PhysicsQuery::CapsuleCast(const Vector3f& point0, const Vector3f& point1, float radius,
                               const Vector3f& direction, float maxDistance, ::RaycastHit& hit, int layerMask,
                               int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    // The two points and the radius become a geometry and a pose. The lambda below refers to this
    // local, which is fine because the sweep finishes before the method returns.
    const QueryCapsule capsule = ToQueryCapsule(point0, point1, radius);
    CastFilter filter = Filter(QueryHitType::eBLOCK, layerMask, queryTriggerInteraction);
    return ClosestHit(hit, [&](SweepCallback& single) {
        Sweep(*scene, capsule.geometry, capsule.pose, direction, maxDistance, single, kLocationHitFlags,
              kClosestHitQuery, filter);
    });
}

const std::vector<::RaycastHit>& PhysicsQuery::CapsuleCastAll(const Vector3f& point0, const Vector3f& point1,
                                                            float radius, const Vector3f& direction,
                                                            float maxDistance, int layerMask,
                                                            int queryTriggerInteraction)
{
    // m_SweepHits is shared with BoxCastAll, so either call replaces the result of the other.
    m_SweepHits.clear();
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_SweepHits;
    const QueryCapsule capsule = ToQueryCapsule(point0, point1, radius);
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction);
    CollectAll<SweepHit>(m_SweepHits, [&](SweepCallback& touches) {
        Sweep(*scene, capsule.geometry, capsule.pose, direction, maxDistance, touches, kTouchSweepHitFlags,
              kTouchSweepQuery, filter);
    });
    return m_SweepHits;
}

int PhysicsQuery::CapsuleCastNonAlloc(const Vector3f& point0, const Vector3f& point1, float radius,
                                      const Vector3f& direction, ::RaycastHit* hits, int capacity, float maxDistance,
                                      int layerMask, int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return 0;
    const QueryCapsule capsule = ToQueryCapsule(point0, point1, radius);
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction);
    // Same sweep as CapsuleCastAll, but into the caller's array, so the result stays valid after
    // later queries.
    return CollectInto<SweepHit>(hits, capacity, [&](SweepCallback& touches) {
        Sweep(*scene, capsule.geometry, capsule.pose, direction, maxDistance, touches, kTouchSweepHitFlags,
              kTouchSweepQuery, filter);
    });
}

bool PhysicsQuery::BoxCast(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                           const Quaternionf& orientation, float maxDistance, ::RaycastHit& hit, int layerMask,
                           int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    // Half extents are measured from the center: (1, 1, 1) gives a box 2 units wide on each axis.
    const BoxGeometry box(ToPx(halfExtents));
    CastFilter filter = Filter(QueryHitType::eBLOCK, layerMask, queryTriggerInteraction);
    return ClosestHit(hit, [&](SweepCallback& single) {
        Sweep(*scene, box, BoxPose(center, orientation), direction, maxDistance, single, kLocationHitFlags,
              kClosestHitQuery, filter);
    });
}

const std::vector<::RaycastHit>& PhysicsQuery::BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
                                                        const Vector3f& direction, const Quaternionf& orientation,
                                                        float maxDistance, int layerMask,
                                                        int queryTriggerInteraction)
{
    // Also empties what an earlier CapsuleCastAll returned; a reference kept from it now shows
    // this query's hits.
    m_SweepHits.clear();
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_SweepHits;
    const BoxGeometry box(ToPx(halfExtents));
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction);
    CollectAll<SweepHit>(m_SweepHits, [&](SweepCallback& touches) {
        Sweep(*scene, box, BoxPose(center, orientation), direction, maxDistance, touches, kTouchSweepHitFlags,
              kTouchSweepQuery, filter);
    });
    return m_SweepHits;
}

int PhysicsQuery::BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                                  ::RaycastHit* hits, int capacity, const Quaternionf& orientation, float maxDistance,
                                  int layerMask, int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return 0;
    const BoxGeometry box(ToPx(halfExtents));
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction);
    // Stops at the capacity like the capsule version; the hits come unsorted, so a caller who
    // wants the nearest compares distances.
    return CollectInto<SweepHit>(hits, capacity, [&](SweepCallback& touches) {
        Sweep(*scene, box, BoxPose(center, orientation), direction, maxDistance, touches, kTouchSweepHitFlags,
              kTouchSweepQuery, filter);
    });
}

bool PhysicsQuery::SphereTest(const Vector3f& center, float radius, int layerMask, int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    // Asks whether the sphere overlaps something at its place; nothing is moved and no collider is
    // named.
    return scene != nullptr &&
           AnyOverlap(*scene, SphereGeometry(radius), SpherePose(center), layerMask, queryTriggerInteraction);
}

bool PhysicsQuery::CapsuleTest(const Vector3f& point0, const Vector3f& point1, float radius, int layerMask,
                               int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    const QueryCapsule capsule = ToQueryCapsule(point0, point1, radius);
    // AnyOverlap dereferences the scene, hence the null check above.
    return AnyOverlap(*scene, capsule.geometry, capsule.pose, layerMask, queryTriggerInteraction);
}

bool PhysicsQuery::BoxTest(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation,
                           int layerMask, int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    return scene != nullptr && AnyOverlap(*scene, BoxGeometry(ToPx(halfExtents)), BoxPose(center, orientation),
                                          layerMask, queryTriggerInteraction);
}

const std::vector<Collider*>& PhysicsQuery::OverlapSphere(const Vector3f& center, float radius, int layerMask,
                                                          int queryTriggerInteraction)
{
    // m_Colliders is shared with OverlapBox: the returned list holds until the next call of either
    // method. OverlapAll deals with a null scene itself.
    OverlapAll(GetDynamicsScene(), SphereGeometry(radius), SpherePose(center), m_Colliders, layerMask,
               queryTriggerInteraction);
    return m_Colliders;
}

const std::vector<Collider*>& PhysicsQuery::OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
                                                       const Quaternionf& orientation, int layerMask,
                                                       int queryTriggerInteraction)
{
    OverlapAll(GetDynamicsScene(), BoxGeometry(ToPx(halfExtents)), BoxPose(center, orientation), m_Colliders,
               layerMask, queryTriggerInteraction);
    return m_Colliders;
}

int PhysicsQuery::OverlapSphereNonAlloc(const Vector3f& center, float radius, Collider** colliders, int capacity,
                                        int layerMask, int queryTriggerInteraction)
{
    // OverlapInto checks scene, array and capacity, so no test is needed here.
    return OverlapInto(GetDynamicsScene(), SphereGeometry(radius), SpherePose(center), colliders, capacity, layerMask,
                       queryTriggerInteraction);
}

int PhysicsQuery::OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents,
                                     const Quaternionf& orientation, Collider** colliders, int capacity,
                                     int layerMask, int queryTriggerInteraction)
{
    return OverlapInto(GetDynamicsScene(), BoxGeometry(ToPx(halfExtents)), BoxPose(center, orientation), colliders,
                       capacity, layerMask, queryTriggerInteraction);
}

bool PhysicsQuery::SweepRigidbodyTest(PhysicsSDK::RigidBody* body, const Vector3f& direction, float maxDistance,
                                      ::RaycastHit& hit, int layerMask, int queryTriggerInteraction)
{
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr || body == nullptr)
        return false;
    // The body is passed as excluded because the sweep starts from its own pose, where its own
    // shapes would otherwise be the first thing met.
    CastFilter filter = Filter(QueryHitType::eBLOCK, layerMask, queryTriggerInteraction, body);
    SweepHit closest;
    // The SDK call reports here which of the body's shapes made the hit; the caller gets just the
    // hit itself.
    uint32_t shapeIndex = 0;
    if (!RigidBodyExt::linearSweepSingle(*body, *scene, ToPx(direction), FiniteDistance(maxDistance),
                                         kLocationHitFlags, closest, shapeIndex, QueryFilterData(kClosestHitQuery),
                                         &filter))
        return false;
    hit = ToRaycastHit(closest);
    return true;
}

const std::vector<::RaycastHit>& PhysicsQuery::SweepRigidbodyTestAll(PhysicsSDK::RigidBody* body,
                                                                   const Vector3f& direction, float maxDistance,
                                                                   int layerMask, int queryTriggerInteraction)
{
    // This query has a vector of its own, so the results of CapsuleCastAll and BoxCastAll survive
    // it.
    m_BodySweepHits.clear();
    Scene* scene = GetDynamicsScene();
    if (scene == nullptr || body == nullptr)
        return m_BodySweepHits;
    CastFilter filter = Filter(QueryHitType::eTOUCH, layerMask, queryTriggerInteraction, body);
    // Borrows the buffer of the collecting sweeps as plain storage, without a TouchCollector. The
    // SDK fills it in one go, so its size is the upper limit on the hits returned.
    std::vector<SweepHit>& touches = TouchBuffer<SweepHit>();
    SweepHit block;
    int32_t blockIndex = -1;
    bool overflow = false;
    // With the touch filter the hits arrive in touches; block and blockIndex are there because the
    // call takes them, and are not copied to the result.
    const uint32_t count = RigidBodyExt::linearSweepMultiple(
        *body, *scene, ToPx(direction), FiniteDistance(maxDistance), kLocationHitFlags, touches.data(), nullptr,
        uint32_t(touches.size()), block, blockIndex, overflow, QueryFilterData(kClosestHitQuery),
        &filter);
    // Just the first count entries belong to this sweep; those behind them may be left over from
    // an earlier query.
    for (uint32_t i = 0; i < count; ++i)
        m_BodySweepHits.push_back(ToRaycastHit(touches[i]));
    return m_BodySweepHits;
}
