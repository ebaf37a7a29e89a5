#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Position, normal, colour, texture coordinate 0 and tangent.
constexpr uint32_t kParticleChannels = 0x8F;
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode), m_WorldBounds(Vector3f::zero, Vector3f::zero)
{
    SetVisible(false);
}

void ParticleSystemRenderer::InitializeClass()
{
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
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_Data.minParticleSize > 0.0f))
        m_Data.minParticleSize = 0.0f;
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
    if (system.GetReadOnlyState().moveWithTransform)
    {
        AABB world;
        TransformAABB(box, system.GetState().localToWorld, world);
        return world;
    }
    return box;
}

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
    m_TransformInfo.worldAABB = m_WorldBounds;
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || manager->GetCurrentCameraPtr() == nullptr)
        return;
    BaseRenderer* self = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Invoke(&self, 1, manager->GetCurrentCameraPtr());
    GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
    DrawBillboards(channels);
}

void ParticleSystemRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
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
    for (uint32_t drawn = 0; drawn < particles;)
    {
        const uint32_t n = std::min(particles - drawn, kMaxBillboardsPerDraw);
        DynamicVBO::DrawParams params;
        params.stride = sizeof(ParticleSystemVertex);
        params.firstVertex = m_Geometry.vertexOffset + 4 * (uint32_t)sizeof(ParticleSystemVertex) * drawn;
        params.vertexCount = 4 * n;
        params.firstIndex = 0;
        params.indexCount = 6 * n;
        device.GetDynamicVBO().DrawChunk(m_Geometry.chunk, channels, kParticleChannels, declaration, &params);
        drawn += n;
    }
}

IMPLEMENT_CLASS_HAS_INIT(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)
