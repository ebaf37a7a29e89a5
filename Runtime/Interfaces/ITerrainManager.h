#pragma once

// The engine core's door to terrain. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
};

// The slot: null until the terrain module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* module);
