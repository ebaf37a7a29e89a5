#include "Runtime/Dynamics/PhysXRaycast.h"

#include "External/PhysicsSDK/GeometryQuery.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/Shape.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsCastFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"

#include <cmath>
#include <limits>

namespace
{
using namespace PhysicsSDK;

// Boxes grow by this on every side so that touching counts despite rounding.
constexpr float kBoxSlack = 0.00001f;
// Segments this short or shorter never hit.
constexpr float kMinimumSegmentLength = 0.000001f;

struct CollectedShape
{
    const Shape* shape;
    PhysicsSDK::Transform pose;
    AABB bounds;
};

// Records every shape the cast filter accepts and reports none to the scene, so one overlap of
// the batch's box collects the candidates. Height fields go to a list of their own, each list
// holding at most `budget` (later ones are dropped); Take() then puts the terrains last, the first
// collected in the very last place, so a crowd of small shapes never pushes the ground out.
class CollectShapes : public QueryFilterCallback
{
public:
    CollectShapes(const CastFilter& filter, size_t budget) : m_Filter(filter), m_Budget(budget)
    {
        m_Others.reserve(budget);
        m_Terrains.reserve(budget);
    }

    QueryHitType::Enum preFilter(const FilterData& filterData, const Shape* shape, const RigidActor* actor,
                                 HitFlags&) override
    {
        if (shape == nullptr || !m_Filter.Accepts(filterData, *shape, actor))
            return QueryHitType::eNONE;
        std::vector<CollectedShape>& list =
            shape->getGeometryType() == GeometryType::eHEIGHTFIELD ? m_Terrains : m_Others;
        if (list.size() < m_Budget)
            list.push_back(CollectedShape{shape, actor->getGlobalPose() * shape->getLocalPose(), AABB()});
        return QueryHitType::eNONE;
    }
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eNONE; }

    void Take(std::vector<CollectedShape>& out)
    {
        out = std::move(m_Others);
        const size_t terrains = m_Terrains.size();
        if (out.size() + terrains > m_Budget)
            out.resize(m_Budget - terrains);
        out.insert(out.end(), m_Terrains.rbegin(), m_Terrains.rend());
    }

private:
    const CastFilter& m_Filter;
    size_t m_Budget;
    std::vector<CollectedShape> m_Others;
    std::vector<CollectedShape> m_Terrains;
};

AABB WorldBoundsOf(const CollectedShape& collected)
{
    const Bounds3 bounds = GeometryQuery::getWorldBounds(collected.shape->getGeometry().any(), collected.pose, 1.0f);
    const Vector3f extent = FromPx(bounds.getExtents()) + Vector3f(kBoxSlack, kBoxSlack, kBoxSlack);
    return AABB(FromPx(bounds.getCenter()), extent);
}

void BroadPhaseCulling(const Scene& scene, const MinMaxAABB& batchBox, bool includeDynamic, const CastFilter& filter,
                       std::vector<CollectedShape>& shapes, size_t budget)
{
    const AABB box(batchBox);
    CollectShapes collect(filter, budget);
    HitBuffer<OverlapHit> none;
    const QueryFlags flags = QueryFlag::eSTATIC | QueryFlag::ePREFILTER | (includeDynamic ? QueryFlag::eDYNAMIC : 0);
    scene.overlap(BoxGeometry(ToPx(box.GetExtent())), PhysicsSDK::Transform(ToPx(box.GetCenter())), none,
                  QueryFilterData(QueryFlags(flags)), &collect);
    collect.Take(shapes);
    for (CollectedShape& shape : shapes)
        shape.bounds = WorldBoundsOf(shape);
}

struct SegmentHit
{
    const Shape* shape = nullptr;
    Vector3f point;
    Vector3f normal;
};

// The closest hit of a non-trigger collider along the ray among the shapes whose boxes the ray's
// box overlaps.
bool Intersect(const Vector3f& origin, const Vector3f& direction, float length, const std::vector<CollectedShape>& shapes,
               bool acceptZeroDistance, SegmentHit& best)
{
    const Vector3f half = direction * (length * 0.5f);
    const AABB rayBox(origin + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) +
                                         Vector3f(kBoxSlack, kBoxSlack, kBoxSlack));
    const HitFlags flags = acceptZeroDistance ? HitFlags(HitFlag::ePOSITION | HitFlag::eNORMAL)
                                              : HitFlags(HitFlag::ePOSITION | HitFlag::eNORMAL | HitFlag::eDISTANCE);
    const float minimumDistance = acceptZeroDistance ? -1.0f : 0.0f;
    float bestSquared = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const CollectedShape& candidate : shapes)
    {
        if (!IntersectAABBAABBInclusive(rayBox, candidate.bounds))
            continue;
        PhysicsSDK::RaycastHit hit;
        if (GeometryQuery::raycast(ToPx(origin), ToPx(direction), candidate.shape->getGeometry().any(), candidate.pose,
                                   length, flags, 1, &hit) == 0)
            continue;
        const Collider* collider = static_cast<const Collider*>(candidate.shape->userData);
        const float squared = SqrMagnitude(FromPx(hit.position) - origin);
        if (!(hit.distance > minimumDistance) || !(squared < bestSquared) || collider == nullptr ||
            (collider->SupportsTrigger() && collider->GetIsTrigger()))
            continue;
        bestSquared = squared;
        best.shape = candidate.shape;
        best.point = FromPx(hit.position);
        best.normal = FromPx(hit.normal);
        found = true;
    }
    return found;
}

BatchedRaycastResult ResultFor(uint32_t index, const SegmentHit& hit)
{
    const Collider* collider = static_cast<const Collider*>(hit.shape->userData);
    BatchedRaycastResult result;
    result.index = index;
    result.point = hit.point;
    result.normal = hit.normal;
    result.colliderInstanceID = collider->GetInstanceID();
    // What moves is the body: a collider on one (its own or a parent's) names it, and a particle
    // bouncing off a child collider reports the body it struck.
    const Rigidbody* body = collider->GetRigidbody();
    result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
    return result;
}
}

namespace
{
// The instance the class made: a test may put another raycaster into the slot meanwhile, which
// is not this class's to delete.
PhysXRaycast* s_Instance = nullptr;
}

void PhysXRaycast::InitializeClass()
{
    if (s_Instance == nullptr)
        s_Instance = DERUD_NEW(PhysXRaycast, kMemPhysics)();
    SetRaycastInterface(s_Instance);
}

void PhysXRaycast::CleanupClass()
{
    if (GetRaycastInterface() == s_Instance)
        SetRaycastInterface(nullptr);
    if (s_Instance != nullptr)
        DERUD_DELETE(s_Instance, kMemPhysics);
    s_Instance = nullptr;
}

int PhysXRaycast::BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results,
                                 size_t resultCapacity, uint32_t layerMask, bool includeDynamic, int shapeBudget,
                                 int queryTriggerInteraction, bool acceptZeroDistance)
{
    const Scene* scene = GetDynamicsScene();
    if (shapeBudget < 1 || scene == nullptr || rays == nullptr || rayCount == 0 || results == nullptr ||
        resultCapacity == 0)
        return 0;
    MinMaxAABB batchBox = ComputeBatchAABB(rays, rayCount);
    batchBox.m_Min -= Vector3f(kBoxSlack, kBoxSlack, kBoxSlack);
    batchBox.m_Max += Vector3f(kBoxSlack, kBoxSlack, kBoxSlack);

    const CastFilter filter(QueryHitType::eTOUCH, nullptr, int(layerMask),
                            ResolveQueriesHitTriggers(queryTriggerInteraction));
    std::vector<CollectedShape> shapes;
    shapes.reserve(size_t(shapeBudget));
    BroadPhaseCulling(*scene, batchBox, includeDynamic, filter, shapes, size_t(shapeBudget));
    if (shapes.empty())
        return 0;
    std::vector<AABB> boxes;
    boxes.reserve(shapes.size());
    for (const CollectedShape& shape : shapes)
        boxes.push_back(shape.bounds);

    size_t count = 0;
    for (size_t i = 0; i < rayCount && count < resultCapacity; ++i)
    {
        const BatchedRaycast& ray = rays[i];
        if (!IntersectAny(ray, boxes.data(), boxes.size()))
            continue;
        const Vector3f d = ray.to - ray.from;
        const float length = Magnitude(d);
        if (!(length > kMinimumSegmentLength))
            continue;
        SegmentHit hit;
        if (Intersect(ray.from, d / length, length, shapes, acceptZeroDistance, hit))
            results[count++] = ResultFor(uint32_t(i), hit);
    }
    return int(count);
}

bool PhysXRaycast::Raycast(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction, ::RaycastHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->GetQuery().Raycast(ray, distance, hit, layerMask, queryTriggerInteraction);
}

void PhysXRaycast::RaycastAll(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction,
                              std::vector<::RaycastHit>& hits)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    const std::vector<::RaycastHit>& found = manager->GetQuery().RaycastAll(ray, distance, layerMask, queryTriggerInteraction);
    hits.insert(hits.end(), found.begin(), found.end());
}

Derud::GameObject* PhysXRaycast::GetGameObjectForRaycastHit(const ::RaycastHit& hit)
{
    // A collider on a body (possibly a parent's) answers the body's game object: that is the
    // thing that was hit as one moving whole.
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody* body = hit.collider->GetRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}
