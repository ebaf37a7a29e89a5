#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Ray;
namespace Derud
{
class GameObject;
}

// One hit of a single ray cast, as the physics module reports it.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    Vector2f uv;
    int colliderInstanceID = 0;
};

// One ray of a batch, as its two end points.
struct BatchedRaycast
{
    Vector3f from;
    Vector3f to;
};

// The engine core's door to batched raycasts against the physics scene (set by the physics
// raycaster's class initialisation). The module declares the casting operations; the two
// helpers below are the interface's own, shared by every implementation.
class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // The nearest hit along the ray (direction of unit length) within distance, on the layers
    // of the mask; queryTriggerInteraction is the script QueryTriggerInteraction (0: the
    // physics settings decide). The default finds nothing.
    virtual bool Raycast(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction, RaycastHit& hit)
    {
        (void)ray, (void)distance, (void)layerMask, (void)queryTriggerInteraction, (void)hit;
        return false;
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
