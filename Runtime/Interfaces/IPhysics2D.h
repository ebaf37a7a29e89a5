#pragma once

// The engine core's door to 2D physics. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class Ray;
namespace Derud
{
class GameObject;
}

// One hit of a 2D ray cast.
struct RaycastHit2D
{
    float point[2] = {0.0f, 0.0f};
    float normal[2] = {0.0f, 0.0f};
    float distance = 0.0f;
    float fraction = 0.0f;
    int colliderInstanceID = 0;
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
};

// The slot: null until the 2D physics module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
