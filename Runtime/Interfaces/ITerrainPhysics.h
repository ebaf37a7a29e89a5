#pragma once

// The engine core's door to terrain colliders. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() = default;
};

// The slot: null until the terrain physics set-up stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
ITerrainPhysics* GetITerrainPhysics();
void SetITerrainPhysics(ITerrainPhysics* module);
