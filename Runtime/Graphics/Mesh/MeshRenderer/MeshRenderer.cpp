/*
 * Draws a game object's mesh directly, as part of a batched run or through a render node, and
 * keeps the bounds and batching state that depend on that mesh. The serialized reference is
 * resolved into a cached raw pointer, and drawing, bounds and node building read that pointer
 * alone. A change of the reference therefore has to pass through UpdateCachedMesh, which also
 * moves the renderer to the new mesh's list of users. Messages about the mesh either mark the
 * bounds stale or drop the pointer when the mesh is deleted.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
MeshRenderer& Receiver(void* receiver)
{
    return *static_cast<MeshRenderer*>(static_cast<Derud::Component*>(receiver));
}
void OnDidModifyMesh(void* receiver, int, MessageData&)
{
    Receiver(receiver).DidModifyMesh();
}
void OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    Receiver(receiver).DidDeleteMesh();
}
} // namespace

MeshRenderer::MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererMesh, label, mode), m_MeshNode(this)
{
}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_MeshRenderer, kDidModifyMesh, &OnDidModifyMesh, kMessageParameterNone);
    // A change of bounds alone needs the same response as a change of the mesh, as the handler
    // only marks derived state stale.
    Derud::GameObject::RegisterMessageHandler(CLASS_MeshRenderer, kDidModifyBounds, &OnDidModifyMesh, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_MeshRenderer, kDidDeleteMesh, &OnDidDeleteMesh, CLASS_Mesh);
    SetGarbageCollectorMarkFunction(CLASS_MeshRenderer, &MarkGarbageDependencies);
}

void MeshRenderer::CleanupClass()
{
    SetGarbageCollectorMarkFunction(CLASS_MeshRenderer, nullptr);
}

// Renderers are the most numerous components of a scene and hold few references: a direct visit
// instead of a whole transfer, which also walked their batching and lightmap state.
void MeshRenderer::MarkGarbageDependencies(Object& object, bool persistent, GarbageCollectorThreadState& thread)
{
    const MeshRenderer& renderer = static_cast<const MeshRenderer&>(object);
    if (persistent)
        MarkGameObjectAndComponentDependencies(static_cast<const Derud::Component&>(renderer), thread);
    renderer.MarkDependencies(thread);
    MarkInstanceIDAsRoot(renderer.m_AdditionalVertexStreams.GetInstanceID(), thread);
}

void MeshRenderer::MainThreadCleanup()
{
    // Leaves the mesh's user list first, so the mesh keeps no link to a renderer that is being
    // torn down.
    m_MeshNode.RemoveFromList();
    m_CachedMesh = nullptr;
    Super::MainThreadCleanup();
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Runs after the base class has awoken, and is what first turns the loaded reference into the
    // cached pointer.
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    // Resolved pointers are compared, so assigning the same mesh again keeps the subset indices
    // and the static batch they describe.
    if (mesh == m_CachedMesh)
        return;
    // Subset indices name sub-meshes of the old mesh and mean nothing in another one. When no mesh
    // was cached, as on load, they are kept, because they were loaded together with the reference.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    m_TransformDirty = true;
    BoundsChanged();
    // The node must leave the old mesh's list before it joins the next; with a null mesh it stays
    // unlinked.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
    // The scene's data follows at the next update pass.
    UpdateManagerState(GetGameObjectPtr() != nullptr && GetGameObject().IsActive());
}

void MeshRenderer::DidModifyMesh()
{
    m_TransformDirty = true;
    BoundsChanged();
}

// Only the raw pointer is cleared, as it would dangle; m_Mesh keeps its reference. Until
// UpdateCachedMesh finds a mesh again, Render draws nothing and AddAsRenderNode returns -1.
void MeshRenderer::DidDeleteMesh()
{
    m_MeshNode.RemoveFromList();
    m_CachedMesh = nullptr;
}

// Renderers that share one combined mesh return the same value, its instance ID; 0 means not
// statically batched.
int MeshRenderer::GetMeshStaticBatchIndex() const
{
    return m_CachedMesh != nullptr && !GetSubsetIndices().empty() ? m_CachedMesh->GetInstanceID() : 0;
}

// Matches the exact class, not derived ones, and returns the first in component order.
MeshRenderer* FindMeshRenderer(Derud::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Derud::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.GetClassID() == CLASS_MeshRenderer)
            return static_cast<MeshRenderer*>(&component);
    }
    return nullptr;
}

// Without subset indices the whole mesh's bounds apply. A statically batched renderer owns only
// some sub-meshes of the combined mesh, so its box is the union of theirs. Boxes centred at x = 0
// and x = 5, both with extent 1, span -1 to 6, giving centre 2.5 and extent 3.5.
void CalculateLocalAABB(AABB& out, const Renderer& renderer, const Mesh& mesh)
{
    if (renderer.GetSubsetIndices().empty())
    {
        out = mesh.GetBounds();
        return;
    }
    const int count = renderer.GetMaterialCount();
    Vector3f lo(0, 0, 0), hi(0, 0, 0);
    bool any = false;
    // Runs at least once, so a batched renderer without materials still gets the box of its first
    // subset.
    for (int i = 0; i < std::max(count, 1); ++i)
    {
        const int subset = renderer.GetSubsetIndex(i);
        // Loaded subset lists are not trusted to name sub-meshes of this mesh.
        if (subset < 0 || (uint32_t)subset >= mesh.GetSubMeshCount())
            continue;
        const AABB& box = mesh.GetSubMesh((uint32_t)subset).localAABB;
        const Vector3f boxLo = box.m_Center - box.m_Extent, boxHi = box.m_Center + box.m_Extent;
        // The first valid box seeds the range; merging it with the initial zeros would pull the
        // local origin into the bounds.
        if (!any)
        {
            lo = boxLo;
            hi = boxHi;
            any = true;
            continue;
        }
        lo = Vector3f(std::min(lo.x, boxLo.x), std::min(lo.y, boxLo.y), std::min(lo.z, boxLo.z));
        hi = Vector3f(std::max(hi.x, boxHi.x), std::max(hi.y, boxHi.y), std::max(hi.z, boxHi.z));
    }
    // If no subset was valid, the result is a zero-sized box at the local origin.
    out = any ? AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh != nullptr)
        CalculateLocalAABB(m_TransformInfo.localAABB, *this, *m_CachedMesh);
    else
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Sets the custom properties but no world matrix, which the caller must already have put on the
// device.
void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetInstanceID(), GetAdditionalVertexStreams());
}

void MeshRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, true);
}

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    // Tested before the queue is touched, so a result of -1 means no node was added.
    if (m_CachedMesh == nullptr)
        return -1;
    // Pending vertex and index edits are applied before the snapshot is taken, because the node
    // later draws from the snapshot and not from the renderer.
    if (m_CachedMesh->GetVerticesDirty() || m_CachedMesh->GetIndicesDirty())
        m_CachedMesh->CreateMesh();
    const int index = FlattenToRenderQueue(queue, *this, callerValue1, callerValue2, replacementTag);
    const int32_t dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingData));
    // The reserved space is raw memory, so the snapshot is constructed in place before Init. Both
    // the data and the node are looked up only after the reservation, by offset and by index, so
    // no pointer into the queue is held while it grows.
    MeshRenderingData* data = new (queue.GetAdditionalData(dataOffset)) MeshRenderingData();
    data->Init(*m_CachedMesh, GetAdditionalVertexStreams(), GetInstanceID(), nullptr);
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererMesh;
    node.meshSmallID = m_CachedMesh->GetMeshID();
    node.staticBatchIndex = GetMeshStaticBatchIndex();
    node.rendererDataOffset = dataOffset;
    // The draw and cleanup callbacks read the data at rendererDataOffset as a MeshRenderingData,
    // so the offset and these pointers must change together.
    node.draw = &DrawMeshRawFromNodeQueue;
    node.drawMultiple = &RenderMultipleMeshesFromNodeQueue;
    node.cleanup = &CleanupDrawMeshRawFromNodeQueue;
    return index;
}

IMPLEMENT_CLASS_HAS_INIT(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)
