/*
 * Connects one terrain data asset to the renderers and splat materials that draw it. GetRenderer
 * builds a set of renderers for a camera on first request and stamps it with the frame number,
 * GarbageCollectRenderers frees sets that have aged out, and Flush frees them all. Setters such as
 * SetLightmapST push a new value to whatever is alive, and objects built later read the stored
 * one. Data changes gather as bits in m_PendingChanges until FlushDirty turns them into reloads;
 * detail layer edits and full flushes act at once.
 */
#include "Runtime/Terrain/Terrain.h"

#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TerrainTreeSeams.h"

IMPLEMENT_REGISTER_CLASS(Terrain, Terrain, &Terrain::InitializeClass, nullptr, &Terrain::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Terrain)

const char* const Terrain::kNoDataMessage = "Terrain has no valid TerrainData!";
const char* const Terrain::kLightmapIndexMessage = "Lightmap index must be less than %d";

namespace
{
// Clock for the age of renderer entries. Without a time manager it reads 0.
std::uint32_t RenderedFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? std::uint32_t(time->GetRenderedFrameCount()) : 0u;
}

// Passes entries by reference, so a callback may replace a pointer inside one, as AddTreeInstance
// does. It must not add or remove entries, which would invalidate the running loop.
template<class F>
void ForEachEntry(dynamic_array<Terrain::RendererEntry>& entries, F f)
{
    for (Terrain::RendererEntry& entry : entries)
        f(entry);
}
}

Terrain::Terrain(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_Renderers(kMemTerrain)
{
    // The settings have no initializers in the class, so they are indeterminate until this runs.
    ResetDefaults();
}

Terrain::~Terrain()
{
    // RendererEntry has no destructor, so clearing the list alone would leak the renderers.
    Flush();
    delete m_SplatMaterials;
}

// Assigns the fields directly, so no setter runs and nothing is pushed to renderers or materials.
// A new setting declared without an initializer has to be added here.
void Terrain::ResetDefaults()
{
    m_TerrainData = PPtr<TerrainData>();
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_HeightmapPixelError = 5.0f;
    m_SplatMapDistance = 1000.0f;
    m_HeightmapMaximumLOD = 0;
    m_CastShadows = true;
    m_DrawHeightmap = true;
    m_DrawTreesAndFoliage = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = kMaterialTypeStandard;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    m_MaterialTemplate = PPtr<Derud::Material>();
    m_LightmapIndex = BaseRenderer::kNoLightmap;
    m_LightmapIndexDynamic = BaseRenderer::kNoLightmap;
    // Scale 1 and offset 0 leave a UV unchanged.
    m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_LightmapTilingOffsetDynamic = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_BakeLightProbesForTrees = true;
    m_DynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_ChunkDynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

void Terrain::Reset()
{
    Super::Reset();
    ResetDefaults();
    m_EnlightenProxyMesh.Destroy();
}

void Terrain::SmartReset()
{
    Super::SmartReset();
    ResetDefaults();
}

void Terrain::MainThreadCleanup()
{
    m_EnlightenProxyMesh.Destroy();
    Super::MainThreadCleanup();
}

// A custom material also takes the default branch, so the diffuse names accompany its template.
SplatShaderNames Terrain::GetShaderNames(int materialType)
{
    switch (materialType)
    {
    case kMaterialTypeStandard:
        return {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"};
    case kMaterialTypeLegacySpecular:
        return {"Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-AddPass",
                "Hidden/TerrainEngine/Splatmap/Specular-Base"};
    default:
        return {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"};
    }
}

// The stored template counts only for the custom type. Under other types it is kept but withheld,
// so switching back to custom brings it into use again.
PPtr<Derud::Material> Terrain::TemplateForSplats() const
{
    return m_MaterialType == kMaterialTypeCustom ? m_MaterialTemplate : PPtr<Derud::Material>();
}

// ---- manager ----

void Terrain::AddToManager()
{
    if (TerrainManager* manager = GetTerrainManager())
        manager->AddTerrain(this);
    m_Added = true;
    // Deleting first keeps a repeated call from leaking the previous set. The new one is built
    // from the current fields, which takes in every change made while no materials existed.
    delete m_SplatMaterials;
    m_SplatMaterials =
        new SplatMaterials(m_TerrainData, TemplateForSplats(), GetShaderNames(m_MaterialType), m_LegacySpecular, m_LegacyShininess);
    // Registers the game object as a user of the data; RemoveFromManager and SetTerrainData undo
    // this for the data they let go.
    if (TerrainData* data = m_TerrainData.Resolve())
        data->AddUser(GetGameObjectPtr());
}

void Terrain::RemoveFromManager()
{
    if (TerrainManager* manager = GetTerrainManager())
        manager->RemoveTerrain(this);
    m_Added = false;
    if (TerrainData* data = m_TerrainData.Resolve())
        data->RemoveUser(GetGameObjectPtr());
    delete m_SplatMaterials;
    // The setters test this pointer to decide whether there are materials to update, so it must
    // not be left dangling.
    m_SplatMaterials = nullptr;
    Flush();
}

// Frees the three renderers of one entry and resets it to defaults, so no freed pointer stays
// behind. The slot itself stays in the list; the caller removes it.
void Terrain::DestroyEntry(RendererEntry& entry)
{
    DestroyTerrainTreeRenderer(entry.trees);
    delete entry.terrain;
    delete entry.details;
    entry = RendererEntry();
}

// Drops the renderers of all cameras. They are built again by the next GetRenderer call that asks
// for creation, so this is also the way to make them start from fresh data.
void Terrain::Flush()
{
    for (RendererEntry& entry : m_Renderers)
        DestroyEntry(entry);
    m_Renderers.clear();
}

// ---- settings ----

void Terrain::SetTerrainData(PPtr<TerrainData> data)
{
    // Compares ids without resolving either reference. Setting the same asset again therefore
    // keeps the renderers and the user registration.
    if (data.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    // While the terrain is not added, no user is registered with the old data, and AddToManager
    // will register with whatever is set by then.
    if (m_Added)
    {
        if (TerrainData* old = m_TerrainData.Resolve())
            old->RemoveUser(GetGameObjectPtr());
        if (TerrainData* now = data.Resolve())
            now->AddUser(GetGameObjectPtr());
        if (m_SplatMaterials != nullptr)
            m_SplatMaterials->SetTerrainData(data);
    }
    m_TerrainData = data;
    // Existing renderers were constructed for the previous data, so they cannot be kept.
    Flush();
}

// Stores the template whatever the material type is, but TemplateForSplats hands it on only for
// the custom type.
void Terrain::SetMaterialTemplate(PPtr<Derud::Material> material)
{
    if (material == m_MaterialTemplate)
        return;
    m_MaterialTemplate = material;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTemplateMaterial(TemplateForSplats(), GetShaderNames(m_MaterialType));
}

void Terrain::SetMaterialType(int type)
{
    if (type == m_MaterialType)
        return;
    // The value is stored unchecked; GetShaderNames maps an unknown type to the diffuse set. It
    // has to be stored before the call below, since TemplateForSplats reads it.
    m_MaterialType = type;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTemplateMaterial(TemplateForSplats(), GetShaderNames(m_MaterialType));
}

void Terrain::SetLegacySpecular(ColorRGBA32 color)
{
    if (color == m_LegacySpecular)
        return;
    m_LegacySpecular = color;
    // Colour and shininess travel together, so each of the two setters sends the other's current
    // value along.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetSpecular(m_LegacySpecular, m_LegacyShininess);
}

void Terrain::SetLegacyShininess(float shininess)
{
    if (shininess == m_LegacyShininess)
        return;
    m_LegacyShininess = shininess;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetSpecular(m_LegacySpecular, m_LegacyShininess);
}

void Terrain::SetDetailObjectDensity(float density)
{
    // Clamping comes before the comparison, so 1.7 on a terrain already at 1.0 counts as no change
    // and avoids a costly reload of the details.
    density = density < 0.0f ? 0.0f : (density > 1.0f ? 1.0f : density);
    if (density == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = density;
    ForEachEntry(m_Renderers, [](RendererEntry& e) { e.details->ReloadAllDetails(); });
}

// Parameters run left, top, right, bottom, but the slots are left, right, bottom, top. Ids are
// stored instead of pointers, so a neighbour that is destroyed leaves no dangling pointer; 0 means
// none. The link is one-way: the neighbours' own arrays are not touched.
void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    m_Neighbors[0] = left != nullptr ? left->GetInstanceID() : 0;
    m_Neighbors[1] = right != nullptr ? right->GetInstanceID() : 0;
    m_Neighbors[2] = bottom != nullptr ? bottom->GetInstanceID() : 0;
    m_Neighbors[3] = top != nullptr ? top->GetInstanceID() : 0;
}

// ---- queries ----

Vector3f Terrain::GetPosition() const
{
    Derud::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    // Only the position is read, so rotation and scale of the transform play no part in the
    // placement of the terrain here.
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

AABB Terrain::GetWorldAABB() const
{
    // Without data: an empty box at the terrain's position.
    AABB box(GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    if (TerrainData* data = m_TerrainData.Resolve())
    {
        box = data->GetHeightmap().GetBounds();
        // The heightmap bounds are local to the terrain; moving the centre shifts the box and
        // keeps its extents.
        box.GetCenter() += GetPosition();
    }
    return box;
}

// Turns the world position into a fraction of the terrain size and lets the heightmap interpolate.
// With the terrain at x = 100 and a width of 200, world x = 150 gives (150 - 100) / 200 = 0.25.
// The y of the input is ignored, and the terrain's own y is not added to the result.
float Terrain::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr)
    {
        ErrorStringObject(kNoDataMessage, GetInstanceID());
        return 0.0f;
    }
    const Vector3f p = worldPosition - GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    return data->GetHeightmap().GetInterpolatedHeight(p.x / size.x, p.z / size.z);
}

// ---- renderers ----

void Terrain::ApplyToTerrainAndDetailRenderers(RendererEntry& entry)
{
    // Brings new renderers up to the stored lightmap state, since the lightmap setters reach only
    // entries that exist when they are called.
    for (int t = 0; t < kLightmapTypeCount; ++t)
    {
        const LightmapType type = LightmapType(t);
        const std::uint16_t index = GetLightmapIndex(t);
        const Vector4f st = GetLightmapSTConsideringDynamicUVRect(t);
        entry.terrain->SetLightmapIndex(type, index);
        entry.terrain->SetLightmapST(type, st);
        entry.details->SetLightmapIndex(type, index);
        entry.details->SetLightmapST(type, st);
    }
}

// Looks up the entry of a camera and, if asked, creates it. Returns null for a null camera, a
// layer the camera does not draw, missing data, or no entry when `create` is false.
Terrain::RendererEntry* Terrain::GetRenderer(Camera* camera, bool create)
{
    if (camera == nullptr)
        return nullptr;
    Derud::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || (camera->GetCullingMask() & go->GetLayerMask()) == 0)
        return nullptr;
    const std::uint32_t frame = RenderedFrameCount();
    for (RendererEntry& entry : m_Renderers)
        if (entry.camera.GetInstanceID() == camera->GetInstanceID())
        {
            // A lookup counts as use even when `create` is false, so it also puts off collection.
            entry.lastUsedFrame = frame;
            return &entry;
        }
    TerrainData* data = m_TerrainData.Resolve();
    if (!create || data == nullptr)
        return nullptr;
    const Vector3f position = GetPosition();
    RendererEntry entry;
    entry.camera = PPtr<Camera>(camera);
    entry.terrain = new TerrainRenderer(m_TerrainData, position);
    entry.trees = CreateTerrainTreeRenderer(*data, position);
    entry.details = new DetailRenderer(m_TerrainData, position);
    entry.lastUsedFrame = frame;
    // Has to follow the construction of both renderers, because it calls them without a null
    // check.
    ApplyToTerrainAndDetailRenderers(entry);
    m_Renderers.push_back(entry);
    return &m_Renderers.back();
}

// Frees stale entries and closes the gaps in one pass, keeping the order of the rest. An entry
// last used in frame 10 survives frame 110 (age 100) and goes in frame 111 (age 101).
void Terrain::GarbageCollectRenderers()
{
    const std::uint32_t frame = RenderedFrameCount();
    size_t kept = 0;
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        RendererEntry& entry = m_Renderers[i];
        // A destroyed camera resolves to null: its renderers go with it.
        if (entry.camera.Resolve() == nullptr || frame - entry.lastUsedFrame > kRendererUnusedFrames)
        {
            DestroyEntry(entry);
            continue;
        }
        // Copies the raw pointers down to the next free slot. `kept` never passes `i`, so no
        // unvisited entry is overwritten.
        m_Renderers[kept++] = entry;
    }
    // Only shortens the list. The slots cut off hold either reset entries or copies of pointers
    // already moved down, so nothing in them needs freeing.
    m_Renderers.resize_uninitialized(kept);
}

void Terrain::FlushDirty()
{
    // If the data is gone, the list is emptied and the loop below has nothing to do, but the
    // materials are still updated and the pending bits cleared.
    if (m_TerrainData.Resolve() == nullptr)
        Flush();
    const int p = m_PendingChanges;
    ForEachEntry(m_Renderers, [p](RendererEntry& e) {
        if (p & TerrainData::kHeightsChangedLodDeferred)
            e.terrain->ReloadPrecomputedError();
        // Both height and tree changes reload the trees, whereas the details and the full terrain
        // reload below depend on height changes alone.
        if (p & (TerrainData::kHeightsChanged | TerrainData::kTreesChanged))
            ReloadTerrainTrees(e.trees);
        if (p & TerrainData::kHeightsChanged)
        {
            e.details->ReloadAllDetails();
            e.terrain->ReloadAll();
        }
    });
    // Runs on each call, even with no pending bits, because the template material can change
    // without any terrain change being reported.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->UpdateMaterials();
    m_PendingChanges = 0;
}

void Terrain::OnTerrainChanged(int flags)
{
    // Detail edits are handled right away and only for the dirty parts, without waiting for
    // FlushDirty.
    if (flags & TerrainData::kDetailLayerChanged)
        ForEachEntry(m_Renderers, [](RendererEntry& e) { e.details->ReloadDirtyDetails(); });
    if (flags & TerrainData::kFlushAll)
    {
        // With the renderers gone there is nothing left to reload, so these flags are not added to
        // the pending ones.
        Flush();
        return;
    }
    m_PendingChanges |= flags;
}

void Terrain::OnTreeUpdated(int treeIndex)
{
    ForEachEntry(m_Renderers, [treeIndex](RendererEntry& e) { UpdateTerrainTree(e.trees, treeIndex); });
}

void Terrain::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    // Has to be read before AddTree, which would make the database non-empty.
    const bool wasEmpty = trees.GetInstances().empty();
    if (!trees.AddTree(tree))
        return;
    const Vector3f position = GetPosition();
    ForEachEntry(m_Renderers, [&](RendererEntry& e) {
        // The first tree rebuilds the tree renderer from the data; later ones are injected singly.
        // The injected tree is taken from the end of the instance list, so this relies on AddTree
        // appending.
        if (wasEmpty)
        {
            DestroyTerrainTreeRenderer(e.trees);
            e.trees = CreateTerrainTreeRenderer(*data, position);
        }
        else
            InjectTerrainTree(e.trees, trees.GetInstances().back());
    });
}

void Terrain::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = m_TerrainData.Resolve();
    // The database is changed first, and when it removed nothing the renderers are left alone.
    if (data == nullptr || data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) == 0)
        return;
    ForEachEntry(m_Renderers, [&](RendererEntry& e) { RemoveTerrainTrees(e.trees, position, radius, prototypeIndex); });
}

// Finishes height edits whose patch computation was put off. The patches come first, then the tree
// positions, and the renderers reload last so that they read finished values.
void Terrain::ApplyDelayedHeightmapModification()
{
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr)
        return;
    dynamic_array<int> recomputed(kMemTempAlloc);
    data->GetHeightmap().RecomputeInvalidPatches(recomputed);
    if (recomputed.empty())
        return;
    data->GetTreeDatabase().RecalculateTreePositions();
    ForEachEntry(m_Renderers, [](RendererEntry& e) {
        e.terrain->ReloadPrecomputedError();
        e.terrain->ReloadBounds();
        e.details->ReloadAllDetails();
    });
}

// ---- lightmaps ----

void Terrain::SetLightmapIndex(int index, int lightmapType)
{
    // Starts from both current indices and replaces one, so the shared setter below leaves the
    // other as it was.
    std::uint16_t pair[2] = {m_LightmapIndex, m_LightmapIndexDynamic};
    std::uint16_t stored = BaseRenderer::kNoLightmap;
    if (index >= 0 && index <= 65535)
        stored = std::uint16_t(index);
    else if (index != -1)
        ErrorStringObject(Format(kLightmapIndexMessage, 65535), GetInstanceID());
    pair[lightmapType == 1 ? 1 : 0] = stored;
    SetLightmapIndices(pair[0], pair[1]);
}

void Terrain::SetLightmapIndices(std::uint16_t staticIndex, std::uint16_t dynamicIndex)
{
    // Returning early spares the renderers when neither index changed.
    if (staticIndex == m_LightmapIndex && dynamicIndex == m_LightmapIndexDynamic)
        return;
    m_LightmapIndex = staticIndex;
    m_LightmapIndexDynamic = dynamicIndex;
    ForEachEntry(m_Renderers, [&](RendererEntry& e) {
        e.terrain->SetLightmapIndex(kStaticLightmap, staticIndex);
        e.terrain->SetLightmapIndex(kDynamicLightmap, dynamicIndex);
        e.details->SetLightmapIndex(kStaticLightmap, staticIndex);
        e.details->SetLightmapIndex(kDynamicLightmap, dynamicIndex);
    });
}

void Terrain::SetLightmapST(const Vector4f& scaleOffset, int lightmapType)
{
    Vector4f& stored = lightmapType == 1 ? m_LightmapTilingOffsetDynamic : m_LightmapTilingOffset;
    // The comparison uses the raw value, before the dynamic UV rectangle is applied; the renderers
    // receive the combined one.
    if (stored == scaleOffset)
        return;
    stored = scaleOffset;
    const LightmapType type = lightmapType == 1 ? kDynamicLightmap : kStaticLightmap;
    // The enum is passed as an int and tested against 1, so kDynamicLightmap has to equal 1.
    const Vector4f effective = GetLightmapSTConsideringDynamicUVRect(type);
    ForEachEntry(m_Renderers, [&](RendererEntry& e) {
        e.terrain->SetLightmapST(type, effective);
        e.details->SetLightmapST(type, effective);
    });
}

Vector4f Terrain::GetLightmapSTConsideringDynamicUVRect(int lightmapType) const
{
    if (lightmapType != 1)
        return m_LightmapTilingOffset;
    const Vector4f& s = m_LightmapTilingOffsetDynamic;
    const Vector4f& d = m_DynamicUVST;
    // Applies d first and s second: s.x * (d.x * u + d.z) + s.z. With s = (0.5, 0.5, 0.25, 0) and
    // d = (0.5, 1, 0.5, 0) the result is (0.25, 0.5, 0.5, 0).
    return Vector4f(s.x * d.x, s.y * d.y, s.z + s.x * d.z, s.w + s.y * d.w);
}

Derud::Material* Terrain::TryGetSplatBaseMaterial() const
{
    return m_SplatMaterials != nullptr ? m_SplatMaterials->GetSplatBaseMaterial() : nullptr;
}

// Builds a flat unit square in the xz plane on first use and keeps it. Reset and MainThreadCleanup
// destroy it, after which the next call builds another.
Mesh* Terrain::GetEnlightenProxyMesh()
{
    if (Mesh* existing = m_EnlightenProxyMesh.Get())
        return existing;
    Mesh* mesh = CreateObjectFromCode<Mesh>(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(61);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1)};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uvs, 4);
    // Two triangles share the edge between vertices 1 and 2 and wind the same way, so both face
    // the same side.
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    // Hands ownership to the member; the returned pointer is only borrowed.
    m_EnlightenProxyMesh.Reset(mesh);
    return mesh;
}
