#pragma once

#include "Runtime/Interfaces/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class Collider;
class Ray;

namespace PhysicsSDK
{
class RigidBody;
}

// Scene queries against the physics scene: raycasts, capsule and box sweeps, sphere and box
// overlaps, yes-or-no tests and sweeps of a whole body. All share one filter (CastFilter): the
// layer mask (bit n selects layer n), the trigger interaction (0 the manager's setting, 1 no
// triggers, 2 triggers) and the colliders' ignore sets.
//
// Directions are of unit length (the callers normalise); a maximum distance of +infinity reaches
// as far as the largest float. Without the SDK every query finds nothing.
//
// The single casts and raycasts drop a hit at distance 0 (a start inside a shape); the all-hit
// sweeps keep it, with point (0, 0, 0). Every sweep hit has uv (0, 0). Results come in the
// scene's report order, never sorted.
//
// Threads: main thread only. The lists returned by the all-hit and overlap queries are members,
// valid until the next query of the same kind; they keep their storage, so a steady stream of
// queries allocates nothing.
// The ray against this one collider's shape (the direction as given; +infinity as the largest
// float): false without a shape and for a ray that starts inside or on it.
bool RaycastCollider(const Collider& collider, const Ray& ray, float maxDistance, RaycastHit& hit);

// The texture coordinate at a raycast hit on `collider` (the hit's uv, point and face id; channel
// 1 asks for the second uv set): a mesh collider's interpolated over the hit triangle, a
// terrain's from the point's place over the terrain; (0, 0) for any other collider or none.
Vector2f CalculateRaycastTexcoord(const Collider* collider, const Vector2f& uv, const Vector3f& point,
                                  uint32_t triangle, int channel);

class PhysicsQuery
{
public:
    PhysicsQuery();

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, int layerMask, int queryTriggerInteraction);
    bool RaycastTest(const Ray& ray, float maxDistance, int layerMask, int queryTriggerInteraction);
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                              int queryTriggerInteraction);
    // At most `capacity` hits into `hits`, stopping the query when full; answers the count.
    int RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance, int layerMask,
                        int queryTriggerInteraction);

    bool CapsuleCast(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& direction,
                     float maxDistance, RaycastHit& hit, int layerMask, int queryTriggerInteraction);
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point0, const Vector3f& point1, float radius,
                                                  const Vector3f& direction, float maxDistance, int layerMask,
                                                  int queryTriggerInteraction);
    int CapsuleCastNonAlloc(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& direction,
                            RaycastHit* hits, int capacity, float maxDistance, int layerMask,
                            int queryTriggerInteraction);

    bool BoxCast(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                 const Quaternionf& orientation, float maxDistance, RaycastHit& hit, int layerMask,
                 int queryTriggerInteraction);
    const std::vector<RaycastHit>& BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
                                              const Vector3f& direction, const Quaternionf& orientation,
                                              float maxDistance, int layerMask, int queryTriggerInteraction);
    int BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                        RaycastHit* hits, int capacity, const Quaternionf& orientation, float maxDistance,
                        int layerMask, int queryTriggerInteraction);

    bool SphereTest(const Vector3f& center, float radius, int layerMask, int queryTriggerInteraction);
    bool CapsuleTest(const Vector3f& point0, const Vector3f& point1, float radius, int layerMask,
                     int queryTriggerInteraction);
    bool BoxTest(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation, int layerMask,
                 int queryTriggerInteraction);

    // Every overlapping shape's collider (not limited to one touch buffer).
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, int layerMask,
                                                int queryTriggerInteraction);
    const std::vector<Collider*>& OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
                                             const Quaternionf& orientation, int layerMask,
                                             int queryTriggerInteraction);
    int OverlapSphereNonAlloc(const Vector3f& center, float radius, Collider** colliders, int capacity, int layerMask,
                              int queryTriggerInteraction);
    int OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation,
                           Collider** colliders, int capacity, int layerMask, int queryTriggerInteraction);

    // The body's shapes moved along the direction, the body itself excluded; a null body finds
    // nothing.
    bool SweepRigidbodyTest(PhysicsSDK::RigidBody* body, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                            int layerMask, int queryTriggerInteraction);
    const std::vector<RaycastHit>& SweepRigidbodyTestAll(PhysicsSDK::RigidBody* body, const Vector3f& direction,
                                                         float maxDistance, int layerMask,
                                                         int queryTriggerInteraction);

    // How many touches the scene hands over at once.
    static constexpr int kTouchBufferSize = 128;

private:
    std::vector<RaycastHit> m_RaycastHits;
    std::vector<RaycastHit> m_SweepHits;
    std::vector<RaycastHit> m_BodySweepHits;
    std::vector<Collider*> m_Colliders;
};
