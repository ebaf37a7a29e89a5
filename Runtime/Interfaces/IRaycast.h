#pragma once

#include <cstddef>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Vector3.h"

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
