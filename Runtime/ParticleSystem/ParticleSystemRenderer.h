#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/ParticleSystemSorting.h"

class Camera;
class ParticleSystem;

// The renderer's "m_RenderMode".
enum ParticleSystemRenderMode
{
    kParticleRenderModeBillboard = 0,
    kParticleRenderModeStretch = 1,
    kParticleRenderModeHorizontalBillboard = 2,
    kParticleRenderModeVerticalBillboard = 3,
    kParticleRenderModeMesh = 4
};

// The renderer's settings as the geometry jobs read them (a copy taken on the main thread).
struct ParticleSystemRendererData
{
    uint16_t renderMode = kParticleRenderModeBillboard;
    uint16_t sortMode = kSortNone;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
    int32_t renderAlignment = 0;    // 0 view, 1 world, 2 local
    Vector3f pivot = Vector3f::zero;
    float cachedMeshMaxExtent = 0.0f;
};

// Draws the particles of the particle system on the same game object (class 199, renderer
// type 8). Its geometry is written per camera by the geometry jobs (ParticleSystemGeometryJob)
// straight into the device's dynamic vertex buffer; the renderer keeps where it went.
//
// Threads: main thread; the jobs read a ParticleSystemRendererData copy.
class ParticleSystemRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleSystemRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Billboards per draw: 16384 quads is the most the shared 16-bit index pattern reaches.
    static constexpr uint32_t kMaxBillboardsPerDraw = 16384;

    ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    float GetSortingFudge() const override { return m_Data.sortingFudge; }

    // The particle system hands over its world bounds after each update.
    void Update(const AABB& worldBounds);
    // The system's bounds as a world box (transformed when it simulates in local space).
    static AABB CalculateLocalBounds(const ParticleSystem& system);
    const AABB& GetWorldBounds() const { return m_WorldBounds; }

    int GetRenderMode() const { return m_Data.renderMode; }
    void SetRenderMode(int mode) { m_Data.renderMode = (uint16_t)mode; }
    int GetSortMode() const { return m_Data.sortMode; }
    void SetSortMode(int mode) { m_Data.sortMode = (uint16_t)SanitizeSortMode(mode); }
    const ParticleSystemRendererData& GetData() const { return m_Data; }
    ParticleSystemRendererData& GetData() { return m_Data; }
    float GetCachedMeshMaxExtent() const { return m_Data.cachedMeshMaxExtent; }

    // The four mesh references; setting one rebuilds the mesh cache.
    PPtr<Mesh> GetMesh(int slot) const { return m_Mesh[slot]; }
    void SetMesh(int slot, PPtr<Mesh> mesh);
    // Rebuilds the cache of usable meshes (one sub-mesh each), packed to the front, with their
    // triangle lists; each cached mesh tells this renderer when it is deleted.
    void UpdateCachedMesh();
    void OnDidDeleteMesh(Mesh* mesh);
    Mesh* GetCachedMesh(int slot) const { return m_CachedMesh[slot]; }
    const dynamic_array<uint16_t>& GetCachedMeshIndices(int slot) const { return m_CachedMeshIndices[slot]; }
    // Main thread: the frame's mesh table, output layout and the room the batches can need.
    // Acquires each usable mesh's shared vertex data (ReleaseParticleMeshData gives it up).
    void PrepareForMeshRender(ParticleSystemTempMeshData& out, const ParticleSystem& system) const;

    // Where the last scheduled geometry went (written by the geometry jobs' scheduler).
    struct Geometry
    {
        DynamicVBOChunkHandle chunk;
        Matrix4x4f cameraMatrix;
        uint32_t particleCount = 0;
        uint32_t vertexOffset = 0;
        uint32_t indexOffset = 0;
        Matrix4x4f matrix;
        ParticleSystemTempMeshData meshRenderData;   // its shared mesh references are not held; the job writes its batches
        bool built = false;
    };
    Geometry& GetGeometry() { return m_Geometry; }
    const Geometry& GetGeometry() const { return m_Geometry; }

    // What the renderer draws for batch b of its mesh geometry: the batch's own vertices and
    // indices within the chunk.
    static DynamicVBO::DrawParams MeshBatchDrawParams(const Geometry& geometry, int batch);

    // The billboard draws of p particles: (particles in the draw) per chunk of at most 16384.
    static uint32_t BillboardDrawCount(uint32_t particles)
    {
        return (particles + kMaxBillboardsPerDraw - 1) / kMaxBillboardsPerDraw;
    }

protected:
    ~ParticleSystemRenderer() override = default;

private:
    void DrawBillboards(const ChannelAssigns& channels) const;
    void DrawMeshBatches(const ChannelAssigns& channels);
    void UnlinkMeshUsers();

    ParticleSystemRendererData m_Data;
    PPtr<Mesh> m_Mesh[4];
    Mesh* m_CachedMesh[4] = {};
    dynamic_array<uint16_t> m_CachedMeshIndices[4];
    Mesh::UserNode m_MeshUserNodes[4];
    AABB m_WorldBounds;
    Geometry m_Geometry;
};

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data.renderMode, "m_RenderMode");
    transfer.Transfer(m_Data.sortMode, "m_SortMode");
    transfer.Transfer(m_Data.minParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_Data.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Data.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Data.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Data.lengthScale, "m_LengthScale");
    transfer.Transfer(m_Data.sortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Data.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_Data.renderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Data.pivot, "m_Pivot");
    transfer.Transfer(m_Mesh[0], "m_Mesh");
    transfer.Transfer(m_Mesh[1], "m_Mesh1");
    transfer.Transfer(m_Mesh[2], "m_Mesh2");
    transfer.Transfer(m_Mesh[3], "m_Mesh3");
}
