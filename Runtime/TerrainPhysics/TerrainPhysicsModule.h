#pragma once

#include "Runtime/Interfaces/ITerrainPhysics.h"

// The terrain physics module's ITerrainPhysics: the terrain manager's way to give the terrain game
// objects it creates their collider.
class TerrainPhysicsModule : public ITerrainPhysics
{
public:
    // Adds a "TerrainCollider" to the game object; with data, the collider stands on it.
    void AttachTerrainCollider(Derud::GameObject& gameObject, TerrainData* data) override;
};
