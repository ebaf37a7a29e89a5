/*
 * Implements the renderers that stand for single terrain trees in culling: mesh trees, the mesh
 * parts of level-of-detail trees, and their billboards, with the arena that holds them. The tree
 * renderer constructs them in the arena, refreshes their mesh, asset, shadow and wind state, and
 * later runs their destructors itself. When one is drawn, its custom properties are bound first
 * and the mesh or billboard draw follows. Mesh kinds share the node and draw helpers of the base
 * class, while billboards go through the billboard batch manager.
 */
#include "Runtime/Terrain/TreeInstanceRenderers.h"

#include <cmath>
#include <new>

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
// Tolerance for ComputeTransformType when UpdateTransform classifies a matrix.
constexpr float kTransformTypeEpsilon = 0.00001f;

// The name is initialised on the first call and kept in a function-local static, so later wind
// tests reuse it and nothing runs during static initialisation.
const DuvoraDod::FastPropertyName& WindQualityName()
{
    static const DuvoraDod::FastPropertyName name = [] {
        DuvoraDod::FastPropertyName n;
        n.Init("_WindQuality");
        return n;
    }();
    return name;
}

// A material without a positive "_WindQuality" takes no SpeedTree wind.
bool LacksWind(Derud::Material* material)
{
    // The order of the tests matters: the null test guards both calls, and the value is read only
    // when the material has the property.
    return material == nullptr || !material->HasProperty(WindQualityName()) || material->GetFloat(WindQualityName()) == 0.0f;
}
}

// Rounds the fill mark up to the alignment, then takes the space from the last block. With 100
// bytes used, alignment 16 and size 200, the offset is 112 and the new mark 312. A request that
// ends exactly at 8192 still fits; one byte more opens a new block and leaves the old block's tail
// unused. Offsets are aligned relative to the block start, so alignment must be nonzero and no
// stricter than what new gives a byte array.
void* TreeRendererArena::Allocate(size_t size, size_t alignment)
{
    size_t offset = (m_Used + alignment - 1) / alignment * alignment;
    if (m_Blocks.empty() || offset + size > kBlockSize)
    {
        // A renderer larger than a block gets a block of its own size.
        m_Blocks.push_back(std::make_unique<unsigned char[]>(std::max(size, kBlockSize)));
        offset = 0;
    }
    // After an oversized request the mark lies beyond kBlockSize: 9000 bytes leave it at 9000, so
    // the next request opens a fresh block.
    m_Used = offset + size;
    return m_Blocks.back().get() + offset;
}

void TreeRendererArena::Purge()
{
    m_Blocks.clear();
    // A full mark matches the state of a new arena, in which the first Allocate has to open a
    // block.
    m_Used = kBlockSize;
}

// The kind is stored so that the tree renderer can pick the right static_cast without a dynamic
// one. The owner is kept as a plain pointer and must outlive this renderer.
TreeIntermediateRenderer::TreeIntermediateRenderer(int kind, TreeRenderer& owner, int treeIndex)
    : m_Kind(kind), m_Owner(&owner), m_TreeIndex(treeIndex)
{
}

int TreeIntermediateRenderer::GetLayer() const
{
    return m_Owner->GetLayer();
}

// Resolved on each call rather than cached, so a mesh that is gone shows up as null; the callers
// here test for that.
Mesh* TreeIntermediateRenderer::GetMesh() const
{
    return m_Mesh.Resolve();
}

void TreeIntermediateRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
}

// An ID of 0 stands for a renderer without a mesh.
uint32_t TreeIntermediateRenderer::GetMeshIDSmall() const
{
    Mesh* mesh = GetMesh();
    return mesh != nullptr ? mesh->GetMeshID() : 0;
}

// The returned box is what the tree renderer stores beside the scene node. TreeUpdated passes this
// renderer's own GetLocalBounds(), so localBounds may refer to the member assigned here; that is
// then a plain self-assignment.
AABB TreeIntermediateRenderer::UpdateTransform(const Matrix4x4f& matrix, const AABB& localBounds)
{
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, kTransformTypeEpsilon);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    return m_TransformInfo.worldAABB;
}

// Returns -1 without adding a node when the mesh does not resolve.
int TreeIntermediateRenderer::AddMeshNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    Mesh* mesh = GetMesh();
    return mesh != nullptr ? AddMeshRendererNode(*this, *mesh, queue, callerValue1, callerValue2, replacementTag) : -1;
}

void TreeIntermediateRenderer::DrawSubMesh(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    // The properties have to be bound before the draw call that uses them. A renderer without any
    // leaves the device's current ones alone.
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    DrawMeshRaw(channels, *mesh, subsetIndex, 0, nullptr);
}

// --- mesh trees ---------------------------------------------------------------------------------

LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TreeRenderer& owner, int treeIndex, Mesh* mesh,
                                                       const std::vector<PPtr<Derud::Material>>& materials, const Matrix4x4f& matrix,
                                                       const AABB& localBounds)
    : TreeIntermediateRenderer(kMeshTree, owner, treeIndex)
{
    // Initialize gets an empty material because GetMaterial answers from m_Materials, filled
    // below. Shadows start switched on, and Update changes them according to the cross-fade.
    Initialize(matrix, localBounds, PPtr<Derud::Material>(), 0, 1, true);
    m_Mesh = PPtr<Mesh>(mesh);
    m_Materials = materials;
}

void LegacyTreeInstanceRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    DrawSubMesh(subsetIndex, channels);
}

void LegacyTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, true);
}

int LegacyTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    return AddMeshNode(queue, callerValue1, callerValue2, replacementTag);
}

// Casting is stored as a mode number and receiving as a flag; one argument drives both, so they
// switch together.
void LegacyTreeInstanceRenderer::Update(bool shadows)
{
    m_CastShadows = shadows ? 1 : 0;
    m_ReceiveShadows = shadows;
}

// --- level-of-detail meshes ---------------------------------------------------------------------

LODTreeInstanceRenderer::LODTreeInstanceRenderer(TreeRenderer& owner, int treeIndex, const MeshRenderer& source, const Matrix4x4f& matrix,
                                                 int windIndex)
    : TreeIntermediateRenderer(kLODMesh, owner, treeIndex), m_Source(&source), m_WindIndex(windIndex)
{
    // The mesh is taken from the prefab's renderer once, here, whereas the materials are read from
    // it again at each query.
    Mesh* mesh = source.GetSharedMesh().Resolve();
    m_Mesh = PPtr<Mesh>(mesh);
    // The probe usages are copied before the tree renderer calls SetProbeData, which reads the
    // light probe usage and leaves a renderer alone when it is 0.
    SetReflectionProbeUsage(source.GetReflectionProbeUsage());
    SetLightProbeUsage(source.GetLightProbeUsage());
    // A source without a mesh draws nothing; an empty box keeps it out of every view.
    const AABB local = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    Initialize(matrix, local, PPtr<Derud::Material>(), 0, source.GetCastShadows(), source.GetReceiveShadows());
    // Decided once, from the first material at creation. The virtual calls reach this class's own
    // versions, which need m_Source, already set in the initialiser list.
    m_NoWind = GetMaterialCount() == 0 || LacksWind(GetMaterial(0).Resolve());
}

int LODTreeInstanceRenderer::GetMaterialCount() const
{
    const MeshRenderer* source = m_Source.Resolve();
    return source != nullptr ? source->GetMaterialCount() : 0;
}

// The prefab's material list can shrink between a caller's count and this call, so the index is
// checked against the present count; outside it the result is an empty reference.
PPtr<Derud::Material> LODTreeInstanceRenderer::GetMaterial(int index) const
{
    const MeshRenderer* source = m_Source.Resolve();
    return source != nullptr && index >= 0 && index < source->GetMaterialCount() ? source->GetMaterial(index) : PPtr<Derud::Material>();
}

void LODTreeInstanceRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    DrawSubMesh(subsetIndex, channels);
}

int LODTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    return AddMeshNode(queue, callerValue1, callerValue2, replacementTag);
}

// Index -1 asks for no wind. Without a sheet the old properties are cleared, otherwise the last
// wind would stay on the renderer.
void LODTreeInstanceRenderer::UpdateWind()
{
    const TreeRenderer::WindProperties wind = m_Owner->ComputeWindProperties(m_NoWind ? -1 : m_WindIndex, false);
    m_WindActive = wind.active;
    if (wind.sheet != nullptr)
        CopyCustomPropertiesFrom(*wind.sheet);
    else
        ClearCustomProperties();
}

// --- billboards ---------------------------------------------------------------------------------

BillboardTreeInstanceRenderer::BillboardTreeInstanceRenderer(TreeRenderer& owner, int treeIndex, int windIndex, bool useLightProbes)
    : TreeIntermediateRenderer(kBillboard, owner, treeIndex), m_WindIndex(windIndex)
{
    SetLightProbeUsage(useLightProbes ? 1 : 0);
    // Without a database the size stays 1 by 1 and the rotation 0. With one, the tree's prototype
    // index must be valid. A width scale of 1.5 on a prototype scale of 2 gives a width of 3.
    if (const TreeDatabase* database = owner.GetDatabase())
    {
        const TreeInstance& tree = database->GetInstances()[(size_t)treeIndex];
        const TreeDatabase::Prototype& prototype = database->GetPrototypes()[(size_t)tree.index];
        m_Width = tree.widthScale * prototype.scale.x;
        m_Height = prototype.scale.y * tree.heightScale;
        m_Rotation = tree.rotation;
    }
}

// Keeps the material list at exactly one entry, empty when there is no asset, so that
// GetMaterial(0) stays a valid index.
void BillboardTreeInstanceRenderer::SetBillboardAsset(BillboardAsset* asset)
{
    m_Asset = asset;
    m_Materials.assign(1, asset != nullptr ? asset->GetMaterial() : PPtr<Derud::Material>());
}

// Binding the properties is kept apart from RenderInstance, because RenderMultiple binds them once
// for a whole run and then calls RenderInstance for each billboard.
void BillboardTreeInstanceRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    RenderInstance(channels);
}

void BillboardTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    // Entry 0 is read just below, so an empty run must leave here.
    if (data.count <= 0 || data.entries == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const ShaderPropertySheet* wind = data.entries[0].renderer->GetCustomProperties())
        device.SetShaderPropertiesShared(wind);
    // A run holds renderers of one type and pass set-up: other intermediate renderers may share
    // them, and those draw themselves.
    auto billboardOf = [](const RenderMultipleEntry& entry) { return dynamic_cast<BillboardTreeInstanceRenderer*>(entry.renderer); };
    // The world matrix goes to the device before either kind of draw. A renderer of another type
    // gets its full Render, with its own set-up.
    auto drawAlone = [&](const RenderMultipleEntry& entry) {
        device.SetWorldMatrixAndType(entry.worldMatrix, (TransformType)entry.transformType);
        if (BillboardTreeInstanceRenderer* billboard = billboardOf(entry))
            billboard->RenderInstance(channels);
        else
            entry.renderer->Render(entry.subsetIndex, channels);
    };
    if (!data.batching)
    {
        for (int i = 0; i < data.count; ++i)
            drawAlone(data.entries[i]);
        return;
    }
    // The matrices are translations: each billboard is expanded at its tree's place.
    BillboardBatchManager& batches = BillboardBatchManager::Get();
    // The count given is the whole run, an upper limit: foreign renderers and billboards without
    // an asset are passed over in the loop.
    batches.BeginBatch((size_t)data.count);
    for (int i = 0; i < data.count; ++i)
        if (const BillboardTreeInstanceRenderer* billboard = billboardOf(data.entries[i]); billboard != nullptr && billboard->m_Asset != nullptr)
            batches.AddBatchInstance(billboard->m_Asset->GetSharedData(), data.entries[i].worldMatrix.GetPosition(), billboard->m_Width,
                                     billboard->m_Height, billboard->m_Rotation, billboard->m_WindTime);
    batches.EndBatchAndSubmit(channels);
    // Foreign renderers follow once the batch is submitted, because drawAlone changes the device's
    // world matrix. A billboard without an asset is drawn by neither loop.
    for (int i = 0; i < data.count; ++i)
        if (billboardOf(data.entries[i]) == nullptr)
            drawAlone(data.entries[i]);
}

void BillboardTreeInstanceRenderer::RenderInstance(const ChannelAssigns& channels)
{
    if (m_Asset == nullptr)
        return;
    BillboardBatchManager::Get().DrawSingleBillboard(channels, m_Asset->GetSharedData(), m_Width, m_Height, m_Rotation, m_WindTime, 0);
}

// Unlike the mesh kind, this tests the material again on each update, since SetBillboardAsset may
// have replaced it. The time is kept for the draw calls, which pass it with the size and rotation.
void BillboardTreeInstanceRenderer::UpdateWind()
{
    Derud::Material* material = m_Materials.empty() ? nullptr : m_Materials[0].Resolve();
    m_NoWind = LacksWind(material);
    const TreeRenderer::WindProperties wind = m_Owner->ComputeWindProperties(m_NoWind ? -1 : m_WindIndex, true);
    if (wind.sheet != nullptr)
        CopyCustomPropertiesFrom(*wind.sheet);
    else
        ClearCustomProperties();
    m_WindTime = wind.time;
}
