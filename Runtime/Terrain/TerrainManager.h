#pragma once

#include <list>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Interfaces/ITerrainManager.h"

class Component;
class Terrain;
namespace Derud { class Component; }

// The terrain module's one object: the list of enabled terrains, and once per camera and
// culling pass their preparation in four passes (level of detail; neighbour links; transitions
// across borders; submission of height fields and details), so that every terrain's level of
// detail is known before any terrain enforces transitions across its borders.
//
// Threads: main thread (culling, script and loading code); nothing is locked.
class TerrainManager : public ITerrainManager
{
public:
    using TerrainList = std::list<Terrain*>;

    TerrainManager() = default;
    ~TerrainManager() override = default;

    PhysicsModuleHeightField* Heightmap_GetPxHeightField(Heightmap& heightmap) override;
    Vector3f Heightmap_GetSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                               float& height) override;
    void CullAllTerrains(Camera* camera, const CullingParameters& parameters) override;
    void ClearLightmapsOnAllTerrains() override;
    void AddTerrain(Terrain* terrain) override;
    void RemoveTerrain(Terrain* terrain) override;
    Terrain* GetActiveTerrain() override;
    const TerrainList& GetActiveTerrains() const { return m_ActiveTerrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override;
    Derud::Material* TryGetSplatBaseMaterial(Terrain* terrain) override;
    Mesh* GetEnlightenProxyMesh(Terrain* terrain) override;
    AABB GetWorldAABB(const Terrain& terrain) const;
    Derud::GameObject* CreateTerrainGameObject(TerrainData* data) override;
    void ReconnectTerrainData() override;
    // Each pair: indices below 65534 and not below `first` move by `offset`.
    void OffsetLightmapIndices(int staticFirst, int staticOffset, int dynamicFirst, int dynamicOffset);

private:
    TerrainList m_ActiveTerrains;
};

// The module's manager (null outside the module's life, unless a test set one).
TerrainManager* GetTerrainManager();
// Stores `manager` as the module's manager and in the engine's terrain slot.
void SetTerrainManager(TerrainManager* manager);
