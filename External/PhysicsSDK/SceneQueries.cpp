// Scene queries: candidates from Bullet's broadphase, each candidate shape tested exactly by
// GeometryQuery, then filtered and sorted into the block and the touches (QueryTypes.h).

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/GeometryQuery.h"
#include "External/PhysicsSDK/QueryScratch.h"
#include "External/PhysicsSDK/RigidActor.h"
#include "External/PhysicsSDK/Scene.h"
#include "External/PhysicsSDK/SceneWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace PhysicsSDK {

namespace {

RigidActor* ActorOfProxy(const btBroadphaseProxy* proxy)
{
    const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return static_cast<RigidActor*>(object->getUserPointer());
}

// Bullet's tree walk reads the inverse direction, the signs and the length from the callback, so
// they must be filled in before rayTest is called. Only bounding boxes are tested at this stage,
// and the ray may still miss a candidate's shapes.
struct RayCandidates : btBroadphaseRayCallback
{
    RayCandidates(const btVector3& from, const btVector3& to, std::vector<RigidActor*>& out) : found(out)
    {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i)
        {
            // A zero component gets a very large inverse in place of a division by zero. Direction
            // (0, 0.6, -0.8) gives inverses of about (large, 1.67, -1.25) and signs 0, 0, 1.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        found.push_back(ActorOfProxy(proxy));
        return true;
    }
    std::vector<RigidActor*>& found;
};

struct BoxCandidates : btBroadphaseAabbCallback
{
    explicit BoxCandidates(std::vector<RigidActor*>& out) : found(out) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        found.push_back(ActorOfProxy(proxy));
        return true;
    }
    std::vector<RigidActor*>& found;
};

bool DefaultFilterAccepts(const FilterData& query, const FilterData& shape)
{
    // All-zero query data means no filtering. Otherwise one shared bit in the same word is enough:
    // query word0 6 accepts a shape with word0 4 and refuses one with 8, unless another word
    // matches.
    if (query.isZero())
        return true;
    return ((query.word0 & shape.word0) | (query.word1 & shape.word1) | (query.word2 & shape.word2) |
            (query.word3 & shape.word3)) != 0;
}

// A distance past which nothing in the world can be: rays and sweeps longer than that are cut.
float WorldReach(btBroadphaseInterface& broadphase, const Vec3& origin)
{
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    // An inverted or NaN box counts as an empty world, hence the negated comparison.
    if (!(lo.x() <= hi.x()))
        return 0;
    const Vec3 center = FromBt((lo + hi) * btScalar(0.5));
    const Vec3 half = FromBt((hi - lo) * btScalar(0.5));
    // No point of the world box is farther from the origin than its centre's distance plus its
    // half diagonal. With the centre 10 away and half extents (3, 4, 0) that is 10 + 5, and 1 is
    // added as slack.
    return (origin - center).magnitude() + half.magnitude() + 1.0f;
}

// An actor with more shapes than this finds the ones near the query through its compound's
// bounding-volume tree (a kinematic panel of many trigger boxes).
constexpr uint32_t kShapesWithoutTree = 8;

struct ChildCollector : btDbvt::ICollide
{
    explicit ChildCollector(std::vector<int>& out) : children(out) {}
    void Process(const btDbvtNode* leaf) override { children.push_back(leaf->dataAsInt); }
    std::vector<int>& children;
};

// The actor's shapes the query may touch, in the order they were made. rayFrom/rayTo in world
// space for rays, bounds otherwise.
void NearShapes(const RigidActor& actor, const Vec3* rayFrom, const Vec3* rayTo, const Bounds3* bounds,
                std::vector<Shape*>& out, std::vector<int>& children)
{
    out.clear();
    const uint32_t count = actor.getNbShapes();
    const btDbvt* tree = actor.compound().getDynamicAabbTree();
    // With up to 8 shapes, or without a tree, all shapes are returned and the exact test rejects
    // the far ones.
    if (count <= kShapesWithoutTree || !tree || !tree->m_root)
    {
        out.resize(count);
        actor.getShapes(out.data(), count);
        return;
    }
    children.clear();
    ChildCollector collect(children);
    // The tree keeps its boxes in the actor's frame, so the query is moved there once.
    const btTransform toLocal = actor.bulletObject().getWorldTransform().inverse();
    if (rayFrom)
        btDbvt::rayTest(tree->m_root, toLocal * ToBt(*rayFrom), toLocal * ToBt(*rayTo), collect);
    else
    {
        // The world box as a box in the actor's frame: centre moved, extents through |R|.
        const btVector3 center = toLocal * ToBt(bounds->getCenter());
        // Absolute rotation terms give a box that encloses the turned one: extents (1, 1, 1)
        // turned 45 degrees about z become about (1.41, 1.41, 1), so no shape is missed.
        const btVector3 e = ToBt(bounds->getExtents());
        const btMatrix3x3 r = toLocal.getBasis().absolute();
        const btVector3 extents(r[0].dot(e), r[1].dot(e), r[2].dot(e));
        tree->collideTV(tree->m_root, btDbvtVolume::FromCE(center, extents), collect);
    }
    for (int child : children)
        if (Shape* s = actor.shapeOfChild(child))
            out.push_back(s);
    // The tree yields leaves in an order of its own. Sorting by serial makes the choice between
    // equally near shapes of one actor repeatable, as runQuery keeps the first.
    std::sort(out.begin(), out.end(), [](const Shape* a, const Shape* b) { return a->serial() < b->serial(); });
}

// Hands the caller's buffer over when it is full and another touch follows. With room for 2 and 5
// touches, processTouches gets 2 and then 2, and the last is still in the buffer when runQuery
// calls finalizeQuery. A buffer of size 0 takes none, and false from processTouches ends the
// delivery.
template <class Hit>
void Deliver(HitCallback<Hit>& hits, const std::vector<Hit>& touches)
{
    for (const Hit& t : touches)
    {
        if (hits.nbTouches == hits.maxNbTouches)
        {
            if (hits.maxNbTouches == 0 || !hits.processTouches(hits.touches, hits.nbTouches))
                break;
            hits.nbTouches = 0;
        }
        hits.touches[hits.nbTouches++] = t;
    }
}

// clear empties the lists but keeps their memory. runQuery appends to candidates and touches
// without clearing them, so it must receive them empty.
template <class Hit>
struct QueryLists
{
    std::vector<RigidActor*> candidates;
    std::vector<Shape*> shapes;
    std::vector<int> children;
    std::vector<Hit> touches;
    void clear()
    {
        candidates.clear();
        shapes.clear();
        children.clear();
        touches.clear();
    }
};

// Hits without a distance count as 0. Among such hits one block removes all touches in runQuery,
// because 0 >= 0.
template <class Hit>
float DistanceOf(const Hit& hit)
{
    if constexpr (std::is_base_of_v<LocationHit, Hit>)
        return hit.distance;
    else
        return 0.0f;
}

} // namespace

// Shared path of the three queries: broadphase candidates, then for each shape the filter, the
// exact test in visit, the post filter and the sorting into block or touch. A null rayOrigin
// selects the box search, so bounds must then be given. visit returns false on a miss.
template <class Hit, class Visit>
bool Scene::runQuery(const char* operation, const Bounds3* bounds, const Vec3* rayOrigin, const Vec3* rayEnd,
                     HitCallback<Hit>& hits, HitFlags hitFlags, const QueryFilterData& filterData,
                     QueryFilterCallback* filterCall, Visit&& visit) const
{
    // Cleared before the simulating check, so that a refused call leaves no stale hits.
    hits.hasBlock = false;
    hits.nbTouches = 0;
    if (mSimulating)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_OPERATION, "%s: not allowed while simulating.", operation);
        return false;
    }
    const QueryScratch<QueryLists<Hit>> scratch;
    std::vector<RigidActor*>& candidates = scratch->candidates;
    btBroadphaseInterface& broadphase = *mWorld->getBroadphase();
    if (rayOrigin)
    {
        RayCandidates callback(ToBt(*rayOrigin), ToBt(*rayEnd), candidates);
        broadphase.rayTest(ToBt(*rayOrigin), ToBt(*rayEnd), callback);
    }
    else
    {
        BoxCandidates callback(candidates);
        broadphase.aabbTest(ToBt(bounds->minimum), ToBt(bounds->maximum), callback);
    }

    const QueryFlags flags = filterData.flags;
    std::vector<Shape*>& shapes = scratch->shapes;
    std::vector<int>& children = scratch->children;
    std::vector<Hit>& touches = scratch->touches;
    Hit block;
    bool hasBlock = false;
    bool stop = false;
    for (RigidActor* actor : candidates)
    {
        const bool isStatic = actor->getType() == ActorType::eRIGID_STATIC;
        if (!(flags & (isStatic ? QueryFlag::eSTATIC : QueryFlag::eDYNAMIC)))
            continue;
        const Transform actorPose = actor->getGlobalPose();
        NearShapes(*actor, rayOrigin, rayEnd, bounds, shapes, children);
        for (size_t i = 0; i < shapes.size() && !stop; ++i)
        {
            Shape* shape = shapes[i];
            if (!(shape->getFlags() & ShapeFlag::eSCENE_QUERY_SHAPE))
                continue;
            QueryHitType::Enum type = QueryHitType::eBLOCK;
            HitFlags shapeFlags = hitFlags;
            // With ePREFILTER the callback replaces the word comparison. If the flag is set
            // without a callback, neither runs and the shape counts as a block.
            if (flags & QueryFlag::ePREFILTER)
            {
                if (filterCall)
                    type = filterCall->preFilter(filterData.data, shape, actor, shapeFlags);
            }
            else if (!DefaultFilterAccepts(filterData.data, shape->getQueryFilterData()))
                type = QueryHitType::eNONE;
            if (type == QueryHitType::eNONE)
                continue;
            Hit hit;
            if (!visit(*shape, actorPose * shape->getLocalPose(), shapeFlags, hit))
                continue;
            hit.actor = actor;
            hit.shape = shape;
            if ((flags & QueryFlag::ePOSTFILTER) && filterCall)
                type = filterCall->postFilter(filterData.data, hit);
            if (type == QueryHitType::eNONE)
                continue;
            if (flags & QueryFlag::eNO_BLOCK)
                type = QueryHitType::eTOUCH;
            // The first accepted hit ends the query and becomes the block, whatever its type and
            // even with eNO_BLOCK. It need not be the nearest.
            if (flags & QueryFlag::eANY_HIT)
            {
                block = hit;
                hasBlock = true;
                touches.clear();
                stop = true;
            }
            else if (type == QueryHitType::eBLOCK)
            {
                // The strict comparison keeps the earlier hit when two are equally near.
                if (!hasBlock || DistanceOf(hit) < DistanceOf(block))
                    block = hit;
                hasBlock = true;
            }
            else
                touches.push_back(hit);
        }
        if (stop)
            break;
    }
    if (hasBlock)
    {
        // Touches at or behind the block are dropped: with a block at 5 and touches at 3, 5 and 7,
        // only 3 is left. This waits until the loop ends, since a nearer block may come late. The
        // remaining touches stay in the order they were found, not by distance.
        const float limit = DistanceOf(block);
        touches.erase(std::remove_if(touches.begin(), touches.end(), [&](const Hit& t) { return DistanceOf(t) >= limit; }),
                      touches.end());
        hits.block = block;
        hits.hasBlock = true;
    }
    Deliver(hits, touches);
    hits.finalizeQuery();
    // Touches count here even when the caller's buffer had no room for them.
    return hasBlock || !touches.empty();
}

bool Scene::raycast(const Vec3& origin, const Vec3& unitDir, float distance, RaycastCallback& hits, HitFlags hitFlags,
                    const QueryFilterData& filterData, QueryFilterCallback* filterCall) const
{
    // An infinite distance is allowed, as it is cut below. The length of unitDir is not checked;
    // the caller must pass a unit vector, or reach would not be the length travelled.
    if (!origin.isFinite() || !unitDir.isFinite() || std::isnan(distance) || distance < 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Scene::raycast: invalid origin, direction or distance.");
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }
    // Keeps the end point finite for an infinite distance. The exact test still gets the full
    // distance.
    const float reach = std::min(distance, WorldReach(*mWorld->getBroadphase(), origin));
    const Vec3 end = origin + unitDir * reach;
    return runQuery("Scene::raycast", nullptr, &origin, &end, hits, hitFlags, filterData, filterCall,
                    [&](const Shape& shape, const Transform& pose, HitFlags flags, RaycastHit& hit) {
                        return GeometryQuery::raycast(origin, unitDir, shape.getGeometry().any(), pose, distance,
                                                      flags, 1, &hit) == 1;
                    });
}

bool Scene::sweep(const Geometry& geometry, const Transform& pose, const Vec3& unitDir, float distance,
                  SweepCallback& hits, HitFlags hitFlags, const QueryFilterData& filterData,
                  QueryFilterCallback* filterCall, float inflation) const
{
    if (!IsValidGeometry(geometry) || !pose.isSane() || !unitDir.isFinite() || std::isnan(distance) || distance < 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Scene::sweep: invalid geometry, pose, direction or distance.");
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }
    const float reach = std::min(distance, WorldReach(*mWorld->getBroadphase(), pose.p));
    Bounds3 start = GeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    // The box grows by the inflation the exact test uses; otherwise the broadphase could leave out
    // shapes that only the inflated geometry reaches.
    const Vec3 grow(inflation, inflation, inflation);
    start.minimum -= grow;
    start.maximum += grow;
    Bounds3 swept = start;
    const Vec3 travel = unitDir * reach;
    for (int i = 0; i < 3; ++i)
    {
        // Covers the start, the end and all between: x from -1 to 1 moved by -5 gives -6 to 1. On
        // a diagonal sweep the box holds more than the path, and the exact test rejects the
        // excess.
        swept.minimum[i] = std::min(start.minimum[i], start.minimum[i] + travel[i]);
        swept.maximum[i] = std::max(start.maximum[i], start.maximum[i] + travel[i]);
    }
    return runQuery("Scene::sweep", &swept, nullptr, nullptr, hits, hitFlags, filterData, filterCall,
                    [&](const Shape& shape, const Transform& shapePose, HitFlags flags, SweepHit& hit) {
                        return GeometryQuery::sweep(unitDir, reach, geometry, pose, shape.getGeometry().any(), shapePose,
                                                    hit, flags, inflation);
                    });
}

bool Scene::overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits,
                    const QueryFilterData& filterData, QueryFilterCallback* filterCall) const
{
    if (!IsValidGeometry(geometry) || !pose.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Scene::overlap: invalid geometry or pose.");
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }
    const Bounds3 bounds = GeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    // Hit flags are 0 and the hit gets only its actor and shape, since the exact test answers just
    // yes or no.
    return runQuery("Scene::overlap", &bounds, nullptr, nullptr, hits, 0, filterData, filterCall,
                    [&](const Shape& shape, const Transform& shapePose, HitFlags, OverlapHit&) {
                        return GeometryQuery::overlap(geometry, pose, shape.getGeometry().any(), shapePose);
                    });
}

} // namespace PhysicsSDK
