#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class LODGroupManager;
struct RendererSceneNode;
class Heightmap;
class Mesh;
class Object;
class Terrain;
class TerrainData;
struct CullingParameters;
struct PhysicsModuleHeightField;
namespace Derud { class GameObject; class Material; }

// One enabled wind zone as the particle system's external forces see it: the zone's world
// position, its forward axis (the third column of its local-to-world matrix, not normalized),
// its mode (0 directional, 1 spherical), radius and the settings its strength follows.
struct WindZoneDescription
{
    Vector3f position;
    Vector3f direction;
    int mode;
    float radius;
    float windMain;
    float windPulseMagnitude;
    float windPulseFrequency;
};

// The engine core's door to terrain. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null. Each answers
// "nothing" until the terrain module overrides it.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    virtual PhysicsModuleHeightField* Heightmap_GetPxHeightField(Heightmap& heightmap)
    {
        (void)heightmap;
        return nullptr;
    }
    virtual Vector3f Heightmap_GetSize(Heightmap& heightmap)
    {
        (void)heightmap;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The world height of `terrainData` (a terrain data object, placed at `terrainPosition`)
    // under `worldPosition`; false when the data is not terrain data or the point lies outside it.
    virtual bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                       float& height)
    {
        (void)terrainData, (void)terrainPosition, (void)worldPosition, (void)height;
        return false;
    }
    // Once per camera and culling pass, after the culling parameters are prepared and before
    // the camera's one-frame renderers are gathered: every visible terrain submits its draws.
    virtual void CullAllTerrains(Camera* camera, const CullingParameters& parameters) { (void)camera, (void)parameters; }
    // After CullAllTerrains, while the camera gathers what it culls: the per-tree renderers of
    // the terrains this camera draws trees of, appended as scene nodes with their world boxes.
    virtual void CollectTreeRenderers(Camera* camera, dynamic_array<RendererSceneNode>& nodes, dynamic_array<AABB>& bounds)
    {
        (void)camera, (void)nodes, (void)bounds;
    }
    // The LOD group managers of those terrains' trees, each stored at its own manager id
    // (ids at or beyond `capacity` are left out).
    virtual void CollectLODGroupManagers(Camera* camera, LODGroupManager** managers, size_t capacity)
    {
        (void)camera, (void)managers, (void)capacity;
    }
    virtual void ClearLightmapsOnAllTerrains() {}
    virtual void AddTerrain(Terrain* terrain) { (void)terrain; }
    virtual void RemoveTerrain(Terrain* terrain) { (void)terrain; }
    virtual Terrain* GetActiveTerrain() { return nullptr; }
    virtual void UnloadTerrainsFromGfxDevice() {}
    virtual void ReloadTerrainsToGfxDevice() {}
    virtual Derud::Material* TryGetSplatBaseMaterial(Terrain* terrain)
    {
        (void)terrain;
        return nullptr;
    }
    virtual const char* GetSplatBaseMaterialTextureName() { return "_MainTex"; }
    virtual Mesh* GetEnlightenProxyMesh(Terrain* terrain)
    {
        (void)terrain;
        return nullptr;
    }
    // The object as a terrain when it is one (core code knows terrains only by their instance).
    virtual Terrain* ToTerrain(Object* object)
    {
        (void)object;
        return nullptr;
    }
    // The box of the terrain in world space (empty at the origin until the module answers).
    virtual AABB GetWorldAABB(const Terrain& terrain) const
    {
        (void)terrain;
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    }
    // The scale and offset of a terrain's chunk coordinates inside its dynamic lightmap.
    virtual Vector4f GetChunkDynamicUVST(Terrain* terrain)
    {
        (void)terrain;
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
    virtual Derud::GameObject* CreateTerrainGameObject(TerrainData* data)
    {
        (void)data;
        return nullptr;
    }
    virtual void ReconnectTerrainData() {}
    // The enabled wind zones of the scene, in the order they became so, appended to `zones`.
    virtual void CollectWindZones(dynamic_array<WindZoneDescription>& zones) { (void)zones; }
    // A scene loaded additively put its lightmaps and realtime atlases behind the ones already
    // present: the terrains it brought move their indices by the same amounts (the two reserved
    // values 0xFFFE and 0xFFFF stay).
    virtual void OffsetLoadedLightmapIndices(const std::vector<Terrain*>& loaded, int bakedOffset, int realtimeOffset)
    {
        (void)loaded, (void)bakedOffset, (void)realtimeOffset;
    }
    // A scene unloaded took a block of lightmaps (atlases) out: every active terrain's index
    // below 0xFFFE and not below `first` (compared unsigned, so -1 moves nothing) moves by
    // `offset`.
    virtual void OffsetLightmapIndices(int staticFirst, int staticOffset, int dynamicFirst, int dynamicOffset)
    {
        (void)staticFirst, (void)staticOffset, (void)dynamicFirst, (void)dynamicOffset;
    }
};

// The slot: null until the terrain module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* module);
