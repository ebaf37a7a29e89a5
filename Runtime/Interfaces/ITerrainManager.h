#pragma once

#include "Runtime/Math/Vector3.h"

class Object;

// The engine core's door to terrain. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null. Those other
// modules call are declared here, each answering "nothing" until the terrain module overrides it.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // The world height of `terrainData` (a terrain data object, placed at `terrainPosition`)
    // under `worldPosition`; false when the data is not terrain data or the point lies outside it.
    virtual bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                       float& height)
    {
        (void)terrainData, (void)terrainPosition, (void)worldPosition, (void)height;
        return false;
    }
};

// The slot: null until the terrain module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* module);
