/*
 * Keeps the global slot for 3D raycasts and two box helpers that use neither the slot nor a
 * physics scene.
 */
#include "Runtime/Interfaces/IRaycast.h"

#include <cmath>

#include "Runtime/Geometry/Intersection.h"

namespace
{
IRaycast* gRaycastInterface = nullptr;
}

IRaycast* GetRaycastInterface()
{
    return gRaycastInterface;
}

void SetRaycastInterface(IRaycast* raycast)
{
    gRaycastInterface = raycast;
}

MinMaxAABB IRaycast::ComputeBatchAABB(const BatchedRaycast* raycasts, size_t count)
{
    MinMaxAABB box;
    // A null batch skips the loop and gives the same empty box as a count of zero.
    for (size_t i = 0; raycasts != nullptr && i < count; ++i)
    {
        box.Encapsulate(raycasts[i].from);
        box.Encapsulate(raycasts[i].to);
    }
    return box;
}

bool IRaycast::IntersectAny(const BatchedRaycast& ray, const AABB* boxes, size_t count)
{
    if (boxes == nullptr || count == 0)
        return false;
    Vector3f difference = ray.to - ray.from;
    // fabs because the segment may run either way: x from 4 to -2 gives centre 1, half extent 3.
    // The radius is ignored.
    Vector3f halfExtent(0.5f * std::fabs(difference.x), 0.5f * std::fabs(difference.y), 0.5f * std::fabs(difference.z));
    AABB rayBox(0.5f * (ray.from + ray.to), halfExtent);
    for (size_t i = 0; i < count; ++i)
    {
        if (IntersectAABBAABBInclusive(rayBox, boxes[i]))
            return true;
    }
    return false;
}
