#pragma once

#include <list>

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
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

    // The manager hears of every culling output (the trees' wind is updated for the visible
    // ones) from construction to destruction.
    TerrainManager();
    ~TerrainManager() override;

    PhysicsModuleHeightField* Heightmap_GetPxHeightField(Heightmap& heightmap) override;
    Vector3f Heightmap_GetSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                               float& height) override;
    void CullAllTerrains(Camera* camera, const CullingParameters& parameters) override;
    void CollectTreeRenderers(Camera* camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) override;
    void CollectLODGroupManagers(Camera* camera, LODGroupManager** managers, size_t capacity) override;
    // With a camera's culling result: the visible tree renderers not yet done update their wind.
    void AfterCullingOutputReady(IndexList* visible, RendererCullData* renderers);
    const dynamic_array<bool>& GetTreeVisibilityFlags() const { return m_TreeVisibilityFlags; }
    void ClearLightmapsOnAllTerrains() override;
    void AddTerrain(Terrain* terrain) override;
    void RemoveTerrain(Terrain* terrain) override;
    Terrain* GetActiveTerrain() override;
    const TerrainList& GetActiveTerrains() const { return m_ActiveTerrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override;
    Derud::Material* TryGetSplatBaseMaterial(Terrain* terrain) override;
    Mesh* GetEnlightenProxyMesh(Terrain* terrain) override;
    Terrain* ToTerrain(Object* object) override;
    Vector4f GetChunkDynamicUVST(Terrain* terrain) override;
    AABB GetWorldAABB(const Terrain& terrain) const override;
    Derud::GameObject* CreateTerrainGameObject(TerrainData* data) override;
    void ReconnectTerrainData() override;
    void CollectWindZones(dynamic_array<WindZoneDescription>& zones) override;
    // Each pair: indices below 65534 and not below `first` (unsigned) move by `offset`.
    void OffsetLightmapIndices(int staticFirst, int staticOffset, int dynamicFirst, int dynamicOffset) override;
    void OffsetLoadedLightmapIndices(const std::vector<Terrain*>& loaded, int bakedOffset, int realtimeOffset) override;

private:
    TerrainList m_ActiveTerrains;
    // One flag per tree node collected for the current culling pass.
    dynamic_array<bool> m_TreeVisibilityFlags = dynamic_array<bool>(kMemTerrain);
};

// The module's manager (null outside the module's life, unless a test set one).
TerrainManager* GetTerrainManager();
// Stores `manager` as the module's manager and in the engine's terrain slot.
void SetTerrainManager(TerrainManager* manager);
