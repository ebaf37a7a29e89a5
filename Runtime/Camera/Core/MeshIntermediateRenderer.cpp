#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"

#include <atomic>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Misc/MemoryPool.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex s_PoolMutex;
MemoryPool* s_Pool = nullptr;
std::atomic<int> s_LiveCount{0};
}

void* MeshIntermediateRenderer::operator new(size_t size)
{
    void* block = nullptr;
    {
        Mutex::AutoLock lock(s_PoolMutex);
        if (s_Pool == nullptr)
        {
            s_Pool = DERUD_NEW(MemoryPool, kMemPoolAlloc)(true, "MeshIntermediateRenderer", (int)sizeof(MeshIntermediateRenderer),
                                                          s_PoolSize, kMemPoolAlloc);
            // The run-time clean-up frees it and a later frame makes a new one.
            RegisterStaticMemoryPool(s_Pool, &s_Pool);
        }
        block = s_Pool->Allocate(size);
    }
    if (block == nullptr)
        throw std::bad_alloc();
    s_LiveCount.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    if (block == nullptr)
        return;
    s_LiveCount.fetch_sub(1, std::memory_order_relaxed);
    Mutex::AutoLock lock(s_PoolMutex);
    // After the run-time clean-up the block went with its pool.
    if (s_Pool != nullptr)
        s_Pool->Deallocate(block);
}

int MeshIntermediateRenderer::GetLiveCount()
{
    return s_LiveCount.load(std::memory_order_relaxed);
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          PPtr<Derud::Material> material, int layer, uint8_t castShadows,
                                          bool receiveShadows, int subMeshIndex)
{
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
    m_Mesh = PPtr<Mesh>(mesh);
    const int subMeshCount = mesh != nullptr ? (int)mesh->GetSubMeshCount() : 0;
    m_SubMeshIndex = subMeshIndex >= 0 && subMeshIndex < subMeshCount ? subMeshIndex : 0;
}

Mesh* MeshIntermediateRenderer::GetMesh() const
{
    return m_Mesh.Resolve();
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
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    DrawMeshRaw(channels, *mesh, m_SubMeshIndex, 0, nullptr);
}

int MeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return -1;
    if (mesh->GetVerticesDirty() || mesh->GetIndicesDirty())
        mesh->CreateMesh();
    const int index = FlattenToRenderQueue(queue, *this, callerValue1, callerValue2, replacementTag);
    const int32_t dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingData));
    MeshRenderingData* data = new (queue.GetAdditionalData(dataOffset)) MeshRenderingData();
    data->Init(*mesh, nullptr, 0, nullptr);
    RenderNode& node = queue.GetNode(index);
    node.meshSmallID = mesh->GetMeshID();
    node.rendererDataOffset = dataOffset;
    node.draw = &DrawMeshRawFromNodeQueue;
    node.cleanup = &CleanupDrawMeshRawFromNodeQueue;
    return index;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                      PPtr<Derud::Material> material, int layer, uint8_t castShadows,
                                                      bool receiveShadows, int subMeshIndex, Camera* camera)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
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
