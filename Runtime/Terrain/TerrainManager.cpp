/*
 * Keeps the list of active terrains and drives their drawing for each camera, along with queries
 * and bulk changes for other systems. CullAllTerrains prepares the per-camera renderers, links
 * neighbours, evens out detail and submits, in passes that each finish for all visible terrains
 * before the next starts. Tree visibility takes a second path: CollectTreeRenderers sizes
 * m_TreeVisibilityFlags for the nodes it hands out, and the culling callback later passes those
 * flags to TreeRenderer::WillRenderTrees through AfterCullingOutputReady.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TerrainTreeSeams.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
TerrainManager* s_Manager = nullptr;

bool DrawsHeightmap(const Terrain& terrain)
{
    return (terrain.GetRenderFlags() & Terrain::kRenderHeightmap) != 0 && terrain.m_DrawHeightmap;
}

// The thresholds compare in double, as the float distance widened.
bool Above(float distance)
{
    // 0.001f widens to about 0.0010000000475, so a distance set to exactly 0.001f still counts as
    // above; a float comparison against 0.001f would reject it.
    return double(distance) > 0.001;
}

bool IsTerrainLayerCulled(const Terrain& terrain, std::uint32_t cullingMask)
{
    const Derud::GameObject* go = terrain.GetGameObjectPtr();
    // A terrain without a game object counts as culled, which is what lets CullAllTerrains use
    // GetGameObjectPtr() unchecked in its last pass.
    return go == nullptr || (cullingMask & go->GetLayerMask()) == 0;
}

// Every live manager hears the culling output through one registered function.
std::vector<TerrainManager*>& LiveManagers()
{
    static std::vector<TerrainManager*> managers;
    return managers;
}

void CullingOutputReady(IndexList* visible, RendererCullData* renderers)
{
    for (TerrainManager* manager : LiveManagers())
        manager->AfterCullingOutputReady(visible, renderers);
}

// The offset and size of the light probes baked for a terrain's trees, (-1, 0) without them.
std::pair<int, int> TreeProbeSet(const Terrain& terrain)
{
    if (!terrain.m_BakeLightProbesForTrees || terrain.GetTerrainData().Resolve() == nullptr)
        return {-1, 0};
    LightmapSettings* settings = GetLightmapSettingsPtr();
    LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    if (probes == nullptr)
        return {-1, 0};
    // The scene mapping turns the terrain's instance id into the hash under which its probe set is
    // looked up; the result is offset first, then size.
    return probes->GetNonTetrahedralizedProbeSetIndexOffsetAndSize(
        settings->GetEnlightenSceneMapping().GetTerrainInstanceHash(terrain.GetInstanceID()));
}

// One condition shared by node collection, LOD manager lookup and rendering, so that the trees
// rendered are also the ones offered to culling. Testing something else in one of these places
// would split the paths.
bool DrawsTrees(const Terrain& terrain)
{
    return (terrain.GetRenderFlags() & Terrain::kRenderTrees) != 0 && terrain.m_DrawTreesAndFoliage && Above(terrain.m_TreeDistance);
}
}

TerrainManager::TerrainManager()
{
    // The first manager registers the callback and the last one unregisters it, so several
    // managers don't cause several registrations. The emptiness check must come before the
    // push_back.
    if (LiveManagers().empty())
        GlobalCallbacks::Get().sceneAfterCullingOutputReady.Register(&CullingOutputReady);
    LiveManagers().push_back(this);
}

TerrainManager::~TerrainManager()
{
    std::vector<TerrainManager*>& live = LiveManagers();
    // Leaves the list first, so the culling callback no longer reaches this manager and an empty
    // list shows that it was the last.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    DestroyPendingTerrainTreeRenderers(true);
    if (live.empty())
        GlobalCallbacks::Get().sceneAfterCullingOutputReady.Unregister(&CullingOutputReady);
}

void TerrainManager::CollectTreeRenderers(Camera* camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        Terrain::RendererEntry* entry = terrain->GetRenderer(camera, false);
        if (entry != nullptr && entry->trees != nullptr)
            entry->trees->CollectTreeRenderers(nodes, bounds);
    }
    // One flag for every entry in nodes, counting those present before the call. The fill then
    // clears flags left from an earlier camera, which resizing alone need not do.
    m_TreeVisibilityFlags.resize_initialized(nodes.size(), false);
    std::fill(m_TreeVisibilityFlags.begin(), m_TreeVisibilityFlags.end(), false);
}

void TerrainManager::CollectLODGroupManagers(Camera* camera, LODGroupManager** managers, size_t capacity)
{
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        Terrain::RendererEntry* entry = terrain->GetRenderer(camera, false);
        if (entry == nullptr || entry->trees == nullptr || entry->trees->GetLODGroupManager() == nullptr)
            continue;
        LODGroupManager* manager = entry->trees->GetLODGroupManager();
        // The manager's id is its slot in the caller's array. A negative id becomes a huge size_t
        // and fails the capacity test like any id that is too large. Slots that get no manager
        // here keep what the caller put in them.
        const size_t id = (size_t)manager->GetManagerID();
        if (id < capacity)
            managers[id] = manager;
    }
}

void TerrainManager::AfterCullingOutputReady(IndexList* visible, RendererCullData* renderers)
{
    // Without tree nodes in the culling output there is nothing to match the flags against, so
    // they stay as CollectTreeRenderers left them.
    if (visible == nullptr || renderers == nullptr || renderers[kTreeRenderers].nodes == nullptr)
        return;
    TreeRenderer::WillRenderTrees(visible[kTreeRenderers], renderers[kTreeRenderers].nodes, m_TreeVisibilityFlags);
}

TerrainManager* GetTerrainManager()
{
    return s_Manager;
}

void SetTerrainManager(TerrainManager* manager)
{
    // Stored without taking ownership: replacing the manager deletes nothing. The interface
    // pointer is set along with it so that both name the same object.
    s_Manager = manager;
    SetITerrainManager(manager);
}

PhysicsModuleHeightField* TerrainManager::Heightmap_GetPxHeightField(Heightmap& heightmap)
{
    return heightmap.GetPxHeightField();
}

Vector3f TerrainManager::Heightmap_GetSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

bool TerrainManager::GetInterpolatedHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                           float& height)
{
    // A null object or one of another class gives null here, and the caller gets false.
    TerrainData* data = dynamic_cast<TerrainData*>(object);
    if (data == nullptr)
        return false;
    const Vector3f s = data->GetHeightmap().GetSize();
    // Normalized position across the terrain: with x size 1000 and the terrain at 200, world x 700
    // gives 500 * 0.001 = 0.5. Both edges, 0 and 1, still count as inside. Outside, height is left
    // untouched.
    const float u = (worldPosition.x - terrainPosition.x) * (1.0f / s.x);
    if (u > 1.0f || u < 0.0f)
        return false;
    const float v = (worldPosition.z - terrainPosition.z) * (1.0f / s.z);
    if (v > 1.0f || v < 0.0f)
        return false;
    height = terrainPosition.y + data->GetHeightmap().GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::AddTerrain(Terrain* terrain)
{
    // A terrain is listed once however often it is added. New ones go to the end, so
    // GetActiveTerrain returns the earliest added that is still listed.
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
}

void TerrainManager::RemoveTerrain(Terrain* terrain)
{
    m_ActiveTerrains.remove(terrain);
}

Terrain* TerrainManager::GetActiveTerrain()
{
    return m_ActiveTerrains.empty() ? nullptr : m_ActiveTerrains.front();
}

// Runs for one camera. The passes can't be merged: linking needs the renderers that pass 1
// prepares for all terrains, and RenderStep2 needs every link in place. A terrain joins `visible`
// even when its height map isn't drawn, since its details or trees may be.
void TerrainManager::CullAllTerrains(Camera* camera, const CullingParameters& parameters)
{
    // Tree renderers dropped while an earlier camera rendered go now.
    DestroyPendingTerrainTreeRenderers(false);

    // Pass 1: renderers, data changes and the level of detail of every terrain.
    dynamic_array<Terrain*> visible(kMemTempAlloc);
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (IsTerrainLayerCulled(*terrain, parameters.cullingMask))
            continue;
        const Vector3f position = terrain->GetPosition();
        const Vector3f& remembered = terrain->GetRememberedPosition();
        if (!(position.x == remembered.x && position.y == remembered.y && position.z == remembered.z))
        {
            // The renderers were built at the old position.
            terrain->SetRememberedPosition(position);
            terrain->Flush();
        }
        // Collection and pending changes come before the renderer is fetched; an entry pointer
        // taken earlier could be left dangling by them.
        terrain->GarbageCollectRenderers();
        terrain->FlushDirty();
        Terrain::RendererEntry* entry = terrain->GetRenderer(camera, true);
        if (entry == nullptr)
            continue;
        visible.push_back(terrain);
        TerrainData* data = terrain->GetTerrainData().Resolve();
        if (data != nullptr)
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
        if (DrawsHeightmap(*terrain))
        {
            // This tests for equality: if the height map is the sole flag set, the distance is the
            // largest float and m_SplatMapDistance plays no part. With any further flag the
            // component's value is used.
            const float baseMapDistance = terrain->GetRenderFlags() == Terrain::kRenderHeightmap
                                              ? std::numeric_limits<float>::max()
                                              : terrain->m_SplatMapDistance;
            entry->terrain->RenderStep1(camera, terrain->m_HeightmapMaximumLOD, terrain->m_HeightmapPixelError, baseMapDistance);
        }
    }

    // Pass 2: neighbour links, only to neighbours this camera draws.
    auto neighbourRenderer = [camera](int id) -> TerrainRenderer* {
        Terrain* other = PPtr<Terrain>(id).Resolve();
        if (other == nullptr || !DrawsHeightmap(*other))
            return nullptr;
        Terrain::RendererEntry* entry = other->GetRenderer(camera, false);
        return entry != nullptr ? entry->terrain : nullptr;
    };
    for (Terrain* terrain : visible)
    {
        if (!DrawsHeightmap(*terrain))
            continue;
        const int* ids = terrain->GetNeighborIDs();  // left, right, bottom, top
        Terrain::RendererEntry* entry = terrain->GetRenderer(camera, false);
        // The ids are passed on as left, top, right, bottom, so the indices run 0, 3, 1, 2. A
        // neighbour that isn't drawn is passed as null.
        entry->terrain->SetNeighbors(neighbourRenderer(ids[0]), neighbourRenderer(ids[3]), neighbourRenderer(ids[1]),
                                     neighbourRenderer(ids[2]));
    }

    // Pass 3: at most one level across every border, also between terrains.
    for (Terrain* terrain : visible)
        if (DrawsHeightmap(*terrain))
            terrain->GetRenderer(camera, false)->terrain->RenderStep2();

    // Pass 4: submission.
    dynamic_array<Derud::Material*> passes(kMemTempAlloc);
    for (Terrain* terrain : visible)
    {
        Terrain::RendererEntry* entry = terrain->GetRenderer(camera, false);
        const int layer = int(terrain->GetGameObjectPtr()->GetLayer());
        if (DrawsHeightmap(*terrain))
        {
            passes.clear();
            Derud::Material* base = nullptr;
            if (SplatMaterials* splats = terrain->GetSplatMaterials())
            {
                splats->GetMaterials(passes);
                base = splats->GetSplatBaseMaterial();
            }
            // The transform is looked up just when reflection probes are in use; with usage 0 the
            // anchor is null.
            Transform* anchor = terrain->m_ReflectionProbeUsage >= 1 ? terrain->GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
            entry->terrain->RenderStep3(camera, layer, terrain->m_CastShadows, terrain->m_ReflectionProbeUsage, anchor, passes, base);
        }
        if ((terrain->GetRenderFlags() & Terrain::kRenderDetails) != 0 && terrain->m_DrawTreesAndFoliage &&
            Above(terrain->m_DetailObjectDistance))
            entry->details->Render(camera, terrain->m_DetailObjectDistance, layer, terrain->GetDetailObjectDensity(),
                                   terrain->GetCollectDetailPatches());
        if (DrawsTrees(*terrain) && entry->trees != nullptr)
        {
            entry->trees->UpdateProbeIndex(TreeProbeSet(*terrain));
            // Collected anew for each terrain because the light list depends on its layer. The
            // vector holds borrowed pointers, so the lights must outlive the Render call.
            std::vector<const SharedLightData*> lights;
            if (LightManager* manager = GetLightManagerPtr())
                for (Light* light : manager->GetLights(kLightDirectional, layer))
                    lights.push_back(&light->GetLightData());
            entry->trees->Render(*camera, lights, terrain->m_TreeDistance, terrain->m_TreeBillboardDistance,
                                 terrain->m_TreeCrossFadeLength, terrain->m_TreeMaximumFullLODCount, layer);
        }
    }
}

void TerrainManager::ClearLightmapsOnAllTerrains()
{
    dynamic_array<Object*> terrains(kMemTempAlloc);
    // Searches for Terrain objects instead of walking m_ActiveTerrains, so unregistered ones are
    // reset too. Persistent objects, which belong to stored assets, are left alone.
    Object::FindObjectsOfType(CLASS_Terrain, terrains);
    for (Object* object : terrains)
    {
        Terrain* terrain = static_cast<Terrain*>(object);
        if (terrain->IsPersistent())
            continue;
        terrain->SetLightmapIndices(BaseRenderer::kNoLightmap, BaseRenderer::kNoLightmap);
        terrain->SetLightmapST(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), kStaticLightmap);
        terrain->SetLightmapST(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), kDynamicLightmap);
    }
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    // Reaches the renderers kept for all cameras; ReloadTerrainsToGfxDevice walks the same entries
    // to bring them back.
    for (Terrain* terrain : m_ActiveTerrains)
        for (const Terrain::RendererEntry& entry : terrain->GetRenderers())
            entry.terrain->UnloadFromGfxDevice();
}

void TerrainManager::ReloadTerrainsToGfxDevice()
{
    for (Terrain* terrain : m_ActiveTerrains)
        for (const Terrain::RendererEntry& entry : terrain->GetRenderers())
            entry.terrain->ReloadToGfxDevice();
}

Derud::Material* TerrainManager::TryGetSplatBaseMaterial(Terrain* terrain)
{
    return terrain != nullptr ? terrain->TryGetSplatBaseMaterial() : nullptr;
}

Terrain* TerrainManager::ToTerrain(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(Terrain::GetClassIDStatic()) ? static_cast<Terrain*>(object) : nullptr;
}

Vector4f TerrainManager::GetChunkDynamicUVST(Terrain* terrain)
{
    return terrain != nullptr ? terrain->m_ChunkDynamicUVST : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

Mesh* TerrainManager::GetEnlightenProxyMesh(Terrain* terrain)
{
    return terrain != nullptr ? terrain->GetEnlightenProxyMesh() : nullptr;
}

AABB TerrainManager::GetWorldAABB(const Terrain& terrain) const
{
    return terrain.GetWorldAABB();
}

Derud::GameObject* TerrainManager::CreateTerrainGameObject(TerrainData* data)
{
    Derud::GameObject& go = CreateGameObject("Terrain", "Transform", "Terrain", nullptr);
    go.SetIsStaticDeprecated(true);
    if (Terrain* terrain = go.QueryComponent<Terrain>())
        terrain->SetTerrainData(PPtr<TerrainData>(data));
    // Without a physics interface the object is still returned, just with no collider attached
    // here.
    if (ITerrainPhysics* physics = GetITerrainPhysics())
        physics->AttachTerrainCollider(go, data);
    return &go;
}

void TerrainManager::ReconnectTerrainData()
{
    // Walks a copy, as leaving and rejoining can change m_ActiveTerrains during the loop. The
    // terrains concerned are those whose data doesn't list their game object, as with a newly
    // created data object: Transfer doesn't carry m_Users, so it starts with none.
    const TerrainList copy = m_ActiveTerrains;
    for (Terrain* terrain : copy)
    {
        TerrainData* data = terrain->GetTerrainData().Resolve();
        if (data == nullptr || data->HasUser(terrain->GetGameObjectPtr()))
            continue;
        terrain->RemoveFromManager();
        terrain->AddToManager();
    }
}

void TerrainManager::CollectWindZones(dynamic_array<WindZoneDescription>& zones)
{
    for (ListNode<WindZone>& node : WindManager::GetInstance().GetList())
    {
        const WindZone& zone = *node.GetData();
        WindZoneDescription description;
        const Transform* transform = zone.QueryComponent<Transform>();
        // A zone without a transform is placed at the origin and points along +z.
        const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        description.position = localToWorld.GetPosition();
        description.direction = localToWorld.GetAxisZ();
        description.mode = (int)zone.GetMode();
        description.radius = zone.GetRadius();
        description.windMain = zone.GetWindMain();
        description.windPulseMagnitude = zone.GetWindPulseMagnitude();
        description.windPulseFrequency = zone.GetWindPulseFrequency();
        zones.push_back(description);
    }
}

void TerrainManager::OffsetLightmapIndices(int staticFirst, int staticOffset, int dynamicFirst, int dynamicOffset)
{
    auto moved = [](std::uint16_t index, int first, int offset) {
        // Moves indices from first upward: with first 3 and offset 2, 2 stays 2 and 3 becomes 5.
        // 65534 and 65535 pass unchanged, so a terrain without a lightmap stays without one. A
        // negative first turns into a huge unsigned number and moves nothing.
        return index < 65534 && std::uint32_t(index) >= std::uint32_t(first) ? std::uint16_t(int(index) + offset) : index;
    };
    for (Terrain* terrain : m_ActiveTerrains)
        terrain->SetLightmapIndices(moved(terrain->GetLightmapIndex(0), staticFirst, staticOffset),
                                    moved(terrain->GetLightmapIndex(1), dynamicFirst, dynamicOffset));
}

void TerrainManager::OffsetLoadedLightmapIndices(const std::vector<Terrain*>& loaded, int bakedOffset, int realtimeOffset)
{
    // No lower bound here: each index below 65534 on the given terrains moves, so 0 with offset 4
    // becomes 4. A second call for the same terrain shifts it again.
    auto moved = [](std::uint16_t index, int offset) { return index < 65534 ? std::uint16_t(int(index) + offset) : index; };
    for (Terrain* terrain : loaded)
        if (terrain != nullptr)
            terrain->SetLightmapIndices(moved(terrain->GetLightmapIndex(0), bakedOffset),
                                        moved(terrain->GetLightmapIndex(1), realtimeOffset));
}
