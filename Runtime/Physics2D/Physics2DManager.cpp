/*
 * Runs the 2D physics side of the game loop and answers the world's queries. FixedUpdate does one
 * simulation step in a fixed order: prepare smoothing, effectors, springs, world step, poses,
 * joint breaks, collision messages. DynamicUpdate smooths the poses in between. Bodies, joints and
 * effectors register themselves in lists that the step walks, and contact questions are passed to
 * the collision listener. The query methods come in pairs, where the All form asks the world and
 * the buffer or single form takes the first of its results.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effectors/Effector2D.h"
#include "Runtime/Physics2D/Joints/Joint2D.h"
#include "Runtime/Physics2D/Physics2DOverlapQueries.h"
#include "Runtime/Physics2D/Physics2DRayQueries.h"
#include "Runtime/Physics2D/Physics2DShapeCasts.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <limits>

namespace
{
// Only a pointer to the current manager: SetPhysicsManager2D replaces it and deletes nothing.
Physics2DManager* gManager = nullptr;
// Installed from outside; until then ConvertCollision2DToScripting returns null.
Collision2DScriptConverter gCollisionConverter = nullptr;

// Without loaded settings the world steps with the settings' defaults.
constexpr int kDefaultVelocityIterations = 8;
constexpr int kDefaultPositionIterations = 3;
}

void Physics2DManager::FixedUpdate()
{
    // Without a world or a time manager the whole step is skipped, messages included.
    b2World* world = GetPhysicsWorld2D();
    const TimeManager* time = GetTimeManagerPtr();
    if (world == nullptr || time == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Read at every step: a script may change them between steps.
    const int velocityIterations = settings != nullptr ? settings->GetVelocityIterations() : kDefaultVelocityIterations;
    const int positionIterations = settings != nullptr ? settings->GetPositionIterations() : kDefaultPositionIterations;
    // Must precede the step, while lastWritten still holds the pose of the step before; that pose
    // is where the smoothing starts.
    m_BodyUpdates.PrepareInterpolation();
    // Effectors work on the contacts left by the previous step, and what they do to the bodies
    // counts in the step below.
    UpdateEffectors(time->GetFixedDeltaTime());
    RefreshJointSprings();
    box2d_adapter::Step(*world, time->GetFixedDeltaTime(), velocityIterations, positionIterations);
    // These poses come from the simulation itself, so the colliders are not told of them as if
    // something had moved their transforms. The callbacks must be back on before the messages
    // below, in which scripts may move objects.
    SetTransformMessageEnabled(false);
    m_BodyUpdates.WriteBack();
    SetTransformMessageEnabled(true);
    // Follows the step because the limits are compared with the joint loads that the step has just
    // produced.
    UpdateJointBreakLimits(time->GetFixedDeltaTime());
    // Objects that scripts destroy in the messages go after the report: the queued records
    // still point at them.
    if (CollisionListener2D* listener = GetCollisionListener2D())
    {
        // The previous setting is restored instead of plain false, so a caller that had already
        // disabled immediate destruction keeps it disabled.
        const bool immediate = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        listener->ReportCollisions();
        SetDisableImmediateDestruction(immediate);
    }
}

void Physics2DManager::DynamicUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    // With no body to smooth, the callbacks are not switched at all.
    if (!m_BodyUpdates.HasInterpolation() || time == nullptr)
        return;
    SetTransformMessageEnabled(false);
    // Unlike in FixedUpdate, the bodies' callbacks go off as well: a smoothed pose is only for
    // display and must not be taken for a move of the simulated body.
    SetBodiesHandleTransformChanges(false);
    // The time the frame is past the last fixed step: a current time of 1.05 and a fixed time of
    // 1.04 give about 0.01 seconds.
    const float sinceFixedStep = float(time->GetCurTime()) - float(time->GetFixedTime());
    m_BodyUpdates.Interpolate(sinceFixedStep, time->GetFixedDeltaTime());
    SetBodiesHandleTransformChanges(true);
    SetTransformMessageEnabled(true);
}

void Physics2DManager::SetTransformMessageEnabled(bool enabled)
{
    // Recorded even when there is no message handler to switch.
    m_TransformMessagesEnabled = enabled;
    MessageHandler* handler = Derud::GameObject::GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    // Callbacks are switched per concrete class, so the classes derived from Collider2D are looked
    // up once and kept for later calls.
    if (m_ColliderClasses.empty())
        Object::FindAllDerivedClasses(CLASS_Collider2D, m_ColliderClasses, true);
    for (const ClassIDType classID : m_ColliderClasses)
        handler->SetMessageCallbackEnabled(classID, kTransformChanged.messageID, enabled);
}

void Physics2DManager::SetBodiesHandleTransformChanges(bool enabled)
{
    if (MessageHandler* handler = Derud::GameObject::GetMessageHandlerPtr())
        handler->SetMessageCallbackEnabled(CLASS_Rigidbody2D, kTransformChanged.messageID, enabled);
}

void Physics2DManager::AddJointBreakLimitUpdates(Joint2D* joint)
{
    if (joint == nullptr)
        return;
    // Removing first means that a joint added twice is still checked and broken once.
    RemoveJointBreakLimitUpdates(joint);
    m_BreakJoints.push_back(joint);
}

void Physics2DManager::RemoveJointBreakLimitUpdates(Joint2D* joint)
{
    // Does nothing for a joint that is not in the list, so callers need not know whether it was
    // added.
    m_BreakJoints.erase(std::remove(m_BreakJoints.begin(), m_BreakJoints.end(), joint), m_BreakJoints.end());
}

void Physics2DManager::UpdateJointBreakLimits(float timeStep)
{
    if (m_BreakJoints.empty())
        return;
    // By instance id: a message handler may change the list (destroying other joints later).
    std::vector<int> ids;
    ids.reserve(m_BreakJoints.size());
    for (const Joint2D* joint : m_BreakJoints)
        ids.push_back(joint->GetInstanceID());
    for (const int id : ids)
    {
        // Resolved afresh for each id, since a handler of an earlier joint may have destroyed this
        // one. It may also have taken it off the break list, so that is asked again too.
        Joint2D* joint = PPtr<Joint2D>(id).Resolve();
        if (joint == nullptr || !joint->IsOnBreakList() || !joint->ExceedsBreakLimits(timeStep))
            continue;
        // The message carries a raw pointer to the joint, so immediate destruction is held off
        // while the handlers run.
        const bool immediate = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        if (joint->GetGameObjectPtr() != nullptr)
        {
            MessageData data;
            data.SetPointer(joint, CLASS_Joint2D);
            joint->GetGameObject().SendMessageAny(kJointBreak2D, data);
        }
        SetDisableImmediateDestruction(immediate);
        // The handlers may have removed the joint or detached it from its object, so the old
        // pointer is not used again; the joint is destroyed only if it still resolves and has a
        // game object.
        Joint2D* still = PPtr<Joint2D>(id).Resolve();
        if (still != nullptr && still->GetGameObjectPtr() != nullptr)
            DestroyObjectHighLevel(still, true);
    }
}

void Physics2DManager::AddEffectorUpdates(Effector2D* effector)
{
    if (effector == nullptr)
        return;
    // Keeps the list free of duplicates; an effector listed twice would act twice in a step.
    RemoveEffectorUpdates(effector);
    m_Effectors.push_back(effector);
}

void Physics2DManager::RemoveEffectorUpdates(Effector2D* effector)
{
    m_Effectors.erase(std::remove(m_Effectors.begin(), m_Effectors.end(), effector), m_Effectors.end());
}

void Physics2DManager::RefreshJointSprings()
{
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr)
        return;
    // Walks the world's own joint list, so joints are covered whether or not they have break
    // limits. A Box2D joint without a component is passed over.
    for (b2Joint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext())
        if (Joint2D* component = GetJoint2DOfJoint(*joint))
            component->RefreshSpring();
}

void Physics2DManager::UpdateEffectors(float timeStep)
{
    // Contacts change only inside the world step, so the list is stable here.
    for (Effector2D* effector : m_Effectors)
        if (!effector->GetContacts().empty())
            effector->ContactUpdateCallback(timeStep);
}

void Physics2DManager::AddRigidbodyUpdates(Rigidbody2D* body)
{
    // A body already registered is refiled under its present transform depth.
    if (body != nullptr)
        m_BodyUpdates.Add(*body);
}

void Physics2DManager::RemoveRigidbodyUpdates(Rigidbody2D* body)
{
    if (body != nullptr)
        m_BodyUpdates.Remove(*body);
}

// --- collision filters and contact tests ------------------------------------------------------

namespace
{
// Puts the smaller id first so that both argument orders name the same pair: ids 7 and 3 give (3,
// 7), as do 3 and 7. IgnoreCollision and GetIgnoreCollision both depend on this.
std::pair<int, int> PairKey(const Collider2D& a, const Collider2D& b)
{
    const int x = a.GetInstanceID();
    const int y = b.GetInstanceID();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const std::pair<int, int> key = PairKey(*a, *b);
    // Lifting an ignore that was never set changes nothing and returns before the contacts are
    // touched.
    if (ignore)
        m_IgnoredPairs.insert(key);
    else if (m_IgnoredPairs.erase(key) == 0)
        return;
    // The stored pair alone would not affect contacts that already exist, so both colliders have
    // theirs worked out again.
    a->RecalculateContacts();
    b->RecalculateContacts();
}

bool Physics2DManager::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const
{
    // A collider is never reported as ignoring itself, which matches IgnoreCollision refusing such
    // a pair.
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredPairs.count(PairKey(*a, *b)) != 0;
}

void Physics2DManager::DestroyColliderIgnoreCollisions(const Collider2D* collider)
{
    if (collider == nullptr)
        return;
    const int id = collider->GetInstanceID();
    // The id can stand on either side of a key, so the whole set is scanned: id 5 removes both (2,
    // 5) and (5, 9). erase returns the next element, which keeps the iterator valid.
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        it = it->first == id || it->second == id ? m_IgnoredPairs.erase(it) : std::next(it);
}

void Physics2DManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings == nullptr)
        return;
    // The setting is stored even without a world; the loop below only brings existing contacts in
    // line with it.
    settings->IgnoreLayerCollision(layer1, layer2, ignore);
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr)
        return;
    // Static colliders on the ground body keep their contacts until they are rebuilt.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() == b2_staticBody)
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            const Collider2D* collider = GetColliderOfFixture(*fixture);
            // A fixture without a collider gets -1, which matches no real layer. Refilter marks
            // the fixture's contacts so that Box2D tests them against the filter again in a later
            // step.
            const int layer = collider != nullptr ? int(collider->GetGameObject().GetLayer()) : -1;
            if (layer == layer1 || layer == layer2)
                fixture->Refilter();
        }
    }
}

bool Physics2DManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Without settings no layer pair counts as ignored.
    return settings != nullptr && settings->GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics2DManager::IsTouching(const Collider2D* a, const Collider2D* b) const
{
    const CollisionListener2D* listener = GetCollisionListener2D();
    // Contact state lives in the listener, so without one nothing touches.
    if (a == nullptr || b == nullptr || a == b || listener == nullptr)
        return false;
    return listener->IsTouching(a, b);
}

bool Physics2DManager::IsTouchingLayers(const Collider2D* collider, int layerMask) const
{
    const CollisionListener2D* listener = GetCollisionListener2D();
    return collider != nullptr && listener != nullptr && listener->IsTouchingLayers(collider, layerMask);
}

void Physics2DManager::SetColliderCollisions(const Collider2D* collider, int mode)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->SetColliderCollisions(collider, Collision2D::ContactMode(mode));
}

void Physics2DManager::DestroyColliderCollisions(const Collider2D* collider)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->DestroyColliderCollisions(collider);
}

void Physics2DManager::DestroyRigidbodyCollisions(const Rigidbody2D* body)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->DestroyRigidbodyCollisions(body);
}

ScriptingObject* Physics2DManager::ConvertCollision2DToScripting(void* record)
{
    // The record is untyped here and must point at a Collision2D; null gives null.
    return record != nullptr && gCollisionConverter != nullptr ? gCollisionConverter(*static_cast<const Collision2D*>(record)) : nullptr;
}

void SetCollision2DScriptConverter(Collision2DScriptConverter converter)
{
    gCollisionConverter = converter;
}

// --- queries --------------------------------------------------------------------------------------

namespace
{
int CopyHits(const std::vector<RaycastHit2D>& found, RaycastHit2D* hits, int max)
{
    // A negative max counts as 0. With five hits found and a max of 3 the first three are copied,
    // and the buffer must have room for them.
    const int count = std::min<int>(int(found.size()), std::max(max, 0));
    std::copy(found.begin(), found.begin() + count, hits);
    return count;
}

// The single and buffer forms: the All form's first `max` hits (none asked, no query).
template<class AllHits>
int FirstHits(RaycastHit2D* hits, int max, AllHits allHits)
{
    if (max <= 0)
        return 0;
    // The complete query runs first and is cut afterwards, so a small max saves no query time but
    // always yields the same leading hits as the All form.
    std::vector<RaycastHit2D> found;
    allHits(found);
    return CopyHits(found, hits, max);
}

Collider2D* First(const std::vector<Collider2D*>& colliders)
{
    // Which collider this is depends on the order in which the All form lists them.
    return colliders.empty() ? nullptr : colliders.front();
}
}

bool Physics2DManager::Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit)
{
    // A buffer of one hit, so the count is 1 on a hit and 0 otherwise; on a miss the caller's hit
    // is left as it was.
    return GetRayIntersection(ray, distance, layerMask, &hit, 1) == 1;
}

Derud::GameObject* Physics2DManager::GetGameObjectForRaycastHit(const RaycastHit2D& hit)
{
    // The attached body's object takes precedence, so a hit on a child collider of a compound body
    // reports the object that carries the body.
    if (hit.collider == nullptr)
        return nullptr;
    const Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false);
    return body != nullptr ? body->GetGameObjectPtr() : hit.collider->GetGameObjectPtr();
}

int Physics2DManager::BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results, size_t lastIndex,
                                     int layerMask)
{
    // Sweeps a circle along each ray and keeps its first hit. Returns the number of results
    // written, which may be smaller than the number of rays.
    if (rays == nullptr || results == nullptr)
        return 0;
    const float infinity = std::numeric_limits<float>::infinity();
    // The shapes' skin: a hit's centroid stands off the surface by it, the point lies on it.
    const float skin = box2d_adapter::GetPolygonRadius();
    size_t written = 0;
    // lastIndex is itself a valid slot, so results must hold lastIndex + 1 entries: a lastIndex of
    // 0 still allows one result. Once the slots are used up, the remaining rays are not cast.
    for (size_t i = 0; i < rayCount && written <= lastIndex; ++i)
    {
        const BatchedRaycast& ray = rays[i];
        const Vector2f from(ray.from.x, ray.from.y);
        // Serves as direction and, by its length, as distance: from (0, 0) to (3, 4) the circle
        // travels 5 units.
        const Vector2f path = Vector2f(ray.to.x, ray.to.y) - from;
        RaycastHit2D hit;
        if (CircleCast(from, ray.radius, path, Magnitude(path), layerMask, -infinity, infinity, &hit, 1) == 0 || hit.collider == nullptr)
            continue;
        // Results are packed without gaps, so the slot does not identify the ray; index does. If
        // the second of three rays misses, the third one's hit lands in slot 1.
        BatchedRaycastResult& result = results[written++];
        result.index = static_cast<uint32_t>(ray.index);
        result.point = Vector3f(hit.centroid.x + hit.normal.x * skin, hit.centroid.y + hit.normal.y * skin, ray.to.z);
        result.normal = Vector3f(hit.normal.x, hit.normal.y, 0.0f);
        result.colliderInstanceID = hit.collider->GetInstanceID();
        const Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false);
        // A collider without a body reports its own id here, so this field is filled for every
        // hit.
        result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : result.colliderInstanceID;
    }
    return static_cast<int>(written);
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                              float maxDepth, bool forceStartInColliders, RaycastHit2D* hits, int max)
{
    return FirstHits(hits, max, [&](std::vector<RaycastHit2D>& found) { RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, forceStartInColliders, found); });
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                                 float maxDepth, bool forceStartInColliders, std::vector<RaycastHit2D>& hits)
{
    // Cleared before the world is looked for, so a missing world gives an empty list and 0, never
    // hits left over from an earlier call. The other All forms keep to the same rule.
    hits.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_ray::RaycastAll(*world, origin, direction, distance, Physics2DQueryFilter::Make(layerMask, minDepth, maxDepth),
                                  forceStartInColliders, hits);
    return int(hits.size());
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                               bool forceStartInColliders, RaycastHit2D* hits, int max)
{
    // The lambda binds the arguments by reference, which is fine because FirstHits calls it before
    // returning.
    return FirstHits(hits, max, [&](std::vector<RaycastHit2D>& found) { LinecastAll(start, end, layerMask, minDepth, maxDepth, forceStartInColliders, found); });
}

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                                  bool forceStartInColliders, std::vector<RaycastHit2D>& hits)
{
    hits.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_ray::LinecastAll(*world, start, end, Physics2DQueryFilter::Make(layerMask, minDepth, maxDepth), forceStartInColliders,
                                   hits);
    return int(hits.size());
}

int Physics2DManager::GetRayIntersection(const Ray& ray, float distance, int layerMask, RaycastHit2D* hits, int max)
{
    // Takes a 3D ray and, unlike the other casts, no depth range.
    return FirstHits(hits, max, [&](std::vector<RaycastHit2D>& found) { GetRayIntersectionAll(ray, distance, layerMask, found); });
}

int Physics2DManager::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask, std::vector<RaycastHit2D>& hits)
{
    hits.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_ray::GetRayIntersectionAll(*world, ray, distance, layerMask, hits);
    return int(hits.size());
}

int Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                                 float minDepth, float maxDepth, RaycastHit2D* hits, int max)
{
    // BatchIntersect comes through here with a max of 1 for its sweeps.
    return FirstHits(hits, max, [&](std::vector<RaycastHit2D>& found) { CircleCastAll(origin, radius, direction, distance, layerMask, minDepth, maxDepth, found); });
}

int Physics2DManager::CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                                    float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits)
{
    hits.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_cast::CircleCastAll(*world, origin, radius, direction, distance, Physics2DQueryFilter::Make(layerMask, minDepth, maxDepth),
                                      hits);
    return int(hits.size());
}

int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
                              int layerMask, float minDepth, float maxDepth, RaycastHit2D* hits, int max)
{
    return FirstHits(hits, max, [&](std::vector<RaycastHit2D>& found) { BoxCastAll(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, found); });
}

int Physics2DManager::BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
                                 int layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits)
{
    // The angle is passed on in the caller's unit; nothing is converted at this level.
    hits.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_cast::BoxCastAll(*world, origin, size, angle, direction, distance,
                                   Physics2DQueryFilter::Make(layerMask, minDepth, maxDepth), hits);
    return int(hits.size());
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
{
    // Every touch asks this: the storage is kept (main thread only) instead of made per call.
    m_QueryScratch.clear();
    OverlapPointAll(point, layerMask, minDepth, maxDepth, m_QueryScratch);
    // Only the first pointer leaves this method, so the next call may reuse the storage.
    return First(m_QueryScratch);
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                      std::vector<Collider2D*>& colliders)
{
    // Also empties m_QueryScratch when OverlapPoint passes it in, while its capacity stays.
    colliders.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_overlap::OverlapPointAll(*world, point, Physics2DQueryFilter::Make(layerMask, minDepth, maxDepth), colliders);
    return int(colliders.size());
}

Collider2D* Physics2DManager::OverlapCircle(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth)
{
    // A local list, so this call leaves m_QueryScratch alone.
    std::vector<Collider2D*> found;
    OverlapCircleAll(centre, radius, layerMask, minDepth, maxDepth, found);
    return First(found);
}

int Physics2DManager::OverlapCircleAll(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth,
                                       std::vector<Collider2D*>& colliders)
{
    colliders.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_overlap::OverlapCircleAll(*world, centre, radius, Physics2DQueryFilter::Make(layerMask, minDepth, maxDepth), colliders);
    return int(colliders.size());
}

Collider2D* Physics2DManager::OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth)
{
    std::vector<Collider2D*> found;
    OverlapAreaAll(pointA, pointB, layerMask, minDepth, maxDepth, found);
    // Null when the area holds no matching collider or there is no world.
    return First(found);
}

int Physics2DManager::OverlapAreaAll(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth, float maxDepth,
                                     std::vector<Collider2D*>& colliders)
{
    colliders.clear();
    if (const b2World* world = GetPhysicsWorld2D())
        physics2d_overlap::OverlapAreaAll(*world, pointA, pointB, Physics2DQueryFilter::Make(layerMask, minDepth, maxDepth), colliders);
    return int(colliders.size());
}

Physics2DManager* GetPhysicsManager2D()
{
    // Null until SetPhysicsManager2D has been called, so callers have to allow for that.
    return gManager;
}

void SetPhysicsManager2D(Physics2DManager* manager)
{
    gManager = manager;
}
