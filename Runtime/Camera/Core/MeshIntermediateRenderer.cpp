/*
 * Turns one mesh draw request into a pooled renderer that later draws the mesh directly or hands a
 * node to a render queue. A request enters through AddMeshIntermediateRenderer, which allocates
 * from the pool, links the renderer to its mesh and registers it with the camera. From then on the
 * mesh pointer decides everything: once it is cleared, drawing and node creation do nothing.
 */
#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"

#include "Runtime/Camera/Core/IntermediateRendererPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"

namespace
{
// The block size is that of exactly this class, so a derived class with more fields would not fit
// the pool's blocks.
IntermediateRendererPool s_Pool("MeshIntermediateRenderer", (int)sizeof(MeshIntermediateRenderer),
                                MeshIntermediateRenderer::s_PoolSize);
}

void* MeshIntermediateRenderer::operator new(size_t size)
{
    return s_Pool.Allocate(size);
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    s_Pool.Deallocate(block);
}

int MeshIntermediateRenderer::GetLiveCount()
{
    return s_Pool.GetLiveCount();
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          PPtr<Derud::Material> material, int layer, uint8_t castShadows,
                                          bool receiveShadows, int subMeshIndex)
{
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
    // The node can still sit in the list of an earlier mesh when Initialize runs again, so it is
    // unlinked first. With a null mesh it then stays unlinked.
    m_MeshUserNode.RemoveFromList();
    m_Mesh = mesh;
    if (mesh != nullptr)
        mesh->GetIntermediateUsers().Add(m_MeshUserNode);
    const int subMeshCount = mesh != nullptr ? (int)mesh->GetSubMeshCount() : 0;
    // With 3 sub-meshes, index 2 is kept and 3 becomes 0. Without a mesh the count is 0, so every
    // index ends up as 0.
    m_SubMeshIndex = subMeshIndex >= 0 && subMeshIndex < subMeshCount ? subMeshIndex : 0;
}

void MeshIntermediateRenderer::OnAssetDeleted()
{
    m_MeshUserNode.RemoveFromList();
    m_Mesh = nullptr;
}

uint32_t MeshIntermediateRenderer::GetMeshIDSmall() const
{
    Mesh* mesh = GetMesh();
    return mesh != nullptr ? mesh->GetMeshID() : 0;
}

void MeshIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    // Per-draw properties have to reach the device before the draw call that reads them.
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    DrawMeshRaw(channels, *mesh, m_SubMeshIndex, 0, nullptr);
}

int AddMeshRendererNode(BaseRenderer& renderer, Mesh& mesh, RenderNodeQueue& queue, int callerValue1, int callerValue2,
                        int replacementTag)
{
    // Pending vertex or index changes are uploaded first, because the rendering data below is
    // filled from the mesh.
    if (mesh.GetVerticesDirty() || mesh.GetIndicesDirty())
        mesh.CreateMesh();
    const int index = renderer.FlattenToRenderQueue(queue, renderer, callerValue1, callerValue2, replacementTag);
    const int32_t dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingData));
    // The data is constructed in place inside the queue's own storage, so the node records its
    // offset and nothing here deletes it. The cleanup function set below goes with that data.
    MeshRenderingData* data = new (queue.GetAdditionalData(dataOffset)) MeshRenderingData();
    data->Init(mesh, nullptr, 0, nullptr);
    RenderNode& node = queue.GetNode(index);
    node.meshSmallID = mesh.GetMeshID();
    node.rendererDataOffset = dataOffset;
    node.draw = &DrawMeshRawFromNodeQueue;
    node.drawMultiple = &RenderMultipleMeshesFromNodeQueue;
    node.cleanup = &CleanupDrawMeshRawFromNodeQueue;
    return index;
}

int MeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    Mesh* mesh = GetMesh();
    // A renderer whose mesh is gone adds no node and reports -1, which callers must not use as an
    // index.
    return mesh != nullptr ? AddMeshRendererNode(*this, *mesh, queue, callerValue1, callerValue2, replacementTag) : -1;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                      PPtr<Derud::Material> material, int layer, uint8_t castShadows,
                                                      bool receiveShadows, int subMeshIndex, Camera* camera)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    // Initialize comes before registration, so the camera's list receives a renderer with its
    // mesh, bounds and material already set.
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    AddIntermediateRenderer(renderer, camera);
    return renderer;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Derud::Material> material,
                                                      int layer, uint8_t castShadows, bool receiveShadows, int subMeshIndex,
                                                      Camera* camera)
{
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB::zero;
    return AddMeshIntermediateRenderer(matrix, mesh, bounds, material, layer, castShadows, receiveShadows, subMeshIndex, camera);
}
