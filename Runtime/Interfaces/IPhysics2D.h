#pragma once

#include <cstddef>

#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/Vector2.h"

// The engine core's door to 2D physics. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.

class Collider2D;
class Ray;
struct ScriptingObject;
namespace Derud
{
class GameObject;
}

// One hit of a 2D query: ray and line casts, 3D-ray intersections and shape casts. Script code
// reads arrays of it with this exact layout (40 bytes in a 64-bit build: the collider is a
// pointer), so the field order is a contract.
struct RaycastHit2D
{
    // Shape casts: where the cast shape's origin is when it touches; other queries: the point
    // (or the ray's origin for a hit that starts inside the collider).
    Vector2f centroid = Vector2f(0.0f, 0.0f);
    Vector2f point = Vector2f(0.0f, 0.0f);
    // Out of the hit collider (for a start-inside hit, the reversed ray direction).
    Vector2f normal = Vector2f(0.0f, 0.0f);
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // The first 2D collider a 3D ray meets within distance on the mask's layers (the camera's
    // pointer test). The default finds nothing.
    virtual bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit)
    {
        (void)ray, (void)distance, (void)layerMask, (void)hit;
        return false;
    }
    // The hit collider's rigid body's game object, else the collider's own; null without a collider.
    virtual Derud::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit)
    {
        (void)hit;
        return nullptr;
    }
    // A batch of circle casts for callers outside 2D physics (particle collision with the 2D
    // world): each ray sweeps a circle of its radius from `from` to `to` in the xy plane on the
    // mask's layers at every depth, and its first hit writes the next result. `results` holds at
    // least lastIndex + 1 records: the batch stops after writing position lastIndex. Returns the
    // count written. The default finds nothing.
    virtual int BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results, size_t lastIndex,
                               int layerMask)
    {
        (void)rays, (void)rayCount, (void)results, (void)lastIndex, (void)layerMask;
        return 0;
    }
    // The script object of the 2D collision record a collision message carries (the script
    // bridge asks when it delivers one). The default gives none.
    virtual ScriptingObject* ConvertCollision2DToScripting(void* record)
    {
        (void)record;
        return nullptr;
    }
};

// The slot: null until the 2D physics module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
