/*
 * Collides particles with planes taken from transforms or with the 3D or 2D physics world, then
 * bounces, slows, ages or kills them. Update first has PlaneCollision or WorldCollision fill one
 * ColliderInfo slot per particle, then PerformPlaneCollisions turns the filled slots into
 * responses. World rays are limited by a budget when the plane cache is in use: a moving window of
 * particles casts rays and stores the planes found, and the rest look theirs up. Allocate must run
 * before Cache, and both before a plane-mode Update, since they prepare state.collisionPlanes.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
// Stands in the plane distance of a slot without a hit; IsEmpty compares for exact equality, so
// SetEmpty must write this same constant.
const float kEmptyDistance = std::numeric_limits<float>::max();
// Speeds or steps along the normal smaller than this count as parallel to the plane, which keeps
// the later division by them from blowing up.
const float kParallelLimit = 1.1920929e-07f;
const float kWorldRadius = 0.00001f;

// Mirrors v at the plane through the origin with normal n, which must have unit length: (3, -4, 0)
// with n = (0, 1, 0) becomes (3, 4, 0).
Vector3f Reflect(const Vector3f& v, const Vector3f& n)
{
    return v - 2.0f * Dot(v, n) * n;
}

// Scales the distance by the same factor as the normal, so the plane itself stays where it was:
// normal (0, 2, 0) with distance -4 becomes (0, 1, 0) with -2.
Plane NormalizedPlane(const Vector3f& normal, float distance)
{
    float inverseLength = 1.0f;
    const Vector3f n = NormalizeRobust(normal, inverseLength);
    return Plane(n, distance * inverseLength);
}

// Undoes the last step, so it holds only when the position has already been advanced by dt with
// the sum of both velocities.
Vector3f PreviousPosition(const ParticleSystemParticles& particles, size_t i, float dt)
{
    return particles.position[i] - (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
}
}

bool ColliderInfo::IsEmpty() const
{
    return plane.distance == kEmptyDistance;
}

void ColliderInfo::SetEmpty(bool exact)
{
    plane = Plane(Vector3f::zero, kEmptyDistance);
    // Bit 0 carries the exact flag and the bits above it the id, here -1. The flag is kept in an
    // empty slot because WorldCollision reads it back when it fills that slot with a hit.
    idBits = ((uint32_t)-1 << 1) | (exact ? 1u : 0u);
    secondID = -1;
}

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    bounce.SetScalar(1.0f);
    dampen.SetScalar(0.0f);
    energyLossOnCollision.SetScalar(0.0f);
}

CollisionModule& CollisionModule::operator=(const CollisionModule& other)
{
    // Self-assignment must leave early, or the plane cache would be cleared for nothing.
    if (this == &other)
        return *this;
    SetEnabled(other.GetEnabled());
    type = other.type;
    collisionMode = other.collisionMode;
    for (int i = 0; i < kMaxPlanes; ++i)
        planes[i] = other.planes[i];
    dampen = other.dampen;
    bounce = other.bounce;
    energyLossOnCollision = other.energyLossOnCollision;
    minKillSpeed = other.minKillSpeed;
    radiusScale = other.radiusScale;
    collidesWith = other.collidesWith;
    maxCollisionShapes = other.maxCollisionShapes;
    quality = other.quality;
    voxelSize = other.voxelSize;
    collisionMessages = other.collisionMessages;
    collidesWithDynamic = other.collidesWithDynamic;
    interiorCollisions = other.interiorCollisions;
    // Planes found with other settings (another cell size) would be looked up wrongly.
    m_PlaneCache.Clear();
    return *this;
}

void CollisionModule::CheckConsistency()
{
    ClampCurveScalar(dampen, 0.0f, 1.0f);
    ClampCurveScalar(bounce, 0.0f, 2.0f);
    ClampCurveScalar(energyLossOnCollision, 0.0f, 1.0f);
    // Written so that NaN fails the comparison and also becomes 0.01.
    radiusScale = radiusScale > 0.01f ? radiusScale : 0.01f;
}

void CollisionModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    // A system seed of 0 means no fixed seed, and the global one is used instead.
    m_Random.SetSeed(readOnly.randomSeed != 0 ? readOnly.randomSeed : GetGlobalRandomSeed());
}

bool CollisionModule::UsesPlaneCache() const
{
    // NaN fails the greater-than test and infinity the finite test, so a cell size that passes is
    // positive and finite.
    return quality > 0 && voxelSize > 0.0f && std::isfinite(voxelSize);
}

// Builds world-space planes from the transforms: the local y axis is the normal and the position
// lies on the plane. An unrotated transform at height 2 gives normal (0, 1, 0) and distance -2, so
// a point at height 3 is 1 in front. References that don't resolve are skipped, so an index into
// state.collisionPlanes need not match one into planes.
void CollisionModule::Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState& state) const
{
    state.collisionPlanes.clear();
    if (type != kCollisionPlanes)
        return;
    for (const PPtr<Transform>& reference : planes)
        if (const Transform* transform = reference.Resolve())
        {
            const Vector3f normal = RotateVectorByQuat(transform->GetRotation(), Vector3f::yAxis);
            state.collisionPlanes.push_back(NormalizedPlane(normal, -Dot(normal, transform->GetPosition())));
        }
}

// Moves the planes in place into the space of the particles when these follow the transform.
// Running it twice after one Allocate would transform them twice.
void CollisionModule::Cache(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const
{
    if (type != kCollisionPlanes || !readOnly.moveWithTransform)
        return;
    for (Plane& plane : state.collisionPlanes)
    {
        // For a unit normal, -distance × normal is the point of the plane nearest the origin,
        // which is why Allocate has to normalize first.
        const Vector3f point = state.worldToLocal.MultiplyPoint3(-plane.distance * plane.normal);
        const Vector3f normal = state.worldToLocal.MultiplyVector3(plane.normal);
        // A scale in the matrix changes the length of the normal, and the radius test in
        // PlaneCollision needs true distances.
        plane = NormalizedPlane(normal, -Dot(normal, point));
    }
}

void CollisionModule::FreeCache(ParticleSystemState& state)
{
    state.collisionPlanes.clear();
}

void CollisionModule::Update(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnly,
                             ParticleSystemState& state, ParticleSystemParticles& particles, size_t first, float dt)
{
    const size_t count = particles.array_size();
    if (first >= count)
        return;
    ParticleSystemCollisionParameters params;
    params.bounce = &bounce;
    params.energyLoss = &energyLossOnCollision;
    params.dampen = &dampen;
    params.minKillSpeedSqr = minKillSpeed * minKillSpeed;
    params.radiusScale = radiusScale;
    // A cell size the cache cannot key (0, negative, NaN) would put unrelated planes in one
    // cell: while it is so every particle casts its own ray.
    params.planeCache = UsesPlaneCache() ? &m_PlaneCache : nullptr;
    // At most one of the two interfaces is set, and with neither the world branch below casts
    // nothing.
    params.raycast = collisionMode == 0 ? GetRaycastInterface() : nullptr;
    params.physics2D = collisionMode == 1 ? GetIPhysics2D() : nullptr;
    params.rayBudget = state.rayBudget;
    // Continues where the previous window ended, or starts again at the first particle once that
    // point is past the end. With 100 particles and a budget of 40 the windows are 0 to 40, 40 to
    // 80 and 80 to 100; the next start, 120, wraps to the beginning.
    params.firstRaycast = state.rayNextStart < count ? std::max(state.rayNextStart, first) : first;
    params.voxelSize = voxelSize;

    CollisionInfo info;
    if (type == kCollisionWorld)
    {
        if (params.raycast != nullptr || params.physics2D != nullptr)
            WorldCollision(info, readOnly, state, particles, params, first, collidesWith.m_Bits, collidesWithDynamic,
                           maxCollisionShapes, interiorCollisions, dt);
    }
    else
        PlaneCollision(state, particles, params, info, first);
    state.rayNextStart = (size_t)params.rayBudget + params.firstRaycast;
    // Without the cache each particle casts a ray whatever the budget, so the count can exceed it;
    // the comparison keeps the unsigned subtraction from wrapping.
    state.rayBudget = info.numRaycasted >= state.rayBudget ? 0u : state.rayBudget - (uint32_t)info.numRaycasted;
    // With all three counters at zero no slot can hold a plane, and info.slots may not even have
    // been sized, so the response pass must not run.
    if (info.numRaycasted == 0 && info.numCacheLookups == 0 && info.numTransformPlanes == 0)
        return;
    PerformPlaneCollisions(system, type == kCollisionWorld, readOnly, state, particles, params, info, m_Random, first, dt);
    // Sorting waits until the response pass has added its events.
    if (particles.GetUsesCollisionEvents())
        particles.collisionEvents.SortCollisionEventThreadArray();
}

// Gives each particle the first plane in list order that it touches or lies behind; later planes
// are not looked at, even if they are nearer. The slots are marked as not exact and carry collider
// id 0, which keeps them out of the collision events.
void PlaneCollision(const ParticleSystemState& state, const ParticleSystemParticles& particles,
                    const ParticleSystemCollisionParameters& params, CollisionInfo& info, size_t first)
{
    const size_t count = particles.array_size();
    info.slots.resize_uninitialized(count);
    for (size_t i = first; i < count; ++i)
    {
        ColliderInfo& slot = info.slots[i];
        slot.SetEmpty(false);
        const float radius = particles.size[i] * 0.5f * params.radiusScale;
        for (const Plane& plane : state.collisionPlanes)
            if (plane.GetDistanceToPoint(particles.position[i]) <= radius)
            {
                slot.Set(plane, 0, 0, false);
                ++info.numTransformPlanes;
                break;
            }
    }
}

// Fills the slots from first to the end. Without a cache each particle casts its exact step; with
// one, only those in [begin, end) cast, and ReadCache serves the two ranges on either side. Slots
// before first stay uninitialized and must not be read.
void WorldCollision(CollisionInfo& info, const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                    const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& params,
                    size_t first, uint32_t layerMask, bool collidesWithDynamic, int maxCollisionShapes,
                    bool interiorCollisions, float dt)
{
    const size_t count = particles.array_size();
    PlaneColliderCache_dense_hashmap* cache = params.planeCache;
    const size_t begin = cache != nullptr ? std::min(params.firstRaycast, count) : first;
    // The sum is taken in 64 bits so that a large budget cannot wrap it before it is cut to count.
    const size_t end = cache != nullptr ? (size_t)std::min<uint64_t>((uint64_t)begin + params.rayBudget, count) : count;
    info.slots.resize_uninitialized(count);
    info.numRaycasted = end - begin;
    info.numCacheLookups = (begin - std::min(first, begin)) + (count - end);
    // Four cells long, so a cell size of 0.5 gives rays of length 2. Only rays cast for the cache
    // use it.
    const float length = std::max(4.0f * params.voxelSize, params.voxelSize);
    dynamic_array<BatchedRaycast> rays(kMemTempJobAlloc);
    rays.resize_uninitialized(end - begin);
    for (size_t i = begin; i < end; ++i)
    {
        const Vector3f p = particles.position[i];
        const Vector3f prev = PreviousPosition(particles, i, dt);
        Vector3f to = p;
        if (cache != nullptr)
        {
            const Vector3f step = p - prev;
            const float distance = Magnitude(step);
            // The ray keeps the direction of the step but gets the fixed length, so it can find a
            // plane the particle will reach in a later step. A particle that did not move gets a
            // ray of zero length instead of a division by zero.
            to = prev + (distance > 0.0f ? step / distance : Vector3f::zero) * length;
        }
        BatchedRaycast& ray = rays[i - begin];
        ray = BatchedRaycast((int)(i - begin), prev, to, particles.size[i] * 0.5f * params.radiusScale);
        // The physics world works in world space, so local particles have their ray ends converted
        // here and the hits converted back below.
        if (readOnly.moveWithTransform)
        {
            ray.from = state.localToWorld.MultiplyPoint3(ray.from);
            ray.to = state.localToWorld.MultiplyPoint3(ray.to);
        }
        // Only an unextended ray proves that the hit lies within this step, so slots are exact
        // just when there is no cache.
        info.slots[i].SetEmpty(cache == nullptr);
    }
    dynamic_array<BatchedRaycastResult> results(kMemTempJobAlloc);
    results.resize_uninitialized(rays.size());
    int found = 0;
    if (!rays.empty())
    {
        if (params.raycast != nullptr)
            found = params.raycast->BatchIntersect(rays.data(), rays.size(), results.data(), results.size(), layerMask,
                                                   collidesWithDynamic, maxCollisionShapes, 0, interiorCollisions);
        else if (params.physics2D != nullptr && maxCollisionShapes > 0)
        {
            // The 2D world answers one result per ray that hits; the limit caps those results as
            // the 3D budget caps the shapes, and never lets the batch write past the array.
            const size_t limit = std::min((size_t)maxCollisionShapes, results.size());
            found = params.physics2D->BatchIntersect(rays.data(), rays.size(), results.data(), limit - 1, (int)layerMask);
        }
    }
    // The returned count bounds the loops over results, so it is forced into the size of the
    // array.
    found = std::clamp(found, 0, (int)results.size());
    for (int r = 0; r < found; ++r)
    {
        BatchedRaycastResult& hit = results[(size_t)r];
        if (hit.index >= rays.size())
            continue;
        if (readOnly.moveWithTransform)
        {
            hit.point = state.worldToLocal.MultiplyPoint3(hit.point);
            hit.normal = state.worldToLocal.MultiplyVector3(hit.normal);
        }
        // A hit is matched to its particle through the ray index, which counts from begin, so
        // results may come in any order and cover only some of the rays.
        ColliderInfo& slot = info.slots[begin + hit.index];
        slot.Set(Plane(hit.normal, -Dot(hit.point, hit.normal)), hit.colliderInstanceID, hit.bodyInstanceID, slot.IsExact());
    }
    // Runs after the slots are complete and stores the planes as they stand there, in the space of
    // the particles, while the key is the ray in world space. ReadCache builds its key in world
    // space too and uses the plane unconverted.
    if (cache != nullptr)
        for (int r = 0; r < found; ++r)
        {
            const BatchedRaycastResult& hit = results[(size_t)r];
            if (hit.index >= rays.size())
                continue;
            const BatchedRaycast& ray = rays[hit.index];
            const ColliderInfo& slot = info.slots[begin + hit.index];
            cache->Replace(ray.from, ray.to - ray.from, slot.plane.normal, slot.plane.distance, slot.GetColliderID(),
                           slot.secondID, params.voxelSize);
        }
    if (cache == nullptr)
        return;
    if (begin > first)
        ReadCache(readOnly, state, particles, params, info, first, begin, dt);
    if (end < count)
        ReadCache(readOnly, state, particles, params, info, std::max(end, first), count, dt);
}

// Looks up a plane for each particle in [from, to) by its last step and returns how many were
// found. Found planes are marked as not exact, so PerformPlaneCollisions still checks that the
// step really crosses them.
size_t ReadCache(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                 const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& params,
                 CollisionInfo& info, size_t from, size_t to, float dt)
{
    size_t hits = 0;
    for (size_t i = from; i < to; ++i)
    {
        ColliderInfo& slot = info.slots[i];
        // Comes before the cache test because the slot memory is uninitialized; a particle without
        // a plane must read as empty.
        slot.SetEmpty(false);
        if (params.planeCache == nullptr)
            continue;
        Vector3f prev = PreviousPosition(particles, i, dt), p = particles.position[i];
        if (readOnly.moveWithTransform)
        {
            prev = state.localToWorld.MultiplyPoint3(prev);
            p = state.localToWorld.MultiplyPoint3(p);
        }
        Vector3f normal;
        float distance;
        int32_t collider, second;
        if (params.planeCache->Find(prev, p - prev, normal, distance, collider, second, params.voxelSize))
        {
            slot.Set(Plane(normal, distance), collider, second, false);
            ++hits;
        }
    }
    return hits;
}

// Turns each filled slot into a contact point, applies the response and removes particles that
// died of it. Both index and count change in the loop: i advances only when the particle in its
// slot is finished, and the array is cut to the final count once at the end.
void PerformPlaneCollisions(ParticleSystem& system, bool world, const ParticleSystemReadOnlyState& readOnly,
                            ParticleSystemState& state, ParticleSystemParticles& particles,
                            const ParticleSystemCollisionParameters& params, CollisionInfo& info, Rand& random,
                            size_t first, float dt)
{
    size_t count = particles.array_size();
    for (size_t i = first; i < count;)
    {
        const ColliderInfo slot = info.slots[i];
        if (slot.IsEmpty())
        {
            ++i;
            continue;
        }
        const Vector3f n = slot.plane.normal;
        const float d = slot.plane.distance;
        const Vector3f p = particles.position[i];
        const Vector3f velocity = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f contact;
        if (world)
        {
            const Vector3f s = velocity * dt;
            const float k = Dot(n, s);
            // The step must run into the plane; a plane from this step's own ray is met even
            // when the particle already lies behind it.
            if (std::fabs(k) < kParallelLimit || (k >= 0.0f && !slot.IsExact()))
            {
                ++i;
                continue;
            }
            const Vector3f prev = p - s;
            // The fraction of the step at which the path meets the plane: starting 0.2 in front
            // and moving 0.5 towards it gives t = 0.2 / 0.5 = 0.4. A cached or extended ray may
            // have found a plane outside the step, hence the range check, which also rejects NaN.
            const float t = -(Dot(n, prev) + d) / k;
            if (!slot.IsExact() && !(t >= 0.0f && t <= 1.0f))
            {
                ++i;
                continue;
            }
            // Lifts the contact slightly off the surface along the normal.
            contact = prev + s * t + n * kWorldRadius;
        }
        else
        {
            const float radius = particles.size[i] * 0.5f * params.radiusScale;
            const float distance = Dot(n, p) + d;
            const float k = Dot(n, velocity);
            // The negated comparison also skips a particle whose distance is NaN.
            if (!(distance <= radius) || std::fabs(k) < kParallelLimit)
            {
                ++i;
                continue;
            }
            // Time at which the surface of the particle touches the plane. With distance 0.1,
            // radius 0.5 and a speed of 2 towards the plane, t is -0.2, so the contact lies 0.2
            // time units back along the path.
            const float t = -(distance - radius) / k;
            contact = p + velocity * t;
        }
        BatchedRaycastResult hit;
        hit.index = 0;
        hit.point = contact;
        hit.normal = n;
        hit.colliderInstanceID = slot.GetColliderID();
        hit.bodyInstanceID = slot.secondID;
        CalculateCollisionResponse(system, readOnly, state, particles, i, params, p, velocity, hit, random);
        // Read again because the response has just changed the velocity; the speed is compared
        // squared to save the root.
        const Vector3f after = particles.velocity[i] + particles.animatedVelocity[i];
        if (particles.ageInPercent[i] > 100.0f || SqrMagnitude(after) < params.minKillSpeedSqr)
        {
            // The last particle moves into slot i, its plane with it, and is looked at next.
            info.slots[i] = info.slots[count - 1];
            system.KillParticle(particles, i, count);
            continue;
        }
        ++i;
    }
    particles.array_resize(count);
}

// Mirrors the position and the velocity at the contact plane, damps both and scales their normal
// part by the bounce. With velocity (3, -4, 0), normal (0, 1, 0), dampen 0.5 and bounce 0.5,
// mirroring gives (3, 4, 0), damping (1.5, 2, 0) and the bounce (1.5, 1, 0). Position and velocity
// must be the values from before the hit, held apart from the particle arrays, because these are
// overwritten here.
void CalculateCollisionResponse(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnly,
                                ParticleSystemState& state, ParticleSystemParticles& particles, size_t i,
                                const ParticleSystemCollisionParameters& params, const Vector3f& position,
                                const Vector3f& velocity, const BatchedRaycastResult& hit, Rand& random)
{
    // Three randoms are drawn per hit whatever the curve modes are, in this order; changing the
    // number or order alters the results for a given seed.
    const float b = params.bounce->Evaluate(0.0f, random.GetFloat());
    const float e = params.energyLoss->Evaluate(0.0f, random.GetFloat());
    const float k = params.dampen->Evaluate(0.0f, random.GetFloat());
    const Vector3f n = hit.normal;
    const Vector3f offset = (1.0f - k) * Reflect(position - hit.point, n);
    particles.position[i] = hit.point + offset - (1.0f - b) * Dot(offset, n) * n;
    const Vector3f reflected = (1.0f - k) * Reflect(velocity, n);
    // The reflected vector is the total velocity, so the animated part is taken out again; adding
    // the two later gives back exactly the bounced motion.
    particles.velocity[i] = reflected - (1.0f - b) * Dot(reflected, n) * n - particles.animatedVelocity[i];
    dynamic_array<ParticleSystemSubEmitterData>& subEmitters = state.subEmitters[kParticleSystemSubTypeCollision];
    for (size_t s = 0; s < subEmitters.size(); ++s)
    {
        // A new state for each record, so no emission progress carries over from one hit to the
        // next.
        ParticleSystemEmissionState fresh;
        system.RecordEmit(fresh, subEmitters[s], particles, kParticleSystemSubTypeCollision, (int)s, i, 0.0001f, 0.0001f, 1.0f);
    }
    // Age is in percent of the lifetime, so a loss of 0.25 adds 25. The caller kills the particle
    // once this exceeds 100.
    particles.ageInPercent[i] += e * 100.0f;
    // Hits on transform planes have no collider and raise no event.
    if (!particles.GetUsesCollisionEvents() || hit.colliderInstanceID == 0)
        return;
    // Events report the contact in world space with the velocity from before the bounce.
    Vector3f point = hit.point, normal = n, incoming = velocity;
    if (readOnly.moveWithTransform)
    {
        point = state.localToWorld.MultiplyPoint3(point);
        normal = state.localToWorld.MultiplyVector3(normal);
        incoming = state.localToWorld.MultiplyVector3(incoming);
    }
    particles.collisionEvents.AddEvent(ParticleCollisionEvent(point, normal, incoming, hit.colliderInstanceID, hit.bodyInstanceID));
}
