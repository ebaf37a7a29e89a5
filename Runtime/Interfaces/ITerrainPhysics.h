#pragma once

class TerrainData;
namespace Derud
{
class GameObject;
}

// The engine core's door to terrain colliders. Core code only tests the slot and skips the
// feature while it is null.
class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() = default;
    // Gives the game object a terrain collider standing on `data` (null: a collider without data).
    // The default, a module without colliders, does nothing.
    virtual void AttachTerrainCollider(Derud::GameObject& gameObject, TerrainData* data)
    {
        (void)gameObject, (void)data;
    }
};

// The slot: null until the terrain physics set-up stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
ITerrainPhysics* GetITerrainPhysics();
void SetITerrainPhysics(ITerrainPhysics* module);
