/*
 * Keeps a particle system's renderer in step with its meshes and bounds, and issues the draws for
 * geometry that jobs have already written into the dynamic vertex buffer. Mesh references are
 * resolved into a packed cache of pointers and triangle lists, from which PrepareForMeshRender
 * fills the table the geometry job works from. Where that geometry landed is kept in m_Geometry,
 * and the draw methods only turn it into byte offsets and counts. Because jobs read the index
 * cache and write the batch table, render jobs are synced before the cache is rebuilt, before
 * cleanup and before the batches are read.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Position, normal, colour, texture coordinate 0 and tangent.
constexpr uint32_t kParticleChannels = 0x8F;

void OnDidDeleteMeshMessage(void* receiver, int, MessageData& data)
{
    // The void pointer is read back as a Component first and only then cast down, so the compiler
    // can apply whatever base offset the class layout has.
    static_cast<ParticleSystemRenderer*>(static_cast<Derud::Component*>(receiver))->OnDidDeleteMesh(data.GetPointer<Mesh>());
}
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode), m_WorldBounds(Vector3f::zero, Vector3f::zero)
{
    // Each node carries this renderer as its data, so an entry in a mesh's user list leads back
    // here.
    for (Mesh::UserNode& node : m_MeshUserNodes)
        node.SetData(this);
    // Starts hidden; UpdateRenderer makes it visible once it finds a particle system on the game
    // object.
    SetVisible(false);
}

void ParticleSystemRenderer::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_ParticleSystemRenderer, kDidDeleteMesh, &OnDidDeleteMeshMessage, CLASS_Mesh);
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Transfer fills only the mesh references, not the cached pointers or triangle lists, so these
    // are built after each load.
    UpdateCachedMesh();
}

void ParticleSystemRenderer::MainThreadCleanup()
{
    // A geometry job still running reads the cached indices and writes the batch table.
    ParticleSystem::SyncRenderJobs();
    UnlinkMeshUsers();
    Super::MainThreadCleanup();
}

void ParticleSystemRenderer::UnlinkMeshUsers()
{
    // Every slot is unlinked whether or not its node was ever added, since a mesh held in two
    // slots is registered through one node only. The index lists keep their contents.
    for (int j = 0; j < 4; ++j)
    {
        m_MeshUserNodes[j].RemoveFromList();
        m_CachedMesh[j] = nullptr;
    }
}

void ParticleSystemRenderer::SetMesh(int slot, PPtr<Mesh> mesh)
{
    m_Mesh[slot] = mesh;
    UpdateCachedMesh();
}

void ParticleSystemRenderer::UpdateCachedMesh()
{
    // The geometry jobs read the cached index arrays: none may run while they change.
    ParticleSystem::SyncRenderJobs();
    m_Data.cachedMeshMaxExtent = 0.0f;
    int n = 0;
    // All four slots are emptied before any is refilled, because packing can put a mesh in a lower
    // slot than its reference and the duplicate test below looks at the slots already filled.
    for (int j = 0; j < 4; ++j)
    {
        m_CachedMesh[j] = nullptr;
        m_MeshUserNodes[j].RemoveFromList();
    }
    for (int j = 0; j < 4; ++j)
    {
        Mesh* mesh = m_Mesh[j].Resolve();
        // Skipped references do not advance n. With references A, none, B (two sub-meshes) and C,
        // the cache becomes A, C, followed by two null slots.
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            // Slot j cannot be one already filled in this pass, as n never exceeds j.
            m_CachedMeshIndices[j].clear();
            continue;
        }
        m_CachedMesh[n] = mesh;
        dynamic_array<uint16_t>& indices = m_CachedMeshIndices[n];
        indices.clear();
        const SubMesh& sub = mesh->GetSubMesh(0);
        const SharedMeshData& shared = mesh->GetSharedData();
        // firstByte is a byte offset and indices are 16 bits wide, so byte 600 is element 300.
        const size_t first = sub.firstByte / 2;
        // A sub-mesh reaching past the index buffer gives no triangles rather than a wild read.
        if (first + sub.indexCount <= shared.GetIndexCount())
        {
            // Strips are expanded so that the list holds plain triangles. Another topology leaves
            // the list empty, yet the mesh still takes a slot.
            const uint16_t* source = shared.GetIndices() + first;
            if (sub.topology == kPrimitiveTriangles)
                indices.assign(source, source + sub.indexCount);
            else if (sub.topology == kPrimitiveTriangleStrip)
                Destripify(source, (int)sub.indexCount, indices);
        }
        // A mesh that fills several slots is registered once, through the node of its first slot.
        // One notice is enough, because OnDidDeleteMesh compares all four slots.
        bool linked = false;
        for (int k = 0; k < n; ++k)
            linked = linked || m_CachedMesh[k] == mesh;
        if (!linked)
            mesh->AddObjectUser(m_MeshUserNodes[n]);
        // Keeps the largest extent length over the cached meshes, whatever slot they came from.
        m_Data.cachedMeshMaxExtent = std::max(m_Data.cachedMeshMaxExtent, Magnitude(mesh->GetBounds().GetExtent()));
        ++n;
    }
}

void ParticleSystemRenderer::OnDidDeleteMesh(Mesh* mesh)
{
    bool held = false;
    for (int j = 0; j < 4; ++j)
        if (m_CachedMesh[j] == mesh)
        {
            m_CachedMesh[j] = nullptr;
            m_MeshUserNodes[j].RemoveFromList();
            held = true;
        }
    // Geometry built from the mesh earlier in the frame is not drawn either.
    if (held)
    {
        // A mesh count of zero makes DrawMeshBatches return early, and the fresh handle drops the
        // reference to the chunk already written.
        m_Geometry.meshRenderData.meshCount = 0;
        m_Geometry.chunk = DynamicVBOChunkHandle();
    }
}

void ParticleSystemRenderer::PrepareForMeshRender(ParticleSystemTempMeshData& out, const ParticleSystem& system) const
{
    out = ParticleSystemTempMeshData();
    int count = 0;
    // Counts the leading run of usable slots: the first one that is null, has no vertices or lacks
    // float positions ends it, and later slots are not used this frame.
    while (count < 4 && m_CachedMesh[count] != nullptr && m_CachedMesh[count]->GetVertexCount() > 0 &&
           m_CachedMesh[count]->GetVertexData().HasChannel(kVertexChannelPosition) &&
           m_CachedMesh[count]->GetVertexData().GetChannel(kVertexChannelPosition).format == kChannelFormatFloat)
        ++count;
    // With nothing usable, out keeps the defaults assigned above and no shared data has been
    // acquired.
    if (count == 0)
        return;
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    ParticleMeshSize sizes[4];
    for (int m = 0; m < count; ++m)
    {
        const Mesh& mesh = *m_CachedMesh[m];
        ParticleMeshData& entry = out.meshes[m];
        entry.sharedMesh = mesh.AcquireSharedMeshData();
        const VertexData& data = entry.sharedMesh->m_VertexData;
        // The output layout must hold the widest version of each texture coordinate. If one mesh
        // has two components in set 0 and another has four, the layout gets four. texcoordCount is
        // the highest set in use plus one, so sets 0 and 2 give 3, with the gap counted.
        for (int l = 0; l < 4; ++l)
        {
            const int channel = kVertexChannelTexCoord0 + l;
            const uint8_t d = data.HasChannel(channel) ? data.GetChannel(channel).dimension : 0;
            entry.uvDimension[l] = d;
            if (d > 0)
            {
                out.layoutDimension[l] = std::max(out.layoutDimension[l], d);
                out.texcoordCount = (uint16_t)std::max<int>(out.texcoordCount, l + 1);
            }
        }
        entry.indexCount = (int)m_CachedMeshIndices[m].size();
        // This points into the renderer's own cache and is not a copy, which is why
        // UpdateCachedMesh and MainThreadCleanup wait for the render jobs first.
        entry.indices = m_CachedMeshIndices[m].data();
        sizes[m].vertexCount = data.GetVertexCount();
        sizes[m].indexCount = (uint32_t)entry.indexCount;
        out.maxMeshVertexCount = std::max<int>(out.maxMeshVertexCount, (int)data.GetVertexCount());
    }
    out.meshCount = (uint16_t)count;
    const ParticleSystemParticles& particles = system.GetParticles();
    // The batches themselves are cut by the geometry job after it sorted the particles.
    out.room = CalculateParticleMeshRoom(particles.randomSeed.data(), particles.array_size(), sizes, count);
    // The first mesh alone decides whether the output carries normals and tangents. A tangent
    // channel selects both; otherwise a normal channel selects normals only.
    const uint32_t available = out.meshes[0].sharedMesh->m_VertexData.GetChannelMask();
    out.normalTangentMask = (available & (1u << kVertexChannelTangent)) ? kParticleMeshNormalsAndTangents
                            : (available & (1u << kVertexChannelNormal)) ? kParticleMeshNormals
                                                                         : 0;
    out.channelMask = ParticleMeshChannelMask(out.normalTangentMask, out.texcoordCount);
    // Texture coordinates are written as floats at the widest dimension found; a set that no mesh
    // has keeps dimension 0.
    for (int l = 0; l < 4; ++l)
        layout.channels[kVertexChannelTexCoord0 + l] = {kChannelFormatFloat, out.layoutDimension[l]};
    VertexChannelsInfo channels;
    out.vertexStride = (uint16_t)BuildSingleStreamChannelInfo((uint32_t)out.channelMask, layout, channels.channels);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(channels);
    out.vertexDeclaration = format->GetVertexDeclaration((uint32_t)out.channelMask, nullptr);
}

void ParticleSystemRenderer::CleanupClass()
{
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_Data = ParticleSystemRendererData();
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_WorldBounds = AABB(Vector3f::zero, Vector3f::zero);
    m_Data.cachedMeshMaxExtent = 0.0f;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The comparison is negated so that NaN, which fails every comparison, also becomes 0.
    if (!(m_Data.minParticleSize > 0.0f))
        m_Data.minParticleSize = 0.0f;
    // Keeps maximum at or above minimum: a minimum of 0.6 with a maximum of 0.5 gives 0.6 for
    // both. It relies on the minimum having been corrected first.
    if (!(m_Data.maxParticleSize > m_Data.minParticleSize))
        m_Data.maxParticleSize = m_Data.minParticleSize;
    m_Data.normalDirection = m_Data.normalDirection < 0.0f ? 0.0f : std::min(m_Data.normalDirection, 1.0f);
    // A sort mode without keys would permute the store by indices never filled.
    m_Data.sortMode = (uint16_t)SanitizeSortMode(m_Data.sortMode);
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (GetGameObjectPtr() != nullptr)
        if (ParticleSystem* system = QueryComponent<ParticleSystem>())
            system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (GetGameObjectPtr() != nullptr)
        if (ParticleSystem* system = QueryComponent<ParticleSystem>())
            system->RendererBecameInvisible();
}

void ParticleSystemRenderer::UpdateRenderer()
{
    // The game object is tested before the component query, which needs one. Without a particle
    // system the renderer leaves the manager, but the base update still runs.
    if (GetGameObjectPtr() != nullptr && QueryComponent<ParticleSystem>() != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
    {
        UpdateManagerState(false);
    }
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::Update(const AABB& worldBounds)
{
    m_WorldBounds = worldBounds;
    UpdateManagerState(true);
}

AABB ParticleSystemRenderer::CalculateLocalBounds(const ParticleSystem& system)
{
    const MinMaxAABB& bounds = system.GetState().bounds;
    AABB box(bounds.GetCenter(), bounds.GetExtent());
    // Bounds of a system that moves with its transform are in local space and are converted here;
    // otherwise they are already in world space and returned unchanged.
    if (system.GetReadOnlyState().moveWithTransform)
    {
        AABB world;
        TransformAABB(box, system.GetState().localToWorld, world);
        return world;
    }
    return box;
}

// The local box is derived from the world box, since the particle system supplies only world
// bounds.
void ParticleSystemRenderer::UpdateLocalAABB()
{
    AABB local;
    TransformAABBSlow(m_WorldBounds, GetTransform().GetWorldToLocalMatrix(), local);
    m_TransformInfo.localAABB = local;
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    m_TransformInfo.transformType = (int)transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    UpdateLocalAABB();
    // Taken straight from the stored bounds: transforming the local box back could enlarge it,
    // because each conversion encloses a rotated box in an axis-aligned one.
    m_TransformInfo.worldAABB = m_WorldBounds;
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || manager->GetCurrentCameraPtr() == nullptr)
        return;
    // The callback takes an array of base renderer pointers, so a single local pointer serves as
    // an array of one.
    BaseRenderer* self = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Invoke(&self, 1, manager->GetCurrentCameraPtr());
    DrawMeshBatches(channels);
    // DrawMeshBatches may have left the mesh matrix on the device, and billboards are drawn with
    // identity.
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    if (GetRenderMode() != kParticleRenderModeMesh)
        DrawBillboards(channels);
}

void ParticleSystemRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    // Mesh renderers go first because each sets its own world matrix; one reset to identity then
    // serves all the billboards in the second loop.
    for (int i = 0; i < data.count; ++i)
        static_cast<ParticleSystemRenderer*>(static_cast<Renderer*>(data.entries[i].renderer))->DrawMeshBatches(channels);
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    for (int i = 0; i < data.count; ++i)
    {
        const ParticleSystemRenderer& renderer =
            *static_cast<const ParticleSystemRenderer*>(static_cast<const Renderer*>(data.entries[i].renderer));
        if (renderer.GetRenderMode() != kParticleRenderModeMesh)
            renderer.DrawBillboards(channels);
    }
}

// Chunks of at most 16384 quads, each from index 0 of the frame's shared quad indices.
void ParticleSystemRenderer::DrawBillboards(const ChannelAssigns& channels) const
{
    const uint32_t particles = m_Geometry.particleCount;
    if (particles == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(m_CustomProperties);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kParticleChannels);
    VertexDeclaration* declaration = format->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    // For 40000 particles the draws cover 16384, 16384 and 7232 quads.
    for (uint32_t drawn = 0; drawn < particles;)
    {
        const uint32_t n = std::min(particles - drawn, kMaxBillboardsPerDraw);
        DynamicVBO::DrawParams params;
        params.stride = sizeof(ParticleSystemVertex);
        // Despite its name this is a byte offset: four vertices per particle already drawn, times
        // the stride. Moving the vertex start is what lets every draw reuse the indices from 0.
        params.firstVertex = m_Geometry.vertexOffset + 4 * (uint32_t)sizeof(ParticleSystemVertex) * drawn;
        params.vertexCount = 4 * n;
        params.firstIndex = 0;
        params.indexCount = 6 * n;
        device.GetDynamicVBO().DrawChunk(m_Geometry.chunk, channels, kParticleChannels, declaration, &params);
        drawn += n;
    }
}

DynamicVBO::DrawParams ParticleSystemRenderer::MeshBatchDrawParams(const Geometry& geometry, int batch)
{
    // The end tables are running totals, so a batch starts where the previous one ended. With
    // vertexEnd 60000, 90000 and indexEnd 90000, 135000, batch 1 has 30000 vertices from 60000 and
    // 45000 indices from 90000, which is 180000 bytes past indexOffset.
    const ParticleSystemTempMeshData& mesh = geometry.meshRenderData;
    const uint32_t vertexStart = batch > 0 ? mesh.batches.vertexEnd[batch - 1] : 0u;
    const uint32_t indexStart = batch > 0 ? mesh.batches.indexEnd[batch - 1] : 0u;
    DynamicVBO::DrawParams params;
    params.stride = mesh.vertexStride;
    params.firstVertex = geometry.vertexOffset + vertexStart * mesh.vertexStride;
    params.vertexCount = mesh.batches.vertexEnd[batch] - vertexStart;
    params.firstIndex = geometry.indexOffset + 2 * indexStart;
    params.indexCount = mesh.batches.indexEnd[batch] - indexStart;
    return params;
}

// One draw per batch: 16-bit indices reach only the batch's own vertices.
void ParticleSystemRenderer::DrawMeshBatches(const ChannelAssigns& channels)
{
    // These tests use only values set on the main thread, so a renderer with nothing to draw does
    // not wait for the jobs.
    if (GetRenderMode() != kParticleRenderModeMesh || m_Geometry.particleCount == 0 || m_Geometry.meshRenderData.meshCount == 0)
        return;
    // The job cut the batch table after its sort; on a threaded device it may still be running.
    ParticleSystem::SyncRenderJobs();
    ParticleSystemTempMeshData& mesh = m_Geometry.meshRenderData;
    if (mesh.batches.dropped)
    {
        WarningString(kMeshParticleTooManyVerticesWarning);
        // Cleared so that drawing the same geometry again does not repeat the warning.
        mesh.batches.dropped = false;
    }
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(m_Geometry.matrix, kTransformTypeNonUniformScale);
    for (int b = 0; b < mesh.batches.batchCount; ++b)
    {
        const DynamicVBO::DrawParams params = MeshBatchDrawParams(m_Geometry, b);
        // A batch without indices is skipped, but its end values still serve as the start of the
        // next one.
        if (params.indexCount > 0)
            device.GetDynamicVBO().DrawChunk(m_Geometry.chunk, channels, (uint32_t)mesh.channelMask, mesh.vertexDeclaration, &params);
    }
}

IMPLEMENT_CLASS_HAS_INIT(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)
