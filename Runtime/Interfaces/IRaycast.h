#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Interfaces/RaycastHit.h"
#include "Runtime/Math/Vector3.h"

class Ray;
namespace Derud
{
class GameObject;
}

// One segment of a batch: the caller's own tag (not read by the physics module), the two end
// points and a radius (read by the 2D physics only).
struct BatchedRaycast
{
    BatchedRaycast() = default;
    BatchedRaycast(int index_, const Vector3f& from_, const Vector3f& to_, float radius_ = 0.0f)
        : index(index_), from(from_), to(to_), radius(radius_)
    {
    }

    int index = 0;
    Vector3f from;
    Vector3f to;
    float radius = 0.0f;
};

// One hit of a batch: the position of its segment in the batch, where it hit, the collider's
// instance id and its rigid body's (the collider's own when it has none).
struct BatchedRaycastResult
{
    uint32_t index = 0;
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID = 0;
    int bodyInstanceID = 0;
};

// The engine core's door to raycasts against the 3D physics scene, for modules that must not
// depend on physics (camera mouse events, particle world collision); set by the physics
// manager's class initialisation. The defaults find nothing; the two helpers below are the
// interface's own, shared by every implementation. Virtual slots in order: destructor,
// BatchIntersect, Raycast, RaycastAll, GetGameObjectForRaycastHit.
class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // Each segment against the non-trigger shapes near the whole batch (at most shapeBudget of
    // them): one result per segment that hits, written at results[0..] and never past
    // resultCapacity; answers the count. Keeps no state, so particle jobs may call it at once,
    // never while the scene steps or changes.
    virtual int BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results,
                               size_t resultCapacity, uint32_t layerMask, bool includeDynamic, int shapeBudget,
                               int queryTriggerInteraction, bool acceptZeroDistance)
    {
        (void)rays, (void)rayCount, (void)results, (void)resultCapacity, (void)layerMask, (void)includeDynamic;
        (void)shapeBudget, (void)queryTriggerInteraction, (void)acceptZeroDistance;
        return 0;
    }

    // The nearest hit along the ray (direction of unit length) within distance, on the layers
    // of the mask; queryTriggerInteraction is the script QueryTriggerInteraction (0: the
    // physics settings decide). The default finds nothing.
    virtual bool Raycast(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction, RaycastHit& hit)
    {
        (void)ray, (void)distance, (void)layerMask, (void)queryTriggerInteraction, (void)hit;
        return false;
    }
    // Appends every hit along the ray to `hits` (its entries stay), in the order the physics
    // scene reports them. Main thread.
    virtual void RaycastAll(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction,
                            std::vector<RaycastHit>& hits)
    {
        (void)ray, (void)distance, (void)layerMask, (void)queryTriggerInteraction, (void)hits;
    }
    // The game object a hit belongs to (the collider's rigid body's, else the collider's own);
    // null when the hit has no collider.
    virtual Derud::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit)
    {
        (void)hit;
        return nullptr;
    }
    // The box (minimum and maximum corner) enclosing both points of every ray. An empty batch
    // gives minimum (+inf, +inf, +inf) and maximum its negation.
    static MinMaxAABB ComputeBatchAABB(const BatchedRaycast* raycasts, size_t count);

    // True when the box spanned by the ray's two points overlaps any of the boxes, boundaries
    // included; tested in order, stopping at the first overlap. False for no boxes.
    static bool IntersectAny(const BatchedRaycast& ray, const AABB* boxes, size_t count);
};

// The slot (null until set; main thread at start-up and shut-down, read without locking).
IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* raycast);
